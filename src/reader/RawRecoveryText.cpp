#include "reader/RawRecoveryText.h"

#include "reader/BlockWalk.h"
#include "reader/ByteReader.h"
#include "reader/StoryDamage.h"
#include "reader/TaggedAttributes.h"
#include "reader/TextRuns.h"
#include "records/RecordTags.h"

#include <QHash>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace RawRecoveryText {

// Raw recovery looks for story records and their text records.
using RecordTags::TagStory;
using RecordTags::TagStoryText;

namespace {

// Whether a text record's runs hold no text: runs whose characters no
// story's text holds outweigh those that hold text, or stand beside no
// letter or digit.
bool holdsNoText(const TextRuns::Held &held)
{
    return held.otherCharacters > 0 && (held.letters == 0 || held.otherCharacters > held.textCharacters);
}

// Where the text record at `at` (up to `end`, where its story record ends) was
// written over (StoryDamage::textWrittenFrom, which judges a record's
// content from its own header on); -1 where it reads as text throughout. A
// record the content holds only in part (`whole` false: cut short) and one
// that holds a piece that could not be read (zeros) are not judged: what
// does not fit them is lost, not written over.
qint64 writtenFrom(const ByteReader &content, qint64 at, qint64 end, bool whole, bool bigEndian)
{
    if (!whole || end - at < 10 || content.bytes().mid(int(at), int(end - at)).contains(QByteArray(16, '\0')))
        return -1;
    QByteArray record(8, '\0');
    const quint32 words[2] = {TagStory, quint32(end - at)};
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < 4; ++i)
            record[4 * w + i] = char(bigEndian ? (words[w] >> (24 - 8 * i)) & 0xFF : (words[w] >> (8 * i)) & 0xFF);
    record += content.bytes().mid(int(at), int(end - at));
    const qint64 from = StoryDamage::textWrittenFrom(record, bigEndian);
    if (from < 0)
        return -1;
    // Zeros to the end are bytes that could not be read (past the end of
    // a file cut short), not bytes written over.
    const QByteArray rest = record.mid(int(from));
    return rest.count('\0') == rest.size() ? -1 : at + from - 8;
}

// Searches one story record's payload for text records and decodes them.
// A text record is tried wherever 4 bytes of the payload are left, and its
// parts are read as far as the content goes: a scan of its own, not the
// walk of tagged attributes (which needs a whole attribute header).
void searchPayload(const ByteReader &content, qint64 start, qint64 size, bool whole, bool bigEndian, StoryRuns &out)
{
    if (size < 4)
        return;
    qint64 off = 0;
    while (off <= size - 4) {
        const qint64 at = start + off;
        if (content.u32(at) != TagStoryText) {
            ++off;
            continue;
        }
        // The text is judged as the story reader judges it: from where the
        // parts' count and lengths, or a part's runs, no longer read as text,
        // the record was written over, and what follows is no text of it.
        // A record that holds no text before that place is one that holds
        // none, as before.
        const qint64 recordEnd = qMin(start + size, content.size());
        qint64 written = writtenFrom(content, at, recordEnd, whole, bigEndian);
        qint64 partPos = at + 10;
        QString text;
        TextRuns::Held held;
        auto decodeParts = [&](qint64 until) {
            const quint16 parts = content.u16(at + 8);
            partPos = at + 10;
            text.clear();
            held = TextRuns::Held();
            for (quint16 i = 0; i < parts && partPos < content.size() && (until < 0 || partPos + 8 < until); ++i) {
                const quint32 length = content.u32(partPos);
                const qint64 runsEnd =
                    until < 0 ? partPos + 4 + qint64(length) : qMin(partPos + 4 + qint64(length), until);
                if (length >= 4 && runsEnd > partPos + 8)
                    TextRuns::decode(content.bytes(), partPos + 8, quint32(runsEnd - partPos - 8), bigEndian,
                                     TextRuns::Units::Salvage, text, nullptr, &held);
                partPos += 4 + qint64(length);
            }
        };
        decodeParts(written);
        const bool noTextBefore = text.isEmpty() || holdsNoText(held);
        if (written >= 0 && noTextBefore)
            decodeParts(-1); // where its parts end
        if (written >= 0 && !noTextBefore) {
            out.writtenOver.append({written, recordEnd - written});
            partPos = recordEnd;
        }
        if (written >= 0 && noTextBefore)
            out.leftOut.append({at, qMin(partPos, content.size()) - at});
        else if (holdsNoText(held))
            out.leftOut.append({at, qMin(partPos, content.size()) - at});
        else
            out.text += text;
        // Just past the record; never backwards.
        off = qMax(off + 1, partPos - start);
    }
}

