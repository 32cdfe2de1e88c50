#pragma once
// Renders pages of the InDesign stand-in's model to JPEG files, as InDesign's
// JPEG export of several pages names them: "1.jpg", "2.jpg", ... in one folder.
//
// Input (JSON): { "pages": [ { "width": pt, "height": pt, "items": [ item, ... ] } ],
//                "stories": { key: story, ... } (see TextFlow.h) }
// item: { "kind": "rect" | "oval" | "line" | "polygon",
//         "bounds": [y1, x1, y2, x2] in points relative to the page's top-left,
//         "fill": [r, g, b] or null, "gradient": { "radial", "stops": [[at, [r, g, b]]] },
//         "stroke": [r, g, b] or null, "strokeWeight": pt, "rotation": degrees,
//         "sides", "starInset": a polygon's; "corners": "rounded" | "inverse" | "beveled",
//         "cornerRadius": pt; "story": key, "frame": its index in the story's thread,
//         "insets": [top, left, bottom, right] of a text frame;
//         "images": [ { "path": Mac path or "data": base64, "bounds": [y1, x1, y2, x2] } ] }
#include <QByteArray>
#include <QString>

#include <functional>

namespace StandIn {
namespace PageRenderer {

// One point is one pixel. Returns the number of files written.
int renderJpegs(const QByteArray &pagesJson, const QString &localFolder,
                const std::function<QString(const QString &)> &localPathOfMac);

} // namespace PageRenderer
} // namespace StandIn
