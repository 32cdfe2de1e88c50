/*
 * Runs the repair thread from start to finish with a recorder answering in place of InDesign, and
 * checks what the run signals, logs, sends as scripts and leaves on disk. A test builds a small
 * document with DocumentBuilder, hands it through runMode to RepairRun::run, then compares the
 * returned Outcome with the scripts the recorder kept. The run and the tests share global flags
 * such as bProsStop and bRecovered, so the fixture sets them before each test and clears some
 * again afterwards. The recorder has to be installed before the run starts and removed before the
 * objects it captures go away.
 */
#include "RecoveryThread.h"
#include "HideDOCThread.h"
#include "MainWindow.h"
#include "platform/Paths.h"
#include "reader/RawRecoveryNotes.h"
#include "script/ScriptBridge.h"
#include "run/ReadRecords.h"
#include "support/DocumentBuilder.h"
#include "support/RepairRun.h"
#include "support/TempRoot.h"
#include "shell/ShellState.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <atomic>
#include <functional>
#include <thread>
#include <time.h>
#include <gtest/gtest.h>

namespace {

constexpr quint32 ClassMasterSpread = 0x1401;
constexpr quint32 ClassStory = 0xCA18;

// Gives the four bytes of v, lowest first, whatever the byte order of the machine: 0x202 becomes
// 02 02 00 00.
QByteArray le32(quint32 v)
{
    // The array gets its four bytes first because qToLittleEndian writes straight into the buffer
    // and does not make it grow.
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A story block's content holding one text run of 8-bit text.
QByteArray storyContent(const QByteArray &text)
{
    // The run's length is a single byte, so text must stay at 255 bytes or fewer. For "Words 2"
    // the run is 07 40 and then the seven characters, 9 bytes in all.
    QByteArray runs;
    runs.append(char(text.size()));
    runs.append(char(0x40));
    runs += text;
    // The length stored here counts the zero word after it and the runs, but not itself: 9 bytes
    // of runs give 13, and the part is 17 bytes long.
    const QByteArray part = le32(quint32(runs.size() + 4)) + le32(0) + runs;
    // With a part of 17 bytes the record is 4 + 4 + 2 + 17 = 27 bytes, and 27 is the size written
    // before it in the returned content.
    const QByteArray record = le32(0x202) + le32(0) + QByteArray("\x01\x00", 2) + part;
    return le32(0x262) + le32(quint32(record.size())) + record;
}

// Stands in for InDesign through the bridge's recorder: keeps every script,
// and on request writes the preview images an export would, writes the file
// a destination save would, or asks for a stop at a given script.
struct FakeInDesign {
    // Filled on the run's thread without a lock, so the tests look at it only after the run has
    // returned.
    QStringList scripts;
    // Switched off, the export script is still answered with success but no image appears, which
    // lets a test tell a script that was accepted from a result that exists.
    bool exportsImages = true;
    // Switched off, a destination save still reports success while writing nothing.
    bool savesDestination = true;
    int stopAtScript = -1; // 1-based
    // Raised before it is compared or passed on, so the first script has number 1 and the default
    // stopAtScript of -1 matches none.
    std::atomic<int> count{0};
    std::function<void(int)> whileRunning; // called with the script's number, on the run's thread

    // The recorder captures this, so the object has to outlive the run it serves. Creating it
    // before runMode is enough, as the destructor takes the recorder out again.
    FakeInDesign()
    {
        ScriptBridge::setRecorder([this](const QString &script) {
            scripts << script;
            ++count;
            // The stop is raised while the script is being handled, and the script still succeeds.
            // The run therefore meets the stop after a step that worked, not after a failed one.
            if (count == stopAtScript)
                bProsStop = true;
            if (whileRunning)
                whileRunning(count);
            // One small file stands for the exported pages. It is closed at the end of this block,
            // so it is complete on disk before the run gets its answer.
            if (exportsImages && script.contains(QStringLiteral("exportFile(ExportFormat.JPG"))) {
                QFile f(Platform::localFolder(TempFilePath) + QStringLiteral("/1.jpg"));
                f.open(QIODevice::WriteOnly);
                f.write("jpeg");
            }
            // The dot does not match a line break, so the capture stays within the one line that
            // holds the save call. Being static, the expression is compiled once for the scripts
            // of every run.
            static const QRegularExpression save(QStringLiteral("myDocument\\.save\\(File\\(\"(.*)\"\\)\\);"));
            const QRegularExpressionMatch m = save.match(script);
            // A script that speaks of app.activeDocument is left out even when it holds a matching
            // save, so only saves on a document addressed otherwise produce a file.
            if (savesDestination && m.hasMatch() && !script.contains(QStringLiteral("app.activeDocument"))) {
                QString path = m.captured(1);
                // The path was taken from script source, where a single quote is escaped:
                // Repaired_Bob\'s flyer.indd has to become Repaired_Bob's flyer.indd again, or the
                // file would land under a name the run does not look for.
                path.replace(QStringLiteral("\\'"), QStringLiteral("'"));
                // QFile does not create folders, and some tests name a destination folder that
                // does not exist yet.
                QDir().mkpath(QFileInfo(Platform::localFolder(path)).path());
                QFile f(Platform::localFolder(path));
                f.open(QIODevice::WriteOnly);
                f.write("{}");
            }
            return true;
        });
    }
    // Without this the bridge would keep calling a lambda whose object is gone.
    ~FakeInDesign() { ScriptBridge::setRecorder(nullptr); }

    // Returns the place of the first script holding needle, or -1. The search includes from
    // itself, so a script can satisfy two searches in a row; callers that need separate steps
    // compare the places with EXPECT_GT.
    int indexOf(const QString &needle, int from = 0) const
    {
        for (int i = from; i < scripts.size(); ++i)
            if (scripts.at(i).contains(needle))
                return i;
        return -1;
    }
};

// Holds the private root, the run's settings and the global flags for one test. GoogleTest builds
// a new fixture for each test, so settings start from their defaults every time, while the flags
// are global and have to be put back by hand.
class RecoveryThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be set before prepareMachine, which is given these settings.
        settings.startInDesign = false;
        RepairRun::prepareMachine(settings);
        // These four outlive a run. A success or a stop left by an earlier test would otherwise be
        // taken for the result of this one.
        bRecovered = false;
        bRawDataNotFound = false;
        bRepairSucessfully = false;
        bProsStop = false;
        // An empty pass runner keeps the hiding thread from doing real work on the machine, while
        // the thread itself still runs and has to end, as the tests check with hidingFinished.
        HideDOCThread::setPassRunner([](const QString &) {});
    }
    void TearDown() override
    {
        // Takes the empty runner out again so that tests outside this fixture do not inherit it.
        HideDOCThread::setPassRunner(nullptr);
        bProsStop = false;
        bRawRecovery = false;
        bRepair = false;
    }

