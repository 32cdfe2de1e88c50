// The reader run alone, without the rebuild: OpenDocument, ReadPageIndex and
// RawRecovery on a DocumentReader whose findings are only recorded. It says
// what comes next and tells what it salvaged, at the moment it salvages it,
// and no script reaches InDesign: the target document, the layout and the
// salvaged pages are the rebuild's, sequenced by the run.
#include "platform/Paths.h"
#include "reader/DocumentReader.h"
#include "reader/ImageExtraction.h"
#include "records/RecordTags.h"
#include "run/RunReset.h"
#include "script/ScriptBridge.h"
#include "support/DocumentBuilder.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Stage = DocumentReader::OpenStage;

// Records what the reader tells, and whether a salvaged image's file is
// there while it is told.
class Told : public RecordedFindings
{
public:
    void imageSalvaged(const QString &inDesignPath) override
    {
        RecordedFindings::imageSalvaged(inDesignPath);
        imageFileThere << QFile::exists(Platform::localPath(inDesignPath));
    }
    QList<bool> imageFileThere;
};

class ReaderAlone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetReaderState();
        QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
        TempFilePath = QStringLiteral("/Applications/Inddtmp");
        strTempPath = TempFilePath;
        VolumeName = QStringLiteral("Macintosh HD");
        InDesignVersionName = QStringLiteral("Adobe InDesign CC");
        bRawRecovery = false;
        bRepair = false;
        bProsStop = false;
        bRecovered = false;
        bRawDataNotFound = false;
        ScriptBridge::setRecorder([this](const QString &script) {
            scripts << script;
            return true;
        });
        fresh();
    }
    void TearDown() override
    {
        ScriptBridge::setRecorder(nullptr);
        ImageExtraction::endRun();
        bRawRecovery = false;
        bProsStop = false;
        drop();
    }

    // A new reader, with nothing of the last one's lists, telling told.
    DocumentReader &fresh()
    {
        drop();
        told.findings.clear();
        told.imageFileThere.clear();
        messages.clear();
        reader = std::make_unique<DocumentReader>();
        reader->found = &told;
        QObject::connect(reader.get(), &DocumentReader::MessagePrompt, [this](const QString &m) { messages << m; });
        return *reader;
    }
    // Only the run owns the device it reads; a reader alone leaves it.
    void drop()
    {
        if (reader)
            delete reader->device;
        reader.reset();
    }

    QString write(const QByteArray &document)
    {
        const QString path = root.path() + QStringLiteral("/doc.indd");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(document);
        return path;
    }

    QList<RecordedFindings::Kind> kinds() const
    {
        QList<RecordedFindings::Kind> out;
        for (const RecordedFindings::Finding &f : told.findings)
            out << f.kind;
        return out;
    }

    TempRoot root;
    std::unique_ptr<DocumentReader> reader;
    Told told;
    QStringList scripts;
    QStringList messages;
};

// A master spread, a spread and a story: the index stages walk to the end.
QByteArray indexable()
{
    DocumentBuilder b;
    b.record(0x10, 0x1401, b.tagged(0x0101, b.u32(1)))
        .record(0x11, 0x0501, b.tagged(0x0102, b.u32(2)))
        .record(0x12, 0x0501, QByteArray(20, 'a'))
        .classOnly(0x14, 0xCA18);
    return b.build();
}

QByteArray zeroPages(QByteArray doc, std::initializer_list<int> pages)
{
    for (const int page : pages)
        doc.replace(page * 4096, 4096, QByteArray(4096, '\0'));
    return doc;
}

// A story block's content: one story record holding one text record with one
// run of 8-bit text (little-endian).
QByteArray storyContent(const DocumentBuilder &b, const QByteArray &text)
{
    QByteArray run;
    run.append(char(text.size()));
    run.append(char(0x40));
    run += text;
    const QByteArray record = b.u32(RecordTags::TagStoryText) + b.u32(0) + b.u16(1) + b.u32(quint32(run.size() + 4))
        + b.u32(quint32(text.size())) + run;
    return b.u32(RecordTags::TagStory) + b.u32(quint32(record.size())) + record;
}

