// The repair notes' own bookkeeping: which notes only inform, and whether any
// names a loss. The readers write notes as they go, so this lives with them.
#include "run/ReadRecords.h"

void ReadRecords::Inform(const QString &note)
{
    repairNotes << note;
    informingNotes.insert(note);
}

bool ReadRecords::NotesReportLoss() const
{
    for (const QString &note : repairNotes)
        if (!informingNotes.contains(note))
            return true;
    return false;
}