// Markers of what stands in the text hold no text of their own: a table
// (U+0016, with U+0017 for each further row) and an anchored object or note
// (U+FFFC) part the words around them, the right indent tab (U+0008) is a
// tab, and footnote, page number, section and other markers (the other
// control characters but tab, line feed and carriage return) go.
// A stretch of 16 characters or more that hold no text (the zeros of a piece
// that could not be read, kept at its length so that the pieces after it stay
// at their places) parts the text: the words before it and after it are
// never joined into one, as a paragraph break between them.
QString cleaned(const QString &text)
{
    constexpr int kHole = 16;
    QString decoded;
    decoded.reserve(text.size());
    int noText = 0;
    for (const QChar c : text) {
        if (c.unicode() == TextRuns::NoText) {
            ++noText;
            continue;
        }
        if (noText >= kHole && !decoded.isEmpty() && !decoded.endsWith(QLatin1Char('\r')))
            decoded.append(QLatin1Char('\r'));
        noText = 0;
        decoded.append(c);
    }
    QString out;
    out.reserve(decoded.size());
    for (const QChar c : decoded) {
        const ushort u = c.unicode();
        if (u == 0x16 || u == 0xFFFC)
            out.append(QLatin1Char(' '));
        else if (u == 0x08)
            out.append(QLatin1Char('\t'));
        else if (u >= 0x20 || u == '\t' || u == '\n' || u == '\r')
            out.append(c);
    }
    return out;
}

} // namespace

StoryRuns storyRuns(const QByteArray &content, bool bigEndian)
{
    StoryRuns out;
    const ByteReader in(content, bigEndian ? ByteOrder::Big : ByteOrder::Little);
    // Story records may start at any byte of the block. A payload that claims
    // more than the block holds is searched as far as the block goes. The
    // walk does not look for a stop request.
    using namespace TaggedAttributes;
    walkAttributes(in, {UnknownTag::ByteScan, Oversize::Clamp, StopCheck::None}, [&](const Attribute &a) {
        if (a.tag != TagStory)
            return Step::unknown();
        // A record whose size reaches past the content is held in part
        // (cut short): what does not fit it is not judged written over.
        const bool whole = a.payload + qint64(a.size) <= in.size();
        searchPayload(in, a.payload, a.end - a.payload, whole, bigEndian, out);
        return Step::past();
    });
    out.text = cleaned(out.text);
    return out;
}

QString storyText(const QByteArray &content, bool bigEndian)
{
    return storyRuns(content, bigEndian).text;
}

