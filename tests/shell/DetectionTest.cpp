// Finding the installed InDesign through the Finder query, as the InDesign
// stand-in answers it from <root>/Applications.
#include "WorkflowFixture.h"
#include "shell/ShellState.h"

namespace {

class Detection : public WorkflowWindow {
protected:
    QString inDesignSetting() const override { return QStringLiteral("none"); }

    QString finderQuery()
    {
        for (const StandIn::JournalEntry &e : StandIn::journal())
            if (e.kind == StandIn::JournalEntry::FinderQuery)
                return e.appleScript;
        return QString();
    }
};

QString block(const char *version, const char *scratch)
{
    return QStringLiteral("try\n"
                          "tell application \"Finder\"\n"
                          "set AppNAme to name of every item of folder \"Applications\" of startup disk whose name contains \"")
        + QLatin1String(version)
        + QStringLiteral("\"\n"
                         "if AppNAme is {} then error number -1728\n"
                         "set Apname to open for access \"")
        + QString::fromUtf8(scratch)
        + QStringLiteral("\" with write permission\n"
                         "write AppNAme to Apname\n"
                         "close access Apname\n"
                         "end tell\n");
}

} // namespace

// The scratch file's HFS path begins with the start-up disk's name (a quote
// in it escaped); a version's block hands on to the next one only when the
// Finder found nothing.
TEST_F(Detection, TheFinderQueryTriesEachVersionInTurnAndTheFirstFoundWins)
{
    const struct {
        QStringList installed;
        QString name;
        bool present;
        const char *disk;
        const char *scratch;
    } cases[] = {
        {{"Adobe InDesign CC", "Adobe InDesign CS5.5"}, "Adobe InDesign CS5.5", true, "Macintosh HD",
         "Macintosh HD:Applications:Inddtmp:tmpversion"},
        {{"Adobe InDesign CC", "Adobe InDesign CS6.0"}, "Adobe InDesign CS6.0", true, "Macintosh HD",
         "Macintosh HD:Applications:Inddtmp:tmpversion"},
        {{"Adobe InDesign CC"}, "Adobe InDesign CC", true, "My \"Disk\"", "My \\\"Disk\\\":Applications:Inddtmp:tmpversion"},
        {{"Adobe Photoshop CS6"}, "Adobe InDesign CS5.5", false, "Macintosh HD",
         "Macintosh HD:Applications:Inddtmp:tmpversion"},
    };
    for (const auto &c : cases) {
        const QString expected = block("InDesign CS5.5", c.scratch) + "on error\n" + block("InDesign CS6.0", c.scratch)
            + "on error\n" + block("InDesign CC", c.scratch) + "end try\nend try\nend try\n";
        StandIn::setStartupDiskName(QString::fromUtf8(c.disk));
        QDir(Platform::applicationsFolder()).removeRecursively();
        for (const QString &app : c.installed)
            QDir().mkpath(Platform::applicationsFolder() + "/" + app);
        QDir().mkpath(Platform::workFolder());
        // A scratch file left by an earlier start is not taken for an answer.
        {
            QFile stale(Platform::workFile("tmpversion"));
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write("Adobe InDesign CC\n");
        }
        StandIn::resetAll();
        dialogs.shown.clear();
        bInDesignPresent = false;
        window->GetInDesignVersion();
        const std::string what = c.installed.join(',').toStdString();
        EXPECT_EQ(finderQuery(), expected) << what;
        EXPECT_EQ(VolumeName, QString::fromUtf8(c.disk)) << what;
        EXPECT_EQ(InDesignVersionName, c.name) << what;
        EXPECT_EQ(bool(bInDesignPresent), c.present) << what;
        EXPECT_EQ(messages().size(), c.present ? 0 : 1) << what;
        EXPECT_FALSE(QFile::exists(Platform::workFile("tmpversion"))) << what;
    }
}

