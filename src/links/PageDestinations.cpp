#include "links/PageDestinations.h"

#include "reader/ByteReader.h"
#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"

#include <QSet>

namespace PageDestinations {
using namespace RecordTags;

namespace {

// InDesign numbers pages up to this.
constexpr quint32 kHighestPageNumber = 999999;

// A record's content in memory, numbers in the document's byte order.
// Id 0 names no record.
ByteReader contentOf(DocumentRebuild &r, quint32 id) { return id != 0 ? RecordBytes::read(r, id) : ByteReader(); }

// The payload of the first `tag` record of a content, or nothing; a record
// whose size runs past the content ends the search.
ByteReader payloadOf(const ByteReader &c, quint32 tag)
{
    using namespace TaggedAttributes;
    ByteReader payload(QByteArray(), c.order());
    walkAttributes(c, {UnknownTag::Skip, Oversize::End, StopCheck::None}, [&](const Attribute &a) {
        if (a.tag != tag)
            return Step::unknown();
        payload = TaggedAttributes::payloadOf(c, a);
        return Step::stop();
    });
    return payload;
}

// Steps over a stored text: a flag byte, the kind byte 2, a script byte, a
// u16 count of characters, then the characters in runs, each behind a u16
// (0x4000 | n: n 8-bit characters, 0x8000 | n: n UTF-16 units). False when
// the bytes are no such text.
bool skipStoredText(ByteReader &b)
{
    b.skip(1);
    if (b.readU8() != 2)
        return false;
    b.skip(1);
    const int count = b.readU16();
    for (int taken = 0; taken < count && !b.shortRead();) {
        const quint16 run = b.readU16();
        const int n = run & 0x3FFF;
        if (n == 0 || n > count - taken)
            return false;
        if (run & 0x8000)
            b.skip(2 * quint64(n));
        else if (run & 0x4000)
            b.skip(quint64(n));
        else
            return false;
        taken += n;
    }
    return !b.shortRead();
}

// The number a section record gives its first page: after its marker and
// its prefix, a word, then that number. 0 when it cannot be read.
quint32 startOf(DocumentRebuild &r, quint32 sectionId)
{
    ByteReader section = payloadOf(contentOf(r, sectionId), TagSection);
    if (!skipStoredText(section) || !skipStoredText(section))
        return 0;
    section.skip(4);
    const quint32 start = section.readU32();
    return !section.shortRead() && start >= 1 && start <= kHighestPageNumber ? start : 0;
}

} // namespace

QList<quint32> sectionStarts(DocumentRebuild &r)
{
    QList<quint32> starts;
    ByteReader list = payloadOf(contentOf(r, DocumentRootRecordId), TagSectionList);
    const quint32 count = list.readU32();
    // No more ids than the list holds, each section once.
    QSet<quint32> seen;
    for (quint32 i = 0; i < count && list.left() >= 4 && !bProsStop; ++i) {
        const quint32 id = list.readU32();
        if (id == 0 || seen.contains(id))
            continue;
        seen.insert(id);
        starts << startOf(r, id);
    }
    return starts;
}

int romanValue(const QString &text)
{
    if (text.isEmpty() || text.size() > 15)
        return 0;
    const bool lower = text.at(0).isLower();
    int value = 0;
    int previous = 0;
    for (int i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c.isLower() != lower)
            return 0;
        int v = 0;
        switch (c.toLower().unicode()) {
        case 'i': v = 1; break;
        case 'v': v = 5; break;
        case 'x': v = 10; break;
        case 'l': v = 50; break;
        case 'c': v = 100; break;
        case 'd': v = 500; break;
        case 'm': v = 1000; break;
        default: return 0;
        }
        value += v < previous ? -v : v;
        previous = qMax(previous, v);
    }
    if (value <= 0 || value > 3999)
        return 0;
    // Only the usual form: "iiii" or "ic" name no page.
    static const char *const thousands[] = {"", "m", "mm", "mmm"};
    static const char *const hundreds[] = {"", "c", "cc", "ccc", "cd", "d", "dc", "dcc", "dccc", "cm"};
    static const char *const tens[] = {"", "x", "xx", "xxx", "xl", "l", "lx", "lxx", "lxxx", "xc"};
    static const char *const ones[] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"};
    const QString usual = QLatin1String(thousands[value / 1000]) + QLatin1String(hundreds[value / 100 % 10])
        + QLatin1String(tens[value / 10 % 10]) + QLatin1String(ones[value % 10]);
    return usual == text.toLower() ? value : 0;
}

int pagePosition(const QString &label, const QList<quint32> &starts)
{
    const QString text = label.trimmed();
    const qint64 first = starts.isEmpty() ? 1 : starts.first();
    if (first == 0)
        return -1;
    bool number = false;
    const uint n = text.toUInt(&number, 10);
    qint64 value = 0;
    // With several sections, where each begins and how each numbers its
    // pages are not read: a label of any style may be a page of any of them.
    if (starts.size() > 1)
        return -1;
    if (number && n > 0) {
        value = n;
    } else {
        value = romanValue(text);
        if (value == 0)
            return -1;
    }
    const qint64 at = value - first;
    return at >= 0 && at <= kHighestPageNumber ? int(at) : -1;
}

} // namespace PageDestinations