    // A document the container can index, with a master spread and stories.
    QString writeDocument(const QString &name, bool withMaster = true, quint32 major = 8)
    {
        // The record numbers come back in the log: 0x10 is the "record 16" that the preview test
        // expects. Without the master spread a preview run finds nothing to rebuild and proposes
        // raw recovery.
        DocumentBuilder b;
        b.version(major, 0);
        if (withMaster)
            b.record(0x10, ClassMasterSpread, b.tagged(0x501, b.u32(7)));
        b.record(0x20, ClassStory, storyContent("Salvaged \"words\"\rsecond paragraph"));
        // A story of nothing but line breaks. It should be neither named as lost nor given a page
        // by raw recovery, so the counts in the tests cover the first story alone.
        b.record(0x21, ClassStory, storyContent("\r\r"));
        const QString path = root.path() + QStringLiteral("/docs/") + name;
        QDir().mkpath(root.path() + QStringLiteral("/docs"));
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion returns without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(b.writeTo(path));
        return path;
    }

    // Overwrites mode, document and destination on every call, so leaving out the destination
    // clears the one from a previous run. The other settings, such as the limits, afterStart and
    // saveAfterRawRecovery, stay as the test last set them.
    RepairRun::Outcome runMode(RepairRun::Mode mode, const QString &document, const QString &destination = QString())
    {
        settings.mode = mode;
        settings.document = document;
        settings.destination = destination;
        return RepairRun::run(settings);
    }

    // Looks at the first line with exactly this text and gives -1 if there is none, so a missing
    // line shows up as a wrong kind.
    static int kindOf(const RepairRun::Outcome &o, const QString &text)
    {
        for (const auto &l : o.log)
            if (l.text == text)
                return l.kind;
        return -1;
    }

    TempRoot root;
    RepairRun::Settings settings;
};

} // namespace

