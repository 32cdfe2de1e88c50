#include "support/AnchoredSummary.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <functional>
#include <QJsonValue>

namespace AnchoredSummary {

namespace {

QHash<qint64, int> storyIndexes(const QJsonObject &model)
{
    QHash<qint64, int> out;
    const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
    for (int i = 0; i < stories.size(); ++i)
        out.insert(qint64(stories.at(i).toObject().value(QStringLiteral("id")).toDouble()), i);
    return out;
}

// What an anchored frame holds, or its own kind.
QString frameKind(const QJsonObject &item)
{
    for (const QJsonValue &v : item.value(QStringLiteral("items")).toArray()) {
        const QString cls = v.toObject().value(QStringLiteral("cls")).toString();
        if (cls == QLatin1String("Movie"))
            return QStringLiteral("movie");
        if (cls == QLatin1String("Sound"))
            return QStringLiteral("sound");
        if (cls == QLatin1String("Image") || cls == QLatin1String("PDF") || cls == QLatin1String("EPS")
            || cls == QLatin1String("WMF") || cls == QLatin1String("PICT") || cls == QLatin1String("Graphic"))
            return QStringLiteral("image");
    }
    const QString cls = item.value(QStringLiteral("cls")).toString();
    if (cls == QLatin1String("TextFrame"))
        return QStringLiteral("text");
    if (cls == QLatin1String("GraphicLine"))
        return QStringLiteral("line");
    return cls.toLower();
}

} // namespace

QJsonArray anchoredList(const QJsonObject &model)
{
    QJsonArray out;
    const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
    for (int i = 0; i < stories.size(); ++i) {
        QList<QJsonObject> items;
        for (const QJsonValue &v : stories.at(i).toObject().value(QStringLiteral("anchoredItems")).toArray())
            items.append(v.toObject());
        std::stable_sort(items.begin(), items.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return a.value(QStringLiteral("at")).toDouble() < b.value(QStringLiteral("at")).toDouble();
        });
        for (const QJsonObject &item : items) {
            QJsonObject e;
            e.insert(QStringLiteral("story"), i);
            e.insert(QStringLiteral("position"), item.value(QStringLiteral("at")).toInt());
            e.insert(QStringLiteral("kind"), frameKind(item));
            out.append(e);
        }
    }
    return out;
}

QJsonArray bookmarkList(const QJsonObject &model)
{
    const QJsonObject kids = model.value(QStringLiteral("kids")).toObject();
    QHash<qint64, QJsonObject> destinations;
    for (const QJsonValue &v : kids.value(QStringLiteral("hyperlinkTextDestinations")).toArray()) {
        const QJsonObject d = v.toObject();
        destinations.insert(qint64(d.value(QStringLiteral("id")).toDouble()), d);
    }
    QList<qint64> pages;
    for (const QJsonValue &s : model.value(QStringLiteral("spreads")).toArray())
        for (const QJsonValue &p : s.toObject().value(QStringLiteral("pages")).toArray())
            pages << qint64(p.toObject().value(QStringLiteral("id")).toDouble(-1));
    const QHash<qint64, int> storyIndex = storyIndexes(model);
    QJsonArray out;
    // Each bookmark before the ones nested in it (the tree is as deep as the
    // model holds it, and the model is the stand-in's own).
    std::function<void(const QJsonArray &, const QJsonValue &, int)> list = [&](const QJsonArray &bookmarks,
                                                                               const QJsonValue &parent, int level) {
        for (const QJsonValue &v : bookmarks) {
            const QJsonObject b = v.toObject();
            const QJsonObject props = b.value(QStringLiteral("props")).toObject();
            const QJsonObject ref = props.value(QStringLiteral("destination")).toObject();
            const QString cls = ref.value(QStringLiteral("$node")).toString();
            const qint64 id = qint64(ref.value(QStringLiteral("id")).toDouble(-1));
            QJsonObject e;
            e.insert(QStringLiteral("name"), props.value(QStringLiteral("name")).toString());
            QJsonValue story, position, page;
            if (cls == QLatin1String("HyperlinkTextDestination")) {
                const QJsonObject d = destinations.value(id);
                const qint64 storyId = qint64(d.value(QStringLiteral("anchorStory")).toDouble(-1));
                if (storyIndex.contains(storyId)) {
                    story = storyIndex.value(storyId);
                    position = d.value(QStringLiteral("at")).toInt();
                }
            } else if (cls == QLatin1String("Page") && pages.contains(id)) {
                page = pages.indexOf(id);
            }
            e.insert(QStringLiteral("story"), story);
            e.insert(QStringLiteral("position"), position);
            e.insert(QStringLiteral("parent"), parent);
            e.insert(QStringLiteral("level"), level);
            e.insert(QStringLiteral("destination"), cls == QLatin1String("HyperlinkTextDestination") ? QStringLiteral("text")
                                                    : cls == QLatin1String("Page")                   ? QStringLiteral("page")
                                                    : cls.isEmpty()                                  ? QStringLiteral("none")
                                                                                                     : cls);
            e.insert(QStringLiteral("page"), page);
            out.append(e);
            list(b.value(QStringLiteral("kids")).toObject().value(QStringLiteral("bookmarks")).toArray(),
                 props.value(QStringLiteral("name")), level + 1);
        }
    };
    list(kids.value(QStringLiteral("bookmarks")).toArray(), QJsonValue(), 0);
    return out;
}

} // namespace AnchoredSummary
