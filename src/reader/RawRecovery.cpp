#include "run/ReadRecords.h"

#include "platform/Paths.h"
#include "platform/WorkFolder.h"
#include "reader/BlockAccess.h"
#include "reader/ByteReader.h"
#include "reader/DocumentHeader.h"
#include "reader/ImageExtraction.h"
#include "reader/RawRecoveryText.h"
#include "records/RecordTags.h"
#include "script/DocumentScripts.h"
#include "script/NoteWording.h"
#include "script/ScriptWriting.h"

#include <QFile>
#include <QHash>
#include <QSet>

using namespace RecordTags;

namespace {

constexpr qint64 PageSize = 4096;
constexpr qint64 TrailerOffset = 4084;
constexpr int CopyBufferSize = 3952;   // the largest whole-page block
constexpr quint32 KindTablePage = 6;
constexpr quint32 KindDataPage = 8;
constexpr quint32 KindDataPage2 = 9;
const QString CcVersionName = QStringLiteral("Adobe InDesign CC");

} // namespace

QByteArray ReadRecords::RawReadAt(qint64 position, qint64 length)
{
    QByteArray out(int(qBound<qint64>(0, length, CopyBufferSize * 16)), '\0');
    if (!device || position < 0 || out.isEmpty())
        return out;
    const qint64 size = device->size();
    if (position >= size)
        return out;
    const qint64 available = qMin<qint64>(out.size(), size - position);
    if (!device->seek(position))
        return out;
    const qint64 got = device->read(out.data(), available);
    Q_UNUSED(got);
    return out;
}

void ReadRecords::ReadImageAndTextBlockId()
{
    for (const RecordIdInfo &entry : qAsConst(recordIdTable)) {
        if (bProsStop)
            return;
        if (entry.classId == ClassImage)
            imageRecordIds.append(int(entry.recordId));
        else if (entry.classId == StoryRecordClass)
            storyRecordIds.append(int(entry.recordId));
    }
}

