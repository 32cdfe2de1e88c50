#pragma once
// The rests of records longer than a page, for raw recovery's look at the
// pages: a story record that fills a whole page keeps its rest in a slotted
// block of its own, which begins with no record. The blocks of the data pages
// that begin no record are found once, when a whole page's story first needs
// its rest, and known by the length of their content; each is read from the
// document once, when it is first tried, and kept within a bound of memory.
// The tries whose answer hangs on a rest's own bytes are bounded too: a story
// left without its rest is salvaged as cut short, and named so.
#include "reader/RawPageScan.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QMultiMap>
#include <QSet>
#include <QVector>
#include <functional>

namespace RawRecoveryRests {

class Rests
{
public:
    // `taken`: the places of the blocks the look at the pages took already
    // (a rest that fits is added to it); `beginsARecord` tells a block that
    // begins a record by its first bytes; `wholePages` the count of whole
    // pages, whose stories may each need a rest.
    Rests(QIODevice *device, const QList<PageTypeInfo> &dataPages, qint64 budget, QSet<quint64> &taken,
          std::function<bool(const QByteArray &)> beginsARecord, qint64 wholePages);

    // The rest of the story record whose first piece, a whole page, is
    // `head`: the bytes the record lacks, from the first rest of that length
    // (or a few bytes more) with which its words read; empty when the record
    // is whole or no rest fits. A rest handed out is no longer offered.
    QByteArray restOf(const QByteArray &head);

    // The blocks that begin no record and are the rest of no story found, by
    // the length of their content.
    QVector<RawPageScan::Block> leftOver();

    // Lets go of what is kept of them.
    void clear() { m_rests.clear(); }

private:
    struct Rest {
        RawPageScan::Block block;
        QByteArray bytes; // its content, once read
        bool read = false;
    };

    void find();

    QIODevice *m_device;
    const QList<PageTypeInfo> &m_dataPages;
    qint64 m_budget;
    QSet<quint64> &m_taken;
    std::function<bool(const QByteArray &)> m_beginsARecord;
    qint64 m_wholePages;

    QVector<Rest> m_rests;
    QMultiMap<qint64, int> m_byLength;
    bool m_found = false;
    // Rests tried against whole pages' stories whose answer hangs on the
    // rest's bytes: a few per block each side.
    qint64 m_triesLeft = 0;
    qint64 m_bytesKept = 0;
};

} // namespace RawRecoveryRests