namespace {

// Zero bytes in a row that part two pieces of a record: one that could not
// be read is zeros.
constexpr int kPieceGap = 16;
// What may follow a record's last run in its content: the chain words.
constexpr qint64 kRecordTail = 12;
// The bytes a block may hold past the end of its record (its length is
// rounded up, and the bytes it rounds over are left as they were): the
// record's words may end up to that many bytes before the block's end.
constexpr qint64 kBlockSlack = 7;
// The most bytes of the run a piece begins in: 255 characters of a UTF-16
// run, 63 * 256 + 255 of an 8-bit run (its type byte counts the hundreds).
constexpr qint64 kLongestUnitsTail = 2 * 255;
constexpr qint64 kLongestBytesTail = 63 * 256 + 255;
// The most bytes read as one stretch (what is held per byte is a few words).
constexpr qint64 kLongestStretch = 1 << 20;
// The longest part of a text record.
constexpr quint32 kLongestPart = 0xFFFF;

// A byte of an 8-bit run a story's text holds: a Latin-1 character, or one
// of the control codes InDesign keeps in text (a table's, a footnote's
// markers), as the story reader judges a run's text.
bool textByte(uchar b)
{
    return b >= 0xA0 || (b >= 0x20 && b < 0x7F) || TextRuns::textControl(b);
}

// A UTF-16 unit a story's text holds: a character that is assigned and no
// control, private-use or surrogate one, or one of the markers of what stands
// in the text (those control codes, the anchor and XML markers).
bool textUnit(ushort u)
{
    if (TextRuns::textControl(u) || u == 0xFEFF || u == 0xFFFC)
        return true;
    switch (QChar(u).category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        return true;
    }
}

// A stretch with no part's header among its runs: a piece from the middle
// of a long part. Its runs are of the kinds and lengths a part holds (8-bit
// or UTF-16, 255 characters at most each), every character one a story's text
// holds; from the first place where they read in order to the stretch's end
// (its last few bytes may be the record's words), two whole runs at least,
// they are its text, with the bytes before that place where they read as the
// end of a run of the first one's kind. Empty where no place reads so.
QString partMiddle(const QByteArray &data, qint64 from, qint64 end, bool big)
{
    const ByteReader in(data, big ? ByteOrder::Big : ByteOrder::Little);
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    auto bytesAreText = [&](qint64 a, qint64 b) {
        for (qint64 i = a; i < b; ++i) {
            if (!textByte(bytes[i]))
                return false;
        }
        return true;
    };
    auto unitsAreText = [&](qint64 a, qint64 b) {
        for (qint64 i = a; i + 2 <= b; i += 2) {
            if (!textUnit(ushort(in.u16(i))))
                return false;
        }
        return true;
    };
    // Where the runs from `s` read to, and how many whole ones there are.
    // The runs from a place are always the same: each place is walked once,
    // however many starts lead to it.
    QHash<qint64, QPair<qint64, int>> known; // a place: where its runs read to, and its whole runs
    auto runsFrom = [&](qint64 s, int &whole) {
        QVector<qint64> path;
        qint64 pos = s;
        QPair<qint64, int> reached{s, 0};
        while (true) {
            const auto k = known.constFind(pos);
            if (k != known.constEnd()) {
                reached = *k;
                break;
            }
            reached = {pos, 0};
            if (end - pos < 2)
                break;
            const uchar type = big ? bytes[pos] : bytes[pos + 1];
            if (type != 0x40 && type != 0x80)
                break;
            const qint64 n = TextRuns::runBytes(data, pos, big);
            const qint64 d = pos + 2, e = qMin(end, d + n);
            if (n <= 0 || !(type == 0x80 ? unitsAreText(d, e) : bytesAreText(d, e)))
                break;
            if (e < d + n) {
                reached = {e, 0}; // the stretch ends inside the run
                known.insert(pos, reached);
                break;
            }
            path << pos;
            pos = e;
        }
        for (int i = path.size() - 1; i >= 0; --i) {
            reached.second += 1;
            known.insert(path.at(i), reached);
        }
        whole = reached.second;
        return reached.first;
    };
    for (qint64 s = from; s < end - kRecordTail && s - from <= kLongestBytesTail; ++s) {
        int whole = 0;
        if (runsFrom(s, whole) < end - kRecordTail - kBlockSlack || whole < 2)
            continue;
        const bool units = TextRuns::utf16Run(data, s, big);
        if (units && s - from > kLongestUnitsTail)
            continue;
        QString text;
        if (units && unitsAreText(from + (s - from) % 2, s)) {
            for (qint64 u = from + (s - from) % 2; u + 2 <= s; u += 2)
                text.append(QChar(ushort(in.u16(u))));
        } else if (!units && bytesAreText(from, s)) {
            text = QString::fromLatin1(data.constData() + from, int(s - from));
        }
        for (qint64 pos = s; pos < end - kRecordTail;) {
            const qint64 n = TextRuns::runBytes(data, pos, big);
            const uchar type = big ? bytes[pos] : bytes[pos + 1];
            if (n <= 0 || (type != 0x40 && type != 0x80))
                break;
            const qint64 e = qMin(end, pos + 2 + n);
            if (!(type == 0x80 ? unitsAreText(pos + 2, e) : bytesAreText(pos + 2, e)))
                break;
            TextRuns::decode(data, pos, quint32(e - pos), big, TextRuns::Units::Salvage, text);
            pos = e;
        }
        return cleaned(text);
    }
    return QString();
}

// One stretch [from, end) of content whose start is not known.
QString continuedStretch(const QByteArray &data, qint64 from, qint64 end, bool big)
{
    const qint64 n = end - from;
    if (n < 2 * kRecordTail)
        return QString();
    const ByteReader in(data, big ? ByteOrder::Big : ByteOrder::Little);
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    // Prefix counts: bytes that are no 8-bit text, and UTF-16 units (at
    // either alignment) that are no text.
    QVector<qint32> notText(int(n + 1), 0), notUnit(int(n + 2), 0);
    for (qint64 i = 0; i < n; ++i) {
        notText[int(i + 1)] = notText.at(int(i)) + (textByte(bytes[from + i]) ? 0 : 1);
        const bool unit = i + 1 < n && textUnit(ushort(in.u16(from + i)));
        notUnit[int(i + 2)] = notUnit.at(int(i)) + (unit ? 0 : 1);
    }
    auto bytesAreText = [&](qint64 a, qint64 b) { return notText.at(int(b - from)) == notText.at(int(a - from)); };
    // Units at a, a + 2, ... below b.
    auto unitsAreText = [&](qint64 a, qint64 b) {
        const qint64 last = a + ((b - a) / 2) * 2; // past the last whole unit
        return notUnit.at(int(last - from)) == notUnit.at(int(a - from));
    };
    // From the end back: whether the runs from each place read in order to
    // the end, where the next of them lies, and the text bytes they hold.
    QVector<char> reads(int(n + 1), 0), isRun(int(n + 1), 0);
    QVector<qint32> nextAt(int(n + 1), 0), covered(int(n + 1), 0), parts(int(n + 1), 0);
    reads[int(n)] = 1;
    nextAt[int(n)] = int(n);
    for (qint64 pos = end - 1; pos >= from; --pos) {
        const int k = int(pos - from);
        if (end - pos <= kRecordTail) {
            reads[k] = 1;
            nextAt[k] = int(n);
            continue;
        }
        // Where no run or part's header begins, the record's words may, in
        // the block's last bytes: its length is rounded up past them.
        if (end - pos <= kRecordTail + kBlockSlack) {
            reads[k] = 1;
            nextAt[k] = int(n);
        }
        const qint64 runBytes = TextRuns::runBytes(data, pos, big);
        if (runBytes > 0) {
            const qint64 d = pos + 2, e = qMin(end, d + runBytes);
            const bool text = TextRuns::utf16Run(data, pos, big) ? unitsAreText(d, e) : bytesAreText(d, e);
            if (text && reads.at(int(e - from))) {
                reads[k] = 1;
                isRun[k] = 1;
                nextAt[k] = int(e - from);
                covered[k] = int(e - d) + covered.at(int(e - from));
                parts[k] = parts.at(int(e - from));
                continue;
            }
        }
        // A part's header: its length and its characters, then its runs.
        const quint32 length = in.u32(pos), characters = in.u32(pos + 4);
        if (length >= 4 && length <= kLongestPart && characters <= length && pos + 8 <= end
            && reads.at(int(pos + 8 - from)) && pos + 8 < end - kRecordTail) {
            reads[k] = 1;
            nextAt[k] = int(pos + 8 - from);
            covered[k] = covered.at(int(pos + 8 - from));
            parts[k] = 1 + parts.at(int(pos + 8 - from));
        }
    }
    // Where the runs begin: the first place from which they read to the end
    // over a part's header at least, and before which the bytes read as the
    // end of a run (or of a part's header). Text bytes read as runs too, one
    // header's length on to the next; a part's header, whose words hold
    // zeros, they never pass.
    qint64 start = -1;
    bool unitsTail = false;
    for (qint64 s = from; s < end - kRecordTail && s - from <= kLongestBytesTail && start < 0; ++s) {
        const int k = int(s - from);
        // A run's header, or a part's (the end of a run before it).
        if (!reads.at(k) || parts.at(k) == 0 || (!isRun.at(k) && parts.at(k) == parts.at(nextAt.at(k))))
            continue;
        const bool headerTail = s - from < 8 && !bytesAreText(from, s);
        const bool bytesTail = bytesAreText(from, s);
        const bool units =
            !headerTail && !bytesTail && s - from <= kLongestUnitsTail && unitsAreText(from + (s - from) % 2, s);
        if (!headerTail && !bytesTail && !units)
            continue;
        start = s;
        unitsTail = units;
    }
    QString tail;
    if (start >= 0 && !(start - from < 8 && !bytesAreText(from, start))) {
        if (unitsTail) {
            for (qint64 u = from + (start - from) % 2; u + 2 <= start; u += 2)
                tail.append(QChar(ushort(in.u16(u))));
        } else {
            tail = QString::fromLatin1(data.constData() + from, int(start - from));
        }
    }
    if (start < 0)
        return partMiddle(data, from, end, big);
    if (start < 0 || (start - from) + covered.at(int(start - from)) < n / 2)
        return QString();
    QString text = tail;
    for (qint64 pos = start; pos < end - kRecordTail;) {
        const qint64 next = from + nextAt.at(int(pos - from));
        if (isRun.at(int(pos - from)))
            TextRuns::decode(data, pos, quint32(next - pos), big, TextRuns::Units::Salvage, text);
        if (next <= pos)
            break;
        pos = next;
    }
    return cleaned(text);
}

} // namespace