// The start script addresses InDesign by the found name and then empties the
// work folder; without InDesign, Repair on a listed document is refused.
TEST_F(Detection, WithoutInDesignAListedDocumentCannotBeRepaired)
{
    EXPECT_FALSE(bInDesignPresent);
    click("btn_Next");
    window->AddInDesignFile(QStringLiteral("/x/a.indd"));
    auto *docs = w<QTreeWidget>("treeWidget_2");
    docs->topLevelItem(0)->setSelected(true);
    dialogs.shown.clear();
    window->onTreeItemSelect();
    EXPECT_EQ(messages(), QStringList({"Install Adobe InDesign CS5.5\n or later version"}));
    EXPECT_FALSE(enabled("btn_StartScan"));
    EXPECT_EQ(w<QLineEdit>("lineEdit")->text(), "/x/a.indd");
}

// Without InDesign, Repair stays off however the document was chosen (the
// file dialog, a row of the list, the row left after another was removed),
// and Repair reached all the same starts no run: it says what is missing.
TEST_F(Detection, WithoutInDesignRepairStaysOffHoweverTheDocumentIsChosen)
{
    const QString install = "Install Adobe InDesign CS5.5\n or later version";
    const QString document = corpus("CCrosbyweb-letterhead/Untitled-2.indd");
    const struct {
        const char *way;
        std::function<void()> choose;
    } ways[] = {
        {"Select File", [&] { chooseDocument(document); }},
        {"a row of the list",
         [&] {
             window->AddInDesignFile(document);
             w<QTreeWidget>("treeWidget_2")->topLevelItem(0)->setSelected(true);
             window->onTreeItemSelect();
         }},
        {"the row left after another was removed",
         [&] {
             window->AddInDesignFile("/x/other.indd");
             window->AddInDesignFile(document);
             w<QTreeWidget>("treeWidget_2")->topLevelItem(0)->setSelected(true);
             dialogs.answer("yes");
             click("btn_ClearList");
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        if (shown("btn_Next"))
            click("btn_Next");
        w<QTreeWidget>("treeWidget_2")->clear();
        dialogs.shown.clear();
        way.choose();
        EXPECT_EQ(w<QLineEdit>("lineEdit")->text(), document);
        EXPECT_TRUE(shown("btn_StartScan"));
        EXPECT_FALSE(enabled("btn_StartScan"));
        dialogs.shown.clear();
        window->onStartScan();
        EXPECT_EQ(messages(), QStringList({install}));
        EXPECT_FALSE(bthreadStart);
        EXPECT_EQ(m_RecoveryThread, nullptr);
        EXPECT_FALSE(enabled("btn_StartScan"));
    }
}

// Without InDesign the selection page offers nothing that cannot run, and
// what cannot run says why: Repair is off from the first sight of the page
// and says what is missing before it asks for a document; Raw Recovery says
// the same and leaves the path, Refresh and its own entry as they were.
TEST_F(Detection, WithoutInDesignTheSelectionPageOffersOnlyWhatCanRun)
{
    const QString install = "Install Adobe InDesign CS5.5\n or later version";
    click("btn_Next");
    EXPECT_TRUE(shown("btn_StartScan"));
    EXPECT_FALSE(enabled("btn_StartScan"));
    dialogs.shown.clear();
    window->onStartScan();
    EXPECT_EQ(messages(), QStringList({install}));

    const QString document = corpus("CCrosbyweb-letterhead/Untitled-2.indd");
    chooseDocument(document);
    EXPECT_FALSE(enabled("btn_StartScan"));
    ASSERT_TRUE(enabled("lineEdit"));
    ASSERT_TRUE(shown("btn_RemoveAllFile") && enabled("btn_RemoveAllFile"));
    ASSERT_TRUE(window->rawRecoveryAction->isEnabled());
    dialogs.shown.clear();
    window->rawRecoveryAction->trigger();
    EXPECT_EQ(messages(), QStringList({install}));
    EXPECT_EQ(m_RecoveryThread, nullptr);
    EXPECT_FALSE(bthreadStart);
    EXPECT_EQ(w<QLineEdit>("lineEdit")->text(), document);
    EXPECT_TRUE(enabled("lineEdit"));
    EXPECT_TRUE(shown("btn_RemoveAllFile"));
    EXPECT_TRUE(enabled("btn_RemoveAllFile"));
    EXPECT_TRUE(window->rawRecoveryAction->isEnabled());
    EXPECT_TRUE(enabled("btn_SelectFile"));
    EXPECT_FALSE(enabled("btn_StartScan"));
}
