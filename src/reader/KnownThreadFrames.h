#pragma once
// The frame ids of the text threads a reader knows, which the reading of a
// thread record asks of: learnt as threads are added (reader/TextFrameRecords.cpp).

namespace KnownThreadFrames {

// What was learnt, forgotten: part of the run's one reset.
void resetState();

} // namespace KnownThreadFrames
