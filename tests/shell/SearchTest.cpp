// The volume list and the document search in the real window: the volumes
// and the start-up volume's name as this machine's diskutil stand-in prints
// them, mounting by argument list, the walk over a folder tree standing for a
// volume (order, skipped names, symbolic links, the end notice), a stop in the
// middle of a search, and the document list's own buttons.
#include "WorkflowFixture.h"
#include "shell/ShellState.h"

#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <atomic>

namespace {

class Search : public WorkflowWindow {
protected:
    void SetUp() override
    {
        WorkflowWindow::SetUp();
        volumes = Platform::volumesFolder();
    }

    void makeFile(const QString &path, int bytes = 1)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(QByteArray(bytes, 'x'));
    }

    // diskutil answers with one listed volume of this name and the start-up
    // volume Macintosh HD; every request is kept.
    void listVolume(const QString &name)
    {
        // The stand-in's start-up disk answers to the same name.
        StandIn::setStartupDiskName(QStringLiteral("Macintosh HD"));
        StandIn::setProgramHook([this, name](const QString &tool, const QStringList &args, StandIn::Reply *r) {
            if (tool != QLatin1String("diskutil"))
                return false;
            requests << args;
            if (args.value(0) == QLatin1String("list")) {
                *r = StandIn::succeeded("/dev/disk0\n"
                               "   #:                       TYPE NAME                    SIZE       IDENTIFIER\n"
                               "   0:      GUID_partition_scheme                        *500.1 GB   disk0\n"
                               "   1:                  Apple_HFS " + name + "            499.2 GB   disk0s2\n");
                return true;
            }
            if (args.value(0) == QLatin1String("info")) {
                *r = StandIn::succeeded("   Volume Name:              Macintosh HD\n");
                return true;
            }
            *r = StandIn::succeeded("Volume mounted\n");
            return true;
        });
    }

    // Next, then a click on the volume row with this name.
    void searchVolume(const QString &name)
    {
        if (shown("btn_Next"))
            click("btn_Next");
        auto *list = w<QTreeWidget>("treeWidget");
        QTreeWidgetItem *row = nullptr;
        for (int i = 0; i < list->topLevelItemCount() && !row; ++i)
            if (list->topLevelItem(i)->text(0) == name)
                row = list->topLevelItem(i);
        ASSERT_TRUE(row) << name.toStdString();
        const QRect r = list->visualItemRect(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

    QStringList listed()
    {
        QStringList l;
        auto *list = w<QTreeWidget>("treeWidget_2");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            l << list->topLevelItem(i)->text(0);
        return l;
    }

    // The ".indd" names of a folder in the order the file system lists them.
    static QStringList inOrder(const QString &folder, const QStringList &names)
    {
        QStringList l;
        for (const QString &n : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted))
            if (names.contains(n))
                l << folder + QLatin1Char('/') + n;
        return l;
    }

    QString volumes;
    QList<QStringList> requests;
};

} // namespace

TEST_F(Search, VolumesAndTheStartUpVolumeComeFromThisMachinesFileSystems)
{
    click("btn_Next");
    const QList<StandIn::Volume> mounted = StandIn::volumes();
    ASSERT_FALSE(mounted.isEmpty());
    auto *list = w<QTreeWidget>("treeWidget");
    // diskutil's columns are blank-separated: a name keeps its words, joined
    // by single blanks.
    ASSERT_EQ(list->topLevelItemCount(), mounted.size());
    for (int i = 0; i < mounted.size(); ++i) {
        const QString name = mounted[i].name.split(' ', Qt::SkipEmptyParts).join(' ');
        EXPECT_EQ(list->topLevelItem(i)->text(0), name);
        EXPECT_EQ(list->topLevelItem(i)->text(1), StandIn::diskutilSize(mounted[i].bytes));
        EXPECT_FALSE(list->topLevelItem(i)->icon(0).isNull());
    }
    // The root file system is the start-up volume.
    EXPECT_EQ(VolumeName, mounted.first().name.split(' ', Qt::SkipEmptyParts).join(' '));
}

TEST_F(Search, AVolumeNameIsOneArgumentOfTheMountWhateverItHolds)
{
    const QString name = QStringLiteral("Bob's \"Disk\"; rm -rf $HOME `x`");
    listVolume(name);
    QDir().mkpath(volumes + "/" + name);
    searchVolume(name);
    ASSERT_TRUE(waitIdle());
    ASSERT_GE(requests.size(), 3);
    EXPECT_EQ(requests.last(), QStringList({"mount", name}));
    EXPECT_EQ(window->searchRoot, "/Volumes/" + name);
    EXPECT_EQ(messages(), QStringList({"\n No File Found."}));
}

