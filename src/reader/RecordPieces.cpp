// A record's pieces taken from the block-info table, each place once, and
// joined in table order into its content in memory: how raw recovery and the
// readers of a story with no frame take a record the layout does not lead to.
#include "reader/DocumentReader.h"

#include "reader/BlockAccess.h"
#include "reader/RawRecoveryText.h"

#include <QFile>

QString DocumentReader::JoinedStoryText()
{
    // Every piece of the story, joined in table order (a story longer than
    // one block is stored as several pieces, a whole-page block or a split
    // block): its text is what raw recovery is for.
    return RawRecoveryText::storyText(JoinedRecordBytes(), bBigEndian);
}

QByteArray DocumentReader::JoinedRecordBytes()
{
    const qint64 fileLength = FileSize;
    const QString joinedPath = ReadMultiplePageData();
    QByteArray content;
    {
        QFile joined(joinedPath);
        // The pieces it joined lie in the document: it is never larger.
        if (!joinedPath.isEmpty() && joined.open(QIODevice::ReadOnly))
            content = joined.read(qMax<qint64>(fileLength, 0));
    }
    if (!joinedPath.isEmpty())
        QFile::remove(joinedPath);
    recordPieces.clear();
    return content;
}

void DocumentReader::TakeRecordPiecesOnce(quint32 id)
{
    // The trailer scan also finds stale copies of the tables, which list the
    // same block again: a piece at a place already taken for the record is
    // that block once more, and joining it twice would double a story's text
    // or corrupt an image.
    recordPieces.clear();
    QSet<quint64> places;
    for (const BlockInfo &info : qAsConst(blockInfoTable)) {
        if (info.recordId != id)
            continue;
        const quint64 place = (quint64(info.slot) << 32) | info.pageKey;
        if (places.contains(place))
            continue;
        places.insert(place);
        recordPieces.append(info);
    }
    BlockAccess::putInRecordOrder(recordPieces);
}
