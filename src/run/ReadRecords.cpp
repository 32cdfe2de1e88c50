#include "run/ReadRecords.h"

ReadRecords::ReadRecords(QObject *parent)
    : QObject(parent)
{
    // Whoever runs the reader connects its messages to a window (the repair
    // thread passes them on); the reader knows no window of its own.
    // The reader's process-wide state is set back by the run's one reset
    // (run/RunReset.h), which whoever starts a run calls before making the
    // reader.
}

ReadRecords::~ReadRecords()
{
    // The member lists release themselves; the device is ours.
    if (device) {
        if (device->isOpen())
            device->close();
        delete device;
        device = nullptr;
    }
}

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
