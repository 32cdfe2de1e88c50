#pragma once
// Small helpers shared by the layout driver and the spread walk.
#include "records/IndexRecords.h"
#include "records/LayoutRecords.h"

#include <QList>

namespace LayoutWalk {

// The object loop's count of the animation scripts written, back to none:
// part of the run's one reset (PerPageObjects.cpp).
void resetAnimationScripts();

// A block length that fills a data page of its own: ReadDataBlocks answers
// false for it but has put the device at that page.
inline bool isWholePageLength(quint16 length) { return length > 2500 && length <= 3952; }

// The spreadIndex of a createdSpreads entry whose spread was started but
// could not be created (no page record of it was read): the id is not read
// again, and no pass may address a spread for it.
constexpr quint32 NotCreated = 0xFFFFFFFFu;

// The spread with this record id has been started already.
inline bool isCreated(const QList<createdspread> &created, quint32 spreadId)
{
    for (const createdspread &c : created)
        if (c.spreadId == spreadId)
            return true;
    return false;
}

} // namespace LayoutWalk
