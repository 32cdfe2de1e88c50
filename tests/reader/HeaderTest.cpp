// The document header and OpenFile's reading order: signature and its copy,
// accepted versions and their messages, the root page the header byte names,
// the target document's scripts, raw mode and stop.
#include "support/ContainerRun.h"
#include "support/DocumentBuilder.h"
#include "reader/DocumentHeader.h"

#include <QBuffer>
#include <QDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString kNotSupported = QStringLiteral("Selected File Version is not supported.");
const QString kWrongFormat = QStringLiteral("Wrong File Format.");

// A small document the index stages walk to the end: a master spread, two
// spreads, a document-preferences record and a story.
DocumentBuilder indexable(DocumentBuilder::Order order = DocumentBuilder::Order::Little)
{
    DocumentBuilder b(order);
    b.record(0x10, 0x1401, b.tagged(0x0101, b.u32(1)))
        .record(0x11, 0x0501, b.tagged(0x0102, b.u32(2)))
        .record(0x12, 0x0501, QByteArray(20, 'a'))
        .record(0x13, 0x2202, QByteArray(8, 'b'))
        .classOnly(0x14, 0xCA18);
    return b;
}

QByteArray zeroPage(QByteArray doc, int page)
{
    doc.replace(page * 4096, 4096, QByteArray(4096, '\0'));
    return doc;
}

TEST(Header, AcceptedVersionsAreIndexedOthersAreNotSupported)
{
    struct Case { quint32 major, minor; DocumentBuilder::Order order; bool accepted; };
    const Case cases[] = {
        {7, 5, DocumentBuilder::Order::Little, true},
        {8, 0, DocumentBuilder::Order::Little, true},
        {9, 0, DocumentBuilder::Order::Little, true},
        {8, 0, DocumentBuilder::Order::Big, true},
        {7, 0, DocumentBuilder::Order::Little, false},
        {8, 1, DocumentBuilder::Order::Little, false},
        {10, 0, DocumentBuilder::Order::Little, false},
        {5, 0, DocumentBuilder::Order::Big, false},
        {0, 0, DocumentBuilder::Order::Little, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2 order %3").arg(c.major).arg(c.minor).arg(int(c.order)).toStdString());
        DocumentBuilder b = indexable(c.order);
        b.version(c.major, c.minor);
        const ContainerRun r = openContainer(b.build());
        EXPECT_EQ(bBigEndian, c.order == DocumentBuilder::Order::Big);
        EXPECT_EQ(bLittleEndian, c.order == DocumentBuilder::Order::Little);
        EXPECT_TRUE(bCorrectSig);
        EXPECT_FALSE(bWrongFileFormat);
        EXPECT_EQ(bFileVersionIs5_5, c.accepted && c.major == 7);
        EXPECT_EQ(bFileVersionIsCS6_0, c.accepted && c.major == 8);
        EXPECT_EQ(bFileVersionIsCS7_0, c.accepted && c.major == 9);
        if (c.accepted) {
            EXPECT_EQ(r.outcome(), "indexed");
            EXPECT_TRUE(r.run.layoutHandOver);
            EXPECT_TRUE(r.run.messages.isEmpty());
            EXPECT_FALSE(FileVersionNotSupport);
        } else {
            EXPECT_EQ(r.outcome(), "unsupported_version");
            EXPECT_EQ(r.run.messages, QStringList{kNotSupported});
            EXPECT_TRUE(FileVersionNotSupport);
            EXPECT_TRUE(r.run.scripts.isEmpty()) << "no target document for an unsupported version";
            EXPECT_FALSE(r.run.indexObserved);
        }
    }
}

TEST(Header, NoSignatureIsTheWrongFormat)
{
    const QByteArray good = indexable().build();
    QByteArray bent = good;
    bent[23] = 'S';                      // "DOCUMENS" at 0
    bent = zeroPage(bent, 1);            // and no copy
    QByteArray copyBent = zeroPage(good, 0);
    copyBent[4096 + 5] = char(0x55);     // only the copy, and it is damaged
    struct Case { const char *name; QByteArray bytes; };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"10 bytes", good.left(10)},
        {"23 bytes of signature", good.left(23)},
        {"8192 zero bytes", QByteArray(8192, '\0')},
        {"last signature byte changed, no copy", bent},
        {"page 0 zero, copy damaged", copyBent},
        {"text file", QByteArray("hello, this is not a document\n").repeated(300)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ContainerRun r = openContainer(c.bytes);
        EXPECT_EQ(r.outcome(), "wrong_format");
        EXPECT_EQ(r.run.messages, QStringList{kWrongFormat});
        EXPECT_TRUE(bWrongFileFormat);
        EXPECT_TRUE(FileVersionNotSupport);
        EXPECT_FALSE(bCorrectSig);
        EXPECT_TRUE(bFileOpenSucess);
        EXPECT_TRUE(r.run.scripts.isEmpty());
    }
}