// Checks the whole log of a successful preview, then the order of the closing scripts: zoom, save
// and close, reopen and export, final save.
TEST_F(RecoveryThreadTest, PreviewWithImagesReportsThePreview)
{
    FakeInDesign inDesign;
    const QString doc = writeDocument(QStringLiteral("book.indd"));
    const RepairRun::Outcome o = runMode(RepairRun::Mode::Preview, doc);

    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.results, QStringList{QStringLiteral("FilePreview")});
    // The lines have to match the program's own spelling letter for letter. The size is a
    // whole-number division, so 5000 bytes would read as 4 KB. In the story line the carriage
    // return is shown as a space but still counts among the 33 characters.
    const QStringList expected{
        QStringLiteral("File selected for repair: ") + doc,
        QStringLiteral("Repairing started on "),
        QStringLiteral("Orignal file size: ") + QString::number(QFileInfo(doc).size() / 1024) + QStringLiteral(" KB"),
        // The one master spread the document holds, counted as it was made.
        QStringLiteral("Total Master Pages: 1"),
        // Its block lists no pages: what they held is named as lost.
        QStringLiteral("Master spread 1 (record 16): its list of pages is empty or damaged; the page items and layers "
                       "its pages held are left out."),
        // The document's stories lie in no frame: the preview names the one
        // with text (raw recovery salvages it), and says content is missing.
        QStringLiteral("A story of the document that no rebuilt frame holds was not rebuilt: \"Salvaged \"words\" "
                       "second paragraph\" (33 characters). Raw Recovery salvages it."),
        QStringLiteral("Status: Preview generated successfully."),
        QStringLiteral("Some content could not be rebuilt: see the list above."),
        QStringLiteral("\t"),
        QStringLiteral("Repairing finished on "),
    };
    // Joining both lists checks order, number and text of the lines in one comparison, and as
    // std::string a failure prints them readably.
    EXPECT_EQ(o.logTexts().join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(kindOf(o, QStringLiteral("Repairing started on ")), LogKindStamped);
    EXPECT_EQ(kindOf(o, QStringLiteral("Repairing finished on ")), LogKindStamped);
    EXPECT_EQ(kindOf(o, QStringLiteral("\t")), LogKindPlain);

    // The closing scripts, in order, each on the target by its name.
    const int zoom = inDesign.indexOf(QStringLiteral("zoomPercentage=100"));
    const int saveClose = inDesign.indexOf(QStringLiteral("app.documents.item('Repaired_book.indd');\nmyDocument.save();\nmyDocument.close()"), zoom);
    const int exportAt = inDesign.indexOf(QStringLiteral("exportFile(ExportFormat.JPG,File(\"/Applications/Inddtmp/1.jpg\"),false);"), saveClose);
    // This text is also the beginning of the save-and-close script, so the search has to start at
    // the export to find the later save and not that one again.
    const int finalSave = inDesign.indexOf(QStringLiteral("app.documents.item('Repaired_book.indd');\nmyDocument.save();"), exportAt);
    EXPECT_GE(zoom, 0);
    EXPECT_GT(saveClose, zoom);
    EXPECT_GT(exportAt, saveClose);
    EXPECT_GT(finalSave, exportAt);
    // The step before closed the target, so the export script has to open the file itself.
    EXPECT_NE(inDesign.scripts.at(exportAt).indexOf(QStringLiteral("app.open(File('/Applications/Inddtmp/Repaired_book.indd'));")), -1);
    // From the script after the zoom onwards the target is addressed by name. The active document
    // could be another one, for instance one the user has open.
    for (int i = zoom + 1; i < inDesign.scripts.size(); ++i)
        EXPECT_EQ(inDesign.scripts.at(i).indexOf(QStringLiteral("activeDocument")), -1) << inDesign.scripts.at(i).toStdString();

    EXPECT_TRUE(bRecovered);
    EXPECT_TRUE(o.allOnGuiThread);
    EXPECT_TRUE(o.hidingFinished);
    EXPECT_TRUE(o.timerDiscarded);
}

// A story no frame holds is named with its text; raw recovery is promised
// only for a text it puts on a page wherever it finds it, one with a letter
// or a digit. A story of tabs and symbols is named, and promised nothing.
TEST_F(RecoveryThreadTest, OnlyAStoryRawRecoverySalvagesIsPromisedToIt)
{
    // The first story has 2 + 5 + 2 = 9 characters: the log quotes it without the outer tabs but
    // counts them. The list is searched for whole lines, so the expected line also proves that no
    // promise of raw recovery follows it.
    FakeInDesign inDesign;
    DocumentBuilder b;
    b.version(8, 0);
    b.record(0x10, ClassMasterSpread, b.tagged(0x501, b.u32(7)));
    b.record(0x20, ClassStory, storyContent("\t\t* * *\t\t"));
    b.record(0x21, ClassStory, storyContent("Words 2"));
    const QString doc = root.path() + QStringLiteral("/docs/symbols.indd");
    QDir().mkpath(root.path() + QStringLiteral("/docs"));
    ASSERT_TRUE(b.writeTo(doc));
    const QStringList log = runMode(RepairRun::Mode::Preview, doc).logTexts();
    EXPECT_TRUE(log.contains(QStringLiteral("A story of the document that no rebuilt frame holds was not rebuilt: "
                                            "\"* * *\" (9 characters).")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("A story of the document that no rebuilt frame holds was not rebuilt: "
                                            "\"Words 2\" (7 characters). Raw Recovery salvages it.")))
        << log.join(QLatin1Char('\n')).toStdString();
}

// The first run leaves bRecovered set and has had an image written. The second, on the same
// document, has to reach its own verdict and lower the flag again.
TEST_F(RecoveryThreadTest, PreviewWithoutImagesIsNoSuccessEvenAfterAnEarlierOne)
{
    FakeInDesign inDesign;
    const QString doc = writeDocument(QStringLiteral("book.indd"));
    ASSERT_EQ(runMode(RepairRun::Mode::Preview, doc).results, QStringList{QStringLiteral("FilePreview")});

    inDesign.exportsImages = false;
    const RepairRun::Outcome o = runMode(RepairRun::Mode::Preview, doc);
    EXPECT_TRUE(o.results.isEmpty());
    EXPECT_FALSE(bRecovered);
    EXPECT_FALSE(o.logTexts().contains(QStringLiteral("Status: Preview generated successfully.")));
    EXPECT_TRUE(o.logTexts().contains(QStringLiteral("Status: No preview could be generated.")));
    EXPECT_EQ(o.logTexts().last(), QStringLiteral("Repairing finished on "));
    EXPECT_TRUE(o.timerDiscarded);
}

