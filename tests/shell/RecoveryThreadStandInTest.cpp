// The repair run against the InDesign stand-in: names with quotes, and a
// document the user has open in InDesign.
#include "InDesignStandIn.h"
#include "RecoveryThread.h"
#include "HideDOCThread.h"
#include "platform/Paths.h"
#include "script/ScriptBridge.h"
#include "records/RunState.h"
#include "support/CorpusTest.h"
#include "support/HeadlessRepair.h"
#include "support/RepairRun.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

namespace {

const QString FourPages = QStringLiteral(VK_CORPUS_DIR "/Starou-SimpleIDML/4-pages.indd");

} // namespace

// A quote, and a backslash: on a Mac "\\" is a character of the file name,
// not a folder separator.
TEST(RecoveryThreadStandIn, DocumentWithAQuoteOrBackslashInItsNameIsSavedUnderThatName)
{
    SKIP_WITHOUT_CORPUS();
    for (const QString &name : {QStringLiteral("Bob's flyer.indd"), QStringLiteral("bs\\x.indd")}) {
        QTemporaryDir dir;
        const QString doc = dir.path() + QStringLiteral("/") + name;
        ASSERT_TRUE(QFile::copy(FourPages, doc));
        const std::string what = name.toStdString();
        for (const RepairRun::Mode mode : {RepairRun::Mode::Preview, RepairRun::Mode::Save}) {
            const HeadlessRepair::Report r = HeadlessRepair::repair(mode, doc);
            const std::string run = what + " " + RepairRun::modeName(mode).toStdString();
            EXPECT_EQ(r.outcome.result(), QStringLiteral("FilePreview")) << run;
            EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(), 0) << run;
            EXPECT_EQ(r.document.value(QStringLiteral("name")).toString(), QStringLiteral("Repaired_") + name) << run;
            if (mode == RepairRun::Mode::Save) {
                // The report's log, whose paths leave out the run's private root.
                EXPECT_TRUE(r.json.value(QStringLiteral("log")).toArray().contains(
                    QStringLiteral("File saved at: /Users/Shared/Repaired/Repaired_") + name)) << run;
            } else {
                EXPECT_GE(r.json.value(QStringLiteral("preview_images")).toInt(), 1) << run;
                EXPECT_TRUE(r.outcome.logTexts().contains(QStringLiteral("Status: Preview generated successfully."))) << run;
            }
        }
    }
}

