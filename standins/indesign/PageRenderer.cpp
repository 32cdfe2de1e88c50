/*
 * Turns a JSON description of pages into numbered JPEG files, using a QImage and QPainter for each
 * page. The entry point parses the JSON, sets up a painter whose units are page points, and draws
 * the items in array order, so later ones cover earlier ones. An item's bounds give a rectangle,
 * the rectangle an outline path, and that path serves for the fill, the clipping of images and the
 * stroke. Text is delegated to one StoryFlows object shared by all pages, since a story may run
 * through frames on several of them. Malformed values are mostly clamped, defaulted or skipped, so
 * one bad item does not stop a page.
 */
#include "indesign/PageRenderer.h"

#include "indesign/TextFlow.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <memory>

namespace StandIn {
namespace PageRenderer {
namespace {

// Pages larger than this are drawn scaled down: a damaged document may ask
// for any page size.
constexpr double kMaxSide = 4000.0;

// Returns false for null or a short array and leaves *out untouched, which callers take as "no
// paint". Components are clamped, so 300 becomes 255.
bool color(const QJsonValue &v, QColor *out)
{
    const QJsonArray a = v.toArray();
    if (a.size() < 3)
        return false;
    *out = QColor(qBound(0, a.at(0).toInt(), 255), qBound(0, a.at(1).toInt(), 255), qBound(0, a.at(2).toInt(), 255));
    return true;
}

// Bounds come y first: [10, 20, 110, 220] becomes x 20, y 10, width 200, height 100. Swapped
// corners are put right, and unusable input gives a null rectangle, which fails isValid().
QRectF rectOf(const QJsonValue &bounds)
{
    const QJsonArray b = bounds.toArray();
    if (b.size() < 4)
        return QRectF();
    const double y1 = b.at(0).toDouble(), x1 = b.at(1).toDouble(), y2 = b.at(2).toDouble(), x2 = b.at(3).toDouble();
    if (!std::isfinite(y1) || !std::isfinite(x1) || !std::isfinite(y2) || !std::isfinite(x2))
        return QRectF();
    return QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
}

// A gradient fill across the frame (linear from its left edge to its
// right, or radial from its centre), or the plain fill colour.
QBrush fillBrush(const QJsonObject &gradient, const QRectF &r, const QColor &plain)
{
    const QJsonArray stops = gradient.value(QStringLiteral("stops")).toArray();
    if (stops.isEmpty() || !r.isValid())
        return QBrush(plain);
    QGradientStops at;
    for (const QJsonValue &sv : stops) {
        const QJsonArray s = sv.toArray();
        QColor c;
        // Reading before the size check is harmless: QJsonArray::at() past the end yields an
        // undefined value, which converts to 0.
        const double location = s.at(0).toDouble();
        if (s.size() < 2 || !std::isfinite(location) || !color(s.at(1), &c))
            continue;
        // Locations are percentages, while Qt wants 0 to 1: 25 becomes 0.25.
        at.append({qBound(0.0, location / 100.0, 1.0), c});
    }
    if (at.isEmpty())
        return QBrush(plain);
    // Qt expects stops in ascending order. The stable sort keeps stops at the same location in
    // their given order, so a hard colour edge does not flip.
    std::stable_sort(at.begin(), at.end(), [](const QGradientStop &a, const QGradientStop &b) { return a.first < b.first; });
    if (gradient.value(QStringLiteral("radial")).toBool()) {
        QRadialGradient g(r.center(), std::max(r.width(), r.height()) / 2);
        g.setStops(at);
        return QBrush(g);
    }
    QLinearGradient g(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    g.setStops(at);
    return QBrush(g);
}

// The outline of a frame: an oval, a regular polygon or star (its first
// corner at the top, stretched to the frame as InDesign does), a rectangle
// with rounded, inverse rounded or bevelled corners, or a plain rectangle.
QPainterPath outline(const QJsonObject &item, const QRectF &r)
{
    QPainterPath path;
    const QString kind = item.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("oval")) {
        path.addEllipse(r);
        return path;
    }
    if (kind == QLatin1String("polygon")) {
        const int sides = qBound(3, item.value(QStringLiteral("sides")).toInt(6), 100);
        // An inset of 40 puts the inner corners at 0.6 of the outer radius; 0 means a plain
        // polygon.
        const double inner = 1.0 - qBound(0.0, item.value(QStringLiteral("starInset")).toDouble(), 100.0) / 100.0;
        QPolygonF corners;
        // A star alternates outer and inner corners, so 5 sides with an inset give 10 points, the
        // odd ones on the inner radius.
        const int points = inner < 1.0 ? 2 * sides : sides;
        for (int i = 0; i < points; ++i) {
            const double a = -M_PI / 2 + 2 * M_PI * i / points;
            const double radius = (inner < 1.0 && i % 2) ? inner : 1.0;
            corners << QPointF(radius * std::cos(a), radius * std::sin(a));
        }
        // The corners lie on a unit circle but need not touch all sides of its square, so they are
        // stretched from their own bounding box to fill the frame. At least three outer corners
        // keep that box from having zero width or height.
        const QRectF unit = corners.boundingRect();
        for (QPointF &c : corners)
            c = QPointF(r.left() + (c.x() - unit.left()) / unit.width() * r.width(),
                        r.top() + (c.y() - unit.top()) / unit.height() * r.height());
        path.addPolygon(corners);
        path.closeSubpath();
        return path;
    }
    const QString corners = item.value(QStringLiteral("corners")).toString();
    // Capped at half the shorter side so that neighbouring corners cannot overlap: in a 100 by 16
    // frame the default 12 becomes 8. This relies on r being valid.
    const double radius = qBound(0.0, item.value(QStringLiteral("cornerRadius")).toDouble(12.0),
                                 std::min(r.width(), r.height()) / 2);
    if (corners == QLatin1String("rounded")) {
        path.addRoundedRect(r, radius, radius);
    } else if (corners == QLatin1String("beveled")) {
        path.addPolygon(QPolygonF({r.topLeft() + QPointF(radius, 0), r.topRight() - QPointF(radius, 0),
                                   r.topRight() + QPointF(0, radius), r.bottomRight() - QPointF(0, radius),
                                   r.bottomRight() - QPointF(radius, 0), r.bottomLeft() + QPointF(radius, 0),
                                   r.bottomLeft() - QPointF(0, radius), r.topLeft() + QPointF(0, radius)}));
        path.closeSubpath();
    } else if (corners == QLatin1String("inverse")) {
        // Quarter circles taken out of each corner.
        path.addRect(r);
        QPainterPath bites;
        for (const QPointF &c : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()})
            bites.addEllipse(c, radius, radius);
        path = path.subtracted(bites);
    } else {
        path.addRect(r);
    }
    return path;
}

// Paints from back to front: fill, images, text, then stroke. The outer save and restore keep the
// item's rotation, pen and brush from reaching the next item.
void drawItem(QPainter &p, const QJsonObject &item, const std::function<QString(const QString &)> &local,
              StoryFlows *flows)
{
    const QRectF r = rectOf(item.value(QStringLiteral("bounds")));
    // A horizontal or vertical line has a rectangle of zero height or width, which isValid()
    // rejects, so lines are let through.
    if (!r.isValid() && item.value(QStringLiteral("kind")).toString() != QLatin1String("line"))
        return;
    p.save();
    const double rot = item.value(QStringLiteral("rotation")).toDouble();
    if (std::isfinite(rot) && rot != 0.0) {
        p.translate(r.center());
        p.rotate(-rot); // InDesign turns counter-clockwise for positive angles
        p.translate(-r.center());
    }
    const QString kind = item.value(QStringLiteral("kind")).toString();
    QColor fill, stroke;
    const bool hasFill = color(item.value(QStringLiteral("fill")), &fill);
    const bool hasStroke = color(item.value(QStringLiteral("stroke")), &stroke);
    const double weight = qBound(0.0, item.value(QStringLiteral("strokeWeight")).toDouble(), 1000.0);
    QPainterPath shape;
    if (kind == QLatin1String("line")) {
        // Uses the raw bounds, because rectOf() normalizes them and would lose the slope: [100, 0,
        // 0, 50] must rise from (0, 100) to (50, 0).
        const QJsonArray b = item.value(QStringLiteral("bounds")).toArray();
        if (b.size() >= 4) {
            shape.moveTo(b.at(1).toDouble(), b.at(0).toDouble());
            shape.lineTo(b.at(3).toDouble(), b.at(2).toDouble());
        }
    } else
        shape = outline(item, r);
    // The gradient needs a valid fill colour beside it; without one nothing is filled.
    if (hasFill && kind != QLatin1String("line"))
        p.fillPath(shape, fillBrush(item.value(QStringLiteral("gradient")).toObject(), r, fill));
    // Placed images, clipped by their frame.
    const QJsonArray images = item.value(QStringLiteral("images")).toArray();
    for (const QJsonValue &iv : images) {
        const QJsonObject img = iv.toObject();
        // An embedded graphic carries its own bytes; a linked one is read
        // from its file (a link to a missing file draws nothing).
        QByteArray embedded;
        // The buffer points at embedded and the reader at the buffer, so this order of declaration
        // lets each outlive its user. The bytes must be in place before the buffer is opened.
        QBuffer bytes(&embedded);
        QImageReader reader;
        if (img.contains(QStringLiteral("data"))) {
            embedded = QByteArray::fromBase64(img.value(QStringLiteral("data")).toString().toLatin1());
            bytes.open(QIODevice::ReadOnly);
            reader.setDevice(&bytes);
        } else {
            reader.setFileName(local(img.value(QStringLiteral("path")).toString()));
        }
        // The size is asked for before decoding, so an oversized image is skipped without
        // allocating its pixels. The product is taken in 64 bits, as 50000 by 50000 overflows an
        // int.
        const QSize size = reader.size();
        if (!size.isValid() || qint64(size.width()) * size.height() > 100LL * 1000 * 1000)
            continue;
        const QImage pic = reader.read();
        const QRectF ir = rectOf(img.value(QStringLiteral("bounds")));
        if (pic.isNull() || !ir.isValid())
            continue;
        p.save();
        // Intersecting keeps the page's own clip in force; the restore below drops the frame's
        // clip before the next image.
        p.setClipPath(shape, Qt::IntersectClip);
        p.drawImage(ir, pic);
        p.restore();
    }
    // The frame's share of its story, in its text area inside the insets.
    const QString story = item.value(QStringLiteral("story")).toString();
    if (flows && !story.isEmpty()) {
        const QJsonArray in = item.value(QStringLiteral("insets")).toArray();
        // Insets are ordered top, left, bottom, right, so index 1 shifts x and index 0 shifts y. A
        // missing entry counts as 0.
        auto inset = [&in, &r](int i) { return qBound(0.0, in.at(i).toDouble(), std::max(r.width(), r.height())); };
        // Not clipped by the frame: descenders and a table wider than its
        // frame reach beyond it, as in InDesign.
        flows->drawFrame(p, story, item.value(QStringLiteral("frame")).toInt(-1), r.topLeft() + QPointF(inset(1), inset(0)));
    }
    // Zero weight must be left out, since Qt draws a pen of width 0 as a one-pixel line.
    if (hasStroke && weight > 0.0) {
        p.setPen(QPen(stroke, weight));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }
    p.restore();
}

} // namespace

int renderJpegs(const QByteArray &pagesJson, const QString &localFolder,
                const std::function<QString(const QString &)> &localPathOfMac)
{
    const QJsonObject doc = QJsonDocument::fromJson(pagesJson).object();
    const QJsonArray pages = doc.value(QStringLiteral("pages")).toArray();
    // The folder is not created here; without it nothing is rendered.
    if (!QDir(localFolder).exists())
        return 0;
    // Text needs the font database, which only a GUI application has.
    std::unique_ptr<StoryFlows> flows;
    // Without a GUI application flows stays null, and drawItem() then leaves out text but still
    // draws the rest.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        flows.reset(new StoryFlows(doc.value(QStringLiteral("stories")).toObject()));
    int written = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const QJsonObject page = pages.at(i).toObject();
        double w = page.value(QStringLiteral("width")).toDouble();
        double h = page.value(QStringLiteral("height")).toDouble();
        // One bad side replaces both, so the page keeps sensible proportions.
        if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1)
            w = 612, h = 792;
        // Only ever shrinks: 8000 by 2000 gets scale 0.5 and an image of 4000 by 1000. A very thin
        // page could round to 0 pixels, hence the minimum of 1 below.
        const double scale = std::min(1.0, kMaxSide / std::max(w, h));
        QImage img(qMax(1, int(std::lround(w * scale))), qMax(1, int(std::lround(h * scale))), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
        // Set after the scale, so the clip is in page points like the items' bounds.
        p.setClipRect(QRectF(0, 0, w, h));
        for (const QJsonValue &item : page.value(QStringLiteral("items")).toArray())
            drawItem(p, item.toObject(), localPathOfMac, flows.get());
        p.end();
        // Names follow the page's position, counted from 1. A failed save leaves a gap in the
        // numbers and is not counted, so the result can be lower than the last file's number.
        if (img.save(localFolder + QLatin1Char('/') + QString::number(i + 1) + QStringLiteral(".jpg"), "JPG", 85))
            ++written;
    }
    return written;
}

} // namespace PageRenderer
} // namespace StandIn