void ReadRecords::RawRecovery()
{
    if (bProsStop || !device)
        return;

    bool salvaged = false;
    int storiesSalvaged = 0;
    auto giveUp = [this] {
        bRawDataNotFound = true;
        if (InDesignVersionName == CcVersionName) {
            // Twice, as the CC start leaves a second document; both runs
            // address the target by its name only.
            for (int i = 0; i < 2; ++i)
                CreateJSXFile(DocumentScripts::closeTargetWithoutSavingScript(Repairfilename));
            QFile::remove(Platform::localPath(RepairedFilePath));
        }
    };

    // Pages to scan: the header's count, but never beyond the end of the file.
    const qint64 fileSize = device->size();
    const quint64 pagesInFile = quint64((fileSize + PageSize - 1) / PageSize);
    quint64 pages = TotalPage != 0 ? quint64(TotalPage) : quint64(FileSize / PageSize);
    pages = qMin(pages, pagesInFile);

    tablePages.clear();
    dataPages.clear();
    // Stale copies of data pages (an earlier save's) carry the same key as
    // the live page: of several pages with a key, the one the current root's
    // page-offset table lists is kept, else the first.
    const QSet<qint32> livePages = BlockAccess::pagesListedBy(
        device,
        DocumentContainer::indexToRead(device, DocumentContainer::readHeader(device).rootPage).pageOffsetPages);
    QHash<quint32, int> dataPageIndex;
    for (quint64 i = 10; i < pages; ++i) {
        if (bProsStop)
            break;
        const QByteArray trailer = RawReadAt(qint64(i) * PageSize + TrailerOffset, 8);
        const ByteReader words(trailer, ByteOrder::Little);
        const quint32 kind = words.u32(0);
        const quint32 key = words.u32(4);
        PageTypeInfo info;
        info.pageNumber = qint32(i);
        info.key = key;
        if (kind == KindTablePage) {
            tablePages.append(info);
        } else if (kind == KindDataPage || kind == KindDataPage2) {
            const auto known = dataPageIndex.constFind(key);
            if (known == dataPageIndex.constEnd()) {
                dataPageIndex.insert(key, dataPages.size());
                dataPages.append(info);
            } else if (livePages.contains(info.pageNumber) && !livePages.contains(dataPages.at(*known).pageNumber)) {
                dataPages[*known] = info;
            }
        }
    }

    if (tablePages.isEmpty()) {
        giveUp();
        return;
    }

    SeprateAandBtypePage();
    // What the record-id table of the last save says of each record: the
    // scan also finds older copies of the table, which name records the
    // document has since deleted. Those are still salvaged (in a damaged
    // document they may be all that is left), but the note says which.
    QHash<quint32, quint32> currentClass;
    if (!recordIdTablePages.isEmpty() && !livePages.isEmpty()) {
        const QList<int> allTablePages = recordIdTablePages;
        recordIdTablePages.clear();
        for (const int page : allTablePages)
            if (livePages.contains(page))
                recordIdTablePages.append(page);
        ReadRecordId();
        for (const RecordIdInfo &entry : qAsConst(recordIdTable))
            currentClass.insert(entry.recordId, entry.classId);
        recordIdTable.clear();
        recordIdTablePages = allTablePages;
    }
    if (!recordIdTablePages.isEmpty())
        ReadRecordId();
    if (!blockInfoTablePages.isEmpty()) {
        blockInfoTable.clear();
        ReadDataBlockInfo();
    }
    if (recordIdTable.isEmpty()) {
        giveUp();
        return;
    }

    ReadImageAndTextBlockId();

    // Stale table copies list record ids again too: each record once. Takes
    // a record's pieces into recordPieces; false when the record was taken
    // already or has no piece.
    QSet<int> done;
    auto takeRecord = [&](int id) {
        if (done.contains(id))
            return false;
        done.insert(id);
        recId = quint32(id);
        TakeRecordPiecesOnce(quint32(id));
        return !recordPieces.isEmpty();
    };

    if (!storyRecordIds.isEmpty()) {
        salvaged = true;
        bRecovered = true;
        for (const int id : qAsConst(storyRecordIds)) {
            if (bProsStop)
                break;
            if (!takeRecord(id))
                continue;
            TotalTextString = JoinedStoryText();
            if (!RawRecoveryText::worthAPage(TotalTextString))
                continue;
            if (!currentClass.isEmpty() && currentClass.value(quint32(id)) != StoryRecordClass)
                repairNotes.append(QStringLiteral("The story \"%1\" was salvaged from an older copy of the document's "
                                                  "record table: the document as last saved no longer holds it.")
                                       .arg(RawRecoveryText::firstWords(TotalTextString)));
            CreateJSXFile(DocumentScripts::storyPageScript(TotalTextString));
            ++storiesSalvaged;
            ++rawPage;
        }
    }

    if (!imageRecordIds.isEmpty()) {
        salvaged = true;
        bRecovered = true;
        for (const int id : qAsConst(imageRecordIds)) {
            if (bProsStop)
                break;
            if (!takeRecord(id))
                continue;

            // Into a file of this run named for what the data is; data that
            // is no image gets no page.
            const ImageExtraction::Extracted image = ImageExtraction::extractPieces(*this, ImageExtraction::runFolder());
            if (!image.placeable()) {
                if (!image.path.isEmpty())
                    QFile::remove(image.path);
                repairNotes.append(QStringLiteral("Image record %1 was not salvaged: its data is not an image.").arg(id));
                continue;
            }
            ++nTotalImage; // for the log's totals
            if (!currentClass.isEmpty() && currentClass.value(quint32(id)) != ClassImage)
                repairNotes.append(QStringLiteral("Image record %1 (%2) was salvaged from an older copy of the "
                                                  "document's record table: the document as last saved no longer "
                                                  "holds it.")
                                       .arg(id)
                                       .arg(ImageExtraction::formatName(image.format)));
            ImageFilePath = image.inDesignPath;
            // Embedded before the file goes, so the document keeps the picture.
            CreateJSXFile(DocumentScripts::imagePageScript(ScriptWriting::scriptPathForm(ImageFilePath))
                          + DocumentScripts::embedLines(QStringLiteral("myFrame")));
            ++rawPage;
            QFile::remove(image.path);
        }
    }

    if (storyRecordIds.isEmpty() && imageRecordIds.isEmpty())
        giveUp();

    storyRecordIds.clear();
    imageRecordIds.clear();

    if (salvaged) {
        // What raw recovery brings back, and what it cannot.
        repairNotes.append(QStringLiteral("Raw recovery salvaged %1 and %2, each on pages of its own: their layout "
                                          "and formatting are not rebuilt.")
                               .arg(counted(storiesSalvaged, "story", "stories"), counted(nTotalImage, "image", "images")));
        CreateJSXFile(DocumentScripts::removeEmptyFramesScript());
        CreateJSXFile(DocumentScripts::removeEmptyPagesScript());
        CreateJSXFile(DocumentScripts::previewExportScript(QStringLiteral("/") + ScriptWriting::scriptPathForm(TempFilePath)));
    }
}

QString ReadRecords::JoinedStoryText()
{
    // Every piece of the story, joined in table order (a story longer than
    // one block is stored as several pieces, a whole-page block or a split
    // block): its text is what raw recovery is for.
    return RawRecoveryText::storyText(JoinedRecordBytes(), bBigEndian);
}

QByteArray ReadRecords::JoinedRecordBytes()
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

void ReadRecords::TakeRecordPiecesOnce(quint32 id)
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