// The quote in the name has two spellings: escaped in the script text, plain on disk and in the
// log. Both are checked, along with the flags the window reads after a save.
TEST_F(RecoveryThreadTest, SaveRunSavesUnderTheDocumentsOwnName)
{
    FakeInDesign inDesign;
    const QString doc = writeDocument(QStringLiteral("Bob's flyer.indd"));
    const QString out = root.path() + QStringLiteral("/Users/someone/out");
    const RepairRun::Outcome o = runMode(RepairRun::Mode::Save, doc, out);

    const QString saved = out + QStringLiteral("/Repaired_Bob's flyer.indd");
    EXPECT_EQ(o.results, QStringList{QStringLiteral("FilePreview")});
    const int at = inDesign.indexOf(QStringLiteral("myDocument.save(File(\"") + out + QStringLiteral("/Repaired_Bob\\'s flyer.indd\"));"));
    ASSERT_GE(at, 0);
    EXPECT_NE(inDesign.scripts.at(at).indexOf(QStringLiteral("app.documents.item('Repaired_Bob\\'s flyer.indd');")), -1);
    // The file is there only if the path in the script, once its quote is unescaped, names exactly
    // this place.
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(bRepairSucessfully);
    EXPECT_TRUE(bBackBtnStageOne);
    const QStringList log = o.logTexts();
    EXPECT_EQ(log.first(), QStringLiteral("File selected for save: ") + doc);
    // The line break at the start belongs to the logged text.
    EXPECT_EQ(log.at(1), QStringLiteral("\nSaving process started on "));
    EXPECT_TRUE(log.contains(QStringLiteral("Status: File repaired successfully.")));
    EXPECT_TRUE(log.contains(QStringLiteral("File saved at: ") + saved));
    EXPECT_EQ(log.last(), QStringLiteral("Saving process finished on "));
    // The destination is used up by the run, so a later one cannot save to it by accident. Runs
    // that end early leave it alone, as the test of early endings shows.
    EXPECT_TRUE(SaveUserFilePath.isEmpty());
    // The save run exports no preview.
    EXPECT_EQ(inDesign.indexOf(QStringLiteral("exportFile")), -1);
}

// An empty destination means the document's own folder. The run is checked first, then
// destinationPath directly with and without a destination.
TEST_F(RecoveryThreadTest, SaveRunWithoutDestinationGoesBesideTheDocument)
{
    FakeInDesign inDesign;
    const QString doc = writeDocument(QStringLiteral("book.indd"));
    const RepairRun::Outcome o = runMode(RepairRun::Mode::Save, doc, QString());
    const QString beside = QFileInfo(doc).path() + QStringLiteral("/Repaired_book.indd");
    EXPECT_GE(inDesign.indexOf(QStringLiteral("myDocument.save(File(\"") + beside + QStringLiteral("\"));")), 0);
    EXPECT_TRUE(o.logTexts().contains(QStringLiteral("File saved at: ") + beside));
    EXPECT_EQ(RecoveryThread::destinationPath(QString(), QStringLiteral("/Volumes/Work/book.indd"), QStringLiteral("Repaired_book.indd")),
              QStringLiteral("/Volumes/Work/Repaired_book.indd"));
    EXPECT_EQ(RecoveryThread::destinationPath(QStringLiteral("/Users/someone/out"), QStringLiteral("/Volumes/Work/book.indd"), QStringLiteral("Repaired_book.indd")),
              QStringLiteral("/Users/someone/out/Repaired_book.indd"));
}