// Damaged copies of a real document: what the repair still rebuilds, and
// what its log says about the rest.
TEST(RecoveryThreadStandIn, DamagedCopiesAreRebuiltAsFarAsTheyCanBeAndTheLogSaysWhatWasNot)
{
    SKIP_WITHOUT_CORPUS();
    QFile original(FourPages);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray whole = original.readAll();
    // The count of spread 188's page list (4 entries) in its block on page 92.
    const int pageListCount = 379740;
    ASSERT_EQ(whole.mid(pageListCount, 4), QByteArray("\x04\0\0\0", 4));
    // The count of the page list of spread 188's first holder (record 189:
    // pages 193 and 194).
    const int holderCount = 379792;
    ASSERT_EQ(whole.mid(holderCount, 12), QByteArray("\x02\0\0\0\xc1\0\0\0\xc2\0\0\0", 12));

    struct Case {
        const char *what;
        std::function<void(QByteArray &)> damage;
        int pages;
        const char *note; // the start of a line of the log
        int stories = -1; // stories rebuilt with text, where the case counts them
    };
    const Case cases[] = {
        // The last save's page-offset page is found beside the previous
        // save's: the whole last save, its three stories with text with it.
        {"root index page 7 zeroed", [](QByteArray &d) { d.replace(7 * 4096, 4096, QByteArray(4096, '\0')); }, 4,
         "The root index page of the last save (page 7) could not be read; its page-offset pages (9) were found "
         "beside the previous save's and read: the last save's index is read whole.", 3},
        // The previous save held no frames yet: what it lacks is said.
        {"page-offset page 9 zeroed", [](QByteArray &d) { d.replace(9 * 4096, 4096, QByteArray(4096, '\0')); }, 4,
         "The index of the last save (page 7) could not be read; the copy of the previous save (page 6) was read "
         "instead: the document is rebuilt as it stood at the save before the last, from 215 records (1 story, 3 "
         "spreads). What the last save added or changed is lost;", 0},
        // The spread is made with one page, so the last page keeps its spread.
        {"a spread's page list counts nothing", [&](QByteArray &d) { d[pageListCount] = 0; }, 3,
         "Spread 2 (record 188) was rebuilt with one empty page of the document's size: its list of pages is empty "
         "or damaged."},
        // The holder's ids are all there: both pages are kept.
        {"a holder's page list counts nothing", [&](QByteArray &d) { d[holderCount] = 0; }, 4,
         "Spread 2: its list of pages counts 0 but holds 2; the 2 it holds were read."},
        {"a holder's page list counts one", [&](QByteArray &d) { d[holderCount] = 1; }, 4,
         "Spread 2: its list of pages counts 1 but holds 2; the 2 it holds were read."},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString doc = dir.path() + QStringLiteral("/4-pages.indd");
        QByteArray damaged = whole;
        c.damage(damaged);
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
        f.close();
        const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, doc);
        EXPECT_EQ(r.outcome.result(), QStringLiteral("FilePreview")) << c.what;
        EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(), 0) << c.what;
        EXPECT_EQ(r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("pages")).toInt(), c.pages)
            << c.what;
        const QStringList log = r.outcome.logTexts();
        EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(),
                                [&](const QString &line) { return line.startsWith(QString::fromLatin1(c.note)); }))
            << c.what;
        if (c.stories >= 0) {
            int stories = 0;
            for (const QJsonValue &story : r.json.value(QStringLiteral("document")).toObject().value(
                     QStringLiteral("stories")).toArray())
                stories += story.toObject().value(QStringLiteral("text")).toString().trimmed().isEmpty() ? 0 : 1;
            EXPECT_EQ(stories, c.stories) << c.what;
        }
        EXPECT_TRUE(r.outcome.logTexts().contains(QStringLiteral("Status: Preview generated successfully."))) << c.what;
    }
}

// With InDesign CC a stopped run closes "the active document" three times
// and then saves and closes the next one: addressed by name, only the
// repair's own target is touched.
TEST(RecoveryThreadStandIn, StoppedRunNeverClosesOrSavesTheUsersDocument)
{
    SKIP_WITHOUT_CORPUS();
    TempRoot root;
    StandIn::resetAll();
    RepairRun::Settings settings;
    settings.inDesignName = QStringLiteral("Adobe InDesign CC");
    settings.document = FourPages;
    RepairRun::prepareMachine(settings);
    HideDOCThread::setPassRunner([](const QString &) {});

    // The user's own document, saved and open in InDesign.
    QString error;
    QDir().mkpath(Platform::path(QStringLiteral("/Users/me")));
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "#target indesign\nvar d = app.documents.add();\nd.save(File(\"/Users/me/Mine.indd\"));\n"), &error))
        << error.toStdString();
    const QString mine = Platform::path(QStringLiteral("/Users/me/Mine.indd"));
    const QDateTime savedAt = QFileInfo(mine).lastModified();
    const qint64 savedSize = QFileInfo(mine).size();

    // The stop comes once the target document exists.
    int scripts = 0;
    ScriptBridge::setRecorder([&scripts](const QString &script) {
        const bool ok = ScriptBridge::runScript(script, VolumeName, InDesignVersionName);
        if (++scripts == 2)
            bProsStop = true;
        return ok;
    });
    const RepairRun::Outcome o = RepairRun::run(settings);
    ScriptBridge::setRecorder(nullptr);
    HideDOCThread::setPassRunner(nullptr);

    EXPECT_TRUE(o.finished);
    EXPECT_TRUE(o.results.isEmpty());
    EXPECT_TRUE(o.logTexts().contains(QStringLiteral("Status: Process aborted, user intervention.")));
    const QStringList open = StandIn::documentNames();
    EXPECT_TRUE(open.contains(QStringLiteral("Mine.indd"))) << open.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(open.contains(QStringLiteral("Repaired_4-pages.indd")));
    EXPECT_EQ(QFileInfo(mine).lastModified(), savedAt);
    EXPECT_EQ(QFileInfo(mine).size(), savedSize);
    StandIn::resetAll();
}
