// Hyperlinks and cross-references whose source is a range of a story's text:
// the story's table of text sources, read after the story was written, and
// one script per selected source on that story's frame.
#include "links/HyperlinkChain.h"
#include "links/HyperlinkNotes.h"
#include "links/HyperlinkScripts.h"
#include "links/LinkDestinationKeys.h"
#include "rebuild/DocumentRebuild.h"
#include "reader/InputGuard.h"
#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"
#include "records/RecordTags.h"
#include "script/NoteWording.h"

#include <QSet>

namespace {

// The record the table part `payload` names as the next part of the story's
// table of text sources (its first word; 0: none).
quint32 nextTablePart(const QByteArray &payload)
{
    ByteReader b(payload);
    return b.u32(0);
}

// The table part of a record of the table's chain: the payload of its
// hyperlinks attribute; nothing when the record is no such part.
QByteArray tablePart(DocumentRebuild &r, quint32 id)
{
    using namespace TaggedAttributes;
    if (r.RecordClass(id) != RecordTags::ClassTextSourceTable)
        return QByteArray();
    const RecordBytes c = RecordBytes::read(r, id);
    QByteArray out;
    walkAttributes(c, {UnknownTag::Skip, Oversize::End, StopCheck::None}, [&](const Attribute &a) {
        if (a.tag != RecordTags::TagHyperlinks)
            return Step::unknown();
        out = c.bytes().mid(int(a.payload), int(a.size));
        return Step::stop();
    });
    return out;
}

// The words a range covers, as a note quotes them.
QString quoted(const QString &text)
{
    const QString words = text.simplified();
    return words.size() > 60 ? QStringLiteral("\"%1\u2026\"").arg(words.left(59)) : QStringLiteral("\"%1\"").arg(words);
}

// One text hyperlink as its story stores it, however often the story is
// read: its name and the stored range it covers.
QString storedLinkKey(const hyperlink &h)
{
    return QStringLiteral("%1 | %2 | %3 | %4")
        .arg(h.name).arg(h.textSourceStart).arg(h.textSourceLength).arg(h.destinationName);
}

} // namespace

quint32 DocumentRebuild::ReadHyperLinkCrossRefInfo(quint32 size)
{
    if (bProsStop || !device)
        return 0;
    const qint64 room = device->size() - device->pos();
    const QByteArray payload = device->read(qMax<qint64>(0, qMin<qint64>(size, room)));
    // Each table's chain starts afresh: an id another reader left names no
    // hyperlink of this story.
    NextId = 0;
    // The table goes on in the records its parts name, each read once: a
    // chain that comes back to a part, or names a record that is no part of
    // a table, ends there; the ids it can name are the document's records.
    QList<HyperlinkChain::TextSource> sources = HyperlinkChain::textSources(payload);
    QSet<quint32> parts;
    for (quint32 next = nextTablePart(payload); next != 0 && !parts.contains(next) && !bProsStop;) {
        parts.insert(next);
        const QByteArray part = tablePart(*this, next);
        if (part.isEmpty()) {
            repairNotes.add(RepairNote::lost("hyperlink").withRecord(next).withFrame(TextFrameName).withText(
                QStringLiteral("A story's table of text hyperlinks goes on in record %1, which could not be "
                               "read: the hyperlinks listed there were not made.")
                    .arg(next)));
            break;
        }
        sources += HyperlinkChain::textSources(part);
        next = nextTablePart(part);
    }
    QList<hyperlink> entries;
    for (const HyperlinkChain::TextSource &t : sources) {
        if (bProsStop)
            break;
        hyperlink h;
        h.textSourceValue1 = t.chainFrom;
        h.textSourceValue2 = t.chainTo;
        h.textSourceStart = qint32(t.start);
        h.textSourceLength = qint32(t.length);
        h.spreadIndex = quint16(Sp);
        HyperlinkChain::read(*this, t.sourceId, h, HyperlinkChain::Reader::Text);
        entries.append(h);
    }
    // The frame's own hyperlinks (frameHyperlinks) and the view settings of
    // later hyperlinks (hyperlinkRecordIds) are left to their readers.
    QList<hyperlink> unplaced;
    textHyperlinks.append(HyperlinkChain::resolveTextSources(sources, entries, &unplaced));
    if (TextFrameName.isEmpty()) {
        // Named with the story's other hyperlinks: none of them is made.
        textHyperlinks.append(unplaced);
    } else {
        for (const hyperlink &h : qAsConst(unplaced))
            repairNotes.add(RepairNote::lost("hyperlink").withFrame(TextFrameName).withText(
                QStringLiteral("%1 in frame %2 was not made: where its text lies in the story cannot be "
                                          "told from the story's table of hyperlink sources.")
                               .arg(HyperlinkNotes::describedFirst(h), TextFrameName)));
    }
    if (!textHyperlinks.isEmpty())
        CreateHyperlink();
    return 0;
}