// Success has to rest on what this run wrote. Here the script is accepted, a file of the right
// name already exists and bRecovered is set, yet none of these may count as a save.
TEST_F(RecoveryThreadTest, SaveThatWritesNothingIsNoSuccessWhateverEarlierRunsLeft)
{
    FakeInDesign inDesign;
    inDesign.savesDestination = false;
    const QString doc = writeDocument(QStringLiteral("book.indd"));
    const QString out = root.path() + QStringLiteral("/out");
    // An earlier preview left images; an earlier save left its file.
    bRecovered = true;
    QDir().mkpath(out);
    QFile old(out + QStringLiteral("/Repaired_book.indd"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    // Closed before the run so that the older content is really on disk when the run looks at the
    // destination.
    old.close();

    const RepairRun::Outcome o = runMode(RepairRun::Mode::Save, doc, out);
    EXPECT_TRUE(o.results.isEmpty());
    EXPECT_FALSE(bRepairSucessfully);
    EXPECT_FALSE(o.logTexts().contains(QStringLiteral("Status: File repaired successfully.")));
    EXPECT_TRUE(o.logTexts().contains(QStringLiteral("Status: File could not be saved.")));
}

// A save InDesign refuses, or that is not run, after any number of refused
// steps before it: the log gives the save's own reason, not the bare "InDesign
// did not write the file." that once followed two hundred others.
TEST_F(RecoveryThreadTest, ARefusedSaveKeepsItsReasonAfterManyRefusedSteps)
{
    // The numbers go past kKeptRefusals on purpose: by the time the save fails, more refusals have
    // been counted than the bridge keeps, and the save's reason must survive that.
    const struct {
        const char *what;
        int before; // steps refused before the save
        bool notRun;
        const char *reason;
    } cases[] = {
        {"refused, first", 0, false, "InDesign could not save it: The file is locked."},
        {"refused, after many", ScriptBridge::kKeptRefusals + 40, false, "InDesign could not save it: The file is locked."},
        {"not run, after many", ScriptBridge::kKeptRefusals + 3, true, "The save was not run: its script file could not be written."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bool refusedOnce = false;
        // Replaces FakeInDesign here because this recorder has to report refusals. It captures the
        // loop's locals by reference, so it is removed before the pass ends.
        ScriptBridge::setRecorder([&](const QString &script) {
            if (!refusedOnce) {
                // The earlier refusals are all counted during the first script, which puts them
                // inside the run and ahead of the save.
                refusedOnce = true;
                for (int i = 0; i < c.before; ++i)
                    ScriptBridge::count(QStringLiteral("x.y = 1;"), true, QStringLiteral("Object is invalid"));
            }
            // Picks out the destination save by the same two conditions FakeInDesign uses; the
            // other scripts succeed.
            if (script.contains(QStringLiteral("myDocument.save(File(\"")) && !script.contains(QStringLiteral("app.activeDocument"))) {
                // The two failures reach the bridge by different calls: a script that never ran
                // has no message from InDesign, so its reason has to come from the bridge's side.
                if (c.notRun)
                    ScriptBridge::countNotRun(script);
                else
                    ScriptBridge::count(script, true, QStringLiteral("The file is locked."));
                return false;
            }
            return true;
        });
        const QString doc = writeDocument(QStringLiteral("book.indd"));
        const QString out = root.path() + QStringLiteral("/out");
        QDir().mkpath(out);
        const RepairRun::Outcome o = runMode(RepairRun::Mode::Save, doc, out);
        ScriptBridge::setRecorder(nullptr);
        const QStringList log = o.logTexts();
        // Only the start and the end of the line are compared, as the path in between depends on
        // the private root.
        EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [&](const QString &line) {
            return line.startsWith(QLatin1String("The file ")) && line.endsWith(QLatin1String(" was not written: ") + c.reason);
        })) << log.join(QLatin1Char('\n')).toStdString();
    }
}

// Of the two stories only the one with text becomes a page, so one page script and a rawPage of 1
// are expected.
TEST_F(RecoveryThreadTest, RawRecoveryRunSalvagesAndPreviews)
{
    FakeInDesign inDesign;
    const QString doc = writeDocument(QStringLiteral("book.indd"), /*withMaster*/ false);
    const RepairRun::Outcome o = runMode(RepairRun::Mode::Raw, doc);

    EXPECT_EQ(o.results, QStringList{QStringLiteral("FilePreview")});
    // In the script the quotes and the carriage return stand as escapes, so the needle holds a
    // backslash and an r where the story has one character.
    const int page = inDesign.indexOf(QStringLiteral("myTextFrame.contents = \"Salvaged \\\"words\\\"\\rsecond paragraph\";"));
    ASSERT_GE(page, 0);
    EXPECT_NE(inDesign.scripts.at(page).indexOf(QStringLiteral("var myTextFrame = myPage.textFrames.add();")), -1);
    // The story of line breaks alone makes no page: one page script only.
    EXPECT_EQ(inDesign.scripts.filter(QStringLiteral("myTextFrame.contents")).size(), 1);
    EXPECT_GT(inDesign.indexOf(QStringLiteral("myDoc.textFrames[myCounter].remove()")), page);
    // Every salvaged story came back whole, on a page of its own: the run
    // says what raw recovery changed, and claims no loss.
    const QStringList log = o.logTexts();
    const int status = log.indexOf(QStringLiteral("Status: Preview generated successfully."));
    ASSERT_GE(status, 0) << log.join('\n').toStdString();
    // value() gives an empty string past the end of the list, so a missing line fails the
    // comparison instead of ending the test program.
    EXPECT_EQ(log.value(status + 1),
              QStringLiteral("Some content was rebuilt otherwise than the document stored it: see the list above."))
        << log.join('\n').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Some content could not be rebuilt: see the list above.")))
        << log.join('\n').toStdString();
    EXPECT_EQ(rawPage, 1);
}

// Raw recovery has to run again within the save run, so the salvaged text must appear in a script
// before the destination save does.
TEST_F(RecoveryThreadTest, SaveAfterRawRecoverySalvagesAgainAndSaves)
{
    FakeInDesign inDesign;
    const QString doc = writeDocument(QStringLiteral("book.indd"), /*withMaster*/ false);
    const QString out = root.path() + QStringLiteral("/out");
    settings.saveAfterRawRecovery = true;
    const RepairRun::Outcome o = runMode(RepairRun::Mode::Save, doc, out);
    settings.saveAfterRawRecovery = false;

    EXPECT_EQ(o.results, QStringList{QStringLiteral("FilePreview")});
    EXPECT_FALSE(bRawRecovery); // the reader hands a save run over to raw recovery once
    const int page = inDesign.indexOf(QStringLiteral("myTextFrame.contents"));
    const int save = inDesign.indexOf(QStringLiteral("myDocument.save(File(\"") + out + QStringLiteral("/Repaired_book.indd\"));"));
    EXPECT_GE(page, 0);
    EXPECT_GT(save, page);
    EXPECT_TRUE(o.logTexts().contains(QStringLiteral("Status: File repaired successfully.")));
}

// A raw run that salvages nothing says "No data found." only where the pages
// hold no text it could not read and the file is whole: a file cut short
// whose kept pages hold the middle of a story's long run (no run's header to
// read it by) says both.
TEST_F(RecoveryThreadTest, RawRecoveryThatFindsNothingSaysSo)
{
    const QByteArray text = "There is widespread international advocacy of increasing the involvement and "
                            "participation of doctors in the leadership and management of health services.";
    for (const bool textOnThePages : {false, true}) {
        SCOPED_TRACE(textOnThePages ? "text on the pages" : "nothing");
        FakeInDesign inDesign;
        DocumentBuilder b;
        b.record(0x10, ClassMasterSpread, b.tagged(0x501, b.u32(7)));
        QByteArray document;
        if (textOnThePages) {
            // The record's first piece and the tables lie past the cut.
            b.tablesLast(true);
            // 0xCA18 is the value of ClassStory. The head is laid down last, so the filler and
            // text pieces can be cut apart: the text stays in the file while what is needed to
            // read it as a story goes.
            b.multiPieceRecordHeadLast(0x50, 0xCA18, {DocumentBuilder::filler(40, '\x02'), text});
            document = b.build();
            // The layout is known once build() has run. Cutting at the start of the page with the
            // record's first piece drops that page and everything behind it.
            document.truncate(int(DocumentBuilder::pageStart(b.layout().pieces[0x50].first().page)));
        } else {
            document = b.build();
        }
        const QString doc = root.path() + QStringLiteral("/empty.indd");
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(document);
        f.close();
        const RepairRun::Outcome o = runMode(RepairRun::Mode::Raw, doc);
        EXPECT_EQ(o.results, QStringList{QStringLiteral("NoDataFound")});
        // The two closing lines exclude each other: each pass expects one of them and the absence
        // of the other.
        EXPECT_EQ(o.logTexts().contains(QStringLiteral("Status: No data found.")), !textOnThePages);
        EXPECT_EQ(o.logTexts().contains(QStringLiteral("Status: Nothing could be salvaged: the file is cut short, and "
                                                       "the pages it keeps hold text that raw recovery could not "
                                                       "read.")),
                  textOnThePages)
            << o.logTexts().join('\n').toStdString();
        EXPECT_EQ(o.logTexts().filter(QStringLiteral("The document is truncated: it holds")).size(),
                  textOnThePages ? 1 : 0)
            << o.logTexts().join('\n').toStdString();
        EXPECT_TRUE(bRawDataNotFound);
        EXPECT_EQ(bool(bRawTextUnread), textOnThePages);
        EXPECT_EQ(bool(bRawFileCut), textOnThePages);
    }
}

// Without a master spread nothing can be rebuilt. The events list holds signals and log lines in
// one sequence, which is what makes their order testable.
TEST_F(RecoveryThreadTest, ProposalOfRawRecoveryComesBeforeTheSizeLine)
{
    FakeInDesign inDesign;
    const QString doc = writeDocument(QStringLiteral("book.indd"), /*withMaster*/ false);
    const RepairRun::Outcome o = runMode(RepairRun::Mode::Preview, doc);

    EXPECT_EQ(o.results, QStringList{QStringLiteral("TryRawRecovery")});
    const int signal = o.events.indexOf(QStringLiteral("result:TryRawRecovery"));
    // With a regular expression indexOf needs the whole entry to match, hence the .* for the size.
    const int size = o.events.indexOf(QRegularExpression(QStringLiteral("log:Orignal file size: .*")));
    EXPECT_GE(signal, 0);
    EXPECT_GT(size, signal);
    const QStringList log = o.logTexts();
    // Guards the lookups from the end of the list that follow.
    ASSERT_GE(log.size(), 4);
    EXPECT_EQ(log.at(log.size() - 4), QStringLiteral("Status: File severely corrupted, nothing could be rebuilt."));
    EXPECT_EQ(log.at(log.size() - 3), QStringLiteral("Try Raw Recovery option from Tools menu."));
    // The empty target is closed, not saved anywhere.
    const int close = inDesign.indexOf(QStringLiteral("app.documents.item('Repaired_book.indd').close(SaveOptions.no);"));
    EXPECT_GE(close, 0);
    EXPECT_EQ(inDesign.scripts.filter(QStringLiteral("save(File(")).size(), 1); // the reader's own save of the new target
    // The run started the ticking and left it to the window's result slot.
    EXPECT_FALSE(o.timerDiscarded);
    EXPECT_EQ(o.timerInterval, 20);
}

// Covers a document that does not exist and one of an unsupported version. Both have to end with
// one signal and one status line, and leave the pending destination and the error flags as a next
// run needs them.
TEST_F(RecoveryThreadTest, EarlyEndingsSendTheirResultAndNothingMore)
{
    struct Case { const char *what; quint32 major; bool exists; const char *result; const char *status; };
    const Case cases[] = {
        {"missing file", 8, false, "FileNotOpen", "Status: File not found at selected path."},
        {"version 10.0", 10, true, "VersionNotSupport", "Status: Selected File Version is not supported."},
    };
    for (const Case &c : cases) {
        FakeInDesign inDesign;
        const QString doc = c.exists ? writeDocument(QStringLiteral("v.indd"), true, c.major)
                                     : root.path() + QStringLiteral("/nowhere.indd");
        // The global is set beside the setting so the check below can tell that an early ending
        // does not clear it, unlike a finished save.
        SaveUserFilePath = QStringLiteral("/kept");
        settings.destination = QStringLiteral("/kept");
        settings.mode = RepairRun::Mode::Preview;
        settings.document = doc;
        const RepairRun::Outcome o = RepairRun::run(settings);
        EXPECT_EQ(o.results, QStringList{QString::fromLatin1(c.result)}) << c.what;
        // The two opening lines, then how the run ended.
        ASSERT_EQ(o.log.size(), 3) << c.what;
        EXPECT_EQ(o.log.last().text, QString::fromLatin1(c.status)) << c.what;
        EXPECT_EQ(SaveUserFilePath, QStringLiteral("/kept")) << c.what;
        // Checked after the unsupported version too: the flag may not stay raised, or the next
        // document would be judged by this one.
        EXPECT_FALSE(FileVersionNotSupport) << c.what;
        EXPECT_FALSE(bWrongFileFormat) << c.what;
        EXPECT_TRUE(o.hidingFinished) << c.what;
        // With no file to read, the run has to end before it sends InDesign a single script.
        if (!c.exists) {
            EXPECT_TRUE(inDesign.scripts.isEmpty());
        }
    }
    // The early endings kept the path on purpose, and it is global, so it is cleared here for the
    // tests that follow.
    SaveUserFilePath.clear();
}

// Runs the same stop under two InDesign names, since the number of close scripts depends on the
// name: three for CC, one for CS6.0.
TEST_F(RecoveryThreadTest, StoppedRunClosesTheTargetByNameAndLogsTheAbort)
{
    for (const QString &inDesignName : {QStringLiteral("Adobe InDesign CC"), QStringLiteral("Adobe InDesign CS6.0")}) {
        settings.inDesignName = inDesignName;
        // SetUp prepared the machine before this name was set, so it is done again for each name.
        RepairRun::prepareMachine(settings);
        FakeInDesign inDesign;
        inDesign.stopAtScript = 2; // the target document's first save: the stop comes inside the reading
        const QString doc = writeDocument(QStringLiteral("book.indd"));
        // A rebuilt file is in the work folder: the stop removes it.
        const QString rebuilt = Platform::localFolder(QStringLiteral("/Applications/Inddtmp/Repaired_book.indd"));
        QFile f(rebuilt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();

        const RepairRun::Outcome o = runMode(RepairRun::Mode::Preview, doc);
        EXPECT_TRUE(o.finished);
        EXPECT_TRUE(o.hidingFinished);
        EXPECT_TRUE(o.results.isEmpty());
        const QStringList log = o.logTexts();
        ASSERT_GE(log.size(), 3);
        EXPECT_EQ(log.at(log.size() - 3), QStringLiteral("Status: Process aborted, user intervention."));
        EXPECT_EQ(log.at(log.size() - 2), QStringLiteral("\t"));
        EXPECT_EQ(log.last(), QStringLiteral("Repairing stopped on "));
        EXPECT_EQ(o.log.last().kind, LogKindStamped);
        // The run lowers the flag itself; left raised, it would stop the next run at once.
        EXPECT_FALSE(bProsStop);
        EXPECT_FALSE(QFile::exists(rebuilt));

        const int closes = inDesign.scripts.filter(QStringLiteral("app.documents.item('Repaired_book.indd').close(SaveOptions.no);")).size();
        EXPECT_EQ(closes, inDesignName == QStringLiteral("Adobe InDesign CC") ? 3 : 1);
        // Closing the active document could hit one the user has open, so not one such script may
        // appear.
        EXPECT_EQ(inDesign.scripts.filter(QStringLiteral("app.activeDocument.close")).size(), 0);
        EXPECT_EQ(inDesign.indexOf(QStringLiteral("exportFile")), -1);
    }
}

TEST_F(RecoveryThreadTest, StopFromTheWindowWhileTheRunIsBusy)
{
    FakeInDesign inDesign;
    const QString doc = writeDocument(QStringLiteral("book.indd"));
    // The stop comes from outside the scripts, so the step it meets is not fixed. The checks below
    // are therefore limited to what holds wherever the run is stopped.
    settings.afterStart = [] { bProsStop = true; bthreadStart = false; };
    const RepairRun::Outcome o = runMode(RepairRun::Mode::Preview, doc);
    settings.afterStart = nullptr;
    EXPECT_TRUE(o.finished);
    EXPECT_TRUE(o.hidingFinished);
    EXPECT_TRUE(o.results.isEmpty());
    EXPECT_TRUE(o.logTexts().contains(QStringLiteral("Status: Process aborted, user intervention.")));
    EXPECT_FALSE(bProsStop);
}

// The harness's limit counts the CPU time the run uses, not the time it
// waits: a script that only waits (as on a machine busy with other work) is
// not cut off by the CPU limit, one that keeps computing is, and a run that
// hangs without computing still ends at the far larger wall-clock bound.
// Each stopped run says which limit stopped it.
TEST_F(RecoveryThreadTest, HarnessLimitCountsTheRunsCpuTimeAndSaysWhyItStopped)
{
    enum class Busy { Computes, Waits };
    struct Case {
        const char *name;
        Busy busy;
        int cpuLimitMs;
        qint64 wallLimitMs;
        const char *stoppedBy;
    };
    // The waiting script sleeps 1500 ms. That is more than the CPU limit of 1000 ms, which it must
    // survive, and more than the wall limit of 300 ms, which must end it.
    const Case cases[] = {
        {"computing past the CPU limit", Busy::Computes, 1000, 10 * 60 * 1000, "cpu_limit"},
        {"waiting longer than the CPU limit", Busy::Waits, 1000, 10 * 60 * 1000, ""},
        {"hanging without CPU time", Busy::Waits, 0, 300, "wall_limit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeInDesign inDesign;
        inDesign.whileRunning = [&c](int script) {
            // One script is enough to use up the limit; the others return at once.
            if (script != 2)
                return;
            if (c.busy == Busy::Waits) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                return;
            }
            // Computes until the harness asks it to stop (or far past the limit).
            timespec t{};
            // The hook runs on the run's own thread, so the thread's CPU clock measures the time
            // that the limit is about.
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            const double start = t.tv_sec + t.tv_nsec / 1e9;
            // Volatile keeps the compiler from dropping a loop whose result nobody uses.
            volatile double sink = 0;
            for (;;) {
                // The clock is read once per 100000 additions, so nearly all the time goes into
                // computing.
                for (int i = 0; i < 100000; ++i)
                    sink = sink + i * 0.5;
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
                // Twenty seconds of CPU time is twenty times the limit: if no stop ever came, the
                // loop would still end and the test would fail instead of hanging.
                if (bProsStop || t.tv_sec + t.tv_nsec / 1e9 - start > 20)
                    break;
            }
        };
        settings.cpuLimitMs = c.cpuLimitMs;
        settings.wallLimitMs = c.wallLimitMs;
        const RepairRun::Outcome o = runMode(RepairRun::Mode::Preview, writeDocument(QStringLiteral("book.indd")));
        EXPECT_EQ(o.stoppedBy, QString::fromLatin1(c.stoppedBy));
        EXPECT_EQ(o.finished, o.stoppedBy.isEmpty());
        // The messages give the limits in seconds: 1000 ms reads as 1 and 300 ms as 0.3.
        if (o.stoppedBy == QStringLiteral("cpu_limit"))
            EXPECT_EQ(o.stopMessage, QStringLiteral("The run used 1 seconds of CPU time, its limit, and was stopped."));
        if (o.stoppedBy == QStringLiteral("wall_limit"))
            EXPECT_EQ(o.stopMessage,
                      QStringLiteral("The run went on for 0.3 seconds without ending, its limit, and was stopped."));
        if (o.finished)
            EXPECT_EQ(o.results, QStringList{QStringLiteral("FilePreview")});
        EXPECT_FALSE(bProsStop);
    }
}

// A setting raises the limit for every run that keeps the default; the wall
// bound stays far beyond it.
TEST(RepairRunLimits, EnvironmentSetsTheCpuLimitAndTheWallBoundFollows)
{
    // Both variables are removed first, or a value set on the machine would be mistaken for the
    // built-in defaults.
    qunsetenv("VK_REPAIR_CPU_LIMIT_S");
    qunsetenv("VK_REPAIR_WALL_LIMIT_S");
    EXPECT_EQ(RepairRun::defaultCpuLimitMs(), RepairRun::kCpuLimitMs);
    EXPECT_EQ(RepairRun::defaultWallLimitMs(), RepairRun::kWallLimitMs);
    qputenv("VK_REPAIR_CPU_LIMIT_S", "3600");
    EXPECT_EQ(RepairRun::defaultCpuLimitMs(), 3600 * 1000);
    // The wall bound is twelve times the CPU limit here: 3600 s gives 43200 s, or 43200000 ms,
    // without its own variable being set.
    EXPECT_EQ(RepairRun::defaultWallLimitMs(), qint64(12) * 3600 * 1000);
    // A new Settings picks the limit up when it is made, so a change of the variable reaches only
    // objects created afterwards.
    EXPECT_EQ(RepairRun::Settings().cpuLimitMs, 3600 * 1000);
    // An empty value, a word, a negative number and zero all fall back to the default, so a
    // mistyped variable cannot leave runs without time.
    for (const char *bad : {"", "zero", "-5", "0"}) {
        qputenv("VK_REPAIR_CPU_LIMIT_S", bad);
        EXPECT_EQ(RepairRun::defaultCpuLimitMs(), RepairRun::kCpuLimitMs) << bad;
    }
    // The environment belongs to the whole test program, so later tests would otherwise run with
    // the last bad value still set.
    qunsetenv("VK_REPAIR_CPU_LIMIT_S");
}

// The run connects its signals by the window's slot signatures: the window
// must have every one of them, or the connection fails at run time.
TEST(RecoveryThreadWindow, WindowHasEverySlotTheRunReaches)
{
    // The lookup compares text. Normalizing takes care of spacing, but a type name has to be
    // written as in the declaration, quint16 included. A slot that is not found gives -1.
    for (const char *slot : {"OnUpdateLog(quint16,QString)", "ShowPreview()", "TryRawRecoveryMsg()", "FileNotOpenMsg()",
                             "VersionNotSupportMsg()", "NoDataFoundMsg()", "MessageDlgCall(QString)"})
        EXPECT_GE(MainWindow::staticMetaObject.indexOfSlot(QMetaObject::normalizedSignature(slot).constData()), 0) << slot;
    // The other end of the same connections: a signal renamed in RecoveryThread would still
    // compile and only then fail to connect.
    for (const char *signal : {"UpdateLog(quint16,QString)", "FilePreview()", "TryRawRecovery()", "FileNotOpen()",
                               "VersionNotSupport()", "NoDataFound()"})
        EXPECT_GE(RecoveryThread::staticMetaObject.indexOfSignal(QMetaObject::normalizedSignature(signal).constData()), 0) << signal;
}
