// Draws the program's artwork (button, icon, title-bar and start images) and
// the stand-in agreement document. Not part of the build: run it once when
// the artwork changes and commit what it writes.
//   g++ -std=c++17 -fPIC draw_images.cc $(pkg-config --cflags --libs Qt5Gui) -o draw_images
//   QT_QPA_PLATFORM=offscreen ./draw_images ../images ../bundle
#include <QGuiApplication>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextDocument>
#include <cmath>
#include <functional>

namespace {
const QColor Slate("#2F3B4A");
const QColor SlateLight("#46566A");
const QColor SlateDark("#232D39");
const QColor Paper("#E6ECF2");
const QColor Muted("#B9C5D1");
const QColor Accent("#3E7FA8");
const QColor AccentDark("#2F6A8F");
// Root folder of the images. main() sets it before the first save().
QString out;

void save(const QImage &img, const QString &name)
{
    const QString path = out + "/" + name;
    // A name may carry a subfolder, as "Resource/top bar.png" does, and QImage::save() does not
    // create folders. mkpath() also succeeds when the folder is already there.
    QDir().mkpath(QFileInfo(path).path());
    img.save(path, "PNG");
}

QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. Without this fill the areas that nothing is painted
    // on would show garbage instead of staying transparent.
    img.fill(Qt::transparent);
    return img;
}

QFont sans(double px, int weight = QFont::Normal)
{
    QFont f("DejaVu Sans");
    // The size is cut to whole pixels, so 14.5 gives 14. Pixels rather than points keep the text
    // the same size whatever the screen's resolution is.
    f.setPixelSize(int(px));
    f.setWeight(weight);
    return f;
}

// ------------------------------------------------------------ glyphs
using Glyph = std::function<void(QPainter &, const QRectF &, const QColor &)>;

// Round caps let strokes that are drawn separately meet without a gap at a shared end, as in the
// arrow's tip, and turn a single point into a round dot, as in listLines().
QPen pen(const QColor &c, double w) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The stroke and the head are sized from the width of `r` alone, so `r` is expected to be about
// square.
void arrow(QPainter &p, const QRectF &r, const QColor &c, bool right)
{
    p.setPen(pen(c, r.width() * 0.12));
    const double y = r.center().y();
    const double x0 = r.left() + r.width() * 0.15, x1 = r.right() - r.width() * 0.15;
    p.drawLine(QPointF(x0, y), QPointF(x1, y));
    // The head's two strokes run back from the tip by the same distance across and up or down,
    // which gives 45 degrees. In a 29.7 px square, `d` is 8.9.
    const double d = r.width() * 0.3;
    if (right) {
        p.drawLine(QPointF(x1, y), QPointF(x1 - d, y - d));
        p.drawLine(QPointF(x1, y), QPointF(x1 - d, y + d));
    } else {
        p.drawLine(QPointF(x0, y), QPointF(x0 + d, y - d));
        p.drawLine(QPointF(x0, y), QPointF(x0 + d, y + d));
    }
}

void house(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(pen(c, r.width() * 0.1));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    const double l = r.left() + r.width() * 0.15, rr = r.right() - r.width() * 0.15;
    const double t = r.top() + r.height() * 0.12, b = r.bottom() - r.height() * 0.12;
    const double m = (l + rr) / 2, eave = t + r.height() * 0.35;
    // The roof starts 5% of the width outside each wall line and 2 px below the eave, so that it
    // overhangs the walls.
    path.moveTo(l - r.width() * 0.05, eave + 2);
    path.lineTo(m, t);
    path.lineTo(rr + r.width() * 0.05, eave + 2);
    p.drawPath(path);
    // Left wall, floor and right wall in one open line. It is not closed at the top, where a
    // stroke would cut the roof off from the house.
    p.drawPolyline(QPolygonF({QPointF(l + 2, eave), QPointF(l + 2, b), QPointF(rr - 2, b), QPointF(rr - 2, eave)}));
    // The door is centred on the roof's peak and stands on the floor line `b`.
    p.drawRect(QRectF(m - r.width() * 0.1, b - r.height() * 0.3, r.width() * 0.2, r.height() * 0.3));
}

void stopSquare(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // An inset of 20% on each side leaves the middle 60%: a 29.7 px square gives a plate of 17.8
    // px.
    const QRectF s = r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2);
    p.drawRoundedRect(s, 3, 3);
}

