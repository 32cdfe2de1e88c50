#pragma once
// Raw recovery's look at the pages themselves, for a document whose tables no
// longer lead to every record (a file cut short, a table page lost): the
// blocks a data page's slot table names, each believed only when the page
// bears it out, and what a block begins with (a story record, the data of an
// image). Every read is bounded by the page, the file and a byte budget, and
// one page is read at a time.
#include "reader/BlockAccess.h"
#include "records/IndexRecords.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QSet>
#include <functional>

namespace RawPageScan {

using BlockAccess::ContentSpan;

// Where a block lies, as one number: its page and its slot; a whole-page
// block (a page that is one block, without a slot table) has slot kWholePage.
constexpr quint16 kWholePage = 0xFFFF;
inline quint64 place(qint64 page, quint16 slot) { return (quint64(page) << 16) | slot; }

// One block found on a page: its content, in pieces where a split block
// continues on other pages.
struct Block {
    qint64 page = 0;
    quint16 slot = kWholePage;
    QList<ContentSpan> content;
    bool cut = false; // a split block whose continuation could not be followed
    bool split = false; // its first part is a split block's, whose content goes on elsewhere
};

// The blocks the slot table of data page `page` names whose content begins
// as `wanted` asks (given its first 16 bytes at most), in slot order. A slot
// is believed when its offset lies inside the page above the slot table, the
// block there fits before the slot table, is at least a header long, and its
// header names that slot, or the split mark 0x80 with the slot's low byte:
// then the pieces that continue it on other pages, found through the data
// pages by key, are part of it (at most `budget` bytes of them). `taken`
// holds the places of blocks already taken, a piece of a split block among
// them: a place is taken once in the whole look at the pages, so every block
// is read once however the slot tables point.
QList<Block> slottedBlocks(QIODevice *document, const QList<PageTypeInfo> &dataPages, qint64 page, qint64 budget,
                           QSet<quint64> &taken, const std::function<bool(const QByteArray &)> &wanted);

// The whole-page block that page `page` is.
Block wholePageBlock(qint64 page);

// The block's content in one piece, at most `budget` bytes of it.
QByteArray content(QIODevice *document, const Block &block, qint64 budget);

// Whether content that begins with `head` is a story's text record: its first
// word, in the document's byte order, is the story tag, and the sub-record
// that opens its payload is a text record. Other records begin with the story
// tag too (a cell's attributes, a story's runs): their bytes are no text.
bool beginsAStory(const QByteArray &head, bool bigEndian);
// Whether content that begins with `head` may be a chain's list record: its
// first word, in the document's byte order, is the list's tag or the tag of
// the reference that names the chain's first record and its story, which a
// list holds beside it.
bool beginsAChainList(const QByteArray &head, bool bigEndian);
// Where story text records begin in `bytes` (a page, or what the file keeps
// of one): a story record whose payload begins with a text record, found at
// any byte. The offsets ascend; a record's own bytes are not searched again.
QList<qint64> storyRecordsIn(const QByteArray &bytes, bool bigEndian);
// Whether a story record's content is all there: the story record's stated
// size fits in it.
bool storyWhole(const QByteArray &content, bool bigEndian);

} // namespace RawPageScan
