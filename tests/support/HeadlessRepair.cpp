#include "support/HeadlessRepair.h"
#include "support/NoteSummary.h"
#include "support/HyperlinkSummary.h"
#include "support/AnchoredSummary.h"
#include "support/ThreadSummary.h"
#include "support/ImageSummary.h"
#include "support/MediaSummary.h"
#include "support/TableSummary.h"

#include "InDesignStandIn.h"
#include "RecoveryThread.h"
#include "platform/Paths.h"
#include "script/DocumentScripts.h"
#include "script/ScriptBridge.h"
#include "records/RunState.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace HeadlessRepair {
namespace {

const QString DestinationFolder = QStringLiteral("/Users/Shared/Repaired");
constexpr int MaxErrors = 10;

QJsonObject parseModel(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    return doc.isObject() ? doc.object() : QJsonObject();
}

struct Counts {
    int text = 0, rectangle = 0, oval = 0, polygon = 0, line = 0, graphic = 0, images = 0;
};

bool isGraphicClass(const QString &cls)
{
    static const QStringList graphics{QStringLiteral("Image"), QStringLiteral("PDF"), QStringLiteral("EPS"),
                                      QStringLiteral("WMF"), QStringLiteral("PICT"), QStringLiteral("ImportedPage"),
                                      QStringLiteral("Graphic")};
    return graphics.contains(cls);
}

void countItems(const QJsonArray &items, Counts &c, int depth = 0)
{
    if (depth > 16)
        return;
    for (const QJsonValue &v : items) {
        const QJsonObject it = v.toObject();
        const QString cls = it.value(QStringLiteral("cls")).toString();
        if (cls == QLatin1String("TextFrame"))
            ++c.text;
        else if (cls == QLatin1String("Rectangle"))
            ++c.rectangle;
        else if (cls == QLatin1String("Oval"))
            ++c.oval;
        else if (cls == QLatin1String("Polygon"))
            ++c.polygon;
        else if (cls == QLatin1String("GraphicLine"))
            ++c.line;
        if (isGraphicClass(cls)) {
            ++c.graphic;
            if (cls == QLatin1String("Image"))
                ++c.images;
        }
        countItems(it.value(QStringLiteral("items")).toArray(), c, depth + 1);
    }
}

// The kind indd-report gives a page item of the stand-in's model.
QString itemKind(const QString &cls)
{
    if (cls == QLatin1String("TextFrame"))
        return QStringLiteral("text");
    if (cls == QLatin1String("Rectangle"))
        return QStringLiteral("rectangle");
    if (cls == QLatin1String("Oval"))
        return QStringLiteral("oval");
    if (cls == QLatin1String("Polygon"))
        return QStringLiteral("polygon");
    if (cls == QLatin1String("GraphicLine"))
        return QStringLiteral("line");
    if (cls == QLatin1String("Group"))
        return QStringLiteral("group");
    return isGraphicClass(cls) ? QStringLiteral("graphic") : QString();
}

// The name of the swatch a colour property holds (a swatch, or a swatch
// given by its name), or null when it holds none.
QJsonValue swatchName(const QJsonValue &v)
{
    const QJsonObject ref = v.toObject();
    if (ref.contains(QStringLiteral("$swatch")))
        return ref.value(QStringLiteral("$swatch")).toString();
    return v.isString() ? v : QJsonValue();
}

// Where the pages of a spread lie: the document page number of its first
// page (for a master spread, 0) and each page's left edge.
struct SpreadPlaces {
    int firstPage = 0;
    QVector<double> left;
};

// The page an item of the spread stands on: the one the model says it was
// placed on, else the page under its centre (the first when none is);
// -1 for a spread without pages.
int pageOf(const QJsonObject &item, const SpreadPlaces &places)
{
    const int count = places.left.size();
    if (count == 0)
        return -1;
    const int placed = item.value(QStringLiteral("page")).toInt(-1);
    if (placed >= 0 && placed < count)
        return places.firstPage + placed;
    const QJsonArray b = item.value(QStringLiteral("props")).toObject().value(QStringLiteral("geometricBounds")).toArray();
    const double centre = b.size() == 4 ? (b.at(1).toDouble() + b.at(3).toDouble()) / 2 : 0;
    for (int i = count - 1; i >= 0; --i)
        if (centre >= places.left.at(i))
            return places.firstPage + i;
    return places.firstPage;
}

// One entry per page item of a spread, nested ones (group members,
// graphics in their frames) after their parent; an item without a layer of
// its own is on its parent's, and on its parent's page.
void listItems(const QJsonArray &items, int spread, bool master, const SpreadPlaces &places, int parentPage,
               const QString &parentLayer, QJsonArray &out, int depth = 0)
{
    if (depth > 16)
        return;
    for (const QJsonValue &v : items) {
        const QJsonObject it = v.toObject();
        const int page = depth == 0 ? pageOf(it, places) : parentPage;
        const QJsonObject props = it.value(QStringLiteral("props")).toObject();
        const QString layer = props.contains(QStringLiteral("itemLayer"))
            ? props.value(QStringLiteral("itemLayer")).toObject().value(QStringLiteral("$layer")).toString()
            : parentLayer;
        const QString kind = itemKind(it.value(QStringLiteral("cls")).toString());
        if (!kind.isEmpty()) {
            QJsonObject e;
            e.insert(QStringLiteral("kind"), kind);
            e.insert(QStringLiteral("spread"), spread);
            // The document's page number from 0 (a master's: its page in
            // its master spread), or null for a spread without pages.
            e.insert(QStringLiteral("page"), page >= 0 ? QJsonValue(page) : QJsonValue());
            e.insert(QStringLiteral("master"), master);
            e.insert(QStringLiteral("layer"), layer);
            const QJsonArray b = props.value(QStringLiteral("geometricBounds")).toArray();
            e.insert(QStringLiteral("bounds"), b.size() == 4 ? QJsonValue(b) : QJsonValue(QJsonArray{0, 0, 0, 0}));
            e.insert(QStringLiteral("rotation"), props.value(QStringLiteral("rotationAngle")).toDouble(0));
            e.insert(QStringLiteral("name"), props.value(QStringLiteral("name")).toString());
            e.insert(QStringLiteral("fill"), swatchName(props.value(QStringLiteral("fillColor"))));
            e.insert(QStringLiteral("stroke"), swatchName(props.value(QStringLiteral("strokeColor"))));
            out.append(e);
        }
        listItems(it.value(QStringLiteral("items")).toArray(), spread, master, places, page, layer, out, depth + 1);
    }
}

// The names of the page items of the spreads and master spreads, by id.
void collectNames(const QJsonArray &items, QHash<qint64, QString> &names, int depth = 0)
{
    if (depth > 16)
        return;
    for (const QJsonValue &v : items) {
        const QJsonObject it = v.toObject();
        names.insert(qint64(it.value(QStringLiteral("id")).toDouble()),
                     it.value(QStringLiteral("props")).toObject().value(QStringLiteral("name")).toString());
        collectNames(it.value(QStringLiteral("items")).toArray(), names, depth + 1);
    }
}

// A story's paragraphs (each with its return), each with the paragraph
// style its first character has.
QJsonArray paragraphsOf(const QJsonObject &story)
{
    const QString text = story.value(QStringLiteral("text")).toString();
    const QJsonArray runs = story.value(QStringLiteral("runs")).toArray();
    QJsonArray out;
    int start = 0;
    while (start < text.size()) {
        int end = text.indexOf(QLatin1Char('\r'), start);
        end = end < 0 ? text.size() : end + 1;
        QString style = QStringLiteral("[Basic Paragraph]");
        for (const QJsonValue &r : runs) {
            const QJsonObject run = r.toObject();
            if (run.value(QStringLiteral("start")).toInt() <= start && start < run.value(QStringLiteral("end")).toInt()) {
                const QJsonValue applied = run.value(QStringLiteral("attrs")).toObject().value(QStringLiteral("appliedParagraphStyle"));
                if (applied.isObject())
                    style = applied.toObject().value(QStringLiteral("$paragraphStyle")).toString();
                else if (applied.isString())
                    style = applied.toString();
                break;
            }
        }
        QJsonObject p;
        p.insert(QStringLiteral("style"), style);
        p.insert(QStringLiteral("chars"), end - start);
        out.append(p);
        start = end;
    }
    return out;
}

QStringList storiesOf(const QJsonObject &model)
{
    QStringList out;
    for (const QJsonValue &v : model.value(QStringLiteral("stories")).toArray())
        out << v.toObject().value(QStringLiteral("text")).toString();
    return out;
}

QJsonArray firstErrors()
{
    QJsonArray errors;
    int scriptNo = 0;
    for (const StandIn::JournalEntry &e : StandIn::journal()) {
        if (e.kind != StandIn::JournalEntry::Script)
            continue;
        ++scriptNo;
        if (e.ok)
            continue;
        if (errors.size() >= MaxErrors)
            break;
        errors.append(QStringLiteral("script %1 line %2: %3").arg(scriptNo).arg(e.line).arg(e.error));
    }
    return errors;
}

// Every script InDesign was handed, in order, as one SHA-1: two runs that
// wrote the same scripts have the same digest.
QString scriptDigest()
{
    // For looking into one run by hand: VK_DUMP_SCRIPTS=<folder> keeps every
    // script as <n>.jsx (with ".error" beside a refused one).
    const QString dump = qEnvironmentVariable("VK_DUMP_SCRIPTS");
    if (!dump.isEmpty()) {
        QDir().mkpath(dump);
        int n = 0;
        for (const StandIn::JournalEntry &e : StandIn::journal()) {
            if (e.kind != StandIn::JournalEntry::Script)
                continue;
            ++n;
            QFile f(QStringLiteral("%1/%2.jsx").arg(dump).arg(n));
            if (f.open(QIODevice::WriteOnly))
                f.write(e.script.toUtf8());
            if (!e.ok) {
                QFile err(QStringLiteral("%1/%2.error").arg(dump).arg(n));
                if (err.open(QIODevice::WriteOnly))
                    err.write(QStringLiteral("line %1: %2\n").arg(e.line).arg(e.error).toUtf8());
            }
        }
    }

    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const StandIn::JournalEntry &e : StandIn::journal()) {
        if (e.kind != StandIn::JournalEntry::Script)
            continue;
        hash.addData(e.script.toUtf8());
        hash.addData("\0", 1);
    }
    return QString::fromLatin1(hash.result().toHex());
}

