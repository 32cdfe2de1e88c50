#pragma once
// The one walk over tagged attributes held in memory: a record's content (or
// a span of it) read as attributes {u32 tag, u32 size, size bytes of
// payload}, in the ByteReader's byte order.
//
// Damaged content gives sizes that reach past it, tags that are no tags, and
// attributes that start at odd offsets. Readers met these differently, and
// each kept what it met as it does: so each one declares at its call what its
// walk does with an attribute it does not read, with a size past the span,
// and with a stop request, instead of writing its own loop:
//
//   walkAttributes(c, {UnknownTag::Skip, Oversize::End, StopCheck::EachAttribute},
//                  [&](const Attribute &a) {
//       if (a.tag != TagObjectName)
//           return Step::unknown();
//       ... c.u32(a.payload) ...
//       return Step::stop();
//   });
//
// The walk only reads the tag and size of an attribute whose 8 header bytes
// lie in the span, never moves backwards, and ends at the span's end.
#include "reader/ByteReader.h"
#include "records/RecordTags.h"
#include "records/RunState.h"

#include <QtGlobal>

namespace TaggedAttributes {

// How the walk moves on past an attribute its handler did not read.
enum class UnknownTag {
    ByteScan,        // the next tag is tried at the following byte
    Skip,            // past the attribute, by its size
    SkipIfPlausible, // past the attribute when its size is below the span's end offset, else one byte
    SkipNearEnd,     // past the attribute; the walk ends when fewer than 4 bytes would follow it
};

// An attribute whose size reaches past the span.
enum class Oversize {
    End,   // ends the walk before it is handed out
    Clamp, // is handed out with its end held to the span (the walk then ends past it)
};

// Whether a stop request ends the walk.
enum class StopCheck {
    EachAttribute, // before each attribute
    None,          // the walk runs to its end; its caller looks for the request
};

struct Policy {
    UnknownTag unknown;
    Oversize oversize;
    StopCheck stop;
};

struct Attribute {
    quint32 tag;
    quint32 size;    // as stored
    qint64 at;       // the tag's offset
    qint64 payload;  // the payload's offset (at + 8)
    qint64 end;      // where the payload ends: payload + size, held to the span under Oversize::Clamp
};

// What a handler answers for an attribute.
class Step {
public:
    // Read: the walk goes on past the attribute, by its stored size.
    static Step past() { return Step(Kind::Past, 0); }
    // Not read: the walk's UnknownTag policy moves it on.
    static Step unknown() { return Step(Kind::Unknown, 0); }
    // The walk ends here.
    static Step stop() { return Step(Kind::Stop, 0); }
    // The walk goes on at `next` (a scanning handler that measured what it
    // read); a next at or before the attribute's offset moves on one byte.
    static Step to(qint64 next) { return Step(Kind::To, next); }

    enum class Kind { Past, Unknown, Stop, To };
    Kind kind() const { return m_kind; }
    qint64 next() const { return m_next; }

private:
    Step(Kind kind, qint64 next) : m_kind(kind), m_next(next) {}
    Kind m_kind;
    qint64 m_next;
};

// Walks the attributes of c from offset `from` to `to` (the content's end
// when negative or beyond it), calling visit(const Attribute &) -> Step.
template <typename Visit>
void walkAttributes(const ByteReader &c, Policy policy, Visit visit, qint64 from = 0, qint64 to = -1)
{
    const qint64 span = to < 0 ? c.size() : qMin(to, c.size());
    qint64 at = qMax<qint64>(from, 0);
    while (at + 8 <= span) {
        if (policy.stop == StopCheck::EachAttribute && bProsStop)
            return;
        Attribute a;
        a.tag = c.u32(at);
        a.size = c.u32(at + 4);
        a.at = at;
        a.payload = at + 8;
        const qint64 past = a.payload + qint64(a.size);
        if (past > span && policy.oversize == Oversize::End)
            return;
        a.end = qMin(span, past);
        const Step step = visit(static_cast<const Attribute &>(a));
        switch (step.kind()) {
        case Step::Kind::Past:
            at = past;
            break;
        case Step::Kind::Stop:
            return;
        case Step::Kind::To:
            at = qMax(step.next(), at + 1);
            break;
        case Step::Kind::Unknown:
            switch (policy.unknown) {
            case UnknownTag::ByteScan:
                at += 1;
                break;
            case UnknownTag::Skip:
                at = past;
                break;
            case UnknownTag::SkipIfPlausible:
                at = qint64(a.size) < span ? past : at + 1;
                break;
            case UnknownTag::SkipNearEnd:
                if (span - past < 4)
                    return;
                at = past;
                break;
            }
            break;
        }
    }
}

// The payload of an attribute as a reader of its own, in c's byte order:
// its reads stay inside it.
inline ByteReader payloadOf(const ByteReader &c, const Attribute &a)
{
    return ByteReader(c.bytes().mid(int(a.payload), int(a.end - a.payload)), c.order());
}

// The record a page item's or page's record names as what holds it (its
// group, list of page items or spread's list of pages): the second word of
// its child-ids attribute; 0 where it names none.
inline quint32 parentNamedBy(const ByteReader &c)
{
    quint32 parent = 0;
    walkAttributes(c, {UnknownTag::Skip, Oversize::End, StopCheck::EachAttribute}, [&](const Attribute &a) {
        if (a.tag != RecordTags::TagChildIds || a.size < 12)
            return Step::unknown();
        parent = c.u32(a.payload + 4);
        return Step::stop();
    });
    return parent;
}

} // namespace TaggedAttributes