void wrench(QPainter &p, const QRectF &r, const QColor &c)
{
    // Saved because the shift and turn below would otherwise also apply to what the caller draws
    // next, such as the button's label.
    p.save();
    p.translate(r.center());
    // Negative angles turn anticlockwise on screen. The tool is drawn upright with its handle
    // down, so it ends up with the head at the upper left and the handle at the lower right.
    p.rotate(-45);
    const double s = r.width();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(-s * 0.08, -s * 0.05, s * 0.16, s * 0.5), s * 0.06, s * 0.06);
    QPainterPath head;
    head.addEllipse(QPointF(0, -s * 0.2), s * 0.2, s * 0.2);
    QPainterPath notch;
    // The notch runs from 0.45 of the size above the middle down to 0.2, which is the head's
    // centre. The head's circle ends at 0.4, so the cut goes through its upper edge and leaves an
    // open jaw.
    notch.addRect(QRectF(-s * 0.07, -s * 0.45, s * 0.14, s * 0.25));
    p.drawPath(head.subtracted(notch));
    p.restore();
}

void document(QPainter &p, const QRectF &r, const QColor &c, bool fill = false)
{
    // The stroke scales with the glyph but never falls below 1.5 px. That floor takes over when
    // `r` is narrower than 18.75 px.
    p.setPen(pen(c, qMax(1.5, r.width() * 0.08)));
    p.setBrush(fill ? QBrush(c) : Qt::NoBrush);
    const double l = r.left() + r.width() * 0.2, rr = r.right() - r.width() * 0.2;
    const double t = r.top() + r.height() * 0.1, b = r.bottom() - r.height() * 0.1;
    // The fold uses this one length both across and down, which keeps its slanted edge at 45
    // degrees even when `r` is not square.
    const double f = r.width() * 0.22;
    QPainterPath path;
    path.moveTo(l, t);
    path.lineTo(rr - f, t);
    path.lineTo(rr, t + f);
    path.lineTo(rr, b);
    path.lineTo(l, b);
    path.closeSubpath();
    p.drawPath(path);
    // The outline above cuts the corner off with a slanted edge; these two strokes add the inner
    // sides of the turned-down flap.
    p.drawPolyline(QPolygonF({QPointF(rr - f, t), QPointF(rr - f, t + f), QPointF(rr, t + f)}));
}

void saveGlyph(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(pen(c, r.width() * 0.1));
    p.setBrush(Qt::NoBrush);
    const double l = r.left() + r.width() * 0.15, rr = r.right() - r.width() * 0.15;
    const double b = r.bottom() - r.height() * 0.15, m = r.center().x();
    // The shaft stops a quarter of the height above the tray's floor. The tray's sides rise only a
    // fifth, so the arrow's tip stays just above the rim.
    p.drawLine(QPointF(m, r.top() + r.height() * 0.1), QPointF(m, b - r.height() * 0.25));
    p.drawLine(QPointF(m, b - r.height() * 0.25), QPointF(m - r.width() * 0.2, b - r.height() * 0.45));
    p.drawLine(QPointF(m, b - r.height() * 0.25), QPointF(m + r.width() * 0.2, b - r.height() * 0.45));
    p.drawPolyline(QPolygonF({QPointF(l, b - r.height() * 0.2), QPointF(l, b), QPointF(rr, b), QPointF(rr, b - r.height() * 0.2)}));
}

void refresh(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(pen(c, r.width() * 0.1));
    p.setBrush(Qt::NoBrush);
    const QRectF a = r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2);
    // drawArc() counts in sixteenths of a degree, anticlockwise from three o'clock. The arc starts
    // at 60 degrees and sweeps 290 to end at 350, which leaves a gap of 70 degrees at the upper
    // right for the arrowhead.
    p.drawArc(a, 60 * 16, 290 * 16);
    const double ang = 60 * M_PI / 180.0;
    // The point at which the arc starts. The sine is subtracted because y grows downwards on the
    // canvas. The angle here has to stay equal to the start angle given to drawArc(), or the head
    // comes away from the ring.
    const QPointF tip(a.center().x() + a.width() / 2 * std::cos(ang), a.center().y() - a.height() / 2 * std::sin(ang));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const double d = r.width() * 0.17;
    // A filled triangle around the tip, whose far corner reaches right into the gap, so the ring
    // reads as turning clockwise.
    p.drawPolygon(QPolygonF({tip + QPointF(-d * 0.2, -d), tip + QPointF(d, d * 0.1), tip + QPointF(-d * 0.6, d * 0.7)}));
}