TEST_F(Search, TheWalkListsTheVolumesDocumentsInTheOrderFound)
{
    listVolume("Work");
    const QString v = volumes + "/Work";
    makeFile(v + "/top.indd");                      // the root folder's own: last
    makeFile(v + "/A/a1.indd");
    makeFile(v + "/A/Upper.INDD");                  // the ending in any letter case
    makeFile(v + "/A/.companion.indd");             // another system's companion file
    makeFile(v + "/A/notes.txt");
    makeFile(v + "/A/B/b.indd");
    makeFile(v + "/A/B/volumes/lower.indd");        // only the exact name is skipped
    makeFile(v + "/OldRECYCLER/r.indd");            // names ending so are skipped
    makeFile(v + "/$RECYCLE.BIN/r.indd");
    makeFile(v + "/Volumes/nested.indd");
    QDir().mkpath(v + "/Empty");
    // A link back to the volume (followed, the walk would never end) and a
    // link to a folder elsewhere: neither is followed. A link to a document
    // is a document.
    ASSERT_TRUE(QFile::link(v, v + "/A/loop"));
    QTemporaryDir elsewhere;
    makeFile(elsewhere.path() + "/outside.indd");
    ASSERT_TRUE(QFile::link(elsewhere.path(), v + "/A/B/away"));
    ASSERT_TRUE(QFile::link(v + "/top.indd", v + "/A/B/shortcut.indd"));

    searchVolume("Work");
    EXPECT_TRUE(shown("lbl_FileSearchMsg"));
    EXPECT_TRUE(shown("btn_Stop"));
    ASSERT_TRUE(waitIdle(60000));

    QStringList expected = inOrder(v + "/A", {"a1.indd", "Upper.INDD"});
    expected += inOrder(v + "/A/B", {"b.indd", "shortcut.indd"});
    expected += v + "/A/B/volumes/lower.indd";
    expected += v + "/top.indd";
    EXPECT_EQ(listed(), expected) << listed().join('\n').toStdString();
    EXPECT_EQ(messages(), QStringList({"\nFile Search is completed."}));

    // The first document is chosen and can be repaired.
    auto *docs = w<QTreeWidget>("treeWidget_2");
    EXPECT_TRUE(docs->topLevelItem(0)->isSelected());
    EXPECT_EQ(w<QLineEdit>("lineEdit")->text(), expected.first());
    EXPECT_TRUE(shown("btn_StartScan"));
    EXPECT_TRUE(shown("btn_RemoveAllFile"));
    EXPECT_FALSE(shown("lbl_FileSearchMsg"));
    EXPECT_FALSE(shown("btn_Stop"));
    EXPECT_FALSE(shown("progressBar"));
    EXPECT_TRUE(enabled("treeWidget"));
    EXPECT_TRUE(enabled("treeWidget_2"));
    EXPECT_TRUE(window->rawRecoveryAction->isEnabled());
    EXPECT_EQ(timer, nullptr);
}

TEST_F(Search, DocumentRowsShowSizeInKibibytesAndTheirTimes)
{
    listVolume("Sizes");
    const QString v = volumes + "/Sizes";
    const struct { const char *name; int bytes; const char *kib; } cases[] = {
        {"empty.indd", 0, "0"}, {"one.indd", 1, "1"}, {"full.indd", 1024, "1"}, {"more.indd", 1025, "2"}};
    for (const auto &c : cases)
        makeFile(v + "/" + c.name, c.bytes);
    searchVolume("Sizes");
    ASSERT_TRUE(waitIdle(60000));
    auto *docs = w<QTreeWidget>("treeWidget_2");
    ASSERT_EQ(docs->topLevelItemCount(), 4);
    for (const auto &c : cases) {
        const QString path = v + "/" + c.name;
        const QList<QTreeWidgetItem *> rows = docs->findItems(path, Qt::MatchExactly, 0);
        ASSERT_EQ(rows.size(), 1) << c.name;
        EXPECT_EQ(rows[0]->text(1), c.kib) << c.name;
        EXPECT_EQ(rows[0]->toolTip(0), path);
        EXPECT_EQ(rows[0]->text(2), QFileInfo(path).lastModified().toString(Qt::TextDate));
        EXPECT_EQ(rows[0]->text(3), QFileInfo(path).lastRead().toString(Qt::TextDate));
    }
    // The same path again is no new row, but still counts as found.
    bSearchFileFound = false;
    window->AddInDesignFile(v + "/one.indd");
    EXPECT_EQ(docs->topLevelItemCount(), 4);
    EXPECT_TRUE(bSearchFileFound);
    window->AddInDesignFile(v + "/./one.indd");
    EXPECT_EQ(docs->topLevelItemCount(), 5);
}

