#include "stories/StoryDamage.h"

#include "reader/BlockAccess.h"
#include "reader/ByteReader.h"
#include "reader/StoryText.h"
#include "reader/TextRuns.h"
#include "rebuild/DocumentRebuild.h"
#include "records/RecordTags.h"
#include "script/NoteWording.h"

namespace StoryDamage {

QList<Gap> mergedGaps(const QList<Gap> &gaps)
{
    QList<Gap> merged;
    for (const Gap &gap : gaps) {
        if (!merged.isEmpty()) {
            Gap &last = merged.last();
            // The next gap begins where the last one ends: no character was
            // read between them, whichever records they lie in.
            const bool adjoining = last.kind == Kind::Text && gap.kind == Kind::Text && last.characters >= 0
                && gap.characters >= 0 && last.at + last.characters == gap.at
                && (last.writtenBytes >= 0) == (gap.writtenBytes >= 0) && !last.last;
            if (adjoining) {
                last.characters += gap.characters;
                if (gap.writtenBytes >= 0)
                    last.writtenBytes += gap.writtenBytes;
                last.partly = last.partly || gap.partly;
                last.last = gap.last;
                last.restFound = gap.restFound;
                for (const quint32 id : QList<quint32>{gap.record} + gap.alsoIn) {
                    if (id != last.record && !last.alsoIn.contains(id))
                        last.alsoIn.append(id);
                }
                last.more += gap.more;
                continue;
            }
        }
        merged.append(gap);
    }
    return merged;
}

PastEnd partPastEnd(const QByteArray &bytes, qint64 runsAt, qint64 runsEnd, bool bigEndian)
{
    PastEnd out;
    runsEnd = qBound<qint64>(0, runsEnd, bytes.size());
    runsAt = qBound<qint64>(0, runsAt, runsEnd);
    out.textEnd = TextRuns::textRunsEnd(bytes, runsAt, runsEnd, bigEndian);
    out.damagedBytes = qMax<qint64>(0, runsEnd - out.textEnd);
    return out;
}

qint64 lostPastEnd(qint64 characters, qint64 kept, qint64 damagedBytes)
{
    if (characters < kept || characters - kept > damagedBytes)
        return -1;
    return characters - kept;
}

qint64 textWrittenFrom(const QByteArray &content, bool bigEndian)
{
    const ByteReader c(content, bigEndian ? ByteOrder::Big : ByteOrder::Little);
    // The record's tag and size, the text's tag, its list and its count of
    // parts come first; a content that does not begin so is not judged.
    constexpr qint64 TextAt = 8, PartsAt = TextAt + 10, Words = 12;
    if (content.size() < PartsAt || c.u32(0) != RecordTags::TagStory || c.u32(TextAt) != RecordTags::TagStoryText)
        return -1;
    const qint64 end = qMin<qint64>(content.size(), TextAt + qint64(c.u32(4)));
    const quint32 parts = c.u16(TextAt + 8);
    qint64 pos = PartsAt;
    for (quint32 k = 0; k < parts; ++k) {
        // A part's length counts its count of characters and its runs; the
        // part lies in the record.
        if (pos + 8 > end)
            return pos;
        // A length past the record was written over; the runs after it that
        // read as text are still the part's, and where they reach the words
        // after the parts (or the record's end) nothing of the text was.
        const quint32 length = c.u32(pos);
        if (length < 4 || qint64(length) > end - pos - 4) {
            const qint64 textEnd = TextRuns::textRunsEnd(content, pos + 8, end, bigEndian);
            return textEnd >= end - Words ? -1 : textEnd;
        }
        const qint64 runsAt = pos + 8, runsEnd = pos + 4 + qint64(length);
        if (!TextRuns::fillsWithText(content, runsAt, runsEnd, bigEndian))
            return TextRuns::textRunsEnd(content, runsAt, runsEnd, bigEndian);
        pos = runsEnd;
    }
    return -1;
}

RepairNote writtenOverNote(quint32 record, qint64 bytes, qint64 from, const QStringList &frames, const QString &named)
{
    const qint64 over = qMax<qint64>(0, bytes - from);
    QString where;
    if (frames.size() == 1)
        where = QStringLiteral(" Its frame %1 stands empty.").arg(named);
    else if (!frames.isEmpty())
        where = QStringLiteral(" Its %1 frames stand empty (%2).").arg(frames.size()).arg(named);
    RepairNote note = RepairNote::lost("story").withRecord(record).withAmount(over);
    if (!frames.isEmpty())
        note.withFrame(frames.first());
    return note.withText(QStringLiteral("A story of the document (record %1) could not be read: its text record is "
                                        "damaged from byte %2 on (%3 of its %4 bytes do not read as text), and the "
                                        "text they held is lost.%5")
                             .arg(record)
                             .arg(from)
                             .arg(over)
                             .arg(bytes)
                             .arg(where));
}

qint64 unaccountedBytes(const DocumentRebuild &r)
{
    // Every data page, and every page a whole-page block fills, holds
    // records; what their blocks do not fill is free.
    qint64 capacity = qint64(r.dataPages.size()) * BlockAccess::kPageSize;
    qint64 held = 0;
    for (const BlockInfo &info : r.blockInfoTable) {
        held += info.length;
        if (info.length > BlockAccess::kMaxSlottedLength)
            capacity += BlockAccess::kPageSize;
    }
    return qBound<qint64>(0, capacity - held, qMax<qint64>(0, FileSize));
}

QString storyPlace(const StoryText::Written &written, qint64 at, bool lengthsKnown, qint64 textLength)
{
    if (lengthsKnown && at >= textLength)
        return QStringLiteral("character %1 of the texts of its notes, footnotes and table cells").arg(at - textLength);
    return QStringLiteral("character %1").arg(written.at(at));
}

} // namespace StoryDamage