TEST_F(ReaderAlone, OpeningSaysWhatComesNextAndWritesNothing)
{
    DocumentBuilder unsupported;
    unsupported.version(6, 0).record(0x10, 0x1401, QByteArray(8, 'x'));
    struct Case {
        const char *name;
        QByteArray doc; // empty: no file at all
        bool raw, stop;
        Stage stage;
        bool tryRaw; // raw recovery proposed
        QString message;
    };
    const Case cases[] = {
        {"indexed", indexable(), false, false, Stage::Indexed, false, {}},
        {"no file", {}, false, false, Stage::Unopened, false, {}},
        {"no document", QByteArray(3 * 4096, 'q'), false, false, Stage::Refused, false,
         QStringLiteral("Wrong File Format.")},
        {"unsupported version", unsupported.build(), false, false, Stage::Refused, false,
         QStringLiteral("Selected File Version is not supported.")},
        {"no index left", zeroPages(indexable(), {6, 7, 8, 9}), false, false, Stage::NoIndex, true, {}},
        {"raw run", indexable(), true, false, Stage::Raw, false, {}},
        {"raw run stopped", indexable(), true, true, Stage::Stopped, false, {}},
        {"stopped", indexable(), false, true, Stage::Stopped, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetReaderState();
        DocumentReader &reader = fresh();
        bRawRecovery = c.raw;
        bProsStop = c.stop;
        const QString path = c.doc.isEmpty() ? root.path() + QStringLiteral("/missing.indd") : write(c.doc);
        EXPECT_EQ(reader.OpenDocument(path), c.stage);
        EXPECT_EQ(bool(bTryRawRecovery), c.tryRaw);
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_TRUE(scripts.isEmpty()) << scripts.join(QStringLiteral("\n----\n")).toStdString();
        EXPECT_EQ(reader.pageOffsetPages.isEmpty(), c.stage != Stage::Indexed);
        bProsStop = false;
    }
}

TEST_F(ReaderAlone, ThePageIndexIsReadToTheLayoutsDoorAndLeftForIt)
{
    struct Case {
        const char *name;
        QByteArray doc;
        bool layout;  // ReadPageIndex answers that the layout is to run
        bool tryRaw;
        bool cleared; // pageOffsetPages cleared by the reader
    };
    DocumentBuilder noMaster;
    noMaster.record(0x11, 0x0501, QByteArray(20, 'a')).classOnly(0x14, 0xCA18);
    const Case cases[] = {
        {"a master spread", indexable(), true, false, false},
        {"no master spread", noMaster.build(), false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetReaderState();
        DocumentReader &reader = fresh();
        ASSERT_EQ(reader.OpenDocument(write(c.doc)), Stage::Indexed);
        EXPECT_EQ(reader.ReadPageIndex(), c.layout);
        EXPECT_EQ(bool(bTryRawRecovery), c.tryRaw);
        EXPECT_EQ(reader.pageOffsetPages.isEmpty(), c.cleared);
        EXPECT_FALSE(reader.recordIdTable.isEmpty());
        EXPECT_EQ(reader.masterSpreads.isEmpty(), !c.layout);
        EXPECT_TRUE(scripts.isEmpty()) << scripts.join(QStringLiteral("\n----\n")).toStdString();
    }
}

TEST_F(ReaderAlone, RawRecoveryTellsEachSalvageAsItComes)
{
    DocumentBuilder b;
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(42, 'z');
    b.record(0x20, 0xCA18, storyContent(b, "First story"))
        .record(0x21, 0x129, png)
        .record(0x22, 0xCA18, storyContent(b, "Second story"));
    bRawRecovery = true;
    ASSERT_EQ(reader->OpenDocument(write(b.build())), Stage::Raw);
    reader->RawRecovery();

    // Stories first, in table order, then the images; then the end.
    ASSERT_EQ(kinds(), (QList<RecordedFindings::Kind>{RecordedFindings::StorySalvaged, RecordedFindings::StorySalvaged,
                                                      RecordedFindings::ImageSalvaged, RecordedFindings::SalvageDone}));
    EXPECT_EQ(told.findings[0].path, QStringLiteral("First story"));
    EXPECT_EQ(told.findings[1].path, QStringLiteral("Second story"));
    EXPECT_TRUE(told.findings[2].path.endsWith(QStringLiteral(".png")));
    // The image's file is there while it is told, and gone afterwards.
    EXPECT_EQ(told.imageFileThere, QList<bool>{true});
    EXPECT_FALSE(QFile::exists(Platform::localPath(told.findings[2].path)));
    EXPECT_EQ(rawPage, 3);
    EXPECT_EQ(nTotalImage, 1);
    EXPECT_TRUE(bRecovered);
    EXPECT_TRUE(scripts.isEmpty()) << scripts.join(QStringLiteral("\n----\n")).toStdString();
}

TEST_F(ReaderAlone, RawRecoveryWithNothingToSalvageSaysSoAndWritesNothing)
{
    DocumentBuilder b;
    b.record(0x23, 0x1401, QByteArray(12, '\0'));
    bRawRecovery = true;
    ASSERT_EQ(reader->OpenDocument(write(b.build())), Stage::Raw);
    // The target's saved copy, which the rebuild's give-up under CC removes.
    QFile target(root(QStringLiteral("/Applications/Inddtmp/Repaired_doc.indd")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    reader->RawRecovery();

    EXPECT_EQ(kinds(), QList<RecordedFindings::Kind>{RecordedFindings::NothingSalvaged});
    EXPECT_TRUE(bRawDataNotFound);
    EXPECT_FALSE(bRecovered);
    EXPECT_TRUE(QFile::exists(target.fileName()));
    EXPECT_TRUE(scripts.isEmpty()) << scripts.join(QStringLiteral("\n----\n")).toStdString();
}

} // namespace
