#include "support/MediaSummary.h"

#include <functional>

namespace MediaSummary {

namespace {

// Every item of the document's spreads and master spreads, with the frame
// that holds it (itself for a frame), nested items included.
void eachItem(const QJsonObject &model, const std::function<void(const QJsonObject &, const QString &)> &fn)
{
    std::function<void(const QJsonArray &, const QString &, int)> walk = [&](const QJsonArray &items,
                                                                           const QString &holder, int depth) {
        if (depth > 16)
            return;
        for (const QJsonValue &v : items) {
            const QJsonObject it = v.toObject();
            const QString name = it.value(QStringLiteral("props")).toObject().value(QStringLiteral("name")).toString();
            const QString frame = name.isEmpty() ? holder : name; // the nearest named frame
            fn(it, frame);
            walk(it.value(QStringLiteral("items")).toArray(), frame, depth + 1);
        }
    };
    for (const QString &key : {QStringLiteral("masterSpreads"), QStringLiteral("spreads")}) {
        for (const QJsonValue &s : model.value(key).toArray())
            walk(s.toObject().value(QStringLiteral("items")).toArray(), QString(), 0);
    }
}

// The properties set, without the geometry every item has.
QJsonObject settingsOf(const QJsonObject &props)
{
    QJsonObject out = props;
    out.remove(QStringLiteral("geometricBounds"));
    out.remove(QStringLiteral("itemLayer"));
    out.remove(QStringLiteral("name"));
    return out;
}

} // namespace

QJsonArray mediaList(const QJsonObject &model, const QString &kind)
{
    QJsonArray out;
    eachItem(model, [&](const QJsonObject &it, const QString &frame) {
        if (it.value(QStringLiteral("cls")).toString() != kind)
            return;
        QJsonObject m;
        m.insert(QStringLiteral("frame"), frame);
        m.insert(QStringLiteral("file"), it.value(QStringLiteral("filePath")));
        m.insert(QStringLiteral("options"), settingsOf(it.value(QStringLiteral("props")).toObject()));
        out.append(m);
    });
    return out;
}

QJsonArray animationList(const QJsonObject &model)
{
    QJsonArray out;
    eachItem(model, [&](const QJsonObject &it, const QString &frame) {
        const QJsonObject settings = it.value(QStringLiteral("kids")).toObject().value(QStringLiteral("animationSettings")).toObject();
        if (settings.isEmpty())
            return;
        QJsonObject a;
        a.insert(QStringLiteral("frame"), frame);
        a.insert(QStringLiteral("settings"), settings.value(QStringLiteral("props")).toObject());
        out.append(a);
    });
    return out;
}

} // namespace MediaSummary