int jpegCount(const QString &folder)
{
    return QDir(Platform::localFolder(folder))
        .entryList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden | QDir::System)
        .size();
}

// A reference the model writes for an object ({"$font": "..."}) or a plain
// value, as text; null when not set.
QJsonValue refText(const QJsonValue &v)
{
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        return o.isEmpty() ? QJsonValue() : o.begin().value();
    }
    return v.isUndefined() ? QJsonValue() : v;
}

// Every paragraph style, then every character style, with its own parent,
// font, size and leading (null where the style sets none of its own).
QJsonArray styleList(const QJsonObject &model)
{
    QJsonArray out;
    const struct {
        const char *key;
        const char *kind;
    } kinds[] = {{"paragraphStyles", "paragraph"}, {"characterStyles", "character"}};
    for (const auto &k : kinds) {
        for (const QJsonValue &v : model.value(QLatin1String(k.key)).toArray()) {
            const QJsonObject props = v.toObject().value(QStringLiteral("props")).toObject();
            QJsonObject s;
            s.insert(QStringLiteral("kind"), QLatin1String(k.kind));
            s.insert(QStringLiteral("name"), props.value(QStringLiteral("name")));
            s.insert(QStringLiteral("based_on"), refText(props.value(QStringLiteral("basedOn"))));
            s.insert(QStringLiteral("font"), refText(props.value(QStringLiteral("appliedFont"))));
            s.insert(QStringLiteral("size"), refText(props.value(QStringLiteral("pointSize"))));
            s.insert(QStringLiteral("leading"), refText(props.value(QStringLiteral("leading"))));
            out.append(s);
        }
    }
    return out;
}

