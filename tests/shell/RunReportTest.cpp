// What a run tells the user, against the InDesign stand-in: the scripts
// InDesign refused and what they held, the totals, where a save landed or
// why it did not, and a file that may not be read.
#include "InDesignStandIn.h"
#include "RecoveryThread.h"
#include "HideDOCThread.h"
#include "platform/Paths.h"
#include "platform/WorkFolder.h"
#include "script/ScriptBridge.h"
#include "records/RunState.h"
#include "support/CorpusTest.h"
#include "support/DocumentBuilder.h"
#include "support/RepairRun.h"
#include "support/TempRoot.h"
#include "shell/ShellState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <thread>
#include <unistd.h>

namespace {

const QString FourPages = QStringLiteral(VK_CORPUS_DIR "/Starou-SimpleIDML/4-pages.indd");
const QString LossLine = QStringLiteral("Some content could not be rebuilt: see the list above.");

// A fresh machine with the stand-in as InDesign CS6; every script goes
// through the bridge, after `change` has had its say.
class RunReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Platform::isMac())
            GTEST_SKIP() << "drives the InDesign stand-in";
        StandIn::resetAll();
        HideDOCThread::setPassRunner([](const QString &) {});
    }
    void TearDown() override
    {
        ScriptBridge::setRecorder(nullptr);
        HideDOCThread::setPassRunner(nullptr);
        StandIn::setScriptCpuLimitMs(StandIn::kDefaultScriptCpuLimitMs);
        StandIn::resetAll();
    }

    RepairRun::Outcome run(RepairRun::Mode mode, const QString &doc, const QString &destination = QString(),
                           std::function<QString(const QString &)> change = nullptr)
    {
        RepairRun::Settings s;
        s.mode = mode;
        s.document = doc;
        s.destination = destination;
        RepairRun::prepareMachine(s);
        ScriptBridge::setRecorder([change](const QString &script) {
            return ScriptBridge::runScript(change ? change(script) : script, VolumeName, InDesignVersionName);
        });
        return RepairRun::run(s);
    }

    TempRoot root;
};

// A document whose index is gone and whose one story (a block of story
// records, as raw recovery finds it) is a single word of `length` letters.
QByteArray oneWordStory(DocumentBuilder::Order order, int length)
{
    DocumentBuilder b(order);
    const QByteArray text(length, 'x');
    QByteArray runs;
    for (int at = 0; at < text.size(); at += 255) {
        const QByteArray piece = text.mid(at, 255);
        runs += b.u16(quint16(0x4000 | piece.size())); // the run's count and its type, 8-bit text
        runs += piece;
    }
    const QByteArray part = b.u32(quint32(runs.size() + 4)) + b.u32(quint32(text.size())) + runs;
    const QByteArray record = b.u32(0x202) + b.u32(0) + b.u16(1) + part;
    b.record(0x20, 0xCA18, b.u32(0x262) + b.u32(quint32(record.size())) + record);
    return b.build();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

int indexOf(const QStringList &log, const QString &prefix)
{
    for (int i = 0; i < log.size(); ++i)
        if (log.at(i).startsWith(prefix))
            return i;
    return -1;
}

} // namespace

// The text scripts are made to ask for a property frames do not have: the
// stand-in refuses each, as InDesign would.
TEST_F(RunReport, ScriptsInDesignRefusesAreListedBeforeTheStatusAndTheStatusIsFollowedByTheLossLine)
{
    SKIP_WITHOUT_CORPUS();
    const RepairRun::Outcome clean = run(RepairRun::Mode::Preview, FourPages);
    const QStringList cleanLog = clean.logTexts();
    const int cleanStatus = cleanLog.indexOf(QStringLiteral("Status: Preview generated successfully."));
    ASSERT_GE(cleanStatus, 0) << cleanLog.join('\n').toStdString();
    EXPECT_FALSE(cleanLog.contains(LossLine));
    EXPECT_EQ(indexOf(cleanLog, QStringLiteral("InDesign refused")), -1);
    // The totals are counted as the run makes them.
    EXPECT_TRUE(cleanLog.contains(QStringLiteral("Total Master Pages: 1"))) << cleanLog.join('\n').toStdString();
    EXPECT_TRUE(cleanLog.contains(QStringLiteral("Total Spreads: 3"))) << cleanLog.join('\n').toStdString();

    StandIn::resetAll();
    const RepairRun::Outcome o = run(RepairRun::Mode::Preview, FourPages, QString(), [](const QString &script) {
        QString s = script;
        return s.replace(QStringLiteral("myTextFrame.contents ="),
                         QStringLiteral("myTextFrame.noSuchMethod();\nmyTextFrame.contents ="));
    });
    const QStringList log = o.logTexts();
    const std::string all = log.join('\n').toStdString();
    const int status = log.indexOf(QStringLiteral("Status: Preview generated successfully."));
    ASSERT_GE(status, 0) << all;
    EXPECT_EQ(log.value(status + 1), LossLine) << all;
    const int count = indexOf(log, QStringLiteral("InDesign refused "));
    ASSERT_GE(count, 0) << all;
    EXPECT_LT(count, status);
    EXPECT_TRUE(log.at(count).endsWith(QStringLiteral(" steps of the rebuild; what they held may be missing."))) << all;
    const int named = indexOf(log, QStringLiteral("The text of frame "));
    ASSERT_GT(named, count) << all;
    EXPECT_LT(named, status);
    EXPECT_TRUE(log.at(named).contains(QStringLiteral(" could not be written: "))) << all;
    EXPECT_EQ(StandIn::scriptsFailed(), ScriptBridge::tally().refused);
}