TEST_F(Search, AVolumeWithoutDocumentsEndsWithNoFileFound)
{
    for (const bool exists : {true, false}) {
        listVolume("Bare");
        QDir(volumes + "/Bare").removeRecursively();
        if (exists)
            makeFile(volumes + "/Bare/sub/readme.txt");
        dialogs.shown.clear();
        searchVolume("Bare");
        ASSERT_TRUE(waitIdle(60000));
        EXPECT_EQ(messages(), QStringList({"\n No File Found."})) << exists;
        EXPECT_EQ(w<QTreeWidget>("treeWidget_2")->topLevelItemCount(), 0);
        EXPECT_TRUE(shown("btn_StartScan"));
        EXPECT_TRUE(enabled("btn_SelectFile"));
        EXPECT_TRUE(enabled("treeWidget"));
    }
}

TEST_F(Search, StopDuringASearchKeepsWhatWasFoundAndChoosesTheFirst)
{
    listVolume("Big");
    const QString v = volumes + "/Big";
    for (int i = 0; i < 5; ++i)
        makeFile(QStringLiteral("%1/f%2/doc.indd").arg(v).arg(i));

    // The walk waits after its second document until Stop has been pressed.
    std::atomic<int> found{0};
    std::atomic<bool> stopped{false};
    CSearchThread::setFoundHook([&](const QString &) {
        if (++found == 2) {
            QElapsedTimer held;
            held.start();
            while (!stopped && held.elapsed() < 60000)
                QThread::msleep(5);
        }
    });
    searchVolume("Big");
    ASSERT_TRUE(waitUntil([&] { return found.load() == 2 && w<QTreeWidget>("treeWidget_2")->topLevelItemCount() == 2; }));
    dialogs.answer("yes");
    click("btn_Stop");
    stopped = true;
    ASSERT_TRUE(waitIdle(60000));

    const QStringList rows = listed();
    EXPECT_EQ(rows.size(), 2);
    EXPECT_EQ(messages(), QStringList({"\nDo you want to stop the process ?"})); // no end notice
    EXPECT_EQ(w<QLineEdit>("lineEdit")->text(), rows.value(0));
    EXPECT_TRUE(w<QTreeWidget>("treeWidget_2")->topLevelItem(0)->isSelected());
    EXPECT_TRUE(shown("btn_StartScan"));
    EXPECT_TRUE(shown("lineEdit"));
    EXPECT_FALSE(shown("btn_Stop"));
    EXPECT_FALSE(shown("lbl_FileSearchMsg"));
    EXPECT_FALSE(bProsStop);
    EXPECT_TRUE(enabled("treeWidget"));

    // A new search of the same volume walks it whole.
    CSearchThread::setFoundHook(nullptr);
    dialogs.shown.clear();
    searchVolume("Big");
    ASSERT_TRUE(waitIdle(60000));
    EXPECT_EQ(listed().size(), 5);
    EXPECT_EQ(messages(), QStringList({"\nFile Search is completed."}));
}

TEST_F(Search, VolumeClicksDuringASearchOrARunAreRefused)
{
    listVolume("Work");
    click("btn_Next");
    auto *list = w<QTreeWidget>("treeWidget");
    QTreeWidgetItem *row = list->topLevelItem(0);
    ASSERT_TRUE(row);

    bsearchThredStart = true;
    row->setSelected(true);
    window->onDriveSelect(row, 0);
    EXPECT_FALSE(row->isSelected());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(m_SearchThread, nullptr);
    bsearchThredStart = false;

    bthreadStart = true;
    window->onDriveSelect(row, 0);
    EXPECT_EQ(messages(), QStringList({"First stop current running process."}));
    EXPECT_EQ(m_SearchThread, nullptr);
    EXPECT_TRUE(enabled("treeWidget"));
    bthreadStart = false;
}

