// The hyperlinks and cross-references of a rebuilt document, as the
// document report lists them: where each hyperlink starts, what kind of
// destination it reaches and what that destination names.
#include "support/HyperlinkSummary.h"

#include <QHash>
#include <QList>
#include <QPair>

namespace {

struct Node {
    QString cls;
    QJsonObject props;
    qint64 anchorStory = -1; // a destination in text: its story, and its place there
    qint64 at = -1;
};

// Every member of the document's link collections, by id.
QHash<qint64, Node> linkNodes(const QJsonObject &model)
{
    QHash<qint64, Node> out;
    QJsonObject kids = model.value(QStringLiteral("kids")).toObject();
    kids.insert(QStringLiteral("crossReferenceFormats"), model.value(QStringLiteral("crossReferenceFormats")));
    for (auto it = kids.constBegin(); it != kids.constEnd(); ++it) {
        if (!it.value().isArray())
            continue;
        for (const QJsonValue &v : it.value().toArray()) {
            const QJsonObject o = v.toObject();
            out.insert(qint64(o.value(QStringLiteral("id")).toDouble(-1)),
                       Node{o.value(QStringLiteral("cls")).toString(), o.value(QStringLiteral("props")).toObject(),
                            qint64(o.value(QStringLiteral("anchorStory")).toDouble(-1)),
                            qint64(o.value(QStringLiteral("at")).toDouble(-1))});
        }
    }
    return out;
}

Node nodeOf(const QHash<qint64, Node> &nodes, const QJsonValue &ref)
{
    const QJsonObject r = ref.toObject();
    if (!r.contains(QStringLiteral("$node")))
        return Node();
    Node n = nodes.value(qint64(r.value(QStringLiteral("id")).toDouble(-1)));
    if (n.cls.isEmpty())
        n.cls = r.value(QStringLiteral("$node")).toString();
    return n;
}

QString nameOf(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    for (const char *key : {"$file", "$document"})
        if (o.contains(QLatin1String(key)))
            return o.value(QLatin1String(key)).toString();
    return v.isString() ? v.toString() : QString();
}

// The ids of the document's pages, in document order.
QList<qint64> pageIds(const QJsonObject &model)
{
    QList<qint64> out;
    for (const QJsonValue &s : model.value(QStringLiteral("spreads")).toArray())
        for (const QJsonValue &p : s.toObject().value(QStringLiteral("pages")).toArray())
            out << qint64(p.toObject().value(QStringLiteral("id")).toDouble(-1));
    return out;
}

// The destination's kind and what it names.
QPair<QString, QString> destinationOf(const QHash<qint64, Node> &nodes, const QList<qint64> &pages,
                                      const QJsonValue &ref)
{
    const Node d = nodeOf(nodes, ref);
    const QString name = d.props.value(QStringLiteral("name")).toString();
    if (d.cls == QLatin1String("HyperlinkURLDestination"))
        return {QStringLiteral("url"), d.props.value(QStringLiteral("destinationURL")).toString()};
    if (d.cls == QLatin1String("HyperlinkPageDestination")) {
        // The page by its place in the document: "3" is the third page.
        const qint64 page = qint64(d.props.value(QStringLiteral("destinationPage")).toObject().value(QStringLiteral("id")).toDouble(-1));
        const int at = pages.indexOf(page);
        return {QStringLiteral("page"), at < 0 ? QString() : QString::number(at + 1)};
    }
    if (d.cls == QLatin1String("HyperlinkExternalPageDestination"))
        return {QStringLiteral("external-page"),
                nameOf(d.props.value(QStringLiteral("documentPath"))) + QLatin1Char('#')
                    + QString::number(d.props.value(QStringLiteral("destinationPageIndex")).toDouble(1))};
    if (d.cls == QLatin1String("HyperlinkTextDestination"))
        return {QStringLiteral("text"), name};
    if (d.cls == QLatin1String("ParagraphDestination"))
        return {QStringLiteral("paragraph"), name};
    return {QStringLiteral("none"), QString()};
}

// The characters a text source covers ("" for other sources).
QString sourceTextOf(const QJsonObject &model, const Node &source)
{
    const QJsonArray range = source.props.value(QStringLiteral("sourceText")).toObject().value(QStringLiteral("$text")).toArray();
    if (range.size() != 3)
        return QString();
    const int start = range.at(1).toInt(), end = range.at(2).toInt();
    const double id = range.at(0).toDouble(-2);
    for (const QJsonValue &v : model.value(QStringLiteral("stories")).toArray()) {
        const QJsonObject story = v.toObject();
        if (story.value(QStringLiteral("id")).toDouble(-1) == id)
            return story.value(QStringLiteral("text")).toString().mid(start, qMax(0, end - start));
        // A range in a table cell's text names the cell's story.
        for (const QJsonValue &t : story.value(QStringLiteral("tables")).toArray()) {
            const QJsonArray ids = t.toObject().value(QStringLiteral("cellStories")).toArray();
            const QJsonArray texts = t.toObject().value(QStringLiteral("cells")).toArray();
            for (int c = 0; c < ids.size() && c < texts.size(); ++c)
                if (ids.at(c).toDouble(-1) == id)
                    return texts.at(c).toString().mid(start, qMax(0, end - start));
        }
    }
    return QString();
}

// One hyperlink of the model with its source and destination looked up.
struct Link {
    QString name;
    Node source;
    QPair<QString, QString> destination;
    Node destinationNode;
};

QList<Link> linksOf(const QJsonObject &model, QHash<qint64, Node> *nodesOut = nullptr)
{
    const QHash<qint64, Node> nodes = linkNodes(model);
    const QList<qint64> pages = pageIds(model);
    QList<Link> out;
    const QJsonObject kids = model.value(QStringLiteral("kids")).toObject();
    for (const QJsonValue &v : kids.value(QStringLiteral("hyperlinks")).toArray()) {
        const QJsonObject props = v.toObject().value(QStringLiteral("props")).toObject();
        out.append(Link{props.value(QStringLiteral("name")).toString(), nodeOf(nodes, props.value(QStringLiteral("source"))),
                        destinationOf(nodes, pages, props.value(QStringLiteral("destination"))),
                        nodeOf(nodes, props.value(QStringLiteral("destination")))});
    }
    if (nodesOut)
        *nodesOut = nodes;
    return out;
}

} // namespace

