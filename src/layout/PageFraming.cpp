// Page framing: size, place beside the previous page of its spread, margins,
// columns and page colour, one script per page collected since the previous
// call.
#include "layout/LayoutScripts.h"
#include "rebuild/DocumentRebuild.h"

void DocumentRebuild::PageFraminginfo()
{
    LayoutScripts::PagePlacement placement; // lives for this call only
    while (PageCunt >= 0 && PageCunt < framingPageCoords.size()) {
        const int i = PageCunt;
        PageCunt = i + 1;
        if (bProsStop)
            return;
        PageBlockCoord = framingPageCoords.at(i);
        const int key = PageBlockCoord.masterPageFlag ? Mp : PageBlockCoord.spreadIndex;
        CreateJSXFile(LayoutScripts::pageFramingScript(PageBlockCoord, key, placement));
    }
}