TEST_F(Search, TheFileDialogReplacesTheListAndTheButtonsRemoveRows)
{
    QTemporaryDir dir;
    const QString a = dir.path() + "/a.indd";
    const QString b = dir.path() + "/b.indd";
    makeFile(a);
    makeFile(b);
    click("btn_Next");
    window->AddInDesignFile(b); // as if found by a search

    // Cancelled: nothing changes.
    click("btn_SelectFile");
    EXPECT_EQ(listed(), QStringList({b}));
    EXPECT_EQ(dialogs.chooserKinds, QStringList({"file"}));

    dialogs.chooseName(a);
    click("btn_SelectFile");
    EXPECT_EQ(listed(), QStringList({a}));
    EXPECT_TRUE(w<QTreeWidget>("treeWidget_2")->topLevelItem(0)->isSelected());
    EXPECT_EQ(selectedFileName, a);
    EXPECT_EQ(w<QLineEdit>("lineEdit")->text(), a);
    EXPECT_TRUE(shown("btn_StartScan"));
    EXPECT_TRUE(shown("btn_RemoveAllFile"));

    // Remove one: nothing selected, then No, then Yes on the last row.
    window->AddInDesignFile(b);
    w<QTreeWidget>("treeWidget_2")->clearSelection();
    dialogs.shown.clear();
    click("btn_ClearList");
    EXPECT_EQ(messages(), QStringList({"Select file to remove."}));
    w<QTreeWidget>("treeWidget_2")->topLevelItem(0)->setSelected(true);
    dialogs.answer("no");
    click("btn_ClearList");
    EXPECT_EQ(listed(), QStringList({a, b}));
    dialogs.answer("yes");
    click("btn_ClearList");
    EXPECT_EQ(listed(), QStringList({b}));
    EXPECT_EQ(w<QLineEdit>("lineEdit")->text(), b); // the next one is chosen
    dialogs.answer("yes");
    click("btn_ClearList");
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(shown("lineEdit"));
    EXPECT_FALSE(shown("lbl_SelectFilePath"));
    EXPECT_FALSE(enabled("btn_ClearList"));

    // Remove all.
    window->AddInDesignFile(a);
    window->AddInDesignFile(b);
    dialogs.shown.clear();
    dialogs.answer("yes");
    w<QPushButton>("btn_RemoveAllFile")->show();
    click("btn_RemoveAllFile");
    EXPECT_EQ(messages(), QStringList({"Do you want to remove all files?"}));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(shown("btn_RemoveAllFile"));

    // Refused while something runs.
    const struct { const char *button; const char *text; } busy[] = {
        {"btn_SelectFile", "\nApplication running.\nPlease halt the current process."},
        {"btn_ClearList", "\nFirst stop currently running process."},
        {"btn_RemoveAllFile", "\nFirst stop currently running process."},
    };
    window->AddInDesignFile(a);
    for (const auto &c : busy) {
        bthreadStart = true;
        dialogs.shown.clear();
        w<QPushButton>(c.button)->setEnabled(true);
        w<QPushButton>(c.button)->show();
        click(c.button);
        EXPECT_EQ(messages(), QStringList({c.text})) << c.button;
        EXPECT_EQ(listed(), QStringList({a})) << c.button;
        bthreadStart = false;
    }
}

// A document found on a volume, repaired and saved at the default location:
// the repaired document lands beside the damaged one.
TEST_F(Search, ADocumentFoundOnAVolumeIsSavedBesideItself)
{
    SKIP_WITHOUT_CORPUS();
    const QString source = corpus("Starou-SimpleIDML/4-pages.indd");
    listVolume("Work");
    const QString folder = volumes + "/Work/jobs";
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(source, folder + "/4-pages.indd"));

    searchVolume("Work");
    ASSERT_TRUE(waitIdle(60000));
    ASSERT_EQ(listed(), QStringList({folder + "/4-pages.indd"}));
    click("btn_StartScan");
    ASSERT_TRUE(waitIdle());
    ASSERT_GE(w<QListWidget>("listWidget")->count(), 1);

    dialogs.shown.clear();
    dialogs.answerWith([](QDialog *d) {
        d->findChild<QPushButton *>("okBtn")->click(); // Default Location
        return d->result();
    });
    click("btn_Repaire");
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(QFile::exists(folder + "/Repaired_4-pages.indd"));
    EXPECT_EQ(messages(), QStringList({"File saved sucessfully."}));
}

// The stand-in mounts a volume as a link to where this machine has its file
// system (as /Volumes holds the Mac's start-up disk): the documents found
// there are listed by the paths the user knows, not beneath the root.
TEST_F(Search, AVolumeThatIsALinkListsItsDocumentsByTheirOwnPaths)
{
    listVolume("Work");
    QTemporaryDir disk;
    makeFile(disk.path() + "/jobs/brochure.indd");
    QDir().mkpath(volumes);
    ASSERT_TRUE(QFile::link(disk.path(), volumes + "/Work"));

    searchVolume("Work");
    ASSERT_TRUE(waitIdle(60000));
    const QString own = QDir::cleanPath(disk.path() + "/jobs/brochure.indd");
    EXPECT_EQ(listed(), QStringList({own}));
    EXPECT_EQ(w<QLineEdit>("lineEdit")->text(), own);
    EXPECT_FALSE(listed().value(0).startsWith(Platform::root())) << listed().value(0).toStdString();
}