TEST(Header, CopyOnPageOneIsReadAtItsOwnOffsets)
{
    // Page 0 destroyed: the copy's fields are read at 4096 + 29, 33, 37 and
    // 280 (little-endian byte order) or + 32, 36, 40 (byte order 2).
    struct Case { DocumentBuilder::Order order; qint64 major, minor, mod; };
    const Case cases[] = {
        {DocumentBuilder::Order::Little, 4125, 4129, 4133},
        {DocumentBuilder::Order::Big, 4128, 4132, 4136},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.order));
        DocumentBuilder b = indexable(c.order);
        b.version(7, 0).modificationValue(2); // the copy says otherwise below
        QByteArray doc = zeroPage(b.build(), 0);
        DocumentBuilder::putU32(doc, c.major, 9);
        DocumentBuilder::putU32(doc, c.minor, 0);
        DocumentBuilder::putU8(doc, c.mod, 2);
        DocumentBuilder::putU32(doc, 4376, 4242);
        const ContainerRun r = openContainer(doc);
        EXPECT_EQ(r.run.header.headerBase, 4096);
        EXPECT_TRUE(bFileVersionIsCS7_0);
        EXPECT_EQ(TotalPage, 4242u);
        EXPECT_EQ(r.outcome(), "indexed");
        EXPECT_EQ(r.report.value("root_page").toInt(), 7);
    }
}

