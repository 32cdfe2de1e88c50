#include "support/ImageSummary.h"

#include "reader/ImageExtraction.h"

#include <QFileInfo>

namespace HeadlessRepair {

namespace {

QString formatOf(const QJsonObject &graphic)
{
    if (graphic.value(QStringLiteral("embedded")).toBool()) {
        const QByteArray head =
            QByteArray::fromBase64(graphic.value(QStringLiteral("data")).toString().left(64).toLatin1());
        const QString name = ImageExtraction::formatName(ImageExtraction::formatOf(head));
        if (!name.isEmpty())
            return name;
    }
    return QFileInfo(graphic.value(QStringLiteral("filePath")).toString()).suffix().toUpper();
}

void collect(const QJsonArray &items, int spread, bool master, const QString &frame, QJsonArray &out)
{
    for (const QJsonValue &v : items) {
        const QJsonObject item = v.toObject();
        if (item.contains(QStringLiteral("filePath"))) {
            const QJsonArray natural = item.value(QStringLiteral("natural")).toArray();
            QJsonObject image;
            image.insert(QStringLiteral("frame"), frame);
            image.insert(QStringLiteral("spread"), spread);
            image.insert(QStringLiteral("master"), master);
            image.insert(QStringLiteral("format"), formatOf(item));
            image.insert(QStringLiteral("width_px"), natural.size() == 2 ? natural.at(0).toInt() : 0);
            image.insert(QStringLiteral("height_px"), natural.size() == 2 ? natural.at(1).toInt() : 0);
            image.insert(QStringLiteral("embedded"), item.value(QStringLiteral("embedded")).toBool());
            out.append(image);
        }
        const QString name = item.value(QStringLiteral("props")).toObject().value(QStringLiteral("name")).toString();
        collect(item.value(QStringLiteral("items")).toArray(), spread, master, name, out);
    }
}

} // namespace

QJsonArray imageList(const QJsonObject &model)
{
    QJsonArray out;
    for (bool master : {true, false}) {
        const QJsonArray list = model.value(master ? QStringLiteral("masterSpreads") : QStringLiteral("spreads")).toArray();
        for (int i = 0; i < list.size(); ++i)
            collect(list.at(i).toObject().value(QStringLiteral("items")).toArray(), i, master, QString(), out);
    }
    return out;
}

} // namespace HeadlessRepair
