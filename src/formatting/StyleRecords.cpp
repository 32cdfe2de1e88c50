// Style records: a paragraph or character style named by a run is read from
// its record (name, based-on parent, attribute list) and created in the
// target document, its whole chain of parents first.
//
// A style record is a sequence of tagged records; two matter:
//   0x230 the name: u32 not used, u32 based-on style id (0: none), 19 bytes
//         (21 in version 9.0 documents) not used, u16 character count, then
//         the characters as text runs (formatting/StyleNames.h);
//   0x23F the attributes: u16 entry count, then the attribute list.
#include "formatting/AttributeLists.h"
#include "reader/RecordContent.h"
#include "reader/ByteReader.h"
#include "formatting/StyleNames.h"
#include "formatting/StyleScripts.h"
#include "reader/BlockAccess.h"
#include "reader/IdChainsBlockContent.h"
#include "reader/InputGuard.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"

#include <QSet>

using namespace BlockAccess;

using namespace RecordTags;

namespace {

// Parents followed above a style: a chain deeper than any document builds,
// small enough that the nested reads stay shallow.
constexpr int kMaxParents = 32;

// What a style record holds.
struct StyleRecord {
    bool found = false;     // a name or an attribute list was read
    bool noStyle = false;   // "[No character style]": nothing is created
    bool unread = false;    // the record could not be reached (missing, or its page is gone)
    QString name;
    quint32 basedOnId = 0;  // the last non-zero based-on id of the record
    Paragraphformating formatting;
};

StyleRecord readStyleRecord(DocumentRebuild &r, qint32 styleId)
{
    StyleRecord s;
    r.RefreshFormatingVariable();
    s.unread = !RecordContent::read(r, styleId, [&](qint64 length) {
        QIODevice *d = r.device;
        const qint64 start = IdChains::pos(d);
        const qint64 end = start + length;
        for (qint64 offset = 0; length > 8 && offset < length - 8 && !bProsStop;) {
            const IdChains::RecordHeader h = IdChains::recordHeaderAt(d, start + offset);
            const qint64 payload = start + offset + 8;
            const qint64 payloadEnd = qMin(end, payload + qint64(h.size));
            if (h.tag == TagStyleName) {
                ++BasedStyleCunt;
                DeviceReader(d).readU32();
                if (const quint32 basedOn = DeviceReader(d).readU32())
                    s.basedOnId = basedOn;
                IdChains::skip(d, bFileVersionIsCS7_0 ? 21 : 19);
                const quint16 count = DeviceReader(d).readU16();
                s.name = StyleNames::readName(d, count, payloadEnd);
                if (s.name == StyleScripts::NoCharacterStyle) {
                    s.noStyle = true;
                    return;
                }
                s.found = true;
            } else if (h.tag == TagStyleAttributes && payloadEnd - payload >= 2) {
                const quint16 entries = DeviceReader(d).readU16();
                if (entries != 0) {
                    const quint16 savedLength = blockinfo.length;
                    const qint64 room = payloadEnd - IdChains::pos(d);
                    r.ReadFormatingBlock(qint32(h.size) - 2, AttributeLists::entriesWithin(entries, room));
                    blockinfo.length = savedLength;
                }
                s.found = true;
            }
            offset += qint64(h.size) + 8;
        }
    });
    s.formatting = ParaFormating;
    r.RefreshFormatingVariable();
    return s;
}

// A style created, with the names a run applies and a child is based on.
struct Created {
    QString applied; // the name a run applies ("" for none)
    QString created; // the name the style has in the target document ("" when none was made)
    QString parent;  // the created name of its parent
};

Created createChain(DocumentRebuild &r, qint32 styleId, QSet<qint32> &visited, int depth)
{
    Created c;
    if (bProsStop)
        return c;
    const StyleRecord s = readStyleRecord(r, styleId);
    if (s.unread && !bProsStop) {
        // The text (or a style based on it) names a style whose record is
        // gone: what it applies stays with InDesign's default.
        // Each text that applies it comes upon it: it is told once.
        r.repairNotes.addOnce(RepairNote::lost("style").withRecord(quint32(styleId)).withText(
            QStringLiteral("A %1 style (record %2) that the document applies could not be read: its "
                                        "record is missing or damaged, and the text that applies it keeps the "
                                        "default style.")
                             .arg(QLatin1String(charStyle ? "character" : "paragraph"))
                             .arg(styleId)));
        return c;
    }
    // The root paragraph style is not made, but a style based on it names it
    // as its parent: a new style would otherwise take [Basic Paragraph].
    if (s.found && !charStyle && s.name == StyleScripts::NoParagraphStyle)
        c.created = StyleScripts::RootParagraphStyle;
    if (!s.found || s.noStyle || s.name == StyleScripts::NoParagraphStyle)
        return c;

    // Parents first, each once: a chain that leads back to a style already
    // on it ends there.
    const qint32 parentId = qint32(s.basedOnId);
    if (parentId != 0 && depth < kMaxParents && !visited.contains(parentId)) {
        visited.insert(parentId);
        bStyleBased = true;
        c.parent = createChain(r, parentId, visited, depth + 1).created;
    }
    // A stop request is honoured before each style is written.
    if (bProsStop)
        return Created();

    // Two styles of one kind under one name would become one style: the
    // name rule keeps them apart (and the table of contents and footnote
    // options name the style as it is made here).
    const QString name = r.rebuiltNames.settle(charStyle ? RebuiltNames::CharacterStyle : RebuiltNames::ParagraphStyle,
                                               quint32(styleId), s.name, StyleScripts::DefaultStyleName,
                                               &r.repairNotes);
    ParaFormating = s.formatting;
    (charStyle ? ParaFormating.basedOnCharacterStyle : ParaFormating.basedOnParagraphStyle) = c.parent;
    qresult_new = name;
    r.CreateStyle();
    r.RefreshFormatingVariable();

    c.created = StyleScripts::createdName(name, charStyle);
    c.applied = withoutControlCharacters(s.name).isEmpty() ? QString() : c.created;
    return c;
}

} // namespace

QString DocumentRebuild::ReadAndCreateBasedOnStyle(qint32 styleId)
{
    if (bProsStop)
        return QString();
    const quint64 key = (quint64(charStyle ? 1 : 0) << 32) | quint32(styleId);
    CreatedStyle style;
    const auto known = createdStyles.constFind(key);
    if (known != createdStyles.constEnd()) {
        style = *known;
    } else {
        QSet<qint32> visited{styleId};
        const Created c = createChain(*this, styleId, visited, 0);
        style = CreatedStyle{c.applied, c.parent};
        if (!bProsStop)
            createdStyles.insert(key, style);
    }
    // The run that names the style keeps its parent's name.
    RefreshFormatingVariable();
    (charStyle ? ParaFormating.basedOnCharacterStyle : ParaFormating.basedOnParagraphStyle) = style.parent;
    return style.applied;
}

void DocumentRebuild::CreateStyle()
{
    qresult_new = StyleScripts::createdName(qresult_new, charStyle);
    CreateJSXFile(StyleScripts::styleScript(ParaFormating, qresult_new, charStyle,
                                            [this](const Paragraphformating::color &c) {
                                                ParaFormating.currentColor = c;
                                                return ReadColorInfo();
                                            }));
}
