// The reader's opening run alone, without the rebuild: OpenDocument and
// ReadPageIndex on a DocumentReader whose findings are only recorded. It says
// what the run is to do next, and no script reaches InDesign: the target
// document and the layout are the rebuild's, sequenced by the run
// (run/RunSequence.cpp). (Raw recovery alone: RawRecoveryTest.)
#include "reader/DocumentReader.h"
#include "run/RunReset.h"
#include "script/ScriptBridge.h"
#include "support/DocumentBuilder.h"
#include "support/TempRoot.h"

#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Stage = DocumentReader::OpenStage;

class ReaderAlone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetReaderState();
        bRawRecovery = false;
        bRepair = false;
        bProsStop = false;
        ScriptBridge::setRecorder([this](const QString &script) {
            scripts << script;
            return true;
        });
        fresh();
    }
    void TearDown() override
    {
        ScriptBridge::setRecorder(nullptr);
        bRawRecovery = false;
        bProsStop = false;
        reader.reset();
    }

    // A new reader, with nothing of the last one's lists, telling told.
    DocumentReader &fresh()
    {
        reader.reset();
        told.findings.clear();
        messages.clear();
        reader = std::make_unique<DocumentReader>();
        reader->found = &told;
        QObject::connect(reader.get(), &DocumentReader::MessagePrompt, [this](const QString &m) { messages << m; });
        return *reader;
    }

    QString write(const QByteArray &document)
    {
        const QString path = root.path() + QStringLiteral("/doc.indd");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(document);
        return path;
    }

    TempRoot root;
    std::unique_ptr<DocumentReader> reader;
    RecordedFindings told;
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

// A reader that nobody gave a Findings keeps what it found itself: a raw run
// over a document without stories or images says it salvaged nothing, and the
// reader, gone, takes the document it opened with it.
TEST_F(ReaderAlone, AReaderGivenNoFindingsKeepsItsOwn)
{
    reader.reset();
    auto alone = std::make_unique<DocumentReader>();
    bRawRecovery = true;
    ASSERT_EQ(alone->OpenDocument(write(indexable())), Stage::Raw);
    alone->RawRecovery();
    ASSERT_FALSE(alone->keptFindings.findings.isEmpty());
    EXPECT_EQ(alone->keptFindings.findings.last().kind, RecordedFindings::NothingSalvaged);
    EXPECT_TRUE(scripts.isEmpty()) << scripts.join(QStringLiteral("\n----\n")).toStdString();
    QPointer<QIODevice> device = alone->device;
    alone.reset();
    EXPECT_TRUE(device.isNull());
}

} // namespace