// The enumerator's name of a saved enumeration value ("ColorSpace.RGB" ->
// "RGB"), or null.
QJsonValue enumeratorName(const QJsonValue &v)
{
    const QString text = v.toString();
    if (text.isEmpty())
        return QJsonValue();
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.mid(dot + 1);
}

// Every swatch of the rebuilt document: its name, its kind ("color",
// "gradient", "tint", "none"), and for a colour its space and values.
QJsonArray swatchList(const QJsonObject &model)
{
    QJsonArray out;
    for (const QJsonValue &v : model.value(QStringLiteral("swatches")).toArray()) {
        const QJsonObject sw = v.toObject();
        const QJsonObject props = sw.value(QStringLiteral("props")).toObject();
        const QString cls = sw.value(QStringLiteral("cls")).toString();
        QJsonObject s;
        s.insert(QStringLiteral("name"), props.value(QStringLiteral("name")).toString());
        const bool colour = cls == QLatin1String("Color") || cls == QLatin1String("MixedInk");
        s.insert(QStringLiteral("kind"), colour                                ? QStringLiteral("color")
                                         : cls == QLatin1String("Gradient")    ? QStringLiteral("gradient")
                                         : cls == QLatin1String("Tint")        ? QStringLiteral("tint")
                                                                               : QStringLiteral("none"));
        s.insert(QStringLiteral("space"), colour ? enumeratorName(props.value(QStringLiteral("space"))) : QJsonValue());
        const QJsonValue value = props.value(QStringLiteral("colorValue"));
        s.insert(QStringLiteral("value"), colour && value.isArray() ? value : QJsonValue());
        out.append(s);
    }
    return out;
}