// A step whose script file cannot be written is not run: the log counts it
// apart from what InDesign refused, names what it held, quotes no message of
// InDesign's for it, and the run does not end on its success alone.
TEST_F(RunReport, StepsNotRunAreCountedApartFromWhatInDesignRefused)
{
    SKIP_WITHOUT_CORPUS();
    RepairRun::Settings s;
    s.document = FourPages;
    RepairRun::prepareMachine(s);
    ScriptBridge::setRecorder([](const QString &script) {
        // A folder where the script file goes cannot be replaced by it.
        const bool block = script.contains(QStringLiteral("myTextFrame.contents ="));
        if (block)
            QDir().mkpath(Platform::scriptFile() + QStringLiteral("/held"));
        const bool ran = ScriptBridge::runScript(script, VolumeName, InDesignVersionName);
        if (block)
            QDir(Platform::scriptFile()).removeRecursively();
        return ran;
    });
    const RepairRun::Outcome o = RepairRun::run(s);
    const QStringList log = o.logTexts();
    const std::string all = log.join('\n').toStdString();
    const int status = log.indexOf(QStringLiteral("Status: Preview generated successfully."));
    ASSERT_GE(status, 0) << all;
    EXPECT_EQ(log.value(status + 1), LossLine) << all;
    EXPECT_EQ(indexOf(log, QStringLiteral("InDesign's message: not run")), -1) << all;
    // The frames' formatting, with no text to apply to, is what InDesign
    // refused; the texts themselves were not run.
    const ScriptBridge::Tally t = ScriptBridge::tally();
    ASSERT_GT(t.notRun, 1);
    const int count = indexOf(log, QStringLiteral("%1 of ").arg(t.notRun));
    ASSERT_GE(count, 0) << all;
    EXPECT_TRUE(log.at(count).endsWith(QStringLiteral(" steps of the rebuild were not run: their script files could not be "
                                                      "written; what they held may be missing.")))
        << all;
    EXPECT_LT(count, status);
    const int named = indexOf(log, QStringLiteral("The text of frame "));
    ASSERT_GT(named, count) << all;
    EXPECT_LT(named, status);
    EXPECT_TRUE(log.at(named).endsWith(QStringLiteral(" could not be written"))) << all;
}

