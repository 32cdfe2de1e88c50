#pragma once
// The "document_records" key of indd-report: what the layout driver's end
// passes read from the records the document keeps once: the document root
// record's spread and layer order (record ids, in the stored order) and the
// document-preferences record (screen mode, bleed and slug in points, hidden
// frame edges), and the layers the spreads walk met, each with its id.
//
// Header-only so that the tool and the corpus tests share it.
#include "IndexReport.h"
#include "script/ScriptWriting.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace DocumentRecordsReport {

inline double points(double coordinate)
{
    return std::round(ScriptWriting::toPoints(coordinate) * 10000.0) / 10000.0;
}

inline QJsonArray ids(const QList<unsigned int> &list)
{
    QJsonArray out;
    for (unsigned int id : list)
        out.append(double(id));
    return out;
}

inline QJsonObject preferencesJson(const documentpreferences &p)
{
    QJsonObject out;
    out.insert(QStringLiteral("screen_mode"), double(p.screenMode));
    if (p.bleedAndSlugRead) {
        out.insert(QStringLiteral("bleed"), QJsonArray{points(p.bleedTop), points(p.bleedBottom),
                                                       points(p.bleedInsideOrLeft), points(p.bleedOutsideOrRight)});
        out.insert(QStringLiteral("slug"), QJsonArray{points(p.slugTop), points(p.slugBottom),
                                                      points(p.slugInsideOrLeft), points(p.slugRightOrOutside)});
    }
    out.insert(QStringLiteral("hide_frame_edges"), p.hideFrameEdges);
    return out;
}

// Runs after the spreads walk of SpreadsReport, whose layers it lists.
inline void section(const IndexReport::Run &run, QJsonObject &out)
{
    ReadRecords *reader = IndexReport::readerToWalk(run);
    if (!reader)
        return;
    ReadRecords &r = *reader;
    QJsonObject records;
    r.spreadOrder.clear();
    r.layerOrder.clear();
    r.ReadSpreadSequence();
    records.insert(QStringLiteral("spread_order"), ids(r.spreadOrder));
    records.insert(QStringLiteral("layer_order"), ids(r.layerOrder));
    r.spreadOrder.clear();
    r.layerOrder.clear();
    QJsonArray layers;
    for (const LayerInformation &l : qAsConst(r.allLayers)) {
        QJsonObject layer;
        layer.insert(QStringLiteral("id"), double(l.layerId));
        layer.insert(QStringLiteral("name"), layerName(l));
        layer.insert(QStringLiteral("visible"), l.visible);
        layer.insert(QStringLiteral("locked"), l.unlocked); // the first stored flag: set for a locked layer
        layers.append(layer);
    }
    records.insert(QStringLiteral("layers_read"), layers);
    records.insert(QStringLiteral("preferences"), preferencesJson(r.ReadDocumentPreferences()));
    out.insert(QStringLiteral("document_records"), records);
}

} // namespace DocumentRecordsReport
