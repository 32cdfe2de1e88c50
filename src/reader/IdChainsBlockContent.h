#pragma once
// Shared by the readers that follow record ids out of a block (the page
// content block, the master block, the id-chain block and the content-id
// handlers of the dispatcher): moving over block content, locating a block's content through its slot (joining a split
// block), reading another record of the document while a joined block is the
// input device, and the bounds that keep hostile id references from nesting
// without end.
#include "reader/InputGuard.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QtGlobal>
#include <optional>

class DocumentReader;

namespace IdChains {

// --- moving over block content (its numbers: DeviceReader) ---------------------
// Moves forward by n bytes (never backwards past 0); a null device is left alone.
void skip(QIODevice *d, qint64 n);
// Reads n bytes into a zero-filled buffer of bufferSize bytes (bufferSize >= n
// is not required: at most bufferSize bytes are kept, the rest is passed
// over) and returns the 8-bit text up to the first zero byte. The device
// always ends n bytes further on.
QString counted8Bit(QIODevice *d, qint64 n, qint64 bufferSize);
// The current position, or 0 without a device.
qint64 pos(QIODevice *d);
// The tag and payload size of the record that starts at recordStart, read
// through the process-wide record and Size; nested reads reuse those, so the
// caller keeps the answer.
struct RecordHeader {
    quint32 tag = 0;
    quint32 size = 0;
};
RecordHeader recordHeaderAt(QIODevice *d, qint64 recordStart);

// --- one block's content -------------------------------------------------------
// The content of a block reached through a slot of the data page at the
// device position (slot != 0), or the `length` bytes at the device position
// (slot 0). Slot 0 is also a real slot of a data page (its entry lies at
// 4060): with the document at the start of a data page and a length of an
// ordinary slotted block (1..2500), as a lookup leaves them, slot 0 names
// that block; `alwaysSlotted` makes slot 0 always name it. A split block (its slot id differs and the slot id's high byte is
// 0x80) is joined with its one continuation in memory, and the joined bytes
// become the input (an InputGuard: read-only, btempFileOpen set) while the
// block is read: this is the block's "temp mode". Joining in memory keeps
// nested readers of the same kind from replacing each other's joined copy.
class BlockContent {
public:
    // Locates the content. `pathVariable` receives the name the joined copy
    // is known by (it is kept in memory). `mismatchFlag`, when given, is set
    // as soon as the block's slot id differs from the slot asked for.
    BlockContent(DocumentReader &reader, quint16 slot, quint16 length, const QString &tempName,
                 QString *pathVariable, bool *mismatchFlag = nullptr, bool alwaysSlotted = false);
    ~BlockContent() { finish(); }
    BlockContent(const BlockContent &) = delete;
    BlockContent &operator=(const BlockContent &) = delete;

    qint64 start() const { return m_start; }
    qint64 length() const { return m_length; }
    bool tempMode() const { return m_tempMode; }
    // A split block whose first piece reads as zeros (its bytes zeroed, its
    // headers kept): the joined content begins with zeros where it stood.
    bool startLost() const { return m_startLost; }

    // Runs `read` with the damaged document as the device (the lookup and
    // reading of another record), then makes the device what it was and
    // returns to the position it had. With the document as the device it
    // simply stays, and only the position is restored.
    template <typename F>
    void readElsewhere(F &&read)
    {
        InputGuard::readFromDocument(m_reader, read);
    }

    // End of the block: in temp mode the input the block was met on is the
    // device again, and when that is the document it stands at 0. Otherwise
    // the device stays where reading stopped.
    void finish();

private:
    void joinSplitBlock(qint64 blockPos, quint16 blockLength);

    DocumentReader &m_reader;
    qint64 m_start = 0;
    qint64 m_length = 0;
    bool m_tempMode = false;
    bool m_startLost = false;
    std::optional<InputGuard> m_joinedInput; // temp mode: the joined copy as the input
};

// --- nesting bound --------------------------------------------------------------
// The id-following readers call each other and themselves. Every call takes a
// level; beyond kMaxNesting levels a call reads nothing, so that references
// that lead back to a block being read cannot nest without end.
constexpr int kMaxNesting = 24;
class NestingGuard {
public:
    NestingGuard();
    ~NestingGuard();
    bool allowed() const { return m_allowed; }
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;

private:
    bool m_allowed;
};
int nestingDepth();
// Back to no nesting: part of the run's one reset.
void resetNesting();

} // namespace IdChains
