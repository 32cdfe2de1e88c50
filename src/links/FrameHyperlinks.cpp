// Hyperlinks whose source is a page item: read when the page item's record
// names one, written once the frame exists and carries its name.
#include "links/HyperlinkChain.h"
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
    for (hyperlink h : qAsConst(frameHyperlinks)) {
        if (bProsStop)
            break;
        if (PlaceDestinationPage(h, QStringLiteral("of frame ") + frame.name))
            SendHyperlink(h, HyperlinkScripts::frameHyperlink(h, frame));
    }
    frameHyperlinks.clear();
}
