#include "indesign/PageRenderer.h"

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

namespace StandIn {
namespace PageRenderer {
namespace {

// Pages larger than this are drawn scaled down: a damaged document may ask
// for any page size.
constexpr double kMaxSide = 4000.0;

bool color(const QJsonValue &v, QColor *out)
{
    const QJsonArray a = v.toArray();
    if (a.size() < 3)
        return false;
    *out = QColor(qBound(0, a.at(0).toInt(), 255), qBound(0, a.at(1).toInt(), 255), qBound(0, a.at(2).toInt(), 255));
    return true;
}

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
        const double location = s.at(0).toDouble();
        if (s.size() < 2 || !std::isfinite(location) || !color(s.at(1), &c))
            continue;
        at.append({qBound(0.0, location / 100.0, 1.0), c});
    }
    if (at.isEmpty())
        return QBrush(plain);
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

void drawItem(QPainter &p, const QJsonObject &item, const std::function<QString(const QString &)> &local)
{
    const QRectF r = rectOf(item.value(QStringLiteral("bounds")));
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
    if (kind == QLatin1String("oval"))
        shape.addEllipse(r);
    else if (kind == QLatin1String("line")) {
        const QJsonArray b = item.value(QStringLiteral("bounds")).toArray();
        if (b.size() >= 4) {
            shape.moveTo(b.at(1).toDouble(), b.at(0).toDouble());
            shape.lineTo(b.at(3).toDouble(), b.at(2).toDouble());
        }
    } else
        shape.addRect(r);
    if (hasFill && kind != QLatin1String("line"))
        p.fillPath(shape, fillBrush(item.value(QStringLiteral("gradient")).toObject(), r, fill));
    // Placed images, clipped by their frame.
    const QJsonArray images = item.value(QStringLiteral("images")).toArray();
    for (const QJsonValue &iv : images) {
        const QJsonObject img = iv.toObject();
        // An embedded graphic carries its own bytes; a linked one is read
        // from its file (a link to a missing file draws nothing).
        QByteArray embedded;
        QBuffer bytes(&embedded);
        QImageReader reader;
        if (img.contains(QStringLiteral("data"))) {
            embedded = QByteArray::fromBase64(img.value(QStringLiteral("data")).toString().toLatin1());
            bytes.open(QIODevice::ReadOnly);
            reader.setDevice(&bytes);
        } else {
            reader.setFileName(local(img.value(QStringLiteral("path")).toString()));
        }
        const QSize size = reader.size();
        if (!size.isValid() || qint64(size.width()) * size.height() > 100LL * 1000 * 1000)
            continue;
        const QImage pic = reader.read();
        const QRectF ir = rectOf(img.value(QStringLiteral("bounds")));
        if (pic.isNull() || !ir.isValid())
            continue;
        p.save();
        p.setClipPath(shape, Qt::IntersectClip);
        p.drawImage(ir, pic);
        p.restore();
    }
    // Text, paragraph after paragraph from the frame's top, each in its own
    // size, colour and alignment (one point is one pixel). Text needs the
    // font database, which only a GUI application has.
    const QJsonArray paragraphs = item.value(QStringLiteral("paragraphs")).toArray();
    if (!paragraphs.isEmpty() && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const double inset = qBound(0.0, item.value(QStringLiteral("inset")).toDouble(), r.width() / 2);
        const QRectF area = r.adjusted(inset, inset, -inset, -inset);
        p.save();
        p.setClipRect(r);
        double y = area.top();
        for (const QJsonValue &pv : paragraphs) {
            if (y >= area.bottom())
                break;
            const QJsonObject para = pv.toObject();
            QColor tc(Qt::black);
            color(para.value(QStringLiteral("color")), &tc);
            QFont f = p.font();
            const double ps = para.value(QStringLiteral("pointSize")).toDouble();
            f.setPixelSize(int(std::lround(std::isfinite(ps) && ps >= 1 && ps < 1296 ? ps : 12.0)));
            p.setFont(f);
            p.setPen(tc);
            const QString align = para.value(QStringLiteral("align")).toString();
            const int flags = (align == QLatin1String("center") ? Qt::AlignHCenter
                               : align == QLatin1String("right") ? Qt::AlignRight : Qt::AlignLeft) |
                              Qt::AlignTop | Qt::TextWordWrap;
            QString shown = para.value(QStringLiteral("text")).toString();
            shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
            const QRectF box(area.left(), y, area.width(), area.bottom() - y);
            QRectF used;
            p.drawText(box, flags, shown.isEmpty() ? QStringLiteral(" ") : shown, &used);
            y += std::max(used.height(), double(f.pixelSize()));
        }
        p.restore();
    }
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
    const QJsonArray pages = QJsonDocument::fromJson(pagesJson).object().value(QStringLiteral("pages")).toArray();
    if (!QDir(localFolder).exists())
        return 0;
    int written = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const QJsonObject page = pages.at(i).toObject();
        double w = page.value(QStringLiteral("width")).toDouble();
        double h = page.value(QStringLiteral("height")).toDouble();
        if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1)
            w = 612, h = 792;
        const double scale = std::min(1.0, kMaxSide / std::max(w, h));
        QImage img(qMax(1, int(std::lround(w * scale))), qMax(1, int(std::lround(h * scale))), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
        p.setClipRect(QRectF(0, 0, w, h));
        for (const QJsonValue &item : page.value(QStringLiteral("items")).toArray())
            drawItem(p, item.toObject(), localPathOfMac);
        p.end();
        if (img.save(localFolder + QLatin1Char('/') + QString::number(i + 1) + QStringLiteral(".jpg"), "JPG", 85))
            ++written;
    }
    return written;
}

} // namespace PageRenderer
} // namespace StandIn