TEST(Header, ModificationByteParityNamesTheRootPage)
{
    struct Case { const char *name; quint8 mod; int copyMod; bool killPage0; int root; quint8 stored; bool indexed; };
    const Case cases[] = {
        {"page 0, odd", 1, -1, false, 6, 1, true},
        {"page 0, 3", 3, -1, false, 6, 3, true},
        {"page 0, even", 2, -1, false, 7, 2, true},
        {"page 0, zero selects 7", 0, -1, false, 7, 0, true},
        {"copy, zero becomes 1 and selects 6", 1, 0, true, 6, 1, true},
        {"copy, even", 4, 4, true, 7, 4, true},
        {"copy, odd", 5, 5, true, 6, 5, true},
        // The copy names page 7 where this document keeps its index on 6:
        // the empty root cannot be used, the whole one on page 6 is read.
        {"copy names the other root", 1, 2, true, 7, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentBuilder b = indexable();
        b.modificationValue(c.mod);
        if (c.copyMod >= 0)
            b.copyModificationValue(quint8(c.copyMod));
        QByteArray doc = b.build();
        if (c.killPage0)
            doc = zeroPage(doc, 0);
        const ContainerRun r = openContainer(doc);
        EXPECT_EQ(r.run.header.rootPage, c.root);
        EXPECT_EQ(FileModificationValue, c.stored);
        if (c.indexed) {
            EXPECT_EQ(r.outcome(), "indexed");
        } else {
            EXPECT_EQ(r.outcome(), "raw_recovery_proposed");
            EXPECT_TRUE(r.run.scripts.isEmpty());
        }
    }
}

// The index is kept twice (root pages 6 and 7, each with its page-offset
// pages). When the copy the header names is zeroed or damaged and the other
// is whole, the other is read, and the run notes which copy it read.
TEST(Header, AnUnusableIndexCopyGivesWayToTheOtherWhenThatOneIsWhole)
{
    DocumentBuilder b = indexable();
    b.modificationValue(2); // names root page 7
    const QByteArray clean = b.build();
    const int offsetPage = b.layout().pageOffsetPages.first();
    // The previous save's copy: root page 6 listing the same page-offset page.
    QByteArray twoCopies = clean;
    twoCopies.replace(6 * 4096 + 128, 4, clean.mid(7 * 4096 + 128, 4));

    struct Case {
        const char *name;
        QByteArray doc;
        int read;          // root page read; 0: none could be used
    };
    QByteArray rootZeroed = zeroPage(twoCopies, 7);
    QByteArray rootListsPastTheEnd = twoCopies;
    DocumentBuilder::putU32(rootListsPastTheEnd, 7 * 4096 + 128, 0x7FFFFFF);
    // Page 7 with a page-offset page of its own, on page 9.
    QByteArray ownOffsetPage = twoCopies;
    ownOffsetPage.replace(9 * 4096, 4096, twoCopies.mid(offsetPage * 4096, 4096));
    DocumentBuilder::putU32(ownOffsetPage, 7 * 4096 + 128, 9);
    QByteArray offsetPageTrailer = ownOffsetPage;
    DocumentBuilder::putU32(offsetPageTrailer, 9 * 4096 + 4084, 0x05000000); // one changed byte
    QByteArray offsetPageCount = ownOffsetPage;
    DocumentBuilder::putU32(offsetPageCount, 9 * 4096, 5000);
    QByteArray offsetPageEntry = ownOffsetPage;
    DocumentBuilder::putU32(offsetPageEntry, 9 * 4096 + 132, 0x10000000);
    const Case cases[] = {
        {"both whole: the named one", twoCopies, 7},
        {"only the named one", clean, 7},
        {"a changed byte in the trailer of its page-offset page", offsetPageTrailer, 7},
        {"named root zeroed", rootZeroed, 6},
        {"named root lists a page past the end", rootListsPastTheEnd, 6},
        {"named root's page-offset page zeroed", zeroPage(ownOffsetPage, 9), 6},
        {"its page-offset page counts more than it holds", offsetPageCount, 6},
        {"its page-offset page lists a page past the end", offsetPageEntry, 6},
        {"neither whole", zeroPage(clean, 7), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ContainerRun r = openContainer(c.doc);
        EXPECT_EQ(r.run.header.rootPage, 7);
        if (c.read == 0) {
            EXPECT_EQ(r.outcome(), "raw_recovery_proposed");
            // The one note says why, and that Raw Recovery salvages the text.
            EXPECT_EQ(r.repairNotes,
                      QStringList{QStringLiteral("The document's index could not be read far enough to rebuild its "
                                                 "pages: its root index page names no page-offset page that could be "
                                                 "read. Raw Recovery salvages the text and images the document's pages "
                                                 "still hold.")});
            continue;
        }
        EXPECT_EQ(r.outcome(), "indexed");
        EXPECT_EQ(r.run.header.rootPageRead, c.read);
        EXPECT_EQ(r.masterSpreads.size(), 1);
        if (c.read == 7) {
            EXPECT_TRUE(r.repairNotes.isEmpty());
            EXPECT_FALSE(r.report.contains("root_page_read"));
        } else {
            EXPECT_EQ(r.report.value("root_page_read").toInt(), 6);
            ASSERT_EQ(r.repairNotes.size(), 1);
            EXPECT_TRUE(r.repairNotes.first().startsWith(
                "The index of the last save (page 7) could not be read; the copy of the previous save (page 6) was "
                "read instead: the document is rebuilt as it stood at the save before the last"))
                << r.repairNotes.first().toStdString();
        }
    }
}

TEST(Header, TargetDocumentIsMadeAndSavedUnderTheRepairedName)
{
    struct Case { QString file; QString tempPath; QString savePath; };
    const Case cases[] = {
        {"flyer.indd", "/Applications/Inddtmp", "/Applications/Inddtmp/Repaired_flyer.indd"},
        {"flyer.indd", "Macintosh HD:Applications:Inddtmp", "Macintosh HD/Applications/Inddtmp/Repaired_flyer.indd"},
        // A quote in the file name cannot end the script's string literal.
        {"Bob\"s flyer.indd", "/Applications/Inddtmp", "/Applications/Inddtmp/Repaired_Bob\\\"s flyer.indd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const ContainerRun r = openContainer(indexable().build(), [&] { TempFilePath = c.tempPath; }, c.file);
        ASSERT_EQ(r.run.scripts.size(), 2);
        EXPECT_EQ(r.run.scripts[0], "#target indesign\nvar myDocument = app.documents.add();\n"
                                    "myDocument.documentPreferences.facingPages =false;");
        EXPECT_EQ(r.run.scripts[1], "#target indesign\nvar myDocument=app.activeDocument;\n"
                                    "myDocument.save(File(\"" + c.savePath + "\"));\n");
        EXPECT_EQ(Repairfilename, "Repaired_" + c.file);
        EXPECT_FALSE(TempFilePath.contains(':'));
    }
}

TEST(Header, RawModeMakesTheTargetAndHandsOverWithoutTheIndex)
{
    struct Case { const char *name; bool repair; bool stop; bool handOver; bool rawAfter; };
    const Case cases[] = {
        {"preview", false, false, true, true},
        {"save run clears the mode and still recovers", true, false, true, false},
        {"stopped", false, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ContainerRun r = openContainer(indexable().build(), [&] {
            bRawRecovery = true;
            bTryRawRecovery = true;
            bRepair = c.repair;
            bProsStop = c.stop;
        });
        EXPECT_EQ(r.run.rawHandOver, c.handOver);
        EXPECT_EQ(r.run.scripts.size(), c.handOver ? 2 : 0);
        EXPECT_EQ(bool(bRawRecovery), c.rawAfter);
        EXPECT_FALSE(bTryRawRecovery);
        EXPECT_FALSE(r.run.indexObserved);
        EXPECT_FALSE(r.run.layoutHandOver);
        EXPECT_TRUE(r.typedPages.isEmpty());
        bProsStop = false;
    }
}

TEST(Header, UnopenableAndStoppedRuns)
{
    // Not a regular file: missing, a folder, a pipe (opening it would wait
    // for a writer forever).
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder.indd");
    const QString pipe = dir.filePath("pipe.indd");
    QDir().mkpath(folder);
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    for (const QString &path : {QStringLiteral("/nonexistent/folder/doc.indd"), folder, pipe}) {
        SCOPED_TRACE(path.toStdString());
        const ContainerRun missing = openContainerPath(path);
        EXPECT_EQ(missing.outcome(), "not_opened");
        EXPECT_FALSE(bFileOpenSucess);
        EXPECT_TRUE(missing.run.messages.isEmpty());
        EXPECT_TRUE(missing.run.scripts.isEmpty());
    }

    const ContainerRun stopped = openContainer(indexable().build(), [] { bProsStop = true; });
    EXPECT_TRUE(stopped.run.scripts.isEmpty());
    EXPECT_FALSE(bTryRawRecovery);
    EXPECT_FALSE(stopped.run.indexObserved);
    bProsStop = false;
}


// A document shorter than its index says (cut by a copy that stopped, a
// disk that filled): the note says it is truncated, and up to which page
// the index lists; a whole document, and one with bytes after its last
// page, say nothing of the kind.
TEST(Header, ADocumentShorterThanItsIndexIsSaidToBeTruncated)
{
    DocumentBuilder b = indexable();
    const QByteArray whole = b.build();
    const int lastPage = b.layout().pages - 1;
    struct Case {
        const char *name;
        QByteArray bytes;
        bool truncated;
    };
    const Case cases[] = {
        {"whole", whole, false},
        {"bytes after the last page", whole + QByteArray(100, 'x'), false},
        {"the last page cut in half", whole.left(whole.size() - 2048), true},
        {"the last page gone", whole.left(whole.size() - 4096), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ContainerRun r = openContainer(c.bytes);
        const QStringList notes = r.repairNotes.filter(QStringLiteral("truncated"));
        if (!c.truncated) {
            EXPECT_TRUE(notes.isEmpty()) << notes.join('\n').toStdString();
            continue;
        }
        EXPECT_EQ(notes, QStringList{QStringLiteral("The document is truncated: it holds %1 bytes (%2 whole pages), "
                                                    "but its index lists pages up to page %3; what the missing pages "
                                                    "held is lost.")
                                         .arg(c.bytes.size())
                                         .arg(c.bytes.size() / 4096)
                                         .arg(lastPage)});
    }
}

// A document handed in memory through the document source (as the fuzz
// targets hand their inputs) reads as the same bytes in a file do, in both
// byte orders.
TEST(Header, ADocumentFromTheSourceReadsAsTheFileDoes)
{
    for (auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        const QByteArray doc = indexable(order).build();
        const ContainerRun fromFile = openContainer(doc);
        int opened = 0;
        DocumentContainer::setDocumentSource([&](const QString &) -> QIODevice * {
            ++opened;
            auto *buffer = new QBuffer;
            buffer->setData(doc);
            buffer->open(QIODevice::ReadOnly);
            return buffer;
        });
        const ContainerRun fromMemory = openContainerPath(QStringLiteral("/nowhere/doc.indd"));
        DocumentContainer::setDocumentSource(nullptr);
        EXPECT_GE(opened, 1);
        EXPECT_EQ(fromMemory.outcome(), "indexed");
        EXPECT_EQ(fromMemory.outcome(), fromFile.outcome());
        EXPECT_EQ(fromMemory.run.header.rootPage, fromFile.run.header.rootPage);
        EXPECT_EQ(fromMemory.run.scripts.size(), fromFile.run.scripts.size());
        EXPECT_EQ(fromMemory.recordIdTable.size(), fromFile.recordIdTable.size());
        EXPECT_EQ(fromMemory.blockInfoTable.size(), fromFile.blockInfoTable.size());
        EXPECT_EQ(fromMemory.dataPages.size(), fromFile.dataPages.size());
    }
}

} // namespace