QString continuedText(const QByteArray &content, bool bigEndian)
{
    QStringList stretches;
    const qint64 size = content.size();
    qint64 from = 0;
    while (from < size) {
        // The next gap of zeros, or the end.
        qint64 gap = from, zeros = 0;
        for (; gap < size; ++gap) {
            zeros = content.at(int(gap)) == '\0' ? zeros + 1 : 0;
            if (zeros == kPieceGap)
                break;
        }
        const qint64 end = gap < size ? gap - kPieceGap + 1 : size;
        // A long stretch in parts of a bounded size: each part finds its
        // runs again where the one before was cut.
        QString text;
        for (qint64 at = from; at < end; at += kLongestStretch)
            text += continuedStretch(content, at, qMin(end, at + kLongestStretch), bigEndian);
        if (holdsWords(text))
            stretches << text;
        from = gap + 1;
        while (from < size && content.at(int(from)) == '\0')
            ++from;
    }
    return stretches.join(QLatin1Char('\r'));
}

bool readsAsText(const QByteArray &bytes)
{
    qint64 size = bytes.size();
    while (size > 0 && bytes.at(int(size - 1)) == '\0')
        --size;
    qint64 text = 0;
    int words = 0, wordLength = 0;
    for (qint64 i = 0; i < size; ++i) {
        const uchar b = uchar(bytes.at(int(i)));
        text += textByte(b) ? 1 : 0;
        const bool wordByte = QChar(QLatin1Char(char(b))).isLetterOrNumber();
        wordLength = wordByte ? wordLength + 1 : 0;
        words += wordLength == 2 ? 1 : 0; // a word of two letters or more
    }
    return size > 0 && 10 * text >= 9 * size && words >= 4;
}

