#include "reader/ChainRecords.h"

#include "reader/TaggedAttributes.h"
#include "records/RecordTags.h"

namespace ChainRecords {

using namespace RecordTags;

QVector<Entry> listEntries(const ByteReader &in, bool *found)
{
    using namespace TaggedAttributes;
    QVector<Entry> entries;
    bool any = false;
    walkAttributes(in, {UnknownTag::Skip, Oversize::End, StopCheck::None}, [&](const Attribute &a) {
        if (a.tag != TagChainList || a.size < 2)
            return Step::unknown();
        const quint32 n = qMin<quint32>(in.u16(a.payload), (a.size - 2) / 8);
        any = true;
        entries.reserve(int(n));
        for (quint32 k = 0; k < n; ++k)
            entries.append({in.u32(a.payload + 2 + 8 * k + 4), in.u32(a.payload + 2 + 8 * k)});
        return Step::stop();
    });
    if (found)
        *found = any;
    return entries;
}

bool words(const ByteReader &in, quint32 subRecord, Words &out, qint64 *decidedBy)
{
    qint64 reach = 8;
    const auto decided = [&](bool answer) {
        if (decidedBy)
            *decidedBy = qMin(reach, in.size());
        return answer;
    };
    if (!in.has(0, 8) || in.u32(0) != TagStory)
        return decided(false);
    const qint64 end = qMin<qint64>(in.size(), 8 + qint64(in.u32(4)));
    if (end < 8 + 10)
        return decided(false);
    reach = 12;
    if (in.u32(8) != subRecord)
        return decided(false);
    const quint32 count = in.u16(16);
    reach = 18;
    qint64 pos = 18;
    for (quint32 i = 0; i < count; ++i) {
        if (pos + 4 > end)
            return decided(false);
        reach = pos + 4;
        if (subRecord == TagStoryText)
            pos += 8 + qint64(qMax<quint32>(in.u32(pos), 4) - 4);
        else if (subRecord == TagTextLengths)
            pos += 20;
        else
            pos += 4 + qint64(in.u32(pos));
    }
    if (pos + 12 > end)
        return decided(false);
    out.list = in.u32(12);
    out.characters = in.u32(pos);
    out.previous = in.u32(pos + 4);
    out.next = in.u32(pos + 8);
    return decided(true);
}

} // namespace ChainRecords
