#include "ShellTestSupport.h"
#include "WorkflowDialogs.h"
#include "records/RunState.h"
#include "shell/ShellState.h"

#include <QDir>
#include <QImage>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace {

class Dialogs : public ShellTest {};

TEST_F(Dialogs, MessageBoxShowsItsTextAndOkAccepts)
{
    MessagDialog box(nullptr, "\nFile not found at selected path.");
    EXPECT_EQ(box.size(), QSize(459, 175));
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_EQ(box.findChild<QLabel *>("textLabel")->text(), "\nFile not found at selected path.");
    EXPECT_EQ(box.findChild<QLabel *>("textLabel")->styleSheet(), "font: 75 14pt \"Lucida Grande\";");
    EXPECT_FALSE(box.findChild<QLabel *>("ImageLabel")->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint);
    box.findChild<QPushButton *>("OkBtn")->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

// A text longer than the form's label: the box widens, wraps and grows
// until the whole text shows, a path or a name too long for a line broken
// where it must be; the box never gets smaller than its form. A failure
// carries the error picture.
TEST_F(Dialogs, MessageBoxShowsItsWholeTextAndAFailureAsAnError)
{
    const QString folder = "/Users/someone/Documents/Repaired documents of the spring catalogue/2024/final";
    const struct {
        const char *what;
        QString text;
        MessagDialog::Kind kind;
    } cases[] = {
        {"one short line", "\nFile Search is completed.", MessagDialog::Kind::Information},
        {"a failed save", "File could not be saved.\nPermission denied: the folder " + folder
                              + " may not be written to.", MessagDialog::Kind::Error},
        {"a name with no break", "The file " + QString(240, 'n') + ".indd was not written.",
         MessagDialog::Kind::Error},
        {"many lines", QString("line\n").repeated(12) + "last line", MessagDialog::Kind::Information},
    };
    // The picture as a label shows it: through a pixmap, as the box loads it.
    // Compared with the file's own pixels, a pixmap's premultiplied round trip
    // differs in a few pixels on some processors, which says nothing of the
    // icon the box chose.
    auto picture = [](const char *resource) {
        return QPixmap(QString::fromLatin1(resource)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage info = picture(":/info.png");
    const QImage error = picture(":/error.png");
    ASSERT_FALSE(error.isNull());
    ASSERT_NE(info, error);
    for (const auto &c : cases) {
        MessagDialog box(nullptr, c.text, c.kind);
        EXPECT_TRUE(showsWholeText(&box)) << c.what;
        EXPECT_EQ(box.text(), c.text) << c.what;
        EXPECT_GE(box.width(), 459) << c.what;
        EXPECT_GE(box.height(), 175) << c.what;
        EXPECT_EQ(box.minimumSize(), box.maximumSize()) << c.what;
        const QImage shown =
            box.findChild<QLabel *>("ImageLabel")->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, c.kind == MessagDialog::Kind::Error ? error : info) << c.what;
    }
    EXPECT_EQ(MessagDialog(nullptr, "\nFile Search is completed.").size(), QSize(459, 175));
}

TEST_F(Dialogs, QuestionClearsYesWhenBuiltAndSetsItOnlyOnYes)
{
    bYes = true;
    StopMsgDialog yes(nullptr, "Do you want to remove all files?");
    EXPECT_FALSE(bYes);
    EXPECT_TRUE(yes.findChild<QPushButton *>("btn_Yes")->autoDefault());
    yes.findChild<QPushButton *>("btn_Yes")->click();
    EXPECT_TRUE(bYes);
    EXPECT_EQ(yes.result(), QDialog::Accepted);

    StopMsgDialog no(nullptr, "q");
    no.findChild<QPushButton *>("btn_No")->click();
    EXPECT_FALSE(bYes);
    EXPECT_EQ(no.result(), QDialog::Rejected);

    StopMsgDialog closed(nullptr, "q");
    closed.show();
    closed.close();
    EXPECT_FALSE(bYes);
    EXPECT_EQ(closed.result(), QDialog::Rejected);
}

TEST_F(Dialogs, DestinationDialogDefaultNewLocationAndCancel)
{
    auto clickIn = [](SaveDialog &d, const char *name) { d.findChild<QAbstractButton *>(name)->click(); };
    {
        SaveDialog d(nullptr);
        EXPECT_EQ(d.size(), QSize(491, 219));
        EXPECT_EQ(d.windowTitle(), "Velmora Kestrin InDesign Repair");
        EXPECT_TRUE(d.findChild<QRadioButton *>("DefaultLocBtn")->isChecked());
        EXPECT_FALSE(d.findChild<QPushButton *>("saveBrowserBtn")->isEnabled());
        EXPECT_TRUE(d.findChild<QLineEdit *>("userPath")->isReadOnly());
        bDlgFalse = true;
        clickIn(d, "okBtn");
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_FALSE(bDlgFalse);
        EXPECT_TRUE(SaveUserFilePath.isEmpty());
    }
    {
        // New Location, Browse cancelled, OK: the message, the dialog stays.
        SaveDialog d(nullptr);
        clickIn(d, "selectUserSaveLocBtn");
        EXPECT_TRUE(d.findChild<QPushButton *>("saveBrowserBtn")->isEnabled());
        EXPECT_FALSE(d.findChild<QRadioButton *>("DefaultLocBtn")->isChecked());
        clickIn(d, "saveBrowserBtn");
        EXPECT_EQ(dialogs.chooserKinds, QStringList({"folder"}));
        EXPECT_TRUE(SaveUserFilePath.isEmpty());
        d.setResult(-1);
        clickIn(d, "okBtn");
        EXPECT_EQ(dialogs.texts(), QStringList({"Please select InDesign repair file path."}));
        EXPECT_EQ(d.result(), -1);

        // Browse again and choose: OK accepts with that folder.
        dialogs.chooseName(root.path());
        clickIn(d, "saveBrowserBtn");
        EXPECT_EQ(SaveUserFilePath, root.path());
        EXPECT_EQ(d.findChild<QLineEdit *>("userPath")->text(), root.path());
        clickIn(d, "okBtn");
        EXPECT_EQ(d.result(), QDialog::Accepted);

        // Back to Default Location: it saves where it says, not into the
        // folder browsed before; New Location brings that folder back.
        d.setDefaultFolder("/Users/me/Documents");
        clickIn(d, "DefaultLocBtn");
        EXPECT_FALSE(d.findChild<QPushButton *>("saveBrowserBtn")->isEnabled());
        EXPECT_TRUE(SaveUserFilePath.isEmpty());
        EXPECT_EQ(d.findChild<QLineEdit *>("userPath")->text(), "/Users/me/Documents");
        clickIn(d, "selectUserSaveLocBtn");
        EXPECT_EQ(SaveUserFilePath, root.path());
        EXPECT_EQ(d.findChild<QLineEdit *>("userPath")->text(), root.path());
    }
    {
        SaveDialog d(nullptr);
        bDlgFalse = false;
        clickIn(d, "cancelBtn");
        EXPECT_TRUE(bDlgFalse);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
}

class Log : public ShellTest {
protected:
    logDialog log{nullptr};
    QPushButton *button(const char *n) { return log.findChild<QPushButton *>(n); }
    QByteArray saved(const QString &folder)
    {
        QFile f(folder + "/Velmora kestrin InDesign Repair log.log");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(Log, HeaderInAnyCaseKeepsTheButtonsDisabled)
{
    EXPECT_EQ(log.size(), QSize(690, 356));
    EXPECT_FALSE(button("clearlog")->isEnabled());
    log.UpdatelogFile(QString::fromLatin1(LogHeader));
    EXPECT_FALSE(button("savelog")->isEnabled());
    log.UpdatelogFile(QString::fromLatin1(LogHeaderCleared)); // "InDesign" spelled otherwise
    EXPECT_FALSE(button("clearlog")->isEnabled());
    log.UpdatelogFile("Status: done");
    EXPECT_TRUE(button("clearlog")->isEnabled());
    EXPECT_TRUE(button("savelog")->isEnabled());
    button("close")->click();
    EXPECT_EQ(log.result(), QDialog::Accepted);
    EXPECT_TRUE(log.plainText().contains("Status: done")); // kept for next time
}

TEST_F(Log, SaveWritesUtf8AndAsksBeforeOverwriting)
{
    log.UpdatelogFile("Repaired \u00e9t\u00e9 \u4e2d");
    dialogs.chooseName(root.path());
    button("savelog")->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"File saved sucessfully."}));
    const QByteArray first = saved(root.path());
    EXPECT_TRUE(first.contains("Repaired \xc3\xa9t\xc3\xa9 \xe4\xb8\xad"));
    EXPECT_FALSE(first.startsWith("\xef\xbb\xbf"));

    // The file exists: the question with No preselected; No keeps it.
    log.on_ClearButton_clicked();
    log.UpdatelogFile("second");
    dialogs.shown.clear();
    dialogs.chooseName(root.path());
    dialogs.answerWith([](QDialog *d) {
        auto *box = qobject_cast<QMessageBox *>(d);
        EXPECT_TRUE(box);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        box->button(QMessageBox::No)->click();
        return d->result();
    });
    button("savelog")->click();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].text,
              "There already exist a file Velmora kestrin InDesign Repair log.log in the current directory . Overwrite?");
    EXPECT_EQ(dialogs.shown[1].title, "Velmora");
    EXPECT_EQ(dialogs.shown[1].text, "Select different location.");
    EXPECT_EQ(saved(root.path()), first);

    // Yes overwrites it completely.
    dialogs.shown.clear();
    dialogs.chooseName(root.path());
    dialogs.answer("yes");
    button("savelog")->click();
    EXPECT_EQ(dialogs.texts().last(), "File saved sucessfully.");
    EXPECT_TRUE(saved(root.path()).contains("second"));
    EXPECT_FALSE(saved(root.path()).contains("Repaired"));

    // Cancelled folder choice: nothing at all.
    dialogs.shown.clear();
    button("savelog")->click();
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Log, AFailedWriteIsReportedNotPassedOffAsSaved)
{
    log.UpdatelogFile("line");
    // A folder where the log file should be: it cannot be written.
    const QString folder = root.path() + "/blocked";
    QDir().mkpath(folder + "/Velmora kestrin InDesign Repair log.log");
    dialogs.chooseName(folder);
    dialogs.answer("yes"); // overwrite? yes
    button("savelog")->click();
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_NE(dialogs.texts().last(), "File saved sucessfully.");
    EXPECT_TRUE(dialogs.texts().last().contains("could not be saved"));
    EXPECT_TRUE(dialogs.shown.last().error);

    dialogs.shown.clear();
    dialogs.chooseName(root.path() + "/no/such/folder");
    button("savelog")->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_NE(dialogs.shown[0].text, "File saved sucessfully.");
}