// The document list's current row is the chosen document however it was
// reached: arrows, Home and End, typing; the path, Repair and Raw Recovery
// follow it, and Repair repairs it.
TEST_F(Search, TheRowChosenWithTheKeyboardIsTheDocumentRepaired)
{
    listVolume("Work");
    const QString v = volumes + "/Work";
    for (const char *name : {"alpha.indd", "beta.indd", "gamma.indd", "delta.indd"})
        makeFile(v + "/" + name);
    searchVolume("Work");
    ASSERT_TRUE(waitIdle(60000));
    const QStringList rows = listed();
    ASSERT_EQ(rows.size(), 4);
    auto *docs = w<QTreeWidget>("treeWidget_2");
    docs->setFocus();
    window->rawRecoveryAction->setEnabled(false);
    w<QPushButton>("btn_StartScan")->setEnabled(false);

    struct Step {
        const char *what;
        std::function<void()> press;
        int row;
    };
    const Step steps[] = {
        {"down", [docs] { QTest::keyClick(docs, Qt::Key_Down); }, 1},
        {"end", [docs] { QTest::keyClick(docs, Qt::Key_End); }, 3},
        {"up", [docs] { QTest::keyClick(docs, Qt::Key_Up); }, 2},
        {"home", [docs] { QTest::keyClick(docs, Qt::Key_Home); }, 0},
        // Every path begins alike: typing its first letter moves on to the next.
        {"typing", [docs, &rows] { QTest::keyClick(docs, rows[0].at(0).toLatin1()); }, 1},
    };
    for (const Step &s : steps) {
        s.press();
        EXPECT_EQ(docs->currentItem(), docs->topLevelItem(s.row)) << s.what;
        EXPECT_EQ(w<QLineEdit>("lineEdit")->text(), rows[s.row]) << s.what;
        EXPECT_TRUE(shown("btn_StartScan")) << s.what;
        EXPECT_TRUE(enabled("btn_StartScan")) << s.what;
        EXPECT_TRUE(window->rawRecoveryAction->isEnabled()) << s.what;
    }
    EXPECT_TRUE(messages().size() == 1) << messages().join('|').toStdString(); // the search's end only

    QTest::keyClick(docs, Qt::Key_End);
    click("btn_StartScan");
    EXPECT_EQ(selectedFileName, rows[3]);
    ASSERT_TRUE(waitIdle());
}

// A search that ends while Stop's question is open closes it and says it has
// ended; a Yes given all the same stops nothing: the whole list stays, and no
// stop request is left behind for the next run to find.
TEST_F(Search, AStopQuestionOutlivedByItsSearchChangesNothing)
{
    listVolume("Big");
    const QString v = volumes + "/Big";
    for (int i = 0; i < 5; ++i)
        makeFile(QStringLiteral("%1/f%2/doc.indd").arg(v).arg(i));
    std::atomic<int> found{0};
    std::atomic<bool> released{false};
    CSearchThread::setFoundHook([&](const QString &) {
        if (++found == 2) {
            QElapsedTimer held;
            held.start();
            while (!released && held.elapsed() < 60000)
                QThread::msleep(5);
        }
    });
    searchVolume("Big");
    ASSERT_TRUE(waitUntil([&] { return found.load() == 2; }));
    bool closedByTheEnd = false;
    dialogs.answerWith([&](QDialog *asked) {
        asked->show();
        released = true;
        waitUntil([] { return threadDone(m_SearchThread) && !bsearchThredStart; });
        QCoreApplication::processEvents();
        closedByTheEnd = !asked->isVisible();
        asked->findChild<QPushButton *>("btn_Yes")->click(); // too late
        return asked->result();
    });
    click("btn_Stop");
    ASSERT_TRUE(waitIdle(60000));
    CSearchThread::setFoundHook(nullptr);
    EXPECT_TRUE(closedByTheEnd);
    EXPECT_EQ(listed().size(), 5);
    EXPECT_EQ(messages(), QStringList({"\nDo you want to stop the process ?", "\nFile Search is completed."}));
    EXPECT_FALSE(bProsStop);
    EXPECT_FALSE(bYes);
}

