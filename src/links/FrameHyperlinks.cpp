// Hyperlinks whose source is a page item: read when the page item's record
// names one, written once the frame exists and carries its name.
#include "links/HyperlinkChain.h"
#include "links/HyperlinkNotes.h"
#include "links/HyperlinkScripts.h"
#include "rebuild/DocumentRebuild.h"

void DocumentRebuild::ReadFrameHyperLink(int hyperlinkId)
{
    if (bProsStop)
        return;
    // The chain starts from this page item's source record alone: an id
    // another reader left is no hyperlink of this frame.
    NextId = 0;
    hyperlink h;
    HyperlinkChain::read(*this, quint32(hyperlinkId), h, HyperlinkChain::Reader::Frame);
    frameHyperlinks.append(h);
}

void DocumentRebuild::CreateFrameHyperlink()
{
    if (bProsStop)
        return;
    const StoryScripts::Frame frame = StoryScripts::currentFrame();
    const QString where = QStringLiteral("of frame ") + frame.name;
    for (hyperlink h : qAsConst(frameHyperlinks)) {
        if (bProsStop)
            break;
        if (HyperlinkScripts::goesToPage(h)) {
            KeepPageHyperlink(h, where, [frame](const hyperlink &l) { return HyperlinkScripts::frameHyperlink(l, frame); });
            continue;
        }
        NameUrlDestination(h);
        const QString script = HyperlinkScripts::frameHyperlink(h, frame);
        if (script.isEmpty() && !h.sourceRecordSeen) {
            // The frame names a hyperlink whose records do not say where it
            // goes: as for a text hyperlink, it is named, not invented.
            repairNotes.add(RepairNote::lost("hyperlink").withFrame(frame.name).withText(
                QStringLiteral("%1 %2 was not made: %3.")
                    .arg(HyperlinkNotes::describedFirst(h), where, HyperlinkNotes::whyNowhere(h, LinkDestinations()))));
            continue;
        }
        SendHyperlink(h, script);
    }
    frameHyperlinks.clear();
}
