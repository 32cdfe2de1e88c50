#pragma once
// Whether a story is being read right now. The block walk meets story
// records inside the records a story reader follows (an anchored frame, an
// object a frame reference names); such a story is another story, read on
// its own (ReadRecords::ReadNestedTextBlock), never as part of the one being
// read.
namespace StoryReading {
bool active();
}