QJsonArray hyperlinkList(const QJsonObject &model)
{
    QJsonArray out;
    for (const Link &l : linksOf(model)) {
        QJsonObject h;
        h.insert(QStringLiteral("name"), l.name);
        h.insert(QStringLiteral("source"), l.source.cls == QLatin1String("HyperlinkPageItemSource") ? QStringLiteral("page-item")
                                                                                                   : QStringLiteral("text"));
        h.insert(QStringLiteral("destination"), l.destination.first);
        h.insert(QStringLiteral("target"), l.destination.second);
        h.insert(QStringLiteral("source_text"), sourceTextOf(model, l.source));
        // Whether a URL destination is hidden from the panel, as its record says.
        if (l.destination.first == QLatin1String("url"))
            h.insert(QStringLiteral("hidden"), l.destinationNode.props.value(QStringLiteral("hidden")).toBool());
        out.append(h);
    }
    return out;
}

namespace {

// The text of the paragraph a destination in text lies in, from its place
// to the paragraph's end, at most 60 characters ("" when it lies in none).
QString destinationTextOf(const QJsonObject &model, const Node &destination)
{
    if (destination.anchorStory < 0 || destination.at < 0)
        return QString();
    const auto from = [&](const QString &text) {
        if (destination.at > text.size())
            return QString();
        const QString rest = text.mid(int(destination.at), 60);
        const int end = rest.indexOf(QLatin1Char('\r'));
        return end < 0 ? rest : rest.left(end);
    };
    for (const QJsonValue &v : model.value(QStringLiteral("stories")).toArray()) {
        const QJsonObject story = v.toObject();
        if (qint64(story.value(QStringLiteral("id")).toDouble(-1)) == destination.anchorStory)
            return from(story.value(QStringLiteral("text")).toString());
        // A destination in a table cell's text names the cell's story.
        for (const QJsonValue &t : story.value(QStringLiteral("tables")).toArray()) {
            const QJsonArray ids = t.toObject().value(QStringLiteral("cellStories")).toArray();
            const QJsonArray texts = t.toObject().value(QStringLiteral("cells")).toArray();
            for (int c = 0; c < ids.size() && c < texts.size(); ++c)
                if (qint64(ids.at(c).toDouble(-1)) == destination.anchorStory)
                    return from(texts.at(c).toString());
        }
    }
    return QString();
}

} // namespace

QJsonArray crossReferenceList(const QJsonObject &model)
{
    QHash<qint64, Node> nodes;
    QJsonArray out;
    for (const Link &l : linksOf(model, &nodes)) {
        if (l.source.cls != QLatin1String("CrossReferenceSource"))
            continue;
        const Node format = nodeOf(nodes, l.source.props.value(QStringLiteral("appliedFormat")));
        QJsonObject x;
        x.insert(QStringLiteral("format"), format.props.value(QStringLiteral("name")).toString());
        x.insert(QStringLiteral("destination"), l.destination.first);
        x.insert(QStringLiteral("target"), l.destination.second);
        x.insert(QStringLiteral("source_text"), sourceTextOf(model, l.source));
        x.insert(QStringLiteral("destination_text"), destinationTextOf(model, l.destinationNode));
        out.append(x);
    }
    return out;
}

QJsonArray urlDestinationList(const QJsonObject &model)
{
    QJsonArray out;
    const QJsonObject kids = model.value(QStringLiteral("kids")).toObject();
    for (const QJsonValue &v : kids.value(QStringLiteral("hyperlinkURLDestinations")).toArray()) {
        const QJsonObject props = v.toObject().value(QStringLiteral("props")).toObject();
        out.append(QJsonObject{{QStringLiteral("name"), props.value(QStringLiteral("name")).toString()},
                               {QStringLiteral("url"), props.value(QStringLiteral("destinationURL")).toString()},
                               {QStringLiteral("hidden"), props.value(QStringLiteral("hidden")).toBool()}});
    }
    return out;
}