QJsonObject kidProps(const QJsonObject &node, const QString &kid)
{
    return node.value(QStringLiteral("kids"))
        .toObject()
        .value(kid)
        .toObject()
        .value(QStringLiteral("props"))
        .toObject();
}

// Four offsets of the document preferences, in points (0 when never set).
QJsonArray offsets(const QJsonObject &preferences, const char *const (&names)[4])
{
    QJsonArray out;
    for (const char *name : names)
        out.append(preferences.value(QLatin1String(name)).toDouble(0));
    return out;
}

// What the document preferences hold: facing pages, bleed and slug [top,
// bottom, inside or left, outside or right] in points, and whether frame
// edges are shown; InDesign's own value for what no script set (a new
// document has facing pages).
QJsonObject preferencesOf(const QJsonObject &model)
{
    const QJsonObject document = kidProps(model, QStringLiteral("documentPreferences"));
    const QJsonObject view = kidProps(model, QStringLiteral("viewPreferences"));
    QJsonObject out;
    out.insert(QStringLiteral("facing_pages"), document.value(QStringLiteral("facingPages")).toBool(true));
    out.insert(QStringLiteral("bleed"),
               offsets(document, {"documentBleedTopOffset", "documentBleedBottomOffset", "documentBleedInsideOrLeftOffset",
                                  "documentBleedOutsideOrRightOffset"}));
    out.insert(QStringLiteral("slug"), offsets(document, {"slugTopOffset", "slugBottomOffset", "slugInsideOrLeftOffset",
                                                          "slugRightOrOutsideOffset"}));
    out.insert(QStringLiteral("show_frame_edges"), view.value(QStringLiteral("showFrameEdges")).toBool(true));
    return out;
}

