// The repair notes' own bookkeeping: which notes only inform, and whether any
// names a loss. The readers write notes as they go, so this lives with them.
#include "reader/DocumentReader.h"

void DocumentReader::Inform(const QString &note)
{
    repairNotes << note;
    informingNotes.insert(note);
}

bool DocumentReader::NotesReportLoss() const
{
    for (const QString &note : repairNotes)
        if (!informingNotes.contains(note))
            return true;
    return false;
}
