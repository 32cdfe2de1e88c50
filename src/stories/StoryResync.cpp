#include "stories/StoryResync.h"

#include "reader/ByteReader.h"
#include "reader/TextRuns.h"
#include "records/RecordTags.h"

#include <QVector>

namespace StoryResync {

namespace {

// How far after the lost stretch the first whole part is looked for: the
// end of a part whose length was lost lies before it, and a part is never
// longer than a record's pieces hold.
constexpr qint64 kSearchWindow = 64 * 1024;
// The most bytes of candidate parts decoded in one search: a damaged record
// whose every few bytes read as a part's length cannot make it slow.
constexpr qint64 kDecodeBudget = 4 * 1024 * 1024;

// The length a whole part at `pos` would have (its length word), or 0.
qint64 partBytes(const ByteReader &in, qint64 pos, qint64 end)
{
    if (pos + 8 > end)
        return 0;
    const quint32 length = in.u32(pos);
    return qint64(length) + 4 <= end - pos ? qint64(length) : 0;
}

// A byte of 8-bit text: what a run's characters are, not a header or a
// length (small numbers, mostly zeros).
bool textByte(uchar c)
{
    return (c >= 0x20 && c != 0x7F && (c < 0x80 || c >= 0xA0)) || c == '\t' || c == '\r' || c == '\n';
}

// Whether `b`, the first byte after a stretch that could not be read, is
// what is left of the header of an 8-bit run whose `length` bytes follow it:
// in a little-endian document the type byte, which says the length's high
// part (0x40 + length / 256); in a big-endian one the count byte, its low part.
bool headerRestBefore(uchar b, qint64 length, bool bigEndian)
{
    if (length <= 0 || length >= 0x40 * 256)
        return false;
    return bigEndian ? b == uchar(length & 0xFF) : b == uchar(0x40 + (length >> 8));
}

// Bytes of an 8-bit run that text seldom holds and bytes written over often
// do: control codes but the tab and the line ends, C1 codes and the signs
// of the upper half (the no-break space aside), a letter of the upper half
// beside another byte of it, and the signs prose hardly ever uses.
bool unlikelyText(const uchar *raw, qint64 i, qint64 begin, qint64 end)
{
    const uchar c = raw[i];
    if (c < 0x20)
        return c != '\t' && c != '\r' && c != '\n';
    if (c >= 0x7F && c < 0xC0)
        return c != 0xA0;
    if (c >= 0xC0)
        return c == 0xD7 || c == 0xF7 || (i > begin && raw[i - 1] >= 0x80) || (i + 1 < end && raw[i + 1] >= 0x80);
    return c == '`' || c == '^' || c == '{' || c == '|' || c == '}' || c == '~';
}

bool wordBreak(uchar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0;
}

// A break prose seldom holds (a tab, a line feed), where a space or a
// paragraph's end is common: beside bytes written over, one of these is as
// likely theirs as the text's, while a space or a return there is nearly
// always the text's own (the word before or after it whole).
bool seldomBreak(uchar c)
{
    return c == '\t' || c == '\n';
}

// A letter or digit of 8-bit text: what a word is made of.
bool wordByte(uchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

uchar folded(uchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? uchar(c + 0x20) : c;
}

// How far either side of a word the text is searched for it elsewhere: the
// text around it, so that a record of many damaged parts is not searched
// whole for each.
constexpr qint64 kWordAround = 1024;

// Whether the word `word` (its letters and digits, the signs around them
// aside) stands as a whole word in the text around `at` (where it was read)
// but there, case aside. The text a record holds is what proves a word
// whole where a break beside bytes written over may be theirs: a word cut
// there is seldom a word the text holds elsewhere. A stretch with no letter
// or digit is no word: nothing to prove.
bool wordElsewhere(const QByteArray &bytes, QByteArray word, qint64 at)
{
    int from = 0, to = word.size();
    while (from < to && !wordByte(uchar(word.at(from))))
        ++from;
    while (to > from && !wordByte(uchar(word.at(to - 1))))
        --to;
    if (from == to)
        return true;
    word = word.mid(from, to - from);
    at += from;
    const auto *raw = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 n = qMin<qint64>(bytes.size(), at + word.size() + kWordAround), w = word.size();
    const uchar first = folded(uchar(word.at(0)));
    for (qint64 i = qMax<qint64>(0, at - kWordAround); i + w <= n; ++i) {
        if (i == at || folded(raw[i]) != first || (i > 0 && wordByte(raw[i - 1])) || (i + w < n && wordByte(raw[i + w])))
            continue;
        qint64 k = 1;
        while (k < w && folded(raw[i + k]) == folded(uchar(word.at(int(k)))))
            ++k;
        if (k == w)
            return true;
    }
    return false;
}

// How far apart the signs of bytes written over may lie and still be one
// stretch of them, and how far back from its first one a space is looked
// for.
constexpr qint64 kWrittenGap = 12;
constexpr qint64 kWordBack = 32;

} // namespace

qint64 textAfterWritten(const QByteArray &bytes, qint64 from, qint64 end, bool bigEndian, QString &out)
{
    end = qMin<qint64>(end, bytes.size());
    from = qBound<qint64>(0, from, end);
    if (end - from < 2)
        return end;
    const auto *raw = reinterpret_cast<const uchar *>(bytes.constData());
    // From each start after the first damaged byte: whether the runs from
    // there fill the rest with text (a header that still reads), and, from
    // the end backwards, the first start of 8-bit text that goes on up to
    // such a header or to `end` (the rest of a run whose header was written
    // over). The smallest start of either is where the written bytes end.
    const TextRuns::TextTails tails(bytes, from + 1, end, bigEndian);
    qint64 start = end;  // the first byte of what reads as text up to `end`
    qint64 runsAt = end; // the first header from `start` on whose runs fill the rest
    for (qint64 s = end - 1; s > from; --s) {
        if (tails.fillsWithText(s)) {
            start = s;
            runsAt = s;
        } else if (textByte(raw[s]) && start == s + 1) {
            start = s;
        }
    }
    // Where the bytes written over end is not known for sure: the last of
    // them may read as text too. What they may have left of a word is no
    // text, so the 8-bit text is taken from its first space or line on (the
    // rest of the cut word before it is left out with them).
    qint64 word = start;
    while (word < runsAt && raw[word] != ' ' && raw[word] != '\t' && raw[word] != '\r' && raw[word] != '\n')
        ++word;
    // A tab or a line feed that is the first byte reading as text may be
    // the last byte written over (written over a letter): the word after it
    // is then cut, and comes back only where the record holds it elsewhere
    // as a whole word; else the text is taken from the next break.
    if (word == start && word < runsAt && seldomBreak(raw[word])) {
        qint64 next = word + 1;
        while (next < runsAt && !wordBreak(raw[next]))
            ++next;
        if (next < runsAt && !wordElsewhere(bytes, bytes.mid(int(word + 1), int(next - word - 1)), word + 1))
            word = next;
    }
    for (qint64 i = word; i < runsAt; ++i)
        out += QChar(ushort(raw[i]));
    TextRuns::decode(bytes, runsAt, quint32(end - runsAt), bigEndian, TextRuns::Units::Story, out);
    return start;
}

bool wholePartAt(const QByteArray &bytes, qint64 pos, qint64 end, bool bigEndian)
{
    end = qMin<qint64>(end, bytes.size());
    if (pos < 0 || pos + 8 > end)
        return false;
    const ByteReader in(bytes, bigEndian ? ByteOrder::Big : ByteOrder::Little);
    const quint32 partLength = in.u32(pos);
    const quint32 characters = in.u32(pos + 4);
    if (partLength < 6 || characters == 0 || qint64(partLength) + 4 > end - pos)
        return false;
    if (!TextRuns::fillsWithText(bytes, pos + 8, pos + 4 + qint64(partLength), bigEndian))
        return false;
    QString decoded;
    TextRuns::decode(bytes, pos + 8, partLength - 4, bigEndian, TextRuns::Units::Story, decoded);
    return quint32(decoded.size()) == characters;
}

qint64 keptBefore(const QByteArray &bytes, qint64 runsAt, qint64 damageAt, bool bigEndian, bool damageSeen)
{
    damageAt = qBound<qint64>(0, damageAt, bytes.size());
    if (runsAt < 0 || runsAt >= damageAt)
        return qMax<qint64>(0, qMin(runsAt, damageAt));
    const auto *raw = reinterpret_cast<const uchar *>(bytes.constData());
    // The 8-bit characters that reach up to the damage, run after run (a
    // run's header between them is no character, a UTF-16 run ends them).
    QVector<qint64> chain;
    qint64 pos = runsAt;
    bool insideRun = false; // the damage cuts an 8-bit run's text
    while (damageAt - pos >= 2) {
        const qint64 n = TextRuns::runBytes(bytes, pos, bigEndian);
        if (n < 0)
            break;
        if (TextRuns::utf16Run(bytes, pos, bigEndian)) {
            chain.clear();
        } else {
            for (qint64 i = pos + 2; i < qMin(pos + 2 + n, damageAt); ++i)
                chain.append(i);
            insideRun = pos + 2 + n > damageAt;
        }
        pos += 2 + n;
    }
    // Zeros are a stretch cleared, not written over: where they begin at a
    // run's header, the text before them is whole. Anything else at the
    // damage is bytes written over, or shows where they are; and a run cut
    // by either leaves a cut word.
    bool written = damageSeen && damageAt < bytes.size() && (raw[damageAt] != 0 || insideRun);
    qint64 first = chain.size(); // the chain's first character taken for damage
    qint64 apart = 0;
    for (qint64 k = chain.size() - 1; k >= 0 && apart <= kWrittenGap; --k) {
        if (unlikelyText(raw, chain.at(int(k)), runsAt, damageAt)) {
            first = k;
            written = true;
            apart = 0;
        } else {
            ++apart;
        }
    }
    if (!written || chain.isEmpty())
        return damageAt;
    for (qint64 k = first - 1; k >= 0 && first - k <= kWordBack; --k) {
        if (!wordBreak(raw[chain.at(int(k))]))
            continue;
        // A tab or a line feed right where the bytes written over show may
        // be their own first byte (written over a letter): the word before
        // it is then cut, and comes back only where the record holds it
        // elsewhere as a whole word; else what comes back ends at the break
        // before it, and the note's bytes left out count it.
        if (k == first - 1 && k > 0 && seldomBreak(raw[chain.at(int(k))])) {
            qint64 w = k;
            while (w > 0 && first - w < kWordBack && !wordBreak(raw[chain.at(int(w - 1))]))
                --w;
            QByteArray word;
            for (qint64 j = w; j < k; ++j)
                word += char(raw[chain.at(int(j))]);
            if (w < k && chain.at(int(k - 1)) - chain.at(int(w)) == k - 1 - w
                && !wordElsewhere(bytes, word, chain.at(int(w))))
                continue;
        }
        return chain.at(int(k)) + 1;
    }
    // No space before it: the words of the chain are the damage's too,
    // unless the chain goes back further than a word does.
    if (first <= kWordBack)
        return chain.first();
    return first < chain.size() ? chain.at(int(first)) : damageAt;
}

qint64 bytesWrittenFrom(const QByteArray &bytes, qint64 runAt, qint64 end, bool bigEndian)
{
    end = qMin<qint64>(end, bytes.size());
    if (runAt < 0 || runAt + 2 > end)
        return qBound<qint64>(0, runAt, qMax<qint64>(0, end));
    const auto *raw = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar type = raw[bigEndian ? runAt : runAt + 1];
    if (type < 0x40 || type > 0x7F)
        return runAt;
    const qint64 n = TextRuns::runBytes(bytes, runAt, bigEndian);
    const qint64 dataEnd = qMin<qint64>(end, runAt + 2 + qMax<qint64>(0, n));
    for (qint64 i = runAt + 2; i < dataEnd; ++i) {
        if (!textByte(raw[i]))
            return i;
    }
    return runAt;
}

DamagedRuns damagedRuns(const QByteArray &bytes, qint64 pos, qint64 end, bool bigEndian, qint64 characters)
{
    DamagedRuns out;
    end = qMin<qint64>(end, bytes.size());
    pos = qBound<qint64>(0, pos, end);
    out.damagedFrom = TextRuns::textRunsEnd(bytes, pos, end, bigEndian);
    out.damagedTo = end;
    // The damage is seen at the first byte that is no text (bytesWrittenFrom);
    // the bytes written over begin before it, and what reads as text before
    // them, of the damaged run too, comes back.
    const qint64 seen = bytesWrittenFrom(bytes, out.damagedFrom, end, bigEndian);
    out.writtenFrom = out.damagedFrom < end ? keptBefore(bytes, pos, seen, bigEndian) : end;
    TextRuns::decode(bytes, pos, quint32(out.writtenFrom - pos), bigEndian, TextRuns::Units::Story, out.before);
    // Every start after the damage is tried once, in one pass that knows
    // from each start whether the runs from there fill the rest with text
    // and how many characters they hold: nothing is walked twice.
    const qint64 after = qMax(out.damagedFrom, seen) + 1;
    const TextRuns::TextTails tails(bytes, after, end, bigEndian);
    for (qint64 s = after; s + 2 <= end; ++s) {
        const qint64 held = tails.characters(s);
        if (held < 0 || (characters >= 0 && out.before.size() + held > characters))
            continue;
        TextRuns::decode(bytes, s, quint32(end - s), bigEndian, TextRuns::Units::Story, out.after);
        out.damagedTo = s;
        break;
    }
    out.writtenFrom = qMin(out.writtenFrom, out.damagedTo);
    return out;
}

QString runsBefore(const QByteArray &bytes, qint64 pos, qint64 end, bool bigEndian)
{
    QString out;
    end = qMin<qint64>(end, bytes.size());
    if (pos < 0 || end <= pos)
        return out;
    // A run cut at `end` gives the characters before it (TextRuns cuts a run
    // at the end of the bytes it is given).
    TextRuns::decode(bytes, pos, quint32(end - pos), bigEndian, TextRuns::Units::Story, out);
    return out;
}

bool partEnd(const QByteArray &bytes, qint64 from, qint64 end, bool bigEndian, QString &out)
{
    end = qMin<qint64>(end, bytes.size());
    if (from < 0 || end <= from)
        return false;
    const auto *raw = reinterpret_cast<const uchar *>(bytes.constData());
    // The stretch that could not be read may end inside the header of the
    // run it cut: its second byte is then the first one here, and no
    // character (an 'A' read before the run's text, or a count that is no
    // text byte at all).
    const bool firstText = textByte(raw[from]);
    const bool firstMayBeHeader = bigEndian || (raw[from] >= 0x40 && raw[from] < 0x80);
    for (qint64 s = from; s <= end; ++s) {
        if (TextRuns::fills(bytes, s, end, bigEndian)) {
            const bool headerRest = s > from && headerRestBefore(raw[from], s - from - 1, bigEndian);
            if (!headerRest && !firstText && s > from)
                return false;
            for (qint64 i = headerRest ? from + 1 : from; i < s; ++i)
                out += QChar(ushort(raw[i]));
            TextRuns::decode(bytes, s, quint32(end - s), bigEndian, TextRuns::Units::Story, out);
            return true;
        }
        if (s < end && !textByte(raw[s]) && !(s == from && firstMayBeHeader))
            return false;
    }
    return false;
}

Found textAfter(const QByteArray &bytes, qint64 from, qint64 end, bool bigEndian, int maxParts, bool written)
{
    Found out;
    end = qMin<qint64>(end, bytes.size());
    if (from < 0 || from >= end || maxParts <= 0)
        return out;
    const ByteReader in(bytes, bigEndian ? ByteOrder::Big : ByteOrder::Little);
    const qint64 window = qMin<qint64>(end, from + kSearchWindow);
    qint64 budget = kDecodeBudget;
    for (qint64 q = from; q < window && budget > 0; ++q) {
        budget -= partBytes(in, q, end);
        if (!wholePartAt(bytes, q, end, bigEndian))
            continue;
        // The parts from q on, each whole, then the words after them.
        qint64 pos = q;
        int parts = 0;
        while (parts < maxParts && budget > 0 && wholePartAt(bytes, pos, end, bigEndian)) {
            budget -= partBytes(in, pos, end);
            pos += 4 + qint64(in.u32(pos));
            ++parts;
        }
        if (pos + 12 > end)
            continue;
        out.found = true;
        out.parts = parts;
        out.wordsAt = pos;
        // The end of the part before them; none when nothing fits.
        out.keptFrom = q;
        out.partsAt = q;
        if (!written) {
            if (partEnd(bytes, from, q, bigEndian, out.text))
                out.keptFrom = from;
        } else {
            const DamagedRuns tail = damagedRuns(bytes, from, q, bigEndian, -1);
            if (tail.damagedFrom == q) {
                out.text += tail.before; // nothing was written over: every run holds text
                out.keptFrom = from;
            } else {
                out.keptFrom = textAfterWritten(bytes, tail.damagedFrom, q, bigEndian, out.text);
            }
        }
        out.tailCharacters = out.text.size();
        for (qint64 at = q; at < pos; at += 4 + qint64(in.u32(at)))
            TextRuns::decode(bytes, at + 8, in.u32(at) - 4, bigEndian, TextRuns::Units::Story, out.text);
        return out;
    }
    return out;
}

} // namespace StoryResync