void DocumentRebuild::SendCrossReference(const hyperlink &h, const QString &script, const QString &covered,
                                         const QString &where)
{
    if (!h.sourceRecordSeen || !h.textDestination) {
        SendHyperlink(h, script);
        return;
    }
    // A cross-reference to text: to the anchor its records name, which a
    // story written before the end made (or not); without a name it is made
    // without a destination.
    const QString link = QStringLiteral("%1 on the text %2 %3").arg(HyperlinkNotes::describedFirst(h), covered, where);
    if (h.destinationName.isEmpty()) {
        repairNotes.add(RepairNote::lost("cross-reference").withText(
            link + QStringLiteral(" was made without its destination: its records name none that could be read.")));
        SendHyperlink(h, script);
    } else if (!h.destinationDocumentPath.isEmpty()) {
        // An anchor of another document: its lookup is InDesign's to judge,
        // and a refusal is named with the refused steps.
        SendHyperlink(h, script);
    } else {
        SendHyperlink(h, script, h.destinationName,
                      RepairNote::lost("cross-reference").withText(
                          link + QStringLiteral(" was made without its destination: no anchor of that name was "
                                                "rebuilt (its story, its place in the story or its own record "
                                                "could not be read, or InDesign refused it).")));
    }
}

void DocumentRebuild::NoteLinksOfUnframedStories()
{
    // One note a story, as each was read.
    for (const QList<hyperlink> &story : qAsConst(linksOfUnframedStories)) {
        QStringList links;
        for (const hyperlink &h : story) {
            if (!linksReadIntoAFrame.contains(storedLinkKey(h)))
                links << HyperlinkNotes::described(h);
        }
        if (!links.isEmpty())
            repairNotes.add(RepairNote::lost("hyperlink").withAmount(links.size()).withText(
                QStringLiteral("A story that no rebuilt frame holds had %1, which %2 not made: %3.")
                    .arg(counted(links.size(), "text hyperlink", "text hyperlinks"),
                         QLatin1String(links.size() == 1 ? "was" : "were"), firstOf(links))));
    }
    linksOfUnframedStories.clear();
}

