#include "indesign/TextFlow.h"

#include <QFontDatabase>
#include <QJsonArray>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace StandIn {
namespace PageRenderer {
namespace {

// InDesign's defaults where a table says nothing: cell insets of 0p4 on
// every side, cell strokes of 1 pt black.
constexpr double kCellInset = 4.0;
constexpr double kRuleWeight = 1.0;
// Bounds on what one story may ask for: frames (times their columns),
// table columns and rows, and any one measurement.
constexpr int kMaxSlots = 4000;
constexpr int kMaxTableColumns = 200;
constexpr int kMaxTableRows = 10000;
constexpr double kMaxMeasure = 10000.0;
// The page number's character, as InDesign keeps it in a story's text.
constexpr ushort kAutoPageNumber = 0x18;
constexpr ushort kSectionMarker = 0x19;
// Characters the stories hold that draw nothing: "end nested style here"
// and "indent to here"; and the right indent tab.
constexpr ushort kEndNestedStyle = 0x03;
constexpr ushort kIndentToHere = 0x07;
constexpr ushort kRightIndentTab = 0x08;

double measure(const QJsonValue &v, double fallback, double low = -kMaxMeasure, double high = kMaxMeasure)
{
    const double d = v.toDouble(fallback);
    return std::isfinite(d) ? std::clamp(d, low, high) : fallback;
}

QColor colourOf(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    if (a.size() < 3)
        return Qt::black;
    return QColor(qBound(0, a.at(0).toInt(), 255), qBound(0, a.at(1).toInt(), 255), qBound(0, a.at(2).toInt(), 255));
}

// One place text goes: a column of a frame, in the frame's text area.
struct Slot {
    int frame;
    double x, width, height;
    QString page;
};

// Where the flow stands: a slot, and the depth already filled in it.
struct Cursor {
    size_t slot = 0;
    double y = 0;
};

} // namespace

// One drawing of a frame: a line of a laid-out paragraph (positioned within
// its layout, the layout at `at`), or a cell's rule.
struct Op {
    std::shared_ptr<QTextLayout> layout;
    int line = -1;
    QPointF at;
    QRectF rule;
};

struct StoryFlows::Flow {
    std::vector<std::vector<Op>> frames;
};

namespace {

// A family of this machine for the one a run names: the family itself when
// it is installed, otherwise the generic family of its kind (InDesign's
// default, Minion, is a serif).
QFont baseFont(const QString &family, const QStringList &installed)
{
    if (installed.contains(family, Qt::CaseInsensitive)) {
        QFont f(family);
        return f;
    }
    const QString l = family.toLower();
    static const char *const Mono[] = {"mono", "courier", "consol", "letter gothic", "typewriter"};
    static const char *const Sans[] = {"sans", "arial", "helvetica", "myriad", "verdana", "futura", "gothic",
                                       "grotesk", "univers", "frutiger", "tahoma", "calibri", "segoe", "gill"};
    for (const char *m : Mono)
        if (l.contains(QLatin1String(m))) {
            QFont f(QStringLiteral("monospace"));
            f.setStyleHint(QFont::Monospace);
            return f;
        }
    for (const char *s : Sans)
        if (l.contains(QLatin1String(s))) {
            QFont f(QStringLiteral("sans-serif"));
            f.setStyleHint(QFont::SansSerif);
            return f;
        }
    QFont f(QStringLiteral("serif"));
    f.setStyleHint(QFont::Serif);
    return f;
}

// The family for a run: as baseFont, a stand-in family set a little
// narrower, closer to the widths of the text faces documents use (this
// machine's are wide), so that a frame holds about as much as in InDesign.
QFont runFont(const QString &family, const QStringList &installed)
{
    QFont f = baseFont(family, installed);
    if (!installed.contains(family, Qt::CaseInsensitive) && f.styleHint() != QFont::Monospace)
        f.setStretch(QFont::SemiCondensed);
    return f;
}

QFont::Weight weightOf(const QString &style)
{
    const QString s = style.toLower();
    if (s.contains(QLatin1String("black")) || s.contains(QLatin1String("heavy")))
        return QFont::Black;
    if (s.contains(QLatin1String("extrabold")) || s.contains(QLatin1String("ultrabold")))
        return QFont::ExtraBold;
    if (s.contains(QLatin1String("semibold")) || s.contains(QLatin1String("demi")))
        return QFont::DemiBold;
    if (s.contains(QLatin1String("bold")))
        return QFont::Bold;
    if (s.contains(QLatin1String("medium")))
        return QFont::Medium;
    if (s.contains(QLatin1String("extralight")) || s.contains(QLatin1String("ultralight")))
        return QFont::ExtraLight;
    if (s.contains(QLatin1String("light")))
        return QFont::Light;
    if (s.contains(QLatin1String("thin")) || s.contains(QLatin1String("hairline")))
        return QFont::Thin;
    return QFont::Normal;
}

// The character format of a run: its font (one point is one pixel), colour,
// underline, strike-through and superior or inferior position.
QTextCharFormat formatOf(const QJsonObject &run, const QStringList &installed)
{
    QFont f = runFont(run.value(QStringLiteral("font")).toString(), installed);
    const double size = measure(run.value(QStringLiteral("pointSize")), 12.0, 0.0, 1296.0);
    f.setPixelSize(std::max(1, int(std::lround(size >= 0.1 ? size : 12.0))));
    const QString style = run.value(QStringLiteral("style")).toString();
    f.setWeight(weightOf(style));
    f.setItalic(style.contains(QLatin1String("italic"), Qt::CaseInsensitive)
                || style.contains(QLatin1String("oblique"), Qt::CaseInsensitive));
    const QString caps = run.value(QStringLiteral("caps")).toString();
    if (caps == QLatin1String("all"))
        f.setCapitalization(QFont::AllUppercase);
    else if (caps == QLatin1String("small"))
        f.setCapitalization(QFont::SmallCaps);
    f.setUnderline(run.value(QStringLiteral("underline")).toBool());
    f.setStrikeOut(run.value(QStringLiteral("strike")).toBool());
    QTextCharFormat format;
    format.setFont(f);
    format.setForeground(colourOf(run.value(QStringLiteral("color"))));
    const QString position = run.value(QStringLiteral("position")).toString();
    if (position == QLatin1String("super"))
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (position == QLatin1String("sub"))
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return format;
}

// A run's text as it is laid out: its page numbers show `page`; section
// markers, "indent to here" and "end nested style here" take no room and
// show nothing (InDesign draws none of them); a right indent tab is a tab;
// a forced line break breaks the line inside its paragraph. `from`, when
// given, gets for each character laid out the place in the runs' text
// (joined) of the character it stands for, the run beginning at `at`.
QString laidOutText(const QString &text, const QString &page, int at, std::vector<int> *from)
{
    QString t;
    t.reserve(text.size());
    for (int k = 0; k < text.size(); ++k) {
        const ushort c = text.at(k).unicode();
        const QString shown = c == kAutoPageNumber ? page
            : c == kSectionMarker || c == kIndentToHere || c == kEndNestedStyle ? QString()
            : c == kRightIndentTab                  ? QStringLiteral("\t")
            : c == '\n'                             ? QString(QChar::LineSeparator)
                                                    : QString(text.at(k));
        t += shown;
        if (from)
            from->insert(from->end(), size_t(shown.size()), at + k);
    }
    return t;
}

// A paragraph's text with its runs' formats, not yet broken into lines;
// its page numbers show `page`. `from`, when given, gets for each character
// of the layout's text its place in the runs' text (laidOutText).
std::shared_ptr<QTextLayout> layoutOf(const QJsonObject &para, const QString &page, const QStringList &installed,
                                      std::vector<int> *from = nullptr)
{
    QString text;
    QVector<QTextLayout::FormatRange> formats;
    QFont first;
    int given = 0; // characters of the runs' text so far
    const QJsonArray runs = para.value(QStringLiteral("runs")).toArray();
    for (int i = 0; i < runs.size(); ++i) {
        const QJsonObject run = runs.at(i).toObject();
        const QString raw = run.value(QStringLiteral("text")).toString();
        const QString t = laidOutText(raw, page, given, from);
        given += raw.size();
        QTextLayout::FormatRange range;
        range.start = text.size();
        range.length = t.size();
        range.format = formatOf(run, installed);
        if (i == 0)
            first = range.format.font();
        formats.append(range);
        text += t;
    }
    // An empty paragraph is a line in its first run's font.
    auto layout = std::make_shared<QTextLayout>(text, first);
    layout->setFormats(formats);
    const QString align = para.value(QStringLiteral("align")).toString();
    QTextOption option(align == QLatin1String("center")    ? Qt::AlignHCenter
                       : align == QLatin1String("right")   ? Qt::AlignRight
                       : align == QLatin1String("justify") ? Qt::AlignJustify
                                                           : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(36.0); // InDesign's default tab stops: every half inch
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    return layout;
}

class Flower {
public:
    // record: keep what each frame draws (the page images); an overset check
    // keeps nothing but where the flow stands.
    Flower(const QStringList &installed, StoryFlows::Flow &out, bool record = true)
        : m_installed(installed), m_out(out), m_record(record)
    {
    }

    // Lays the story out; false when part of it is overset.
    bool flow(const QJsonObject &story)
    {
        addFrames(story.value(QStringLiteral("frames")).toArray());
        Cursor at;
        for (const QJsonValue &b : story.value(QStringLiteral("blocks")).toArray())
            if (!block(b.toObject(), at))
                return false; // the rest is overset
        return true;
    }

    // The text areas of further frames of the thread, after those there are.
    void addFrames(const QJsonArray &frames)
    {
        const int first = int(m_out.frames.size());
        if (m_record)
            m_out.frames.resize(size_t(std::min(first + frames.size(), kMaxSlots)));
        for (int k = 0; k < frames.size() && int(m_slots.size()) < kMaxSlots; ++k) {
            const QJsonObject f = frames.at(k).toObject();
            const double width = measure(f.value(QStringLiteral("width")), 0, 0);
            const double height = measure(f.value(QStringLiteral("height")), 0, 0);
            int columns = qBound(1, f.value(QStringLiteral("columns")).toInt(1), 40);
            const double gutter = measure(f.value(QStringLiteral("gutter")), 12, 0);
            double column = (width - (columns - 1) * gutter) / columns;
            if (column < 1)
                columns = 1, column = width;
            for (int c = 0; c < columns; ++c)
                m_slots.push_back({m_frames + k, c * (column + gutter), column, height,
                                   f.value(QStringLiteral("page")).toString()});
        }
        m_frames += frames.size();
    }

    // Keeps, from now on, where each block's text stands (storyPlaces).
    void recordPlaces(std::vector<std::vector<int>> *places) { m_places = places; }

    // Lays one block (a paragraph or a table) out from the cursor on; false
    // once it is overset.
    bool block(const QJsonObject &b, Cursor &at)
    {
        if (m_places)
            m_places->emplace_back();
        return b.contains(QStringLiteral("table")) ? table(b.value(QStringLiteral("table")).toObject(), at)
                                                   : paragraph(b, at);
    }

private:
    void put(const Slot &s, Op op)
    {
        if (m_record)
            m_out.frames[size_t(s.frame)].push_back(std::move(op));
    }

    // From `at` on, the block being laid out stands in frame `frame` (-1:
    // it is overset from there on).
    void place(int at, int frame)
    {
        if (!m_places || m_places->empty())
            return;
        std::vector<int> &b = m_places->back();
        if (!b.empty() && b.back() == frame)
            return;
        b.push_back(at);
        b.push_back(frame);
    }

    // The place in the runs' text of the layout's character `pos`.
    static int source(const std::vector<int> &from, int pos)
    {
        if (pos >= 0 && size_t(pos) < from.size())
            return from[size_t(pos)];
        return from.empty() ? 0 : from.back() + 1;
    }

    // Lays one paragraph out from the cursor on; false once it is overset.
    bool paragraph(const QJsonObject &para, Cursor &at)
    {
        if (at.slot >= m_slots.size()) {
            place(0, -1);
            return false;
        }
        if (at.y > 0) // space before is dropped at the top of a frame
            at.y += measure(para.value(QStringLiteral("before")), 0, 0);
        std::vector<int> from;
        const auto layout = layoutOf(para, m_slots[at.slot].page, m_installed, m_places ? &from : nullptr);
        const double left = measure(para.value(QStringLiteral("left")), 0);
        const double right = measure(para.value(QStringLiteral("right")), 0);
        const double first = measure(para.value(QStringLiteral("first")), 0);
        bool fits = true;
        layout->beginLayout();
        for (int n = 0;; ++n) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            if (!placeLine(line, left + (n == 0 ? first : 0), right, at)) {
                place(source(from, line.textStart()), -1);
                fits = false;
                break;
            }
            place(source(from, line.textStart()), m_slots[at.slot].frame);
            put(m_slots[at.slot], {layout, line.lineNumber(), QPointF(), QRectF()});
        }
        layout->endLayout();
        if (fits)
            at.y += measure(para.value(QStringLiteral("after")), 0, 0);
        return fits;
    }

    // Breaks the line in the width of the slot at the cursor, moving on to
    // the next slot (the next column or frame) while it does not fit below
    // what is there; false when no slot is left.
    bool placeLine(QTextLine &line, double indent, double right, Cursor &at)
    {
        for (; at.slot < m_slots.size(); ++at.slot, at.y = 0) {
            const Slot &s = m_slots[at.slot];
            line.setLineWidth(std::max(1.0, s.width - indent - right));
            const double h = line.height();
            // A line fits while its baseline is inside the frame (the
            // fonts here run deeper than InDesign's leading).
            if (at.y + line.ascent() <= s.height + 0.01) {
                line.setPosition(QPointF(s.x + indent, at.y));
                at.y += h;
                return true;
            }
        }
        return false;
    }

    // A cell's paragraphs one below the other in the cell's width, positioned
    // from the cell's top-left corner; returns the cell's height.
    double cell(const QJsonArray &paragraphs, double width, const QString &page, std::vector<Op> &ops)
    {
        double y = kCellInset;
        for (const QJsonValue &pv : paragraphs) {
            const QJsonObject para = pv.toObject();
            const auto layout = layoutOf(para, page, m_installed);
            const double left = measure(para.value(QStringLiteral("left")), 0);
            const double right = measure(para.value(QStringLiteral("right")), 0);
            layout->beginLayout();
            for (;;) {
                QTextLine line = layout->createLine();
                if (!line.isValid() || y > kMaxMeasure)
                    break;
                line.setLineWidth(std::max(1.0, width - 2 * kCellInset - left - right));
                line.setPosition(QPointF(kCellInset + left, y));
                y += line.height();
                ops.push_back({layout, line.lineNumber(), QPointF(), QRectF()});
            }
            layout->endLayout();
        }
        if (paragraphs.isEmpty())
            y += QFontMetricsF(baseFont(QString(), m_installed)).height(); // an empty cell's line
        return y + kCellInset;
    }

    // A table from the cursor on: rows one below the other, a row that does
    // not fit below what is there goes to the next column or frame (a row
    // taller than a whole frame stands in one, cut off); false once a row is
    // overset.
    bool table(const QJsonObject &t, Cursor &at)
    {
        if (at.slot >= m_slots.size()) {
            place(0, -1);
            return false;
        }
        struct Cell {
            int row, column, rows, columns;
            QJsonArray paragraphs;
            std::vector<Op> ops;
            double height;
        };
        std::vector<Cell> cells;
        int columnCount = 0, rowCount = 0;
        const QJsonArray widthsGiven = t.value(QStringLiteral("columnWidths")).toArray();
        const QJsonArray heightsGiven = t.value(QStringLiteral("rowHeights")).toArray();
        for (const QJsonValue &cv : t.value(QStringLiteral("cells")).toArray()) {
            const QJsonObject c = cv.toObject();
            const int row = c.value(QStringLiteral("row")).toInt(-1), column = c.value(QStringLiteral("column")).toInt(-1);
            if (row < 0 || column < 0 || row >= kMaxTableRows || column >= kMaxTableColumns)
                continue;
            const int rows = qBound(1, c.value(QStringLiteral("rows")).toInt(1), kMaxTableRows - row);
            const int columns = qBound(1, c.value(QStringLiteral("columns")).toInt(1), kMaxTableColumns - column);
            cells.push_back({row, column, rows, columns, c.value(QStringLiteral("paragraphs")).toArray(), {}, 0});
            columnCount = std::max(columnCount, column + columns);
            rowCount = std::max(rowCount, row + rows);
        }
        columnCount = std::max(columnCount, std::min(int(widthsGiven.size()), kMaxTableColumns));
        rowCount = std::max(rowCount, std::min(int(heightsGiven.size()), kMaxTableRows));
        if (columnCount == 0 || rowCount == 0) {
            place(0, m_slots[at.slot].frame);
            return true;
        }
        // Columns as wide as set, others an equal share of the column the
        // table begins in.
        const Slot &start = m_slots[at.slot];
        std::vector<double> x(size_t(columnCount) + 1, 0.0);
        for (int c = 0; c < columnCount; ++c) {
            const double given = measure(widthsGiven.at(c), 0, 0);
            x[size_t(c) + 1] = x[size_t(c)] + (given > 0 ? given : std::max(1.0, start.width / columnCount));
        }
        // Each row as tall as set, and at least as its cells' texts.
        std::vector<double> height(size_t(rowCount), 0.0);
        for (int r = 0; r < rowCount; ++r)
            height[size_t(r)] = measure(heightsGiven.at(r), 0, 0);
        for (Cell &cl : cells) {
            const double width = x[size_t(cl.column + cl.columns)] - x[size_t(cl.column)];
            cl.height = cell(cl.paragraphs, width, start.page, cl.ops);
        }
        for (const Cell &cl : cells) {
            double spanned = 0;
            for (int r = cl.row; r < cl.row + cl.rows - 1; ++r)
                spanned += height[size_t(r)];
            double &last = height[size_t(cl.row + cl.rows - 1)];
            last = std::max(last, cl.height - spanned);
        }
        // Rows placed one after another.
        std::vector<long> rowSlot(size_t(rowCount), -1);
        std::vector<double> rowY(size_t(rowCount), 0.0);
        bool fits = true;
        for (int r = 0; r < rowCount && fits; ++r) {
            fits = false;
            for (; at.slot < m_slots.size(); ++at.slot, at.y = 0) {
                if (at.y == 0 || at.y + height[size_t(r)] <= m_slots[at.slot].height + 0.01) {
                    rowSlot[size_t(r)] = long(at.slot);
                    rowY[size_t(r)] = at.y;
                    at.y += height[size_t(r)];
                    fits = true;
                    break;
                }
            }
            place(r, fits ? m_slots[at.slot].frame : -1);
        }
        // Each cell where its first row stands, down through the rows it
        // spans in the same column of text.
        for (Cell &cl : cells) {
            const long s = rowSlot[size_t(cl.row)];
            if (s < 0)
                continue;
            double h = 0;
            for (int r = cl.row; r < cl.row + cl.rows && rowSlot[size_t(r)] == s; ++r)
                h += height[size_t(r)];
            const Slot &slot = m_slots[size_t(s)];
            const QPointF corner(slot.x + x[size_t(cl.column)], rowY[size_t(cl.row)]);
            const QRectF rule(corner, QSizeF(x[size_t(cl.column + cl.columns)] - x[size_t(cl.column)], h));
            put(slot, {nullptr, -1, QPointF(), rule});
            for (Op &op : cl.ops) {
                op.at = corner;
                put(slot, std::move(op));
            }
        }
        return fits;
    }

    const QStringList &m_installed;
    StoryFlows::Flow &m_out;
    bool m_record;
    std::vector<std::vector<int>> *m_places = nullptr;
    std::vector<Slot> m_slots;
    int m_frames = 0; // frames given so far
};

} // namespace

StoryFlows::StoryFlows(const QJsonObject &stories) : m_stories(stories), m_families(QFontDatabase().families()) {}

bool storyOverset(const QJsonObject &story)
{
    StoryFlows::Flow flow;
    return !Flower(QFontDatabase().families(), flow, false).flow(story);
}

namespace {
std::atomic<int> g_placesLaidOut{0};
} // namespace

QJsonArray storyPlaces(const QJsonObject &story)
{
    ++g_placesLaidOut;
    StoryFlows::Flow unused;
    std::vector<std::vector<int>> places;
    const QStringList families = QFontDatabase().families();
    Flower flower(families, unused, false);
    flower.recordPlaces(&places);
    flower.flow(story);
    QJsonArray out;
    for (const std::vector<int> &b : places) {
        QJsonArray changes;
        for (int v : b)
            changes.append(v);
        out.append(changes);
    }
    return out;
}

int storyPlacesLaidOut()
{
    return g_placesLaidOut;
}

// Where the flow of one story stands: the blocks laid out so far, the
// cursor after them, and the block that did not fit with the cursor before
// it, from where the flow goes on when frames are added.
struct OversetCheck::State {
    QStringList families = QFontDatabase().families();
    StoryFlows::Flow unused;
    Flower flower{families, unused, false};
    std::vector<QJsonObject> blocks;
    size_t next = 0; // the first block not yet laid out
    Cursor at;
    bool overset = false; // blocks[next] did not fit; at is the cursor before it
};

OversetCheck::OversetCheck() = default;
OversetCheck::~OversetCheck() = default;

void OversetCheck::restart()
{
    m_state.reset(new State);
}

OversetCheck::Result OversetCheck::goOn(const QJsonArray &frames, const QJsonArray &blocks, bool moreBlocks)
{
    if (!m_state)
        restart();
    State &s = *m_state;
    if (!frames.isEmpty()) {
        s.flower.addFrames(frames);
        s.overset = false; // the block that did not fit is tried again, from where it began
    }
    for (const QJsonValue &b : blocks)
        s.blocks.push_back(b.toObject());
    if (s.overset)
        return Result::Overset;
    while (s.next < s.blocks.size()) {
        Cursor before = s.at;
        if (!s.flower.block(s.blocks[s.next], s.at)) {
            s.at = before;
            s.overset = true;
            return Result::Overset;
        }
        ++s.next;
    }
    return moreBlocks ? Result::NeedsBlocks : Result::Fits;
}

StoryFlows::~StoryFlows() = default;

StoryFlows::Flow &StoryFlows::flowOf(const QString &key)
{
    auto found = m_flows.find(key);
    if (found != m_flows.end())
        return **found;
    auto flow = std::make_shared<Flow>();
    Flower(m_families, *flow).flow(m_stories.value(key).toObject());
    m_flows.insert(key, flow);
    return *flow;
}

void StoryFlows::drawFrame(QPainter &p, const QString &key, int frame, const QPointF &origin)
{
    const Flow &flow = flowOf(key);
    if (frame < 0 || size_t(frame) >= flow.frames.size())
        return;
    for (const Op &op : flow.frames[size_t(frame)]) {
        if (op.layout) {
            op.layout->lineAt(op.line).draw(&p, origin + op.at);
        } else {
            p.save();
            p.setRenderHint(QPainter::Antialiasing, false); // crisp rules, as InDesign snaps them
            p.setPen(QPen(Qt::black, kRuleWeight));
            p.setBrush(Qt::NoBrush);
            p.drawRect(op.rule.translated(origin));
            p.restore();
        }
    }
}

} // namespace PageRenderer
} // namespace StandIn