// Every page of the document spreads in document order, with the name of the
// master applied to it (null for none). A page no script gave a master has
// the document's first master, as a new page in InDesign has.
QJsonArray pageList(const QJsonObject &model)
{
    QJsonValue firstMaster = QJsonValue::Null;
    const QJsonArray masters = model.value(QStringLiteral("masterSpreads")).toArray();
    if (!masters.isEmpty()) {
        const QJsonObject props = masters.first().toObject().value(QStringLiteral("props")).toObject();
        firstMaster = props.value(QStringLiteral("namePrefix")).toString() + QLatin1Char('-')
            + props.value(QStringLiteral("baseName")).toString();
    }
    QJsonArray out;
    const QJsonArray spreads = model.value(QStringLiteral("spreads")).toArray();
    for (int s = 0; s < spreads.size(); ++s) {
        const QJsonArray pages = spreads.at(s).toObject().value(QStringLiteral("pages")).toArray();
        for (int p = 0; p < pages.size(); ++p) {
            const QJsonObject props = pages.at(p).toObject().value(QStringLiteral("props")).toObject();
            QJsonValue master = firstMaster;
            if (props.contains(QStringLiteral("appliedMaster"))) {
                const QJsonValue applied = props.value(QStringLiteral("appliedMaster"));
                master = applied.isObject() ? applied.toObject().value(QStringLiteral("$masterSpread")) : QJsonValue::Null;
            }
            QJsonObject page;
            page.insert(QStringLiteral("spread"), s);
            page.insert(QStringLiteral("page"), p);
            page.insert(QStringLiteral("applied_master"), master);
            out.append(page);
        }
    }
    return out;
}

// Per spread, its pages' bounds [x1, y1, x2, y2] in points: side by side
// from the spread's left edge, as InDesign lays a spread's pages out. A page
// never given a size has the document's.
QJsonArray spreadPages(const QJsonObject &model)
{
    const QJsonObject preferences = kidProps(model, QStringLiteral("documentPreferences"));
    const double defaultWidth = preferences.value(QStringLiteral("pageWidth")).toDouble(612);
    const double defaultHeight = preferences.value(QStringLiteral("pageHeight")).toDouble(792);
    QJsonArray out;
    for (const QJsonValue &s : model.value(QStringLiteral("spreads")).toArray()) {
        QJsonArray pages;
        double x = 0;
        for (const QJsonValue &p : s.toObject().value(QStringLiteral("pages")).toArray()) {
            const QJsonObject props = p.toObject().value(QStringLiteral("props")).toObject();
            const double w = props.value(QStringLiteral("__width")).toDouble(defaultWidth);
            const double h = props.value(QStringLiteral("__height")).toDouble(defaultHeight);
            pages.append(QJsonArray{x, 0, x + w, h});
            x += w;
        }
        out.append(pages);
    }
    return out;
}

} // namespace