void DocumentRebuild::NoteHyperlinksNotReached()
{
    // The document's hyperlink sources: as its table of links lists them,
    // or, that table lost, the records of their class.
    const LinkDestinationKeys::Table &keys = LinkDestinations();
    QList<quint32> sources;
    QList<quint32> tables;
    for (const RecordIdInfo &entry : qAsConst(recordIdTable)) {
        if (!keys.read && entry.classId == RecordTags::ClassHyperlinkSource)
            sources << entry.recordId;
        if (entry.classId == RecordTags::ClassTextSourceTable)
            tables << entry.recordId;
    }
    if (keys.read)
        sources = keys.sources;
    QList<quint32> missed;
    for (const quint32 s : qAsConst(sources))
        if (s != 0 && !hyperlinkSourcesRead.contains(s) && !missed.contains(s))
            missed << s;
    if (missed.isEmpty() || bProsStop)
        return;
    // Where each is listed: the tables of text sources that can be read
    // name their sources; those that cannot are named as the likely cause.
    QHash<quint32, quint32> listedIn;
    QStringList tablesLost;
    InputGuard::readFromDocument(*this, [&] {
        for (const quint32 t : qAsConst(tables)) {
            if (bProsStop)
                return;
            const QByteArray part = tablePart(*this, t);
            if (part.isEmpty()) {
                tablesLost << QString::number(t);
                continue;
            }
            for (const HyperlinkChain::TextSource &x : HyperlinkChain::textSources(part))
                if (!listedIn.contains(x.sourceId))
                    listedIn.insert(x.sourceId, t);
        }
    });
    // The chain is read as the readers read it, without moving where they
    // stand in it.
    const quint32 next = NextId;
    const qint32 fixed = FixedCunt;
    for (const quint32 s : qAsConst(missed)) {
        if (bProsStop)
            break;
        hyperlink h;
        bool sourceRead = false;
        InputGuard::readFromDocument(*this, [&] {
            sourceRead = !RecordBytes::read(*this, s).bytes().isEmpty();
            if (!sourceRead)
                return;
            NextId = 0;
            HyperlinkChain::read(*this, s, h, HyperlinkChain::Reader::Text);
            if (h.name.isEmpty()) {
                // A page item's source names its object in a tag of its own.
                hyperlink f;
                NextId = 0;
                HyperlinkChain::read(*this, s, f, HyperlinkChain::Reader::Frame);
                if (!f.name.isEmpty())
                    h = f;
            }
        });
        const QString tablesNamed =
            QStringLiteral("the %1 (record%2 %3), which %4 where the text of a story's hyperlinks lies")
                .arg(tablesLost.size() == 1 ? QStringLiteral("story's table of hyperlink sources")
                                            : QStringLiteral("stories' tables of hyperlink sources"),
                     QLatin1String(tablesLost.size() == 1 ? "" : "s"), firstOf(tablesLost, 5, QStringLiteral(", ")),
                     QLatin1String(tablesLost.size() == 1 ? "says" : "say"));
        QString link = HyperlinkNotes::describedFirst(h);
        QString why;
        if (!sourceRead) {
            // Neither its name nor where it goes can be told.
            link = QStringLiteral("A hyperlink or cross-reference of the document (its source, record %1)").arg(s);
            why = tablesLost.isEmpty() ? QStringLiteral("the record of its source could not be read")
                                       : QStringLiteral("the record of its source could not be read, nor ") + tablesNamed;
        } else if (listedIn.contains(s)) {
            why = QStringLiteral("the story's table of hyperlink sources that lists it (record %1) is named by no "
                                 "record of a story that could be read, so the text it covers is not known")
                      .arg(listedIn.value(s));
        } else if (!tablesLost.isEmpty()) {
            why = QStringLiteral("no table of hyperlink sources or page item that could be read names its source "
                                 "(record %1); ")
                      .arg(s) + tablesNamed + QStringLiteral(", could not be read");
        } else {
            why = QStringLiteral("no table of hyperlink sources or page item that could be read names its source "
                                 "(record %1), so where it stood is not known")
                      .arg(s);
        }
        repairNotes.add(RepairNote::lost(h.sourceRecordSeen ? "cross-reference" : "hyperlink").withRecord(s).withText(
            QStringLiteral("%1 was not made: %2.").arg(link, why)));
    }
    NextId = next;
    FixedCunt = fixed;
}

