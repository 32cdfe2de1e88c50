#pragma once
// What the tagged-record walk met: per tag the records seen, per handler the
// records it read, and the damage it refused. Process-wide and cumulative;
// the document report and the corpus tests reset it and read it back.
#include <QMap>
#include <QString>
#include <QtGlobal>

struct DispatcherStats {
    QMap<quint32, quint64> tags;      // tag -> records met (handled or not)
    QMap<quint32, quint64> unknownTags; // tags no handler knows -> records met
    QMap<QString, quint64> handlers;  // handler name -> records it read
    quint64 uncountedTags = 0;        // records of tags met after the maps were full
    quint64 walks = 0;                // blocks walked
    quint64 oversizedRecords = 0;     // records claiming more than what is left of their block
    quint64 oversizedJoinedRecords = 0; // the same in content joined from pieces into a temp file
    quint64 refusedNestedWalks = 0;   // walks refused because nesting went too deep
    quint64 appearanceEntryMismatches = 0; // appearance entries whose length differs from what was read
};

namespace Dispatcher {
DispatcherStats &stats();
void resetStats();
// The statistics and the walk's nesting depth back to their start: part of
// the run's one reset.
void resetState();
}
