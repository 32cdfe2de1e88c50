// Hyperlinks and cross-references whose source is a range of a story's text:
// the story's table of text sources, read after the story was written, and
// one script per selected source on that story's frame.
#include "links/HyperlinkChain.h"
#include "links/HyperlinkScripts.h"
#include "run/ReadRecords.h"

quint32 ReadRecords::ReadHyperLinkCrossRefInfo(quint32 size)
{
    if (bProsStop || !device)
        return 0;
    const qint64 room = device->size() - device->pos();
    const QByteArray payload = device->read(qMax<qint64>(0, qMin<qint64>(size, room)));
    // Each table's chain starts afresh: an id another reader left names no
    // hyperlink of this story.
    NextId = 0;
    const QList<HyperlinkChain::TextSource> sources = HyperlinkChain::textSources(payload);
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
    textHyperlinks.append(HyperlinkChain::resolveTextSources(sources, entries));
    if (!textHyperlinks.isEmpty())
        CreateHyperlink();
    return 0;
}

void ReadRecords::CreateHyperlink()
{
    if (bProsStop)
        return;
    // A story no frame was made for is not written (the stories no rebuilt
    // frame holds name it): its links have no text to go on.
    if (TextFrameName.isEmpty()) {
        textHyperlinks.clear();
        return;
    }
    const StoryScripts::Frame frame = StoryScripts::currentFrame();
    for (hyperlink h : qAsConst(textHyperlinks)) {
        if (bProsStop)
            break;
        // The range counts the story's stored characters: the main text,
        // then the texts of its notes and table cells. The rebuilt text
        // keeps one character of a table and none of its continuation; a
        // range in a cell's text is made in that cell.
        QString text;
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
            const qint64 kept = StoryText::cellText(cell->stored).size();
            const qint64 first = qMin(written.at(from), kept);
            h.textSourceStart = qint32(first);
            h.textSourceLength = qint32(qMin(written.at(to), kept) - first);
            text = cell->address;
        } else if (writtenStory.storedLength() > 0 && h.textSourceStart >= 0 && h.textSourceLength > 0) {
            const qint64 first = writtenStory.at(h.textSourceStart);
            const qint64 end = writtenStory.at(qint64(h.textSourceStart) + h.textSourceLength);
            h.textSourceStart = qint32(first);
            h.textSourceLength = qint32(end - first);
        }
        const QString script = HyperlinkScripts::textHyperlink(h, frame, text);
        if (!script.isEmpty())
            CreateJSXFile(script);
    }
    textHyperlinks.clear();
}
