#include "links/LinkDestinationKeys.h"

#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"
#include "records/RecordTags.h"

namespace LinkDestinationKeys {
namespace {

// A counted list of record ids, or false when its count reaches past the
// payload.
bool readIds(ByteReader &b, QList<quint32> &out)
{
    const quint32 count = b.readU32();
    if (b.shortRead() || quint64(count) * 4 > quint64(b.left()))
        return false;
    out.reserve(int(count));
    for (quint32 i = 0; i < count; ++i)
        out << b.readU32();
    return true;
}

} // namespace

Table parse(const ByteReader &payload)
{
    ByteReader b(payload.bytes(), payload.order());
    Table t;
    t.nextKey = b.readU32();
    b.skip(2);
    if (b.shortRead() || !readIds(b, t.sources) || !readIds(b, t.hyperlinks) || !readIds(b, t.bookmarks)
        || !readIds(b, t.formats))
        return Table();
    const quint32 pairs = b.readU32();
    if (b.shortRead() || quint64(pairs) * 8 > quint64(b.left()))
        return Table();
    t.destinations.reserve(int(pairs));
    for (quint32 i = 0; i < pairs; ++i) {
        const quint32 key = b.readU32();
        const quint32 record = b.readU32();
        if (key != 0 && record != 0 && !t.destinations.contains(key))
            t.destinations.insert(key, record);
    }
    t.read = true;
    return t;
}

Table read(DocumentReader &reader)
{
    using namespace TaggedAttributes;
    const RecordBytes root = RecordBytes::read(reader, RecordTags::DocumentRootRecordId);
    Table t;
    walkAttributes(root, {UnknownTag::Skip, Oversize::End, StopCheck::None}, [&](const Attribute &a) {
        if (a.tag != RecordTags::TagLinkTable)
            return Step::unknown();
        t = parse(payloadOf(root, a));
        return Step::stop();
    });
    return t;
}

} // namespace LinkDestinationKeys