QJsonObject summarizeDocument(const QJsonObject &model)
{
    QJsonObject out;
    const QJsonArray spreads = model.value(QStringLiteral("spreads")).toArray();
    int pages = 0;
    Counts c;
    for (const QJsonValue &s : spreads) {
        pages += s.toObject().value(QStringLiteral("pages")).toArray().size();
        countItems(s.toObject().value(QStringLiteral("items")).toArray(), c);
    }
    out.insert(QStringLiteral("spreads"), spreads.size());
    out.insert(QStringLiteral("pages"), pages);
    out.insert(QStringLiteral("spread_pages"), spreadPages(model));
    out.insert(QStringLiteral("page_list"), pageList(model));
    out.insert(QStringLiteral("preferences"), preferencesOf(model));
    out.insert(QStringLiteral("master_spreads"), model.value(QStringLiteral("masterSpreads")).toArray().size());
    QJsonObject frames;
    frames.insert(QStringLiteral("text"), c.text);
    frames.insert(QStringLiteral("rectangle"), c.rectangle);
    frames.insert(QStringLiteral("oval"), c.oval);
    frames.insert(QStringLiteral("polygon"), c.polygon);
    frames.insert(QStringLiteral("line"), c.line);
    frames.insert(QStringLiteral("graphic"), c.graphic);
    out.insert(QStringLiteral("frames"), frames);
    out.insert(QStringLiteral("movies"), MediaSummary::mediaList(model, QStringLiteral("Movie")));
    out.insert(QStringLiteral("sounds"), MediaSummary::mediaList(model, QStringLiteral("Sound")));
    out.insert(QStringLiteral("animations"), MediaSummary::animationList(model));
    QHash<qint64, QString> frameNames;
    for (const QString &key : {QStringLiteral("masterSpreads"), QStringLiteral("spreads")}) {
        for (const QJsonValue &s : model.value(key).toArray())
            collectNames(s.toObject().value(QStringLiteral("items")).toArray(), frameNames);
    }
    QJsonArray stories;
    for (const QJsonValue &v : model.value(QStringLiteral("stories")).toArray()) {
        const QJsonObject story = v.toObject();
        const QString text = story.value(QStringLiteral("text")).toString();
        QJsonObject s;
        s.insert(QStringLiteral("chars"), text.size());
        s.insert(QStringLiteral("text"), text);
        QJsonArray frames;
        for (const QJsonValue &id : story.value(QStringLiteral("frames")).toArray())
            frames.append(frameNames.value(qint64(id.toDouble())));
        s.insert(QStringLiteral("frames"), frames); // in thread order
        s.insert(QStringLiteral("paragraphs"), paragraphsOf(story));
        stories.append(s);
    }
    out.insert(QStringLiteral("stories"), stories);
    out.insert(QStringLiteral("footnotes"), NoteSummary::footnoteList(model));
    out.insert(QStringLiteral("notes"), NoteSummary::noteList(model));
    out.insert(QStringLiteral("footnote_options"), kidProps(model, QStringLiteral("footnoteOptions")));
    out.insert(QStringLiteral("threads"), ThreadSummary::threadList(stories));
    out.insert(QStringLiteral("toc_styles"), ThreadSummary::tocStyleList(model));
    out.insert(QStringLiteral("paragraph_styles"), model.value(QStringLiteral("paragraphStyles")).toArray().size());
    out.insert(QStringLiteral("character_styles"), model.value(QStringLiteral("characterStyles")).toArray().size());
    out.insert(QStringLiteral("style_list"), styleList(model));
    int colors = 0;
    for (const QJsonValue &v : model.value(QStringLiteral("swatches")).toArray()) {
        const QJsonObject sw = v.toObject();
        if (sw.value(QStringLiteral("cls")).toString() == QLatin1String("Color") && !sw.value(QStringLiteral("builtIn")).toBool())
            ++colors;
    }
    out.insert(QStringLiteral("colors"), colors);
    out.insert(QStringLiteral("swatch_list"), swatchList(model));
    out.insert(QStringLiteral("layers"), model.value(QStringLiteral("layers")).toArray().size());
    out.insert(QStringLiteral("images"), c.images);
    out.insert(QStringLiteral("image_list"), imageList(model));
    out.insert(QStringLiteral("tables"), tableList(model));
    out.insert(QStringLiteral("nested_tables"), nestedTableList(model));

    QJsonArray items;
    const QJsonObject documentPreferences = kidProps(model, QStringLiteral("documentPreferences"));
    const double defaultWidth = documentPreferences.value(QStringLiteral("pageWidth")).toDouble(612);
    for (bool master : {true, false}) {
        const QJsonArray list = model.value(master ? QStringLiteral("masterSpreads") : QStringLiteral("spreads")).toArray();
        int firstPage = 0;
        for (int i = 0; i < list.size(); ++i) {
            const QJsonObject spread = list.at(i).toObject();
            SpreadPlaces places;
            places.firstPage = master ? 0 : firstPage;
            double x = 0;
            for (const QJsonValue &p : spread.value(QStringLiteral("pages")).toArray()) {
                const double w = p.toObject().value(QStringLiteral("props")).toObject().value(QStringLiteral("__width")).toDouble(defaultWidth);
                places.left.append(x);
                x += w;
            }
            listItems(spread.value(QStringLiteral("items")).toArray(), i, master, places, -1, QString(), items);
            firstPage += places.left.size();
        }
    }
    out.insert(QStringLiteral("items"), items);
    // Top of the stack first, as InDesign's layers collection has them.
    QJsonArray layerList;
    for (const QJsonValue &v : model.value(QStringLiteral("layers")).toArray()) {
        const QJsonObject props = v.toObject().value(QStringLiteral("props")).toObject();
        QJsonObject l;
        l.insert(QStringLiteral("name"), props.value(QStringLiteral("name")).toString());
        l.insert(QStringLiteral("locked"), props.value(QStringLiteral("locked")).toBool(false));
        l.insert(QStringLiteral("visible"), props.value(QStringLiteral("visible")).toBool(true));
        layerList.append(l);
    }
    out.insert(QStringLiteral("layer_list"), layerList);
    out.insert(QStringLiteral("hyperlinks"), hyperlinkList(model));
    out.insert(QStringLiteral("cross_references"), crossReferenceList(model));
    out.insert(QStringLiteral("url_destinations"), urlDestinationList(model));
    out.insert(QStringLiteral("anchored"), AnchoredSummary::anchoredList(model));
    out.insert(QStringLiteral("bookmarks"), AnchoredSummary::bookmarkList(model));
    return out;
}

