// The payload scan's walk over a story record's sub-records (StoryScan.h):
// each tag handed to the part that reads it, the words that close a chain's
// entries, the formatting runs handed to their readers and the frame
// references; and the holes of a payload, the stretches that could not be
// read.
#include "stories/StoryScan.h"

#include "reader/BlockAccess.h"
#include "reader/InputGuard.h"
#include "rebuild/DocumentRebuild.h"
#include "records/RecordTags.h"
#include "stories/LostStoryStructure.h"
#include "stories/StoryChains.h"

using namespace RecordTags;

namespace StoryReading {

Holes holesFrom(const Holes &spans, qint64 start)
{
    Holes out;
    for (const auto &span : spans) {
        const qint64 from = span.first - start;
        if (span.second < 0) {
            out.append({qMax<qint64>(from, 0), -1});
            continue;
        }
        const qint64 to = from + span.second;
        if (to > 0)
            out.append({qMax<qint64>(from, 0), to - qMax<qint64>(from, 0)});
    }
    return out;
}

qint64 holeEnd(const Holes &holes, qint64 at, qint64 size)
{
    bool moved = true;
    while (moved && at < size) {
        moved = false;
        for (const auto &hole : holes) {
            if (at >= hole.first && (hole.second < 0 || at < hole.first + hole.second)) {
                at = hole.second < 0 ? size : hole.first + hole.second;
                moved = true;
            }
        }
    }
    return at;
}

Link StoryScan::scan(quint32 length, qint64 available)
{
    QIODevice *input = r.device;
    Link none;
    none.read = true;
    none.words = true; // nothing to follow
    if (!input || bProsStop || length < 4)
        return none;
    Payload p;
    p.length = length;
    p.start = input->pos();
    p.holes = m_holes;
    const qint64 inDevice = qMax<qint64>(0, input->size() - p.start);
    p.setBytes(input->read(qMin<qint64>(qMin<qint64>(length, inDevice), qMax<qint64>(0, available))));

    qint64 o = 0;
    while (!m_ended && !bProsStop && o <= qint64(length) - 4) {
        // Past the bytes that were read no tag can be read: a record that
        // claims far more than it holds ends here, not a byte at a time at
        // the length it claims (up to the document's size, for every record
        // of a chain).
        if (o + 4 > p.bytes().size())
            break;
        if (!p.readable(o, o + 4)) {
            // What could not be read holds no tags.
            ++o;
            continue;
        }
        quint32 tag = p.u32(o);
        if (o == 0 && tag != TagStoryText && m_record != 0 && LostStoryStructure::nearTag(tag, TagStoryText)
            && r.RecordClass(m_record) == ClassStory) {
            // A text record's payload begins with its text: a tag a bit
            // from the text's there is the text's, damaged.
            LostStoryStructure::noteReadByItsClass(r, m_record, tag, false);
            tag = TagStoryText;
        }
        switch (tag) {
        case TagStoryText:
            o = storyText(p, o);
            break;
        case TagCharacterRuns:
        case TagParagraphRuns:
            if (r.device != input) { // the payload's input is gone
                m_ended = true;
                break;
            }
            o = runs(p, o, tag);
            break;
        case TagAnchoredObjects:
            o = anchoredObjects(p, o);
            break;
        case TagFixed024E:
            o += 23; // the sub-record is 24 bytes
            break;
        case TagFrameRef:
            o = frameRef(p, o);
            break;
        case TagTextLengths:
            o = textLengths(p, o);
            break;
        default:
            break; // not a tag: the scan moves on by one byte
        }
        ++o;
    }
    Link link = none;
    if (m_lengthsContinuation && m_lengthsMet)
        link = m_lengths;
    else if (m_next != 0)
        link = m_endedBy == Kind::Text ? m_text : m_objects;
    else if (m_textMet)
        link = m_text;
    else if (m_objectsMet)
        link = m_objects;
    link.read = true;
    link.entries = m_textMet || m_objectsMet || m_lengthsMet;
    return link;
}

// The words after a chain's entries, at `pos` (unless the entries' place is
// lost): the characters the record covers, the record before it and the one
// it goes on in, which ends the scan.
void StoryScan::readWords(const Payload &p, qint64 pos, bool placeLost, Link &link)
{
    link.words = !placeLost && p.readable(pos, pos + 12);
    link.cut = link.cut || !link.words;
    if (link.words && link.kind == Kind::Text && link.added > 0 && pos >= 8 && p.readable(pos - 8, pos)
        && p.u32(pos - 8) == 0 && p.u32(pos - 4) == 0 && p.u32(pos) == 0 && p.u32(pos + 4) == 0
        && p.u32(pos + 8) == 0) {
        // A record that gave the story characters covers them: words that
        // say it covers none, after no record and before none, where the
        // parts before them end in zeros too, were written over with zeros
        // with the end of its parts. The chain goes on where its list says,
        // not nowhere, as long as the list holds the record with at least
        // the characters its parts gave (counts read from damaged parts
        // that overshoot it would move every character after them).
        const StoryChains::List list = StoryChains::listHolding(r, m_record, link.list, Kind::Text);
        const int at = list.indexOf(m_record);
        if (at >= 0 && qint64(list.entries.at(at).characters) >= link.added) {
            link.words = false;
            link.cut = true;
        }
    }
    if (link.words) {
        link.characters = p.u32(pos);
        link.next = p.u32(pos + 8);
    }
    if (link.next != 0) {
        m_next = link.next;
        m_endedBy = link.kind;
        m_ended = true;
    }
}

qint64 StoryScan::runs(const Payload &p, qint64 o, quint32 tag)
{
    r.RefreshFormatingVariable();
    r.device->seek(p.start + o + 4); // the run readers start just after the tag
    qint64 reached;
    if (tag == TagCharacterRuns) {
        StartPosition = 0;
        reached = r.ReadCharacterFormating(quint32(o), p.length);
    } else {
        reached = r.ReadParagraphFormatingInfo(quint32(o), p.length);
    }
    // A list that could not be read is not searched for tags inside it.
    if (reached <= o)
        m_ended = true;
    return reached;
}

namespace {

// Whether a record of the document has id `id`: the record table lists it,
// or the block table places it.
bool heldByARecord(DocumentRebuild &r, quint32 id)
{
    return r.RecordListed(id) || !BlockAccess::piecesOfRecord(r.blockInfoTable, id).isEmpty();
}

} // namespace

qint64 StoryScan::frameRef(const Payload &p, qint64 o)
{
    const quint32 id = p.u32(o + 8);
    if (id == 0 && !bChangePatern) {
        bChangePatern = true;
        return qMin<qint64>(o + 12, p.length) - 1;
    }
    // The scan meets this tag byte by byte: a number no record of the
    // document holds is no frame reference (it would be named as a record
    // lost), and the scan moves on.
    if (!bChangePatern && !heldByARecord(r, id))
        return o;
    if (bChangePatern) {
        recId = id;
        InputGuard::readFromDocument(r, [&] {
            bIdPresent = r.ReadNextBlockInfo(qint32(id));
            r.ReadGroupFrameNumber();
        });
        bChangePatern = false;
    } else {
        idStruct refs;
        refs.ids.append(qint32(id));
        r.storyIdLists.append(refs);
    }
    m_ended = true;
    return p.length;
}

} // namespace StoryReading
