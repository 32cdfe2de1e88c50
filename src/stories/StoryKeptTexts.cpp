// Texts read whose place cannot be told, kept in the story's running text
// (StoryKeptTexts.h).
#include "stories/StoryKeptTexts.h"

#include "reader/StoryText.h"
#include "rebuild/DocumentRebuild.h"
#include "stories/StoryReaderState.h"

#include <QHash>

namespace StoryReading {

int keepInStoryText(const QStringList &texts, qint64 anchor, qint64 storedAt)
{
    QString kept;
    int count = 0;
    for (const QString &text : texts) {
        // As the story's text writes it: what carries no text left out.
        QString written = StoryText::Written(text).text();
        if (written.trimmed().isEmpty())
            continue;
        if (!written.endsWith(QLatin1Char('\r')))
            written += QLatin1Char('\r');
        kept += written;
        ++count;
    }
    if (kept.isEmpty())
        return 0;
    const QString &story = TotalTextString;
    const qint64 end = StoryText::storedCount(story);
    qint64 at = end;
    if (anchor >= 0 && anchor < end) {
        const int paragraphEnd = story.indexOf(QLatin1Char('\r'), StoryText::unitsOf(story, anchor));
        if (paragraphEnd >= 0)
            at = StoryText::storedCount(story, 0, paragraphEnd + 1);
    }
    g_story.keptTexts[at][storedAt] += kept;
    return count;
}

QMap<qint64, QString> keptTexts()
{
    QMap<qint64, QString> out;
    const QString &story = TotalTextString;
    const qint64 end = StoryText::storedCount(story);
    for (auto at = g_story.keptTexts.cbegin(); at != g_story.keptTexts.cend(); ++at) {
        QString &text = out[at.key()];
        // At the end of a text whose last paragraph is not closed, they
        // begin a paragraph of their own.
        if (at.key() >= end && !story.isEmpty() && !story.endsWith(QLatin1Char('\r')))
            text += QLatin1Char('\r');
        for (const QString &kept : at.value())
            text += kept;
    }
    return out;
}

qint64 keptUnitsReadBefore(qint64 at, qint64 storedAt)
{
    qint64 units = 0;
    const auto kept = g_story.keptTexts.constFind(at);
    if (kept == g_story.keptTexts.cend())
        return 0;
    for (auto text = kept->cbegin(); text != kept->cend() && text.key() < storedAt; ++text)
        units += text.value().size();
    return units;
}

QList<QPair<qint64, qint64>> keptParagraphs()
{
    QList<QPair<qint64, qint64>> out;
    const QString &story = TotalTextString;
    const qint64 end = StoryText::storedCount(story);
    int unit = 0;
    qint64 stored = 0, paragraphs = 0;
    const QMap<qint64, QString> kept = keptTexts();
    for (auto k = kept.cbegin(); k != kept.cend() && k.key() < end; ++k) {
        // Each goes in at the start of a paragraph: the stored paragraphs
        // from that one on come after its own.
        const int to = StoryText::unitsOf(story, k.key() - stored, unit);
        paragraphs += story.midRef(unit, to).count(QLatin1Char('\r'));
        unit += to;
        stored = k.key();
        out.append({paragraphs, k.value().count(QLatin1Char('\r'))});
    }
    return out;
}

qint64 storedStartOfCell(const DocumentRebuild &r, int object, int cell)
{
    qint64 among = 0; // the objects' texts before it
    for (int k = 0; k < object && k < r.anchoredObjects.size(); ++k) {
        const objectapplypos &o = r.anchoredObjects.at(k);
        if (!o.isTable) {
            among += o.textLength;
            continue;
        }
        for (const objectapplypos::table &c : o.cells)
            among += qMax(0, c.textLength);
    }
    if (object >= 0 && object < r.anchoredObjects.size()) {
        const objectapplypos &o = r.anchoredObjects.at(object);
        for (int c = 0; c < cell && c < o.cells.size(); ++c)
            among += qMax(0, o.cells.at(c).textLength);
    }
    qint64 at = qint64(TotalTextLen) + among;
    // The stretches no object is known for take no room among the objects'
    // texts: each that begins at or before it puts it further on.
    for (const auto &span : qAsConst(g_story.orphans)) {
        if (span.first < qint64(TotalTextLen))
            continue;
        if (span.first > at || span.second < 0)
            break;
        at += span.second;
    }
    return at;
}

// The grids of the tables read, by table record.
static QHash<quint32, const tableRowColumn *> gridsById(const DocumentRebuild &r)
{
    QHash<quint32, const tableRowColumn *> grids;
    for (const tableRowColumn &t : qAsConst(r.tableList))
        grids.insert(t.tableId, &t);
    return grids;
}

void keepUnsureCellTexts(DocumentRebuild &r)
{
    const QHash<quint32, const tableRowColumn *> grids = gridsById(r);
    for (int k = 0; k < r.anchoredObjects.size() && !bProsStop; ++k) {
        objectapplypos &o = r.anchoredObjects[k];
        const tableRowColumn *grid = o.isTable ? grids.value(o.objectId, nullptr) : nullptr;
        if (!grid || grid->mergesLost == 0)
            continue;
        // As the writer takes them: the cells from the first unsure one on.
        const qint64 cells = cellsAfterMerges(*grid);
        const qint64 sure = qMin(grid->sureCells, cells);
        QStringList texts;
        int first = -1;
        for (int c = 0; c < o.cells.size(); ++c) {
            const qint64 index = o.cells.at(c).cellIndex;
            if (index < sure || index >= cells)
                continue;
            texts << o.cells.at(c).text;
            if (first < 0)
                first = c;
        }
        const qint64 anchor = qint64(o.textPosition) < qint64(TotalTextLen) ? qint64(o.textPosition) : -1;
        if (!texts.isEmpty() && keepInStoryText(texts, anchor, storedStartOfCell(r, k, first)) > 0)
            o.unsureTextsKept = true;
    }
}

void keepUnplaceableCellTexts(DocumentRebuild &r)
{
    const QHash<quint32, const tableRowColumn *> grids = gridsById(r);
    for (int k = 0; k < r.anchoredObjects.size() && !bProsStop; ++k) {
        objectapplypos &o = r.anchoredObjects[k];
        if (!o.isTable || o.cells.isEmpty())
            continue;
        const tableRowColumn *grid = grids.value(o.objectId, nullptr);
        // A table refitted to its cells' texts (a grid past InDesign's
        // limits) has a cell for each of them.
        if (grid && (grid->rowsBeyondLimits || grid->columnsBeyondLimits))
            continue;
        const qint64 cells = grid ? cellsAfterMerges(*grid) : 0;
        QStringList texts;
        int first = -1;
        for (int c = 0; c < o.cells.size(); ++c) {
            const qint64 index = o.cells.at(c).cellIndex;
            if (index == objectapplypos::table::kUnplaced)
                continue; // kept where its place was found unknown
            if (grid && index >= 0 && index < cells)
                continue;
            texts << o.cells.at(c).text;
            if (first < 0)
                first = c;
        }
        if (texts.isEmpty())
            continue;
        const qint64 anchor = qint64(o.textPosition) < qint64(TotalTextLen) ? qint64(o.textPosition) : -1;
        if (keepInStoryText(texts, anchor, storedStartOfCell(r, k, first)) > 0) {
            (grid ? o.surplusTextsKept : o.cellTextsKept) = true;
            o.keptAtStoryEnd = anchor < 0;
        }
    }
}

} // namespace StoryReading
