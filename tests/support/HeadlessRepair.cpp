#include "support/HeadlessRepair.h"

#include "InDesignStandIn.h"
#include "RecoveryThread.h"
#include "platform/Paths.h"
#include "script/ScriptBridge.h"
#include "records/RunState.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// One entry per page item of a spread, nested ones (group members,
// graphics in their frames) after their parent; an item without a layer of
// its own is on its parent's.
void listItems(const QJsonArray &items, int spread, bool master, const QString &parentLayer, QJsonArray &out,
               int depth = 0)
{
    if (depth > 16)
        return;
    for (const QJsonValue &v : items) {
        const QJsonObject it = v.toObject();
        const QJsonObject props = it.value(QStringLiteral("props")).toObject();
        const QString layer = props.contains(QStringLiteral("itemLayer"))
            ? props.value(QStringLiteral("itemLayer")).toObject().value(QStringLiteral("$layer")).toString()
            : parentLayer;
        const QString kind = itemKind(it.value(QStringLiteral("cls")).toString());
        if (!kind.isEmpty()) {
            QJsonObject e;
            e.insert(QStringLiteral("kind"), kind);
            e.insert(QStringLiteral("spread"), spread);
            e.insert(QStringLiteral("master"), master);
            e.insert(QStringLiteral("layer"), layer);
            const QJsonArray b = props.value(QStringLiteral("geometricBounds")).toArray();
            e.insert(QStringLiteral("bounds"), b.size() == 4 ? QJsonValue(b) : QJsonValue(QJsonArray{0, 0, 0, 0}));
            e.insert(QStringLiteral("rotation"), props.value(QStringLiteral("rotationAngle")).toDouble(0));
            e.insert(QStringLiteral("name"), props.value(QStringLiteral("name")).toString());
            out.append(e);
        }
        listItems(it.value(QStringLiteral("items")).toArray(), spread, master, layer, out, depth + 1);
    }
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

QJsonObject documentPreferences(const QJsonObject &model)
{
    return model.value(QStringLiteral("kids"))
        .toObject()
        .value(QStringLiteral("documentPreferences"))
        .toObject()
        .value(QStringLiteral("props"))
        .toObject();
}

// A new InDesign document has facing pages and Letter pages until a script
// changes them.
bool facingPages(const QJsonObject &model)
{
    return documentPreferences(model).value(QStringLiteral("facingPages")).toBool(true);
}

// Per spread, its pages' bounds [x1, y1, x2, y2] in points: side by side
// from the spread's left edge, as InDesign lays a spread's pages out. A page
// never given a size has the document's.
QJsonArray spreadPages(const QJsonObject &model)
{
    const QJsonObject preferences = documentPreferences(model);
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
    QJsonObject preferences;
    preferences.insert(QStringLiteral("facing_pages"), facingPages(model));
    out.insert(QStringLiteral("preferences"), preferences);
    out.insert(QStringLiteral("master_spreads"), model.value(QStringLiteral("masterSpreads")).toArray().size());
    QJsonObject frames;
    frames.insert(QStringLiteral("text"), c.text);
    frames.insert(QStringLiteral("rectangle"), c.rectangle);
    frames.insert(QStringLiteral("oval"), c.oval);
    frames.insert(QStringLiteral("polygon"), c.polygon);
    frames.insert(QStringLiteral("line"), c.line);
    frames.insert(QStringLiteral("graphic"), c.graphic);
    out.insert(QStringLiteral("frames"), frames);
    QJsonArray stories;
    for (const QString &text : storiesOf(model)) {
        QJsonObject s;
        s.insert(QStringLiteral("chars"), text.size());
        s.insert(QStringLiteral("text"), text);
        stories.append(s);
    }
    out.insert(QStringLiteral("stories"), stories);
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
    out.insert(QStringLiteral("layers"), model.value(QStringLiteral("layers")).toArray().size());
    out.insert(QStringLiteral("images"), c.images);

    QJsonArray items;
    for (bool master : {true, false}) {
        const QJsonArray list = model.value(master ? QStringLiteral("masterSpreads") : QStringLiteral("spreads")).toArray();
        for (int i = 0; i < list.size(); ++i)
            listItems(list.at(i).toObject().value(QStringLiteral("items")).toArray(), i, master, QString(), items);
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
    return out;
}

Report repair(RepairRun::Mode mode, const QString &document)
{
    Report report;
    const QString previousRoot = Platform::root();
    QTemporaryDir root;
    Platform::setRoot(root.path());
    StandIn::resetAll();

    RepairRun::Settings settings;
    settings.mode = mode;
    settings.document = QFileInfo(document).absoluteFilePath();
    if (mode == RepairRun::Mode::Save) {
        settings.destination = DestinationFolder;
        QDir().mkpath(Platform::path(DestinationFolder));
    }
    RepairRun::prepareMachine(settings);

    // The preview run saves, closes and deletes its rebuilt document; keep
    // the last state of it that InDesign held before it was closed.
    const QString target = RecoveryThread::repairedName(settings.document);
    QByteArray lastModel;
    auto snapshot = [&] {
        const QStringList names = StandIn::documentNames();
        if (!names.isEmpty() && names.first() == target)
            lastModel = StandIn::documentJson();
    };
    ScriptBridge::setRecorder([&](const QString &script) {
        if (script.contains(QStringLiteral(".close(")))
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
    j.insert(QStringLiteral("log"), QJsonArray::fromStringList(report.outcome.logTexts()));
    j.insert(QStringLiteral("scripts"), StandIn::scriptsRun());
    j.insert(QStringLiteral("failed_scripts"), StandIn::scriptsFailed());
    j.insert(QStringLiteral("errors"), firstErrors());
    j.insert(QStringLiteral("script_digest"), scriptDigest());
    j.insert(QStringLiteral("seconds"), report.outcome.seconds);
    j.insert(QStringLiteral("finished"), report.outcome.finished);
    j.insert(QStringLiteral("document"), report.document.isEmpty() ? QJsonValue() : QJsonValue(summarizeDocument(report.document)));
    j.insert(QStringLiteral("preview_images"), jpegCount(settings.workFolder));
    if (!report.outcome.messages.isEmpty())
        j.insert(QStringLiteral("messages"), QJsonArray::fromStringList(report.outcome.messages));

    StandIn::resetAll();
    Platform::setRoot(previousRoot);
    return report;
}

} // namespace HeadlessRepair
