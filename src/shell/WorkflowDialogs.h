#pragma once
// The small dialogs of the workflow: the program's own message box, the
// yes/no question, the save-destination dialog and the log window.
#include <QDialog>
#include <QString>

class Ui_MessagDialog;
class Ui_StopMsgDialog;
class Ui_SaveDialog;
class Ui_logDialog;

// The product's name, the title of every message and question.
extern const char *const ProductTitle;     // "Velmora Kestrin InDesign Repair"
// The log window's first text, as the main window writes it.
extern const char *const LogHeader;
// What Clear Log puts back: the header with "InDesign" for "Indesign".
extern const char *const LogHeaderCleared;
// The saved log's file name, inside the folder the user chooses.
extern const char *const LogFileName;      // "Velmora kestrin InDesign Repair log.log"

// One text and OK. The box keeps its form's size for a text that fits; a
// longer one widens it and wraps, and the box grows until the whole text
// shows.
class MessagDialog : public QDialog {
    Q_OBJECT
public:
    // The picture beside the text: a notice, or a failure.
    enum class Kind { Information, Error };
    MessagDialog(QWidget *parent, const QString &text, Kind kind = Kind::Information);
    ~MessagDialog() override;
    QString text() const;
    Kind kind() const { return m_kind; }
public slots:
    void OnOk();
private:
    void fitText();
    Ui_MessagDialog *ui;
    QString m_text;
    Kind m_kind;
};

// A yes/no question: building it clears bYes, Yes sets it.
class StopMsgDialog : public QDialog {
    Q_OBJECT
public:
    StopMsgDialog(QWidget *parent, const QString &text);
    ~StopMsgDialog() override;
    QString text() const;
public slots:
    void onYes();
    void onNo();
private:
    Ui_StopMsgDialog *ui;
};

// Where a save run puts the rebuilt document: beside the damaged one
// (SaveUserFilePath empty) or in a folder chosen with Browse. Cancel sets
// bDlgFalse.
class SaveDialog : public QDialog {
    Q_OBJECT
public:
    explicit SaveDialog(QWidget *parent);
    ~SaveDialog() override;
    // The folder Default Location saves into, shown while it is chosen.
    void setDefaultFolder(const QString &folder);
public slots:
    void SaveFileDlg();
    void clickOnDefaultCheckBoxBtn();
    void clickOnselectUserCheckBoxBtn();
    void clickOkBtn();
    void clickCancelBtn();
private:
    // The folder field shows where the save will go: the default folder or
    // the one chosen with Browse.
    void showFolder(const QString &folder);
    Ui_SaveDialog *ui;
    QString m_defaultFolder;
    QString m_chosenFolder;
};

// The log window: lives for the whole process, collects every run's lines
// and can write them to "Velmora kestrin InDesign Repair log.log".
class logDialog : public QDialog {
    Q_OBJECT
public:
    explicit logDialog(QWidget *parent);
    ~logDialog() override;
    void UpdatelogFile(const QString &text);
    QString plainText() const;
    // Writes the log's text (UTF-8, no byte-order mark) to path; false when
    // the file could not be written completely.
    bool writeLogFile(const QString &path) const;
    // The buttons' handlers. Plain functions, connected to their buttons by
    // the constructor: as slots their names would send the form's
    // connection by name looking for buttons the form does not have.
    void on_ClearButton_clicked();
    void on_SaveLogButton_clicked();
    void on_CloseButton_clicked();
private:
    Ui_logDialog *ui;
};

// Shows text in a MessagDialog titled with the product name, modally, and
// returns the dialog's result (Accepted when OK was pressed).
int showMessage(QWidget *parent, const QString &text);
// The same for a failure: the box carries the error picture.
int showError(QWidget *parent, const QString &text);
// Asks text in a StopMsgDialog titled with the product name; true on Yes.
bool askYesNo(QWidget *parent, const QString &text);
// A file called name is already where a save would write: asks whether to
// replace it (a standard question, No preselected) and on any answer but Yes
// says to choose another place. True when it may be replaced.
bool mayReplace(QWidget *parent, const QString &name);