Report repair(RepairRun::Mode mode, const QByteArray &document, const QString &name)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(document) != document.size())
        return Report();
    f.close();
    return repair(mode, path);
}

namespace {
bool g_reportFrameStarts = false;
} // namespace

void setReportFrameStarts(bool report)
{
    g_reportFrameStarts = report;
}

Report repair(RepairRun::Mode mode, const QString &document, bool afterRawRecovery)
{
    Report report;
    const QString previousRoot = Platform::root();
    QTemporaryDir root;
    Platform::setRoot(root.path());
    StandIn::resetAll();

    RepairRun::Settings settings;
    settings.mode = mode;
    settings.document = QFileInfo(document).absoluteFilePath();
    settings.saveAfterRawRecovery = afterRawRecovery;
    if (mode == RepairRun::Mode::Save) {
        settings.destination = DestinationFolder;
        QDir().mkpath(Platform::path(DestinationFolder));
    }
    RepairRun::prepareMachine(settings);

    // The preview run saves, closes and deletes its rebuilt document; keep
    // the last state of it that InDesign held before it was closed.
    const QString target = RecoveryThread::repairedName(settings.document);
    QByteArray lastModel;
    QByteArray lastStarts;
    auto snapshot = [&] {
        const QStringList names = StandIn::documentNames();
        if (!names.isEmpty() && names.first() == target) {
            lastModel = StandIn::documentJson();
            if (g_reportFrameStarts)
                lastStarts = StandIn::frameStarts();
        }
    };
    ScriptBridge::setRecorder([&](const QString &script) {
        // The scripts the run writes to close the target, not every script
        // that closes something: a table's script closes its answer file,
        // and a snapshot costs the whole model written out.
        if (DocumentScripts::closesDocument(script, target))
            snapshot();
        return ScriptBridge::runScript(script, VolumeName, InDesignVersionName);
    });

    report.outcome = RepairRun::run(settings);
    snapshot();
    ScriptBridge::setRecorder(nullptr);

    if (mode == RepairRun::Mode::Save) {
        QFile saved(Platform::path(DestinationFolder + QStringLiteral("/") + target));
        if (saved.open(QIODevice::ReadOnly))
            report.document = parseModel(saved.readAll());
    } else {
        report.document = parseModel(lastModel);
    }
    report.storyTexts = storiesOf(report.document);

    QJsonObject &j = report.json;
    j.insert(QStringLiteral("mode"), RepairRun::modeName(mode));
    j.insert(QStringLiteral("result"), report.outcome.result());
    if (report.outcome.results.size() > 1)
        j.insert(QStringLiteral("all_results"), QJsonArray::fromStringList(report.outcome.results));
    // The log names files as they lie on this machine; the run's private
    // root is left out, so that the paths read as the Mac's and two runs of
    // one document give the same log.
    QStringList logLines = report.outcome.logTexts();
    logLines.replaceInStrings(Platform::root() + QLatin1Char('/'), QStringLiteral("/"));
    j.insert(QStringLiteral("log"), QJsonArray::fromStringList(logLines));
    // The same notes the log writes after its totals, in values: what kind of
    // fact, about what, which record and frame, how much.
    QJsonArray notes;
    for (const RepairNote &note : report.outcome.notes) {
        QJsonObject n;
        n.insert(QStringLiteral("kind"), QString::fromLatin1(RepairNote::kindName(note.kind)));
        n.insert(QStringLiteral("what"), note.what);
        n.insert(QStringLiteral("record"), qint64(note.record));
        n.insert(QStringLiteral("frame"), note.frame);
        n.insert(QStringLiteral("amount"), note.amount);
        QString text = note.text;
        n.insert(QStringLiteral("text"), text.replace(Platform::root() + QLatin1Char('/'), QStringLiteral("/")));
        notes.append(n);
    }
    j.insert(QStringLiteral("repair_notes"), notes);
    j.insert(QStringLiteral("scripts"), StandIn::scriptsRun());
    j.insert(QStringLiteral("failed_scripts"), StandIn::scriptsFailed());
    j.insert(QStringLiteral("errors"), firstErrors());
    // The steps the run's own tally counted as refused (the log's count).
    j.insert(QStringLiteral("refused_steps"), ScriptBridge::tally().refused);
    // The steps not run, for their script files could not be written.
    j.insert(QStringLiteral("not_run_steps"), ScriptBridge::tally().notRun);
    j.insert(QStringLiteral("script_digest"), scriptDigest());
    j.insert(QStringLiteral("seconds"), report.outcome.seconds);
    j.insert(QStringLiteral("finished"), report.outcome.finished);
    j.insert(QStringLiteral("cpu_seconds"), report.outcome.cpuSeconds);
    // A run the harness stopped at its limit says so, and why.
    if (!report.outcome.stoppedBy.isEmpty()) {
        QJsonObject stopped;
        stopped.insert(QStringLiteral("by"), report.outcome.stoppedBy);
        stopped.insert(QStringLiteral("message"), report.outcome.stopMessage);
        j.insert(QStringLiteral("stopped"), stopped);
    }
    QJsonObject summary = report.document.isEmpty() ? QJsonObject() : summarizeDocument(report.document);
    const QJsonArray starts = QJsonDocument::fromJson(lastStarts).array();
    QJsonArray stories = summary.value(QStringLiteral("stories")).toArray();
    if (!stories.isEmpty() && stories.size() == starts.size()) {
        // The stories in the order the model lists them, as the summary has them.
        for (int i = 0; i < stories.size(); ++i) {
            QJsonObject s = stories.at(i).toObject();
            const QJsonObject places = starts.at(i).toObject();
            s.insert(QStringLiteral("frame_starts"), places.value(QStringLiteral("starts")));
            s.insert(QStringLiteral("overset_from"), places.value(QStringLiteral("overset")));
            stories.replace(i, s);
        }
        summary.insert(QStringLiteral("stories"), stories);
    }
    j.insert(QStringLiteral("document"), summary.isEmpty() ? QJsonValue() : QJsonValue(summary));
    j.insert(QStringLiteral("preview_images"), jpegCount(settings.workFolder));
    // For looking at a run's preview by hand: VK_DUMP_PREVIEW=<folder> keeps
    // a copy of its JPEG pages.
    const QString keepPreview = qEnvironmentVariable("VK_DUMP_PREVIEW");
    if (!keepPreview.isEmpty()) {
        QDir().mkpath(keepPreview);
        const QDir work(Platform::localFolder(settings.workFolder));
        for (const QString &name : work.entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
            QFile::remove(keepPreview + QLatin1Char('/') + name);
            QFile::copy(work.filePath(name), keepPreview + QLatin1Char('/') + name);
        }
    }
    // Folders of extracted images the run left in the work folder (none:
    // every run removes its own).
    j.insert(QStringLiteral("image_folders_left"),
             QDir(Platform::localFolder(settings.workFolder))
                 .entryList({QStringLiteral(".images*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                 .size());
    if (!report.outcome.messages.isEmpty())
        j.insert(QStringLiteral("messages"), QJsonArray::fromStringList(report.outcome.messages));

    StandIn::resetAll();
    Platform::setRoot(previousRoot);
    return report;
}

} // namespace HeadlessRepair
