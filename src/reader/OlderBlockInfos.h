#pragma once
// Where the previous save's copy of the block-info table puts records the
// live table does not locate, for a document that lost a page of that table.
#include "records/IndexRecords.h"

#include <QIODevice>
#include <QList>
#include <QSet>
#include <QVector>

namespace BlockAccess {

// Where an older copy of the block-info table puts records the live table
// does not locate (a page of it is missing or damaged). Its pages are the
// block-info table pages that the given page-offset pages list and `live`
// does not, each believed only whole: its trailer names a table page, its
// words have the block-info table's shape and its count fits the page. Only
// ids in `wanted` are taken, and a record only when every piece the copy
// lists is borne out by the document as it is now: a slotted piece's data
// page (by key, among `dataPages`) has a block in its slot whose header
// names that slot (or the split mark with its low byte) and is as long as
// the entry says, a whole-page piece's page is a data page of its own that
// does not read as zeros, and no block the live table locates (`claimed`,
// as placeOfPiece gives them) is taken again. A record whose place has since been given to
// another, or whose block changed size, is left out.
struct OlderBlockInfos {
    QVector<BlockInfo> entries;
    QList<qint32> pages; // the older pages that gave at least one record
    int records = 0;     // the records located
};
// The place of a piece, as `claimed` holds them: a data page's number and a
// slot, or a whole page's number with the slot 0xFFFF; 0 when it leads to no
// page.
quint64 placeOfPiece(const BlockInfo &info, const QList<PageTypeInfo> &dataPages);
OlderBlockInfos olderBlockInfos(QIODevice *document, const QList<quint32> &pageOffsetPages, const QSet<qint32> &live,
                                const QSet<quint32> &wanted, const QList<PageTypeInfo> &dataPages,
                                const QSet<quint64> &claimed);

} // namespace BlockAccess
