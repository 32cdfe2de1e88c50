// Where a story-text record's text was written over (StoryDamage.h).
#include "reader/StoryDamage.h"

#include "reader/ByteReader.h"
#include "reader/StoryText.h"
#include "reader/TextRuns.h"
#include "records/RecordTags.h"

namespace StoryDamage {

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

bool countHolds(const QByteArray &bytes, qint64 runsAt, qint64 keptEnd, qint64 runsEnd, bool bigEndian, qint64 characters)
{
    runsEnd = qMin<qint64>(runsEnd, bytes.size());
    keptEnd = qBound<qint64>(0, keptEnd, runsEnd);
    if (runsAt < 0 || runsAt > keptEnd || characters < 0)
        return false;
    QString read;
    TextRuns::decode(bytes, runsAt, quint32(keptEnd - runsAt), bigEndian, TextRuns::Units::Story, read);
    return lostPastEnd(characters, StoryText::storedCount(read), runsEnd - keptEnd) >= 0;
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
            // The bytes that wrote over the length may go on over the runs,
            // and printable ones read as text as well as the runs did: what
            // reads as text is the part's only where its own count of
            // characters agrees with it (the length alone was damaged).
            // Where it does not, the part was written over from its runs on.
            const qint64 runsAt = pos + 8;
            const qint64 textEnd = TextRuns::textRunsEnd(content, runsAt, end, bigEndian);
            if (textEnd > runsAt && !countHolds(content, runsAt, textEnd, end, bigEndian, qint64(c.u32(pos + 4))))
                return runsAt;
            return textEnd >= end - Words ? -1 : textEnd;
        }
        const qint64 runsAt = pos + 8, runsEnd = pos + 4 + qint64(length);
        if (!TextRuns::fillsWithText(content, runsAt, runsEnd, bigEndian))
            return TextRuns::textRunsEnd(content, runsAt, runsEnd, bigEndian);
        pos = runsEnd;
    }
    return -1;
}

} // namespace StoryDamage