// A save that throws (its folder cannot be made) leaves no document open:
// the next run, a raw recovery, exports its own pages. The log and the
// window say why the save failed.
TEST_F(RunReport, AFailedSaveSaysWhyAndLeavesNothingOpenForTheNextRun)
{
    SKIP_WITHOUT_CORPUS();
    QFile blocker(root(QStringLiteral("/Users/Shared/NotAFolder")));
    QDir().mkpath(QFileInfo(blocker).absolutePath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const RepairRun::Outcome o = run(RepairRun::Mode::Save, FourPages, QStringLiteral("/Users/Shared/NotAFolder"));
    const QStringList log = o.logTexts();
    const std::string all = log.join('\n').toStdString();
    const int status = log.indexOf(QStringLiteral("Status: File could not be saved."));
    ASSERT_GE(status, 0) << all;
    EXPECT_TRUE(log.contains(QStringLiteral("The file %1 was not written: The folder %2 does not exist.")
                                 .arg(root("/Users/Shared/NotAFolder/Repaired_4-pages.indd"),
                                      root("/Users/Shared/NotAFolder"))))
        << all;
    const auto *thread = qobject_cast<RecoveryThread *>(m_RecoveryThread);
    EXPECT_TRUE(thread == nullptr || thread->failureReason().contains(QStringLiteral("does not exist"))) << all;
    EXPECT_FALSE(StandIn::documentNames().contains(QStringLiteral("Repaired_4-pages.indd")))
        << StandIn::documentNames().join(',').toStdString();

    // The next run's scripts find only their own document.
    QTemporaryDir dir;
    const QString other = dir.path() + QStringLiteral("/other.indd");
    ASSERT_TRUE(QFile::copy(FourPages, other));
    const int before = StandIn::journal().size();
    const RepairRun::Outcome raw = run(RepairRun::Mode::Raw, other);
    EXPECT_EQ(raw.result(), QStringLiteral("FilePreview"));
    const QList<StandIn::JournalEntry> journal = StandIn::journal();
    for (int i = before; i < journal.size(); ++i)
        EXPECT_FALSE(journal.at(i).script.contains(QStringLiteral("Repaired_4-pages"))) << journal.at(i).script.toStdString();
    EXPECT_FALSE(StandIn::documentNames().contains(QStringLiteral("Repaired_4-pages.indd")));
}

// An export InDesign refuses is a preview that could not be made, and the
// log says InDesign's reason; it is no refused step of the rebuild, and no
// content is listed as lost.
TEST_F(RunReport, ARefusedExportIsAFailedPreviewNotLostContent)
{
    SKIP_WITHOUT_CORPUS();
    const RepairRun::Outcome o = run(RepairRun::Mode::Preview, FourPages, QString(), [](const QString &script) {
        QString s = script;
        return s.replace(QStringLiteral("myDocument.exportFile("),
                         QStringLiteral("myDocument.noSuchMethod();\nmyDocument.exportFile("));
    });
    const QStringList log = o.logTexts();
    const std::string all = log.join('\n').toStdString();
    const int status = log.indexOf(QStringLiteral("Status: No preview could be generated."));
    ASSERT_GE(status, 0) << all;
    const int why = indexOf(log, QStringLiteral("The preview pages could not be exported: "));
    ASSERT_GE(why, 0) << all;
    EXPECT_LT(why, status);
    EXPECT_EQ(indexOf(log, QStringLiteral("InDesign refused")), -1) << all;
    EXPECT_FALSE(log.contains(LossLine)) << all;
}

// An export that writes the page images and is refused after them (cut off
// by the stand-in's limit when the pages took long to draw, say) made no
// preview InDesign stands by: the run ends on no preview, after the reason,
// never on "successfully", in a preview run and in raw recovery alike.
TEST_F(RunReport, AnExportRefusedAfterItsPagesIsAFailedPreviewWithItsReason)
{
    SKIP_WITHOUT_CORPUS();
    const struct {
        const char *name;
        RepairRun::Mode mode;
    } cases[] = {{"preview", RepairRun::Mode::Preview}, {"raw recovery", RepairRun::Mode::Raw}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StandIn::resetAll();
        const RepairRun::Outcome o = run(c.mode, FourPages, QString(), [](const QString &script) {
            // The reopened document's export, the last word of a run's preview.
            if (!script.contains(QLatin1String("app.open(")))
                return script;
            QString s = script;
            return s.replace(QStringLiteral("app.scriptPreferences.userInteractionLevel=1699311169;"),
                             QStringLiteral("throw Error('The script ran past 120 seconds of CPU time and was stopped.');"));
        });
        const QStringList log = o.logTexts();
        const std::string all = log.join('\n').toStdString();
        EXPECT_FALSE(Platform::jpegFiles(strTempPath).isEmpty()) << "the export wrote its pages before it was refused";
        const int status = log.indexOf(QStringLiteral("Status: No preview could be generated."));
        ASSERT_GE(status, 0) << all;
        const int why = log.indexOf(QStringLiteral("The preview pages could not be exported: The script ran past 120 "
                                                   "seconds of CPU time and was stopped."));
        ASSERT_GE(why, 0) << all;
        EXPECT_LT(why, status);
        EXPECT_EQ(indexOf(log, QStringLiteral("Status: Preview generated successfully.")), -1) << all;
        EXPECT_NE(o.result(), QStringLiteral("FilePreview")) << all;
    }
}

// A folder outside the stand-in's root, shared as the window shares the one
// the user picks; a document name so long that "Repaired_" would pass the
// file-name limit.
TEST_F(RunReport, ASaveLandsInTheChosenFolderOutsideTheRootUnderANameThatFits)
{
    SKIP_WITHOUT_CORPUS();
    QTemporaryDir docs;
    QTemporaryDir out;
    const struct {
        int length; // of the document's name, ".indd" included
        int savedLength;
    } cases[] = {{240, 249}, {255, 255}};
    for (const auto &c : cases) {
        StandIn::resetAll();
        const QString name = QString(c.length - 5, QLatin1Char('n')) + QStringLiteral(".indd");
        const QString doc = docs.path() + QStringLiteral("/") + name;
        ASSERT_TRUE(QFile::copy(FourPages, doc));
        ASSERT_TRUE(Platform::shareFolder(out.path()));
        run(RepairRun::Mode::Preview, doc);
        const RepairRun::Outcome o = run(RepairRun::Mode::Save, doc, out.path());
        const QString saved = out.path() + QStringLiteral("/") + Platform::repairedFileName(doc);
        const std::string all = o.logTexts().join('\n').toStdString();
        EXPECT_EQ(QFileInfo(saved).fileName().size(), c.savedLength);
        EXPECT_TRUE(QFileInfo(saved).fileName().endsWith(QStringLiteral(".indd")));
        EXPECT_TRUE(QFileInfo(saved).isFile()) << all;
        EXPECT_TRUE(o.logTexts().contains(QStringLiteral("Status: File repaired successfully."))) << all;
        EXPECT_TRUE(o.logTexts().contains(QStringLiteral("File saved at: ") + saved)) << all;
        EXPECT_FALSE(QFileInfo::exists(root.path() + saved));
    }
}

TEST(RunReportReasons, AFailedSaveIsExplainedByWhatTheMachineSays)
{
    RecoveryThread::SaveFacts fine;
    fine.folder = QStringLiteral("/Users/me/Out");
    fine.nameBytes = 30;
    fine.folderExists = true;
    fine.folderWritable = true;
    fine.bytesAvailable = 1 << 30;
    fine.bytesNeeded = 1 << 20;
    const auto with = [&](std::function<void(RecoveryThread::SaveFacts &)> f) {
        RecoveryThread::SaveFacts c = fine;
        f(c);
        return c;
    };
    const struct {
        RecoveryThread::SaveFacts facts;
        const char *reason;
    } cases[] = {
        {with([](auto &f) { f.nameBytes = 256; }), "The file name is longer than the 255 bytes a file name may have."},
        {with([](auto &f) { f.folderExists = false; }), "The folder /Users/me/Out does not exist."},
        {with([](auto &f) { f.folderWritable = false; }), "Permission denied: the folder /Users/me/Out may not be written to."},
        {with([](auto &f) { f.bytesAvailable = 4096; }), "The disk is full: the folder /Users/me/Out has 4 KB free."},
        {with([](auto &f) { f.inDesignMessage = QStringLiteral("Cannot save."); }), "InDesign could not save it: Cannot save."},
        {with([](auto &f) { f.saveNotRun = true; }), "The save was not run: its script file could not be written."},
        {fine, "InDesign did not write the file."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecoveryThread::saveFailureReason(c.facts), QString::fromUtf8(c.reason));

    QTemporaryDir dir;
    const RecoveryThread::SaveFacts here = RecoveryThread::saveFactsOf(dir.path() + QStringLiteral("/x.indd"), 10);
    EXPECT_TRUE(here.folderExists);
    EXPECT_TRUE(here.folderWritable);
    EXPECT_GT(here.bytesAvailable, 0);
    EXPECT_EQ(here.nameBytes, 6);
}

// A file that is there but may not be read is "permission denied", not
// "not found". Root reads everything: the check then runs on a thread that
// takes another user's file-system rights.
TEST(RunReportReasons, AFileThatMayNotBeReadSaysPermissionDenied)
{
    QTemporaryDir dir;
    const QString doc = dir.path() + QStringLiteral("/locked.indd");
    {
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    EXPECT_EQ(RecoveryThread::openFailureReason(doc), QString());
    EXPECT_EQ(RecoveryThread::openFailureReason(dir.path() + QStringLiteral("/gone.indd")), QString());
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadOther | QFileDevice::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(doc, QFileDevice::Permissions()));
    QString reason;
    std::thread([&] {
        if (::geteuid() == 0)
            ::setfsuid(65534);
        reason = RecoveryThread::openFailureReason(doc);
    }).join();
    EXPECT_EQ(reason, QStringLiteral("Permission denied: the file at the selected path may not be read."));
    QFile::setPermissions(doc, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A salvaged story's text is written by one script and flowed on over the
// pages its overset needs by the next. A stop while the pages are added
// (the limit lowered, and the flow made endless after its first page) names
// the pages not all added and the text written, never a text not written:
// the text's script ran whole.
TEST_F(RunReport, AStopWhileASalvagedStoryFlowsOnNamesThePagesNotTheText)
{
    StandIn::setScriptCpuLimitMs(300);
    const QString limit = QStringLiteral("The script ran past 0.3 seconds of CPU time and was stopped.");
    const QString named = QStringLiteral("The text of a salvaged story was written, but not every page its overset text "
                                         "flows onto was added: what did not fit stays overset: ")
        + limit;
    for (const DocumentBuilder::Order order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        SCOPED_TRACE(order == DocumentBuilder::Order::Big ? "big-endian" : "little-endian");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("word.indd"));
        ASSERT_TRUE(writeFile(path, oneWordStory(order, 2000)));
        StandIn::resetAll();
        int flows = 0;
        const RepairRun::Outcome o = run(RepairRun::Mode::Raw, path, QString(), [&](const QString &script) {
            if (!script.contains(QLatin1String("myFrame.overflows")))
                return script;
            ++flows;
            QString endless = script;
            return endless.replace(QStringLiteral("myFrame = myNextFrame;\n}"),
                                   QStringLiteral("myFrame = myNextFrame;\nwhile (true) {}\n}"));
        });
        const QStringList log = o.logTexts();
        const std::string all = log.join('\n').toStdString();
        EXPECT_EQ(flows, 1) << all;
        EXPECT_TRUE(log.contains(named)) << all;
        EXPECT_TRUE(log.filter(QStringLiteral("could not be written")).isEmpty()) << all;
        // The text's own script ran whole; the flow stopped after its pages.
        bool textWritten = false, flowStopped = false;
        for (const StandIn::JournalEntry &e : StandIn::journal()) {
            if (e.script.contains(QLatin1String("myTextFrame.contents = \"xxx")))
                textWritten = e.ok;
            if (e.script.contains(QLatin1String("myFrame.overflows")))
                flowStopped = !e.ok && e.error == limit;
        }
        EXPECT_TRUE(textWritten) << all;
        EXPECT_TRUE(flowStopped) << all;
    }
}

// A script the stand-in stops at its CPU-time limit (lowered here, and the
// script made endless, so that no machine finishes it however fast) is a
// failed step named with the limit, wherever the run meets it: the page of
// the salvaged story, the zoom, the save before the preview's export, the
// save after it. The run never ends on its success alone, and a preview
// exported from a copy the stopped save did not write is no preview.
TEST_F(RunReport, AStoppedScriptIsAFailedStepNamedWithItsLimit)
{
    StandIn::setScriptCpuLimitMs(300);
    const QString limit = QStringLiteral("The script ran past 0.3 seconds of CPU time and was stopped.");
    const struct {
        const char *name;
        const char *marker; // the script stopped: the first that holds it, or the second
        bool second;
    } cases[] = {
        {"the salvaged story's page", "myTextFrame.contents = \"", false},
        {"the zoom", "zoomPercentage=100", false},
        {"the save before the export", "myDocument.save();\nmyDocument.close()", false},
        {"the save after the export", "myDocument.save();\nmyDocument.close()", true},
    };
    for (const DocumentBuilder::Order order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("word.indd"));
        ASSERT_TRUE(writeFile(path, oneWordStory(order, 2000)));
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (order == DocumentBuilder::Order::Big ? ", big-endian" : ""));
            StandIn::resetAll();
            int seen = 0;
            const RepairRun::Outcome o = run(RepairRun::Mode::Raw, path, QString(), [&](const QString &script) {
                if (!script.contains(QLatin1String(c.marker)) || seen++ != (c.second ? 1 : 0))
                    return script;
                return script + QStringLiteral("\nwhile (true) {}\n");
            });
            const QStringList log = o.logTexts();
            const std::string all = log.join('\n').toStdString();
            EXPECT_GE(seen, c.second ? 2 : 1) << all;
            bool named = false;
            for (const QString &line : log)
                named = named || line.contains(limit);
            EXPECT_TRUE(named) << all;
            const int success = log.indexOf(QStringLiteral("Status: Preview generated successfully."));
            if (success >= 0) {
                EXPECT_EQ(log.value(success + 1), LossLine) << all;
                EXPECT_EQ(o.result(), QStringLiteral("FilePreview"));
            } else {
                EXPECT_GE(log.indexOf(QStringLiteral("Status: No preview could be generated.")), 0) << all;
            }
        }
    }
}