// A note quotes the document's own words, whatever they look like: the log
// shows them as they are, and the saved log holds them as shown.
TEST_F(Log, NotesThatLookLikeMarkupShowAsTheyAre)
{
    const QStringList notes = {
        "A story of the document that no rebuilt frame holds was not rebuilt: \"Use <b>bold</b> here <!-- or not\" "
        "(40 characters). Raw Recovery salvages it.",
        "The text \"a &lt; b &amp; c\" came back.",
        "Spaces   kept,\tand a tab.",
        "<html><body><p>Not a page</p></body></html>",
    };
    log.UpdatelogFile(QString::fromLatin1(LogHeader));
    for (const QString &note : notes)
        log.UpdatelogFile(note);
    // The log began empty: the header is its first line, and each note a
    // line of its own after it.
    EXPECT_EQ(log.plainText(), QString::fromLatin1(LogHeader) + QLatin1Char('\n') + notes.join(QLatin1Char('\n')));

    dialogs.chooseName(root.path());
    button("savelog")->click();
    const QByteArray file = saved(root.path());
    for (const QString &note : notes)
        EXPECT_TRUE(file.contains(note.toUtf8())) << note.toStdString();

    // Cleared, the log starts again from its header, and takes notes as text.
    log.on_ClearButton_clicked();
    log.UpdatelogFile("<i>x</i>");
    EXPECT_EQ(log.plainText(), QString::fromLatin1(LogHeaderCleared) + QStringLiteral("\n<i>x</i>"));
}

} // namespace