// A wide image button: rounded plate, glyph at the left, label.
QImage wideButton(int w, int h, const QString &label, const Glyph &glyph, bool hover)
{
    QImage img = canvas(w, h);
    // The painter is declared after its image so that it is destroyed first; a painter must not
    // outlive the device it paints on. The picture blocks in main() keep the same order.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixels centre the 1 px border on whole pixel rows and columns, so its straight
    // edges stay sharp under antialiasing.
    const QRectF plate(3.5, 5.5, w - 7, h - 11);
    if (hover) {
        QLinearGradient g(plate.topLeft(), plate.bottomLeft());
        g.setColorAt(0, Accent.lighter(108));
        g.setColorAt(1, AccentDark);
        p.setPen(QPen(AccentDark, 1));
        p.setBrush(g);
    } else {
        QLinearGradient g(plate.topLeft(), plate.bottomLeft());
        g.setColorAt(0, SlateLight);
        g.setColorAt(1, Slate);
        p.setPen(QPen(SlateDark, 1));
        p.setBrush(g);
    }
    p.drawRoundedRect(plate, 7, 7);
    const QColor ink = hover ? Qt::white : Paper;
    // A 115 by 65 button has a plate of 108 by 54, so the glyph's square is 29.7 px wide and spans
    // x 13.5 to 43.2. The label is then left 59.3 px beside it.
    const double gs = plate.height() * 0.55;
    const QRectF gr(plate.left() + 10, plate.center().y() - gs / 2, gs, gs);
    glyph(p, gr, ink);
    // Set again because glyphs change the pen. stopSquare() leaves none at all, and text drawn
    // without a pen does not appear.
    p.setPen(ink);
    // The largest size up to 15 px at which the label fits beside the glyph.
    const QRectF room(gr.right() + 4, plate.top(), plate.right() - gr.right() - 9, plate.height());
    double px = 15;
    // The measuring goes through sans(), which cuts fractions, so 14.5 and 14 are both measured as
    // 14. The loop stops at 9 even if the label is still wider than its room.
    while (px > 9 && QFontMetricsF(sans(px, QFont::DemiBold)).horizontalAdvance(label) > room.width())
        px -= 0.5;
    p.setFont(sans(px, QFont::DemiBold));
    p.drawText(room, Qt::AlignCenter, label);
    return img;
}

