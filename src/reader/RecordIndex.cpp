// Record index classes: the record ids the layout rebuild and the hyperlink
// readers start from, sorted out of the record-id table by class.
#include "records/RecordTags.h"
#include "reader/DocumentReader.h"

using namespace RecordTags;

void DocumentReader::GetMasterPageId()
{
    Mpage = master();
    // The id is this document's or none: the one an earlier document's run
    // left would name an unrelated record here.
    ScreenModeId = 0;
    // The hyperlink readers take the ids of hyperlinkRecordIds in order from
    // the first, for each document anew.
    FixedCunt = 0;
    if (bProsStop)
        return;
    for (const RecordIdInfo &entry : qAsConst(recordIdTable)) {
        switch (entry.classId) {
        case ClassMasterSpread:
            Mpage.recordId = entry.recordId;
            masterSpreads.append(Mpage);
            break;
        case ClassSpread:
            spreadIds.append(int(entry.recordId));
            break;
        case ClassDocumentPreferences:
            ScreenModeId = entry.recordId; // a later one replaces an earlier one
            break;
        case ClassPageDestination:
            hyperlinkRecordIds.append(int(entry.recordId));
            break;
        default:
            break;
        }
        if (bProsStop)
            return;
    }
}
