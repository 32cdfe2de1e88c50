// The text parts of a story record's payload (StoryScan::storyText): each
// part's runs decoded into the story's characters; the parts after a
// stretch that could not be read found again by what they hold; parts whose
// runs, lengths or letters were written over read as far as they hold text,
// the rest kept in its place and named as a gap.
#include "stories/StoryScan.h"

#include "reader/RawRecoveryText.h"
#include "reader/StoryDamage.h"
#include "reader/StoryText.h"
#include "rebuild/DocumentRebuild.h"
#include "records/RecordTags.h"
#include "script/NoteWording.h"
#include "stories/StoryCharacters.h"
#include "stories/StoryLossBounds.h"
#include "stories/StoryReaderState.h"
#include "stories/StoryResync.h"

using namespace RecordTags;

namespace StoryReading {

void keepFound(DocumentRebuild &r, quint32 record, Link &link, const StoryResync::Found &found, qint64 held)
{
    const qint64 lost =
        qMax<qint64>(0, heldCharacters(r, record, link.list, held, Kind::Text) - link.added
                                 - StoryText::storedCount(found.text));
    if (lost > 0) {
        if (link.lostAt < 0)
            link.lostAt = g_story.stored;
        link.lostCharacters += lost;
        link.added += lost;
        padText(r, lost);
    }
    link.added += StoryText::storedCount(found.text);
    addCharacters(r, found.text);
    link.cut = true;
}

namespace {

// Bytes of a part written over, as a gap of the story: the characters they
// held (-1 where nothing tells: the count the record gives could not be
// believed, or says none) and the bytes left out.
void noteWrittenGap(quint32 record, qint64 at, qint64 characters, qint64 bytes)
{
    Gap gap;
    gap.kind = Kind::Text;
    gap.record = record;
    gap.at = at;
    gap.characters = characters;
    gap.partly = true;
    gap.writtenBytes = bytes;
    g_story.gaps.append(gap);
}

// Text runs written over (their bytes do not read as text): the characters
// they held keep their places unread, and the note names them with the
// bytes left out.
void noteWritten(Link &link, quint32 record, qint64 at, qint64 characters, qint64 bytes)
{
    link.added += qMax<qint64>(0, characters);
    if (characters <= 0)
        return; // what was written over held no character the part lacks
    noteWrittenGap(record, at, characters, bytes);
}

} // namespace

// Characters of a part whose runs could not be read, in their place.
void StoryScan::padPart(qint64 n)
{
    if (n <= 0)
        return;
    if (m_text.lostAt < 0)
        m_text.lostAt = g_story.stored;
    m_text.lostCharacters += n;
    m_text.added += n;
    padText(r, n);
}

// The parts after the stretch of the payload that could not be read, from
// the part at `pos` whose length lies in it: found again, read, and `pos`
// left at the words after them. False when none could be found.
bool StoryScan::resync(const Payload &p, qint64 &pos, int maxParts)
{
    const qint64 from = holeEnd(p.holes, pos, p.bytes().size());
    const StoryResync::Found found = StoryResync::textAfter(p.bytes(), from, p.bytes().size(), bBigEndian, maxParts);
    if (!found.found || !p.readable(found.wordsAt, found.wordsAt + 12))
        return false;
    keepFound(r, m_record, m_text, found, qint64(p.u32(found.wordsAt)));
    pos = found.wordsAt;
    return true;
}

// A part whose runs do not read as text whole: what holds text before and
// after the damage is read, what lies between is named.
void StoryScan::readDamagedPart(const Payload &p, qint64 runsAt, qint64 runsEnd, qint64 characters)
{
    const StoryResync::DamagedRuns d = StoryResync::damagedRuns(p.bytes(), runsAt, runsEnd, bBigEndian, characters);
    m_text.added += StoryText::storedCount(d.before);
    addCharacters(r, d.before);
    const qint64 at = g_story.stored;
    const qint64 lost = boundedLoss(r, m_record, qMax<qint64>(0, characters - d.before.size() - d.after.size()),
                                    Kind::Text);
    padText(r, lost);
    noteWritten(m_text, m_record, at, lost, qMax<qint64>(0, d.damagedTo - d.writtenFrom));
    m_text.added += StoryText::storedCount(d.after);
    addCharacters(r, d.after);
}

// A part whose length reaches past the payload, read whole (its length was
// written over, and most likely what follows it): the runs from its start
// that hold text come back, the rest of the payload is damage, named with
// the characters the part says it lost where they fit in those bytes (not
// known otherwise; the record's list may still tell: settle). Nothing of it
// is read as text unchecked.
void StoryScan::readPastEnd(const Payload &p, qint64 runsAt, qint64 runsEnd, qint64 characters)
{
    StoryDamage::PastEnd d = StoryDamage::partPastEnd(p.bytes(), runsAt, runsEnd, bBigEndian);
    // Where the bytes written over begin, before the first that reads as no
    // text (StoryResync::keptBefore).
    const qint64 seen = StoryResync::bytesWrittenFrom(p.bytes(), d.textEnd, runsEnd, bBigEndian);
    qint64 kept = d.textEnd < runsEnd ? StoryResync::keptBefore(p.bytes(), runsAt, seen, bBigEndian) : d.textEnd;
    // The length that reaches past the record was written over, and the
    // bytes that wrote over it may go on over the runs after it, printable
    // or not: what reads as text there is the part's only where the part's
    // own count agrees with it (the length alone was damaged). Where nothing
    // proves it, none of it is text.
    if (kept > runsAt && !StoryDamage::countHolds(p.bytes(), runsAt, kept, runsEnd, bBigEndian, characters))
        kept = runsAt;
    d.damagedBytes += d.textEnd - kept;
    d.textEnd = kept;
    const qint64 before = m_text.added;
    readTextRuns(p, runsAt, d.textEnd);
    m_text.cut = true;
    if (d.damagedBytes == 0)
        return;
    const qint64 at = g_story.stored;
    const qint64 said = StoryDamage::lostPastEnd(characters, m_text.added - before, d.damagedBytes);
    const qint64 lost = said > 0 ? boundedLoss(r, m_record, said, Kind::Text) : said;
    if (lost >= 0) {
        padText(r, lost);
        noteWritten(m_text, m_record, at, lost, d.damagedBytes);
        return;
    }
    noteWrittenGap(m_record, at, -1, d.damagedBytes);
}

// A part whose runs hold text, run by run: a UTF-16 run whose letters break
// with the document's writing from one of them on (a letter of a script the
// document does not write, inside a word of another: bytes written over
// after the run's header, which still reads) was written over from there.
// Its characters before that letter come back; those from it to the run's
// end keep their places unread and are named.
void StoryScan::readTextRuns(const Payload &p, qint64 runsAt, qint64 runsEnd)
{
    qint64 pos = runsAt;
    while (runsEnd - pos >= 2 && !bProsStop) {
        const qint64 n = qMin<qint64>(qMax<qint64>(0, TextRuns::runBytes(p.bytes(), pos, bBigEndian)), runsEnd - pos - 2);
        QString chars;
        TextRuns::decode(p.bytes(), pos, quint32(2 + n), bBigEndian, TextRuns::Units::Story, chars);
        int cut = -1;
        if (TextRuns::utf16Run(p.bytes(), pos, bBigEndian)) {
            // Judged with the letter before the run, so that a letter that
            // breaks with the writing where the run begins, inside a word the
            // text before it began, is found too.
            const QChar before = TotalTextString.isEmpty() ? QChar() : TotalTextString.back();
            const bool joined = before.isLetter();
            const int judged = RawRecoveryText::writingBreak(joined ? before + chars : chars, g_writing);
            cut = judged < 0 ? -1 : joined ? judged - 1 : judged;
        }
        if (cut < 0) {
            m_text.added += StoryText::storedCount(chars);
            addCharacters(r, chars);
        } else {
            m_text.added += StoryText::storedCount(chars.left(cut));
            addCharacters(r, chars.left(cut));
            const qint64 at = g_story.stored;
            const qint64 lost = chars.size() - cut;
            padText(r, lost);
            noteWritten(m_text, m_record, at, lost, n - 2 * qint64(cut));
        }
        pos += 2 + n;
    }
}

// A part whose length was written over (it reaches past what the record
// holds): the runs after its header that hold text are read, the parts
// after the damage are found again by what they hold (or, where none is
// whole, the words that close the payload at `payloadWords` end the
// damage), and what lies between is named. False when neither could be
// found.
bool StoryScan::resyncWritten(const Payload &p, qint64 &pos, int maxParts, qint64 payloadWords)
{
    const qint64 end = p.bytes().size();
    const qint64 runsAt = qMin<qint64>(pos + 8, end);
    const qint64 damagedFrom = TextRuns::textRunsEnd(p.bytes(), runsAt, end, bBigEndian);
    StoryResync::Found found = StoryResync::textAfter(p.bytes(), damagedFrom, end, bBigEndian, maxParts, true);
    // Words name the records before and after theirs in the chain: none, or
    // text records.
    const auto chainRecord = [&](quint32 id) { return id == 0 || r.RecordClass(id) == ClassStory; };
    if (!found.found && payloadWords >= damagedFrom && payloadWords + 12 <= end
        && chainRecord(p.u32(payloadWords + 4)) && chainRecord(p.u32(payloadWords + 8))) {
        // No whole part after the damage (the parts after it were written
        // over too): the words after the parts close the payload (the text
        // is its last record), so all that lies before them is this part's
        // damage, but for what reads as text up to the words
        // (textAfterWritten).
        const StoryResync::DamagedRuns tail =
            StoryResync::damagedRuns(p.bytes(), damagedFrom, payloadWords, bBigEndian, -1);
        found.found = true;
        found.wordsAt = payloadWords;
        found.partsAt = payloadWords;
        found.text = tail.damagedFrom == payloadWords ? tail.before : QString();
        found.keptFrom = tail.damagedFrom == payloadWords
            ? damagedFrom
            : StoryResync::textAfterWritten(p.bytes(), tail.damagedFrom, payloadWords, bBigEndian, found.text);
    }
    if (!found.found || !p.readable(found.wordsAt, found.wordsAt + 12))
        return false;
    // The runs after the length are the part's where they reach the parts
    // (or the words) found after it: the length alone was damaged. Where
    // they do not, the bytes that wrote over the length went on over them,
    // and what of those bytes reads as text is none.
    const bool runsHold = damagedFrom == found.partsAt;
    QString before;
    if (runsHold)
        TextRuns::decode(p.bytes(), runsAt, quint32(damagedFrom - runsAt), bBigEndian, TextRuns::Units::Story, before);
    m_text.added += StoryText::storedCount(before);
    addCharacters(r, before);
    const qint64 at = g_story.stored;
    // What the record says it holds; a record that does not say (a story of
    // one record) holds what its main text still lacks.
    const qint64 held = heldCharacters(r, m_record, m_text.list, qint64(p.u32(found.wordsAt)), Kind::Text);
    const qint64 foundCount = StoryText::storedCount(found.text);
    const qint64 lacking = held > 0 ? held - m_text.added - foundCount
        : g_story.lengthsKnown ? qint64(TotalTextLen) - g_story.stored - foundCount
                               : 0;
    const qint64 lost = boundedLoss(r, m_record, qMax<qint64>(0, lacking), Kind::Text);
    padText(r, lost);
    // The bytes written over: from the part's length on, where none of its
    // runs reads before them (that length was written over too).
    const qint64 writtenFrom = damagedFrom == runsAt || !runsHold
        ? pos
        : StoryResync::bytesWrittenFrom(p.bytes(), damagedFrom, end, bBigEndian);
    const qint64 writtenBytes = qMax<qint64>(0, found.keptFrom - writtenFrom);
    if (lost <= 0 && writtenBytes > 0 && held <= 0 && !g_story.lengthsKnown)
        noteWrittenGap(m_record, at, -1, writtenBytes);
    else
        noteWritten(m_text, m_record, at, lost, writtenBytes);
    m_text.added += StoryText::storedCount(found.text);
    addCharacters(r, found.text);
    pos = found.wordsAt;
    return true;
}

qint64 StoryScan::storyText(const Payload &p, qint64 o)
{
    bTextBlock = true;
    m_textMet = true;
    Link &link = m_text;
    link.kind = Kind::Text;
    link.list = p.u32(o + 4);
    quint32 parts = p.u16(o + 8);
    qint64 pos = o + 10;
    // The count and the parts' own lengths place everything after them: once
    // one of them could not be read, nothing after it can be placed.
    bool placeLost = !p.readable(o, o + 10);
    if (placeLost)
        parts = 0;
    TextRuns::Damage damage;
    // A count of 0 parts before bytes that read as a whole part is a damaged
    // count: the parts are read while whole ones follow, and the notes say so.
    const qint64 end = p.bytes().size();
    const bool countDamaged = !placeLost && parts == 0 && wholePart(p, pos, end);
    if (countDamaged)
        parts = 0xFFFF;
    quint32 read = 0;
    for (quint32 k = 0; k < parts && !bProsStop; ++k) {
        if (countDamaged && !wholePart(p, pos, end))
            break;
        if (!p.readable(pos, pos + 8)) {
            // A part that lies where the payload could not be read, or past
            // what of it there is. After a stretch that could not be read the
            // parts that follow it are found again by what they hold.
            placeLost = !countDamaged;
            if (placeLost && p.inHole(pos, pos + 8) && resync(p, pos, int(qMin<quint32>(parts - read, 0xFFFF))))
                placeLost = false;
            break;
        }
        ++read;
        const quint32 partLength = p.u32(pos); // counts what follows it
        const quint32 runBytes = partLength >= 4 ? partLength - 4 : 0;
        // In a payload read whole, a part that reaches into the words after
        // the parts (or past them) had its length written over.
        if (!countDamaged && p.holes.isEmpty() && p.bytes().size() >= qint64(p.length)
            && (partLength < 4 || pos + 8 + qint64(runBytes) + 12 > p.bytes().size())
            && resyncWritten(p, pos, int(qMin<quint32>(parts - read, 0xFFFF)), qint64(p.length) - 12)) {
            placeLost = false;
            break;
        }
        // A part that claims more than the payload holds is read as far as
        // it goes.
        if (!p.inHole(pos + 8, pos + 8 + qint64(runBytes))) {
            const qint64 runsAt = pos + 8;
            const qint64 runsEnd = qMin<qint64>(runsAt + qint64(runBytes), p.bytes().size());
            const qint64 characters = p.u32(pos + 4);
            QString decoded;
            TextRuns::Damage partDamage;
            TextRuns::decode(p.bytes(), runsAt, runBytes, bBigEndian, TextRuns::Units::Story, decoded, &partDamage);
            // Runs that fill their part and hold text are the part's text
            // (its count may be what was damaged); so are runs a damaged
            // header type was repaired in, where they give the part's count.
            // Anything else was written over.
            const bool text = TextRuns::fillsWithText(p.bytes(), runsAt, runsEnd, bBigEndian);
            const bool repaired = partDamage.repairedRuns > 0 && partDamage.unreadableRuns == 0
                && decoded.size() == characters;
            // A part the payload does not hold whole is read as far as it
            // goes.
            const bool inPayload = runsAt + qint64(runBytes) <= p.bytes().size();
            // Where the next part's length was written over, the bytes
            // written over may begin inside this part's runs and read as
            // text up to its end: what shows them is left out with them.
            const qint64 next = runsAt + qint64(runBytes);
            const bool nextWritten = text && inPayload && !countDamaged && k + 1 < parts && p.holes.isEmpty()
                && p.bytes().size() >= qint64(p.length) && next + 8 <= p.bytes().size()
                && (p.u32(next) < 4 || next + 4 + qint64(p.u32(next)) + 12 > p.bytes().size());
            const qint64 kept = nextWritten ? StoryResync::keptBefore(p.bytes(), runsAt, runsEnd, bBigEndian, false)
                                            : runsEnd;
            if (text && inPayload && kept < runsEnd) {
                const qint64 before = m_text.added;
                readTextRuns(p, runsAt, kept);
                const qint64 at = g_story.stored;
                const qint64 lost = boundedLoss(r, m_record, qMax<qint64>(0, characters - (m_text.added - before)),
                                                Kind::Text);
                padText(r, lost);
                noteWritten(m_text, m_record, at, lost, runsEnd - kept);
            } else if (text && inPayload) {
                readTextRuns(p, runsAt, runsEnd);
            } else if (!inPayload && p.bytes().size() >= qint64(p.length)) {
                // The payload is whole: the part's length was written over.
                readPastEnd(p, runsAt, runsEnd, characters);
            } else if (text || repaired || !inPayload) {
                damage.unreadableRuns += inPayload ? 0 : partDamage.unreadableRuns;
                damage.repairedRuns += partDamage.repairedRuns;
                link.added += StoryText::storedCount(decoded);
                addCharacters(r, decoded);
            } else {
                readDamagedPart(p, runsAt, runsEnd, characters);
            }
        } else {
            // Its runs reach into a stretch that could not be read: the
            // runs before that stretch come back, and so does the end of
            // the part after it where its runs can be told apart; only the
            // characters in between keep their places unread (a character
            // takes at least one of its bytes, and the part lies in its
            // record).
            const qint64 runsAt = pos + 8;
            const qint64 runsEnd = qMin<qint64>(runsAt + qint64(runBytes), p.bytes().size());
            const qint64 lostFrom = p.firstUnread(runsAt, runsEnd);
            const QString before = StoryResync::runsBefore(p.bytes(), runsAt, lostFrom, bBigEndian);
            const qint64 lostTo = holeEnd(p.holes, lostFrom, p.bytes().size());
            QString after;
            if (lostTo < runsEnd && runsAt + qint64(runBytes) <= p.bytes().size() && !p.inHole(lostTo, runsEnd))
                StoryResync::partEnd(p.bytes(), lostTo, runsEnd, bBigEndian, after);
            const qint64 characters =
                qMin<qint64>(qMin<qint64>(p.u32(pos + 4), runBytes), qMax<qint64>(0, p.length - pos - 8));
            link.added += StoryText::storedCount(before);
            addCharacters(r, before);
            padPart(boundedLoss(r, m_record, qMax<qint64>(0, characters - before.size() - after.size()), Kind::Text));
            link.added += StoryText::storedCount(after);
            addCharacters(r, after);
            link.cut = true;
            // The last part, whose count was read: what it lacks is all the
            // text the record lost (the words after it hold no text).
            link.lostAllKnown = !countDamaged && k + 1 == parts && p.readable(pos, pos + 8);
        }
        pos += 8 + qint64(runBytes);
    }
    noteDamagedRuns(damage);
    if (countDamaged)
        r.repairNotes.add(RepairNote::changed("story").withRecord(g_story.record).withAmount(read).withText(
            QStringLiteral("The text of the story (record %1) is damaged: its count of text parts "
                                        "reads 0; %2 read from what follows it.")
                             .arg(QString::number(g_story.record), counted(read, "part was", "parts were"))));
    if (!g_story.lengthsKnown)
        TotalTextLen = TotalReadLen;
    // After the parts: the characters the record holds, the record before it
    // and the record the text continues in, all inside the payload.
    readWords(p, pos, placeLost, link);
    return qMin<qint64>(pos + 12, p.length) - 1;
}

// Whether the bytes at `pos` (before `end`) hold one whole text part.
bool StoryScan::wholePart(const Payload &p, qint64 pos, qint64 end)
{
    return StoryResync::wholePartAt(p.bytes(), pos, end, bBigEndian);
}

// Text runs with a damaged type byte: those read as the run type that fits
// their part may hold a wrong character at most; after one that nothing
// explains the text may be lost.
void StoryScan::noteDamagedRuns(const TextRuns::Damage &damage)
{
    const quint32 id = g_story.record;
    // A record read again (its frame's walk and another) tells its damage once.
    if (damage.repairedRuns > 0)
        r.repairNotes.addOnce(RepairNote::changed("story").withRecord(id).withAmount(damage.repairedRuns).withText(
            QStringLiteral("The text of the story (record %1) is damaged: %2 of an unknown type %3 read "
                                        "as the run that fits its part.")
                             .arg(QString::number(id), counted(damage.repairedRuns, "text run", "text runs"),
                                  QLatin1String(damage.repairedRuns == 1 ? "was" : "were"))));
    if (damage.unreadableRuns > 0)
        r.repairNotes.addOnce(RepairNote::lost("story").withRecord(id).withAmount(damage.unreadableRuns).withText(
            QStringLiteral("The text of the story (record %1) is damaged: %2 could not be read; the "
                                        "text after %3 may be lost.")
                             .arg(QString::number(id), counted(damage.unreadableRuns, "text run", "text runs"),
                                  QLatin1String(damage.unreadableRuns == 1 ? "it" : "them"))));
}

} // namespace StoryReading