// A small title-bar button: a glyph in light ink; on hover a round accent plate.
QImage titleButton(int w, int h, const Glyph &glyph, bool hover, bool round)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Taken from the shorter side: both 25 by 25 and 30 by 25 give a centred square of 20 px.
    const double d = qMin(w, h) - 5;
    const QRectF plate(w / 2.0 - d / 2, h / 2.0 - d / 2, d, d);
    if (hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        if (round)
            p.drawEllipse(plate);
        else
            p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), 4, 4);
    } else if (round) {
        // At rest only the round buttons have an outline; the others show their bare glyph.
        p.setPen(QPen(Muted, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(plate);
    }
    // The glyph is given the same square in both states, even where the hover plate is larger, so
    // it does not jump when the pointer enters.
    glyph(p, plate, hover ? Qt::white : Muted);
    return img;
}

void cross(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(pen(c, 1.8));
    // Leaves the middle 36% of the square, about 7 px of a 20 px plate.
    const QRectF a = r.adjusted(r.width() * 0.32, r.height() * 0.32, -r.width() * 0.32, -r.height() * 0.32);
    p.drawLine(a.topLeft(), a.bottomRight());
    p.drawLine(a.topRight(), a.bottomLeft());
}

void dash(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(pen(c, 1.8));
    p.drawLine(QPointF(r.left() + r.width() * 0.3, r.center().y()), QPointF(r.right() - r.width() * 0.3, r.center().y()));
}

// Takes the text as a fourth argument, so a table of glyphs has to wrap it in a lambda.
void letter(QPainter &p, const QRectF &r, const QColor &c, const QString &t)
{
    p.setPen(c);
    p.setFont(sans(r.height() * 0.75, QFont::Bold));
    p.drawText(r, Qt::AlignCenter, t);
}

void listLines(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(pen(c, 1.7));
    for (int i = 0; i < 3; ++i) {
        // The rows lie at 0.3, 0.5 and 0.7 of the height, evenly about the middle.
        const double y = r.top() + r.height() * (0.3 + 0.2 * i);
        p.drawPoint(QPointF(r.left() + r.width() * 0.25, y));
        p.drawLine(QPointF(r.left() + r.width() * 0.38, y), QPointF(r.right() - r.width() * 0.22, y));
    }
}

void pageStack(QPainter &p, const QPointF &origin, double w, double h, int n)
{
    // Counts down so that the front page, number 0, is painted last and covers the ones behind it.
    for (int i = n - 1; i >= 0; --i) {
        // Each page further back moves 9% of the width right and 7% of the height up. For 120 by
        // 160 pages at (52, 150), page 2 lands at (73.6, 127.6).
        const QRectF page(origin.x() + i * w * 0.09, origin.y() - i * h * 0.07, w, h);
        p.setPen(QPen(SlateDark, 1.2));
        p.setBrush(i == 0 ? QColor("#F7F9FB") : QColor("#DCE3EA"));
        p.drawRoundedRect(page, 3, 3);
        if (i == 0) {
            p.setPen(pen(QColor("#AEBBC8"), 2));
            for (int l = 0; l < 6; ++l) {
                const double y = page.top() + h * 0.34 + l * h * 0.09;
                // The six lines run from 34% to 79% of the page's height. The third and the sixth
                // stop short at the right, like the last line of a paragraph.
                p.drawLine(QPointF(page.left() + w * 0.12, y), QPointF(page.right() - w * (l % 3 == 2 ? 0.35 : 0.12), y));
            }
            p.setPen(Qt::NoPen);
            p.setBrush(Accent);
            p.drawRect(QRectF(page.left() + w * 0.12, page.top() + h * 0.1, w * 0.45, h * 0.14));
        }
    }
}

void check(QPainter &p, const QPointF &c, double r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawEllipse(c, r, r);
    p.setPen(pen(Qt::white, r * 0.28));
    // The points are relative to the centre `c` and scale with the radius: a short stroke down,
    // then a longer one up to the right.
    p.drawPolyline(QPolygonF({c + QPointF(-r * 0.45, 0), c + QPointF(-r * 0.1, r * 0.38), c + QPointF(r * 0.5, -r * 0.35)}));
}

// The accent disc with its pale halo behind the message and update symbols.
void accentDisc(QPainter &p, const QPointF &c, double halo, double disc, int haloAlpha)
{
    p.setPen(Qt::NoPen);
    // The components of Accent (#3E7FA8) written out to add an alpha value. A change of Accent has
    // to be made here too.
    p.setBrush(QColor(62, 127, 168, haloAlpha));
    p.drawEllipse(c, halo, halo);
    p.setBrush(Accent);
    p.drawEllipse(c, disc, disc);
}

void slatePanel(QPainter &p, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, SlateLight);
    g.setColorAt(1, SlateDark);
    p.fillRect(r, g);
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a running QGuiApplication, so it has to exist before the first text is measured
    // or drawn.
    QGuiApplication app(argc, argv);
    out = argc > 1 ? argv[1] : "images";
    const QString bundle = argc > 2 ? argv[2] : "bundle";

    // Title bar.
    {
        QImage img = canvas(871, 39);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, 39);
        g.setColorAt(0, QColor("#3A4859"));
        g.setColorAt(1, QColor("#29343F"));
        p.fillRect(img.rect(), g);
        p.fillRect(QRect(0, 37, 871, 2), Accent);
        p.setPen(Paper);
        p.setFont(sans(14, QFont::DemiBold));
        // Centred in the 37 rows above the accent line, not in the full 39.
        p.drawText(QRect(0, 0, 871, 37), Qt::AlignCenter, "Velmora Kestrin InDesign Repair");
        save(img, "Resource/top bar.png");
    }
    // Window icon.
    {
        QImage img = canvas(128, 128);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, 128);
        g.setColorAt(0, SlateLight);
        g.setColorAt(1, SlateDark);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(6, 6, 116, 116), 24, 24);
        p.setPen(Paper);
        p.setFont(sans(58, QFont::Bold));
        // The text's box is centred on y 55 while the plate's centre is at 64. This lifts the
        // letters clear of the band, which starts at y 92.
        p.drawText(QRectF(6, 0, 116, 110), Qt::AlignCenter, "Id");
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        p.drawRoundedRect(QRectF(26, 92, 76, 12), 6, 6);
        save(img, "Resource/indesign-icon.png");
    }
    // Title-bar buttons.
    const struct { const char *rest, *hover; int w, h; bool round; Glyph glyph; } small[] = {
        {"close.png", "Close-Active.png", 25, 25, true, cross},
        {"minimize.png", "Minimize-Active.png", 25, 25, true, dash},
        {"help.png", "Help-Activate.png", 30, 25, false, [](QPainter &p, const QRectF &r, const QColor &c) { letter(p, r, c, "?"); }},
        {"about.png", "About-Activate.png", 30, 25, false, [](QPainter &p, const QRectF &r, const QColor &c) { letter(p, r, c, "i"); }},
        {"log.png", "Log-Activate.png", 30, 25, false, listLines},
    };
    // Each row gives two files from the same call with only the hover flag changed, so the two
    // states line up when the program swaps them.
    for (const auto &b : small) {
        save(titleButton(b.w, b.h, b.glyph, false, b.round), b.rest);
        save(titleButton(b.w, b.h, b.glyph, true, b.round), b.hover);
    }
    // Wide buttons.
    const struct { const char *rest, *hover, *label; int w, h; Glyph glyph; } wide[] = {
        {"next.png", "Next-Active.png", "Next", 115, 65, [](QPainter &p, const QRectF &r, const QColor &c) { arrow(p, r, c, true); }},
        {"back.png", "Back-Active.png", "Back", 115, 65, [](QPainter &p, const QRectF &r, const QColor &c) { arrow(p, r, c, false); }},
        {"home.png", "Home-Active.png", "Home", 115, 65, house},
        {"stop.png", "Stop-Active.png", "Stop", 115, 65, stopSquare},
        {"repairorignal.png", "RepairOrignal-Active.png", "Repair", 112, 57, wrench},
        {"save.png", "Save-Active.png", "Save", 112, 57, saveGlyph},
        {"selectfile.png", "SelectFile-Active.png", "Select File", 112, 57, [](QPainter &p, const QRectF &r, const QColor &c) { document(p, r, c); }},
        {"referesh.png", "Referesh-Active.png", "Refresh", 112, 57, refresh},
    };
    // As with the title-bar buttons, one row gives a resting and a hover picture of the same size.
    for (const auto &b : wide) {
        save(wideButton(b.w, b.h, b.label, b.glyph, false), b.rest);
        save(wideButton(b.w, b.h, b.label, b.glyph, true), b.hover);
    }
    // List icons.
    {
        QImage img = canvas(32, 32);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(SlateDark, 1.5));
        QLinearGradient g(0, 8, 0, 26);
        g.setColorAt(0, QColor("#8C9BAB"));
        g.setColorAt(1, SlateLight);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(3, 9, 26, 15), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        p.drawEllipse(QPointF(23.5, 16.5), 2.2, 2.2);
        p.setBrush(Paper);
        p.drawRect(QRectF(7, 15.5, 10, 2));
        save(img, "Drive.png");
    }
    {
        QImage img = canvas(32, 32);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        document(p, QRectF(0, 0, 32, 32), Slate);
        p.setPen(Accent);
        p.setFont(sans(10, QFont::Bold));
        // The letters' box starts at y 12, below the page's fold, which ends at about y 10.
        p.drawText(QRectF(6, 12, 20, 14), Qt::AlignCenter, "Id");
        save(img, "Fileicon.png");
    }
    // Message-box picture.
    {
        QImage img = canvas(128, 141);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c(64, 70);
        accentDisc(p, c, 54, 44, 40);
        // Only the brush is set, since accentDisc() has already turned the pen off.
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(64, 46), 6.5, 6.5);
        p.drawRoundedRect(QRectF(58, 60, 12, 38), 5, 5);
        save(img, "info.png");
    }
    // The message box's picture for a failure: the same disc in red, with
    // an exclamation mark.
    {
        QImage img = canvas(128, 141);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c(64, 70);
        p.setPen(Qt::NoPen);
        // The red of the disc below (#B23A34) with an alpha of 40. Radii and alpha match those
        // passed for the info picture, so both symbols have the same size and weight. accentDisc()
        // cannot draw this one because its colours are fixed.
        p.setBrush(QColor(178, 58, 52, 40));
        p.drawEllipse(c, 54, 54);
        p.setBrush(QColor("#B23A34"));
        p.drawEllipse(c, 44, 44);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(58, 40, 12, 40), 5, 5);
        p.drawEllipse(QPointF(64, 94), 6.5, 6.5);
        save(img, "error.png");
    }
    // Start page panel.
    {
        QImage img = canvas(240, 500);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        slatePanel(p, img.rect());
        p.setPen(QPen(QColor(255, 255, 255, 18), 1));
        // Faint lines at an alpha of 18 out of 255, from y 20 to 476. They come before the pages
        // and the texts, which are painted over them.
        for (int y = 20; y < 500; y += 24)
            p.drawLine(0, y, 240, y);
        pageStack(p, QPointF(52, 150), 120, 160, 3);
        // The front page ends at (172, 310), so the check mark sits over its lower right corner.
        check(p, QPointF(170, 300), 24);
        p.setPen(Paper);
        p.setFont(sans(20, QFont::DemiBold));
        p.drawText(QRectF(0, 370, 240, 30), Qt::AlignCenter, "InDesign Repair");
        p.setPen(Muted);
        p.setFont(sans(12));
        p.drawText(QRectF(0, 400, 240, 22), Qt::AlignCenter, "CS5.5  \u00B7  CS6  \u00B7  CC");
        p.fillRect(QRectF(90, 436, 60, 3), Accent);
        save(img, "ZKV.png");
    }
    // Start page logo.
    {
        QImage img = canvas(580, 261);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The product badge: the window icon's slate square with its band.
        const QRectF badge(44, 72, 118, 118);
        QLinearGradient bg(badge.topLeft(), badge.bottomLeft());
        bg.setColorAt(0, SlateLight);
        bg.setColorAt(1, SlateDark);
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(badge, 24, 24);
        p.setPen(Paper);
        p.setFont(sans(58, QFont::Bold));
        // Shifted up by 8 px to make room for the band, which takes y 162 to 173 in a badge that
        // ends at 190.
        p.drawText(badge.adjusted(0, -8, 0, -8), Qt::AlignCenter, "Id");
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        p.drawRoundedRect(QRectF(badge.left() + 22, badge.bottom() - 28, badge.width() - 44, 11), 5.5, 5.5);
        p.setPen(SlateLight);
        p.setFont(sans(20, QFont::DemiBold));
        p.drawText(QRectF(190, 62, 380, 30), Qt::AlignLeft | Qt::AlignVCenter, "VELMORA KESTRIN");
        p.setPen(Slate);
        p.setFont(sans(38, QFont::Bold));
        p.drawText(QRectF(188, 92, 390, 56), Qt::AlignLeft | Qt::AlignVCenter, "InDesign Repair");
        p.fillRect(QRectF(192, 156, 120, 4), Accent);
        p.setPen(SlateLight);
        p.setFont(sans(16));
        p.drawText(QRectF(190, 168, 390, 28), Qt::AlignLeft | Qt::AlignVCenter, "Repairs corrupted INDD files");
        save(img, "Logo bar.png");
    }
    // Agreement picture: only the strip left of the agreement text is drawn,
    // the rest stays transparent so the text underneath shows.
    {
        QImage img = canvas(426, 426);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF strip(0, 0, 196, 426);
        slatePanel(p, strip);
        pageStack(p, QPointF(44, 120), 92, 124, 2);
        p.setPen(Paper);
        p.setFont(sans(17, QFont::DemiBold));
        p.drawText(QRectF(0, 280, 196, 26), Qt::AlignCenter, "Licence Agreement");
        p.fillRect(QRectF(68, 314, 60, 3), Accent);
        p.setPen(Muted);
        p.setFont(sans(12));
        // Without word wrap the sentence would run on as one line, wider than its 172 px box.
        p.drawText(QRectF(12, 326, 172, 60), Qt::AlignCenter | Qt::TextWordWrap,
                   "Please read the agreement before you use the program.");
        save(img, "LicenceImage.png");
    }
    // Update dialogs' background: the slate strip on the left with a
    // download arrow, a light field for the texts on the right.
    {
        QImage img = canvas(491, 369);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(img.rect(), QColor("#F3F5F8"));
        const QRectF strip(0, 0, 132, 369);
        slatePanel(p, strip);
        const QPointF c(66, 150);
        accentDisc(p, c, 46, 36, 60);
        p.setPen(pen(Qt::white, 6));
        p.drawLine(c + QPointF(0, -18), c + QPointF(0, 14));
        // The chevron's point is at y 165 and the shaft ends at 164; with 6 px round strokes the
        // two run together into one arrow.
        p.drawPolyline(QPolygonF({c + QPointF(-13, 2), c + QPointF(0, 15), c + QPointF(13, 2)}));
        p.setPen(Paper);
        p.setFont(sans(15, QFont::DemiBold));
        p.drawText(QRectF(0, 214, 132, 24), Qt::AlignCenter, "Update");
        p.fillRect(QRectF(41, 244, 50, 3), Accent);
        // Starts at x 132, exactly where the slate strip ends, and forms its right edge.
        p.fillRect(QRectF(132, 0, 2, 369), Accent);
        save(img, "UpdateDlg.png");
    }
    // Push buttons of the update dialogs, drawn to be sliced 2 8 2 8.
    {
        const struct { const char *name; QColor top, bottom, border, ring; } faces[] = {
            {"normalButton.png", QColor("#FDFEFF"), QColor("#DCE3EA"), QColor("#8C9BAB"), Qt::transparent},
            {"normalButton_hover.png", QColor("#FFFFFF"), QColor("#C9DDEB"), Accent, Qt::transparent},
            {"normalButton_pressed.png", QColor("#B7CFE0"), QColor("#DCE8F1"), AccentDark, Qt::transparent},
            {"normalButton_focus.png", QColor("#FDFEFF"), QColor("#DCE3EA"), Accent, QColor(62, 127, 168, 90)},
            {"normalButton_disabled.png", QColor("#F1F3F5"), QColor("#E4E8EC"), QColor("#C3CBD3"), Qt::transparent},
            {"normalButton_default.png", QColor("#FDFEFF"), QColor("#D3E1EC"), AccentDark, Qt::transparent},
        };
        // The side slices are 8 px wide and the corner radius is 6, so the corners lie wholly
        // inside them. Between x 8 and 40 a face does not change sideways, so its middle can be
        // stretched to any width.
        for (const auto &f : faces) {
            QImage img = canvas(48, 26);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            QLinearGradient g(0, 0, 0, 26);
            g.setColorAt(0, f.top);
            g.setColorAt(1, f.bottom);
            p.setBrush(g);
            p.setPen(QPen(f.border, 1));
            p.drawRoundedRect(QRectF(0.5, 0.5, 47, 25), 6, 6);
            // Only the focus face has a ring colour that is not transparent. The ring is drawn 1
            // px inside the border, so the two lines lie side by side.
            if (f.ring.alpha()) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(f.ring, 1));
                p.drawRoundedRect(QRectF(1.5, 1.5, 45, 23), 5, 5);
            }
            save(img, QString("normalButton/") + f.name);
        }
    }
    // The agreement document (License.pdf), from Eula.txt beside it.
    {
        QFile eula(bundle + "/Eula.txt");
        QString text;
        if (eula.open(QIODevice::ReadOnly | QIODevice::Text))
            text = QString::fromUtf8(eula.readAll());
        QPdfWriter pdf(bundle + "/License.pdf");
        pdf.setTitle("Velmora Kestrin InDesign Repair - End-User License Agreement");
        pdf.setCreator("Velmora Kestrin InDesign Repair");
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // At 72 units per inch one unit is one point, so the pixel size 10 used for the font
        // prints as 10 points. At 1200 per inch it would be 0.6. It is set before the painter
        // starts and before the page width is read.
        pdf.setResolution(72);
        // Declared after the writer, so it is destroyed first, and its end completes the PDF.
        QPainter p(&pdf);
        QTextDocument doc;
        doc.setDefaultFont(sans(10));
        // Set as plain text, so characters such as < and & appear as they stand in the agreement
        // instead of being read as markup.
        doc.setPlainText(text);
        // Wraps the lines at the width inside the page's margins, in the units set above.
        doc.setTextWidth(pdf.width());
        p.setPen(Slate);
        doc.drawContents(&p);
    }
    return 0;
}
