#pragma once
// What indd-report says of the images of a rebuilt document: every placed
// graphic with the frame that holds it.
#include <QJsonArray>
#include <QJsonObject>

namespace HeadlessRepair {

// One entry per graphic placed on a spread or master spread, in document
// order: frame (the holding frame's name), spread (its index), master
// (whether it is a master spread), format ("JPEG", "PNG", ..., from the
// bytes when embedded, else from the file's name), width_px, height_px,
// embedded.
QJsonArray imageList(const QJsonObject &model);

} // namespace HeadlessRepair