bool worthAPage(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char('"'))
            return true;
    }
    return false;
}

bool holdsWords(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool salvaged(const QString &text)
{
    return worthAPage(text) && holdsWords(text);
}

namespace {

// A letter's script, or -1 for a character that is no letter of a script of
// its own.
int scriptOf(QChar c)
{
    if (!c.isLetter())
        return -1;
    const QChar::Script script = c.script();
    return script == QChar::Script_Common || script == QChar::Script_Inherited || script == QChar::Script_Unknown
        ? -1
        : int(script);
}

// Whether two scripts write one language side by side.
bool oneWriting(int a, int b)
{
    if (a == b)
        return true;
    const auto east = [](int s) {
        return s == QChar::Script_Hiragana || s == QChar::Script_Katakana || s == QChar::Script_Hangul
            || s == QChar::Script_Bopomofo;
    };
    const auto kana = [](int s) { return s == QChar::Script_Hiragana || s == QChar::Script_Katakana; };
    return (a == QChar::Script_Han && east(b)) || (b == QChar::Script_Han && east(a)) || (kana(a) && kana(b));
}

} // namespace

bool lettersScattered(const QString &text)
{
    int pairs = 0, changes = 0;
    int before = -1;
    for (const QChar c : text) {
        const int script = scriptOf(c);
        if (script >= 0 && before >= 0) {
            ++pairs;
            changes += oneWriting(before, script) ? 0 : 1;
        }
        before = script;
    }
    return changes >= 4 && 4 * changes > pairs;
}

int writingBreak(const QString &text, const QHash<int, int> &written)
{
    int known = 0;
    for (auto s = written.cbegin(); s != written.cend(); ++s)
        known += s.value();
    if (known < 20)
        return -1;
    for (int i = 1; i < text.size(); ++i) {
        const int script = scriptOf(text.at(i));
        const int before = scriptOf(text.at(i - 1));
        if (script < 0 || before < 0 || oneWriting(before, script) || written.value(script) > 0)
            continue;
        const int after = i + 1 < text.size() ? scriptOf(text.at(i + 1)) : -1;
        const bool alone = i + 1 == text.size() || (after >= 0 && !oneWriting(script, after));
        if (alone || lettersScattered(text.mid(i - 1)))
            return i;
    }
    return -1;
}

QHash<int, int> letterScripts(const QString &text)
{
    QHash<int, int> out;
    for (const QChar c : text) {
        const int script = scriptOf(c);
        if (script >= 0)
            ++out[script];
    }
    return out;
}

bool mostlyForeign(const QString &text, const QHash<int, int> &others)
{
    int letters = 0, foreign = 0;
    const QHash<int, int> scripts = letterScripts(text);
    for (auto s = scripts.cbegin(); s != scripts.cend(); ++s) {
        letters += s.value();
        foreign += others.value(s.key()) > 0 ? 0 : s.value();
    }
    return 2 * foreign > letters;
}

int replacementCharacters(const QString &text)
{
    return int(text.count(QChar(QChar::ReplacementCharacter)));
}

QString firstWords(const QString &text)
{
    const QString flat = text.simplified();
    if (flat.size() <= 60)
        return flat;
    const int cut = flat.lastIndexOf(QLatin1Char(' '), 60);
    return flat.left(cut > 20 ? cut : 60) + QStringLiteral("...");
}

QString lastWords(const QString &text)
{
    const QString flat = text.simplified();
    if (flat.size() <= 40)
        return flat;
    const int cut = flat.indexOf(QLatin1Char(' '), flat.size() - 40);
    return QStringLiteral("...") + (cut >= 0 && cut < flat.size() - 10 ? flat.mid(cut + 1) : flat.right(40));
}

} // namespace RawRecoveryText