void DocumentRebuild::CreateHyperlink()
{
    if (bProsStop)
        return;
    // A story no frame was made for is not written (the stories no rebuilt
    // frame holds name it): its links have no text to go on. They are named
    // once the layout is done, unless the story is read again into a frame
    // that stands and makes them there.
    if (TextFrameName.isEmpty()) {
        if (!textHyperlinks.isEmpty())
            linksOfUnframedStories.append(textHyperlinks);
        textHyperlinks.clear();
        return;
    }
    const StoryScripts::Frame frame = StoryScripts::currentFrame();
    const QString where = QStringLiteral("in frame ") + frame.name;
    // The text written last is another frame's when this frame's story
    // brought none back: its places are no places of this story.
    const bool textWritten = writtenStory.frame() == FrameBeingWritten();
    for (hyperlink h : qAsConst(textHyperlinks)) {
        if (bProsStop)
            break;
        linksReadIntoAFrame.insert(storedLinkKey(h));
        if (!textWritten) {
            // The story read again for the same frame names the same links: told once.
            repairNotes.addOnce(RepairNote::lost("hyperlink").withFrame(frame.name).withText(
                QStringLiteral("%1 %2 was not made: the text of its story was not rebuilt in that frame.")
                    .arg(HyperlinkNotes::describedFirst(h), where)));
            continue;
        }
        const qint64 storedStart = h.textSourceStart;
        const qint64 storedLength = h.textSourceLength;
        // The range counts the story's stored characters: the main text,
        // then the texts of its notes and table cells. The rebuilt text
        // keeps one character of a table and none of its continuation; a
        // range in a cell's text is made in that cell.
        QString text;
        QString covered;
        const StoryText::WrittenCell *cell = nullptr;
        for (const StoryText::WrittenCell &c : qAsConst(writtenCells)) {
            if (h.textSourceStart >= c.start && h.textSourceStart < c.start + c.length) {
                cell = &c;
                break;
            }
        }
        if (cell) {
            const StoryText::Written written(cell->stored);
            const qint64 from = h.textSourceStart - cell->start;
            const qint64 to = qMin<qint64>(from + qMax(0, h.textSourceLength), cell->length);
            // The paragraph end that closes a stored cell text is not written.
            const QString kept = StoryText::cellText(cell->stored);
            const qint64 first = qMin<qint64>(written.at(from), kept.size());
            h.textSourceStart = qint32(first);
            h.textSourceLength = qint32(qMin<qint64>(written.at(to), kept.size()) - first);
            text = cell->address;
            covered = kept.mid(int(first), qMax(0, h.textSourceLength));
        } else if (h.textSourceStart >= 0 && h.textSourceStart < writtenStory.storedLength() && h.textSourceLength > 0) {
            // A range past the main text lies in texts of notes or cells
            // that were not written (their lengths lost, say): nothing of
            // the rebuilt text is under it, and a range there would name
            // characters the story does not have.
            const qint64 first = writtenStory.at(h.textSourceStart);
            const qint64 end = writtenStory.at(qMin(qint64(h.textSourceStart) + h.textSourceLength, writtenStory.storedLength()));
            h.textSourceStart = qint32(first);
            h.textSourceLength = qint32(end - first);
            covered = writtenStory.text().mid(int(first), int(end - first));
        } else if (writtenStory.storedLength() > 0) {
            h.textSourceLength = 0;
        }
        if (h.textSourceStart < 0 || h.textSourceLength <= 0) {
            // Nothing of the rebuilt text to make it on. A start or a length
            // past what any story holds (negative here) is no empty range:
            // the table names no place in the story for it.
            QString why;
            if (storedStart < 0 || storedLength < 0)
                why = QStringLiteral("where its text lies in the story cannot be told from the story's table of "
                                     "hyperlink sources");
            else if (storedLength == 0)
                why = QStringLiteral("the range of text it covers is empty");
            else
                why = QStringLiteral("the characters it covers (%1 to %2 of the story as stored) are not in the "
                                     "rebuilt text")
                          .arg(storedStart)
                          .arg(storedStart + storedLength - 1);
            repairNotes.add(RepairNote::lost("hyperlink").withText(
                QStringLiteral("%1 %2 was not made: %3.").arg(HyperlinkNotes::describedFirst(h), where, why)));
            continue;
        }
        const QString on = QStringLiteral("on the text %1 %2").arg(quoted(covered), where);
        if (HyperlinkScripts::goesToPage(h)) {
            KeepPageHyperlink(h, where, [frame, text](const hyperlink &l) {
                return HyperlinkScripts::textHyperlink(l, frame, text);
            });
            continue;
        }
        NameUrlDestination(h);
        const QString script = HyperlinkScripts::textHyperlink(h, frame, text);
        if (script.isEmpty()) {
            // The records that would say where it goes were not read.
            repairNotes.add(RepairNote::lost("hyperlink").withText(
                QStringLiteral("%1 %2 was not made: %3.")
                               .arg(HyperlinkNotes::describedFirst(h), on, HyperlinkNotes::whyNowhere(h, LinkDestinations()))));
            continue;
        }
        SendCrossReference(h, script, quoted(covered), where);
    }
    textHyperlinks.clear();
}
