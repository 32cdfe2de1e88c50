#include "WorkflowDialogs.h"

#include "DialogSeam.h"
#include "ShellState.h"
#include "widgets/FormScale.h"
#include "widgets/WindowFit.h"
#include "ui_MessagDialog.h"
#include "ui_SaveDialog.h"
#include "ui_StopMsgDialog.h"
#include "ui_logDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <QTextCursor>

const char *const ProductTitle = "Velmora Kestrin InDesign Repair";
const char *const LogHeader =
    "Velmora Kestrin InDesign Repair v1.0 ... Repairs corrupted Indesign File ... Log Report \n----------------------\n";
const char *const LogHeaderCleared =
    "Velmora Kestrin InDesign Repair v1.0 ... Repairs corrupted InDesign File ... Log Report \n----------------------\n";
const char *const LogFileName = "Velmora kestrin InDesign Repair log.log";

namespace {
// A dialog window with a title bar and no window buttons: the dialogs are
// left only through their own buttons, and stay above the window they belong
// to.
const Qt::WindowFlags DialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
}

// ---------------------------------------------------------------- message box

namespace {

// How wide the text may grow before it wraps (the box is then 700 wide).
const int WidestText = 548;

// The text with a break opportunity between every two characters of any
// piece that cannot be broken (a long path or file name) and is wider than
// a line: wrapped at word boundaries alone, such a piece would be cut off.
QString breakable(const QString &text, const QFontMetrics &fm, int width)
{
    const QChar breakHere(0x200B); // zero-width space
    QString out;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    int from = 0;
    for (int to = lines.toNextBoundary(); to != -1; from = to, to = lines.toNextBoundary()) {
        const QString piece = text.mid(from, to - from);
        if (fm.horizontalAdvance(piece.trimmed()) <= width) {
            out += piece;
            continue;
        }
        QTextBoundaryFinder chars(QTextBoundaryFinder::Grapheme, piece);
        int a = 0;
        for (int b = chars.toNextBoundary(); b != -1; a = b, b = chars.toNextBoundary()) {
            if (a > 0)
                out += breakHere;
            out += piece.mid(a, b - a);
        }
    }
    return out;
}

} // namespace

MessagDialog::MessagDialog(QWidget *parent, const QString &text, Kind kind)
    : QDialog(parent), ui(new Ui_MessagDialog), m_text(text), m_kind(kind)
{
    setWindowFlags(DialogFlags);
    ui->setupUi(this);
    FormScale::scale(this);
    ui->ImageLabel->setPixmap(
        QPixmap(kind == Kind::Error ? QStringLiteral(":/error.png") : QStringLiteral(":/info.png")));
    connect(ui->OkBtn, SIGNAL(clicked()), this, SLOT(OnOk()));
    fitText();
    WindowFit::fitDialog(this);
}

void MessagDialog::fitText()
{
    // The box as its form lays it out: the text beside the picture, OK
    // below; it only ever grows from there.
    QLabel *label = ui->textLabel;
    const QRect form = label->geometry();
    const QSize formBox = size();
    label->ensurePolished(); // the style sheet's font
    const QFontMetrics fm(label->font());
    // As wide as its longest line ("\n" breaks the lines), within bounds.
    int widest = 0;
    for (const QString &line : m_text.split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(line) + 2);
    const int width = qBound(form.width(), widest, FormScale::length(this, WidestText));
    label->setWordWrap(true);
    label->setText(breakable(m_text, fm, width));
    const int height = qMax(form.height(), label->heightForWidth(width));
    label->setGeometry(form.x(), form.y(), width, height);
    const QSize grown(width - form.width(), height - form.height());
    ui->OkBtn->move(ui->OkBtn->pos() + QPoint(grown.width() / 2, grown.height()));
    setFixedSize(formBox + grown);
}

MessagDialog::~MessagDialog() { delete ui; }

QString MessagDialog::text() const { return m_text; }

void MessagDialog::OnOk() { accept(); }

// --------------------------------------------------------------- yes/no box

StopMsgDialog::StopMsgDialog(QWidget *parent, const QString &text)
    : QDialog(parent), ui(new Ui_StopMsgDialog)
{
    setWindowFlags(DialogFlags);
    ui->setupUi(this);
    setFixedSize(459, 175);
    FormScale::scale(this);
    bYes = false;
    ui->label->setText(text);
    connect(ui->btn_Yes, SIGNAL(clicked()), this, SLOT(onYes()));
    connect(ui->btn_No, SIGNAL(clicked()), this, SLOT(onNo()));
    WindowFit::fitDialog(this);
}

StopMsgDialog::~StopMsgDialog() { delete ui; }

QString StopMsgDialog::text() const { return ui->label->text(); }

void StopMsgDialog::onYes()
{
    bYes = true;
    accept();
}

void StopMsgDialog::onNo() { reject(); }

// --------------------------------------------------------- destination dialog

SaveDialog::SaveDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui_SaveDialog)
{
    setWindowFlags(DialogFlags);
    ui->setupUi(this);
    setFixedSize(491, 219);
    FormScale::scale(this);
    setWindowTitle(QString::fromLatin1(ProductTitle));
    ui->DefaultLocBtn->setChecked(true);
    ui->saveBrowserBtn->setEnabled(false);
    ui->userPath->setReadOnly(true);
    connect(ui->saveBrowserBtn, SIGNAL(clicked()), this, SLOT(SaveFileDlg()));
    connect(ui->selectUserSaveLocBtn, SIGNAL(clicked()), this, SLOT(clickOnselectUserCheckBoxBtn()));
    connect(ui->DefaultLocBtn, SIGNAL(clicked()), this, SLOT(clickOnDefaultCheckBoxBtn()));
    connect(ui->okBtn, SIGNAL(clicked()), this, SLOT(clickOkBtn()));
    connect(ui->cancelBtn, SIGNAL(clicked()), this, SLOT(clickCancelBtn()));
    WindowFit::fitDialog(this);
}

SaveDialog::~SaveDialog() { delete ui; }

void SaveDialog::showFolder(const QString &folder)
{
    ui->userPath->setText(folder);
    ui->userPath->setToolTip(folder);
}

void SaveDialog::setDefaultFolder(const QString &folder)
{
    m_defaultFolder = folder;
    if (ui->DefaultLocBtn->isChecked())
        showFolder(folder);
}

// Default Location saves where it says, whatever was browsed before; the
// browsed folder comes back with New Location.
void SaveDialog::clickOnDefaultCheckBoxBtn()
{
    ui->DefaultLocBtn->setChecked(true);
    ui->saveBrowserBtn->setEnabled(false);
    SaveUserFilePath.clear();
    showFolder(m_defaultFolder);
}

void SaveDialog::clickOnselectUserCheckBoxBtn()
{
    ui->DefaultLocBtn->setChecked(false);
    ui->selectUserSaveLocBtn->setChecked(true);
    ui->saveBrowserBtn->setEnabled(true);
    SaveUserFilePath = m_chosenFolder;
    showFolder(m_chosenFolder);
}

void SaveDialog::SaveFileDlg()
{
    const QString folder = DialogSeam::existingDirectory(
        this, tr("Open Directoy"), QStringLiteral("/home"),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    m_chosenFolder = folder;
    SaveUserFilePath = folder;
    showFolder(folder);
}

void SaveDialog::clickOkBtn()
{
    if (!QString(SaveUserFilePath).isEmpty() || !ui->selectUserSaveLocBtn->isChecked()) {
        bDlgFalse = false;
        accept();
        return;
    }
    showMessage(this, QStringLiteral("Please select InDesign repair file path."));
}

void SaveDialog::clickCancelBtn()
{
    // Closed through accept: bDlgFalse is what tells the caller it was cancelled.
    bDlgFalse = true;
    accept();
}

// ----------------------------------------------------------------- log window

logDialog::logDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui_logDialog)
{
    setWindowFlags(DialogFlags);
    ui->setupUi(this);
    setWindowTitle(QString::fromLatin1(ProductTitle));
    setFixedSize(690, 356);
    FormScale::scale(this);
    ui->clearlog->setEnabled(false);
    ui->savelog->setEnabled(false);
    ui->close->setFocus();
    connect(ui->clearlog, &QPushButton::clicked, this, &logDialog::on_ClearButton_clicked);
    connect(ui->savelog, &QPushButton::clicked, this, &logDialog::on_SaveLogButton_clicked);
    connect(ui->close, &QPushButton::clicked, this, &logDialog::on_CloseButton_clicked);
    WindowFit::fitDialog(this);
}

logDialog::~logDialog() { delete ui; }

QString logDialog::plainText() const { return ui->textEdit->toPlainText(); }

void logDialog::UpdatelogFile(const QString &text)
{
    const bool header = text.compare(QString::fromLatin1(LogHeader), Qt::CaseInsensitive) == 0;
    ui->clearlog->setEnabled(!header);
    ui->savelog->setEnabled(!header);
    // Plain text, whatever it looks like: a note quotes the document's own
    // words, and append would read "<b>" or "&lt;" in them as markup.
    // At the end, in the default format, the view following it.
    ui->textEdit->moveCursor(QTextCursor::End);
    QTextCursor end = ui->textEdit->textCursor();
    if (!ui->textEdit->document()->isEmpty())
        end.insertBlock(QTextBlockFormat(), QTextCharFormat());
    end.insertText(text, QTextCharFormat());
    ui->textEdit->setTextCursor(end);
}

void logDialog::on_ClearButton_clicked()
{
    ui->textEdit->setPlainText(QString::fromLatin1(LogHeaderCleared));
    ui->clearlog->setEnabled(false);
    ui->savelog->setEnabled(false);
}

void logDialog::on_CloseButton_clicked() { accept(); }

bool logDialog::writeLogFile(const QString &path) const
{
    // QSaveFile: the old log stays whole unless the new one is written
    // completely; a failed write is reported rather than passed off as saved.
    QSaveFile file(path);
    // In a folder where no temporary file can be made, write in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // UTF-8: the log quotes the document's own text, in any script.
    const QByteArray bytes = plainText().toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void logDialog::on_SaveLogButton_clicked()
{
    const QString folder = DialogSeam::existingDirectory(this, QString(), QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    const QString name = QString::fromLatin1(LogFileName);
    const QString path = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(path) && !mayReplace(this, name))
        return;
    if (!writeLogFile(path)) {
        DialogSeam::critical(this, QString::fromLatin1(ProductTitle),
                             QStringLiteral("The log could not be saved to %1.").arg(path));
        return;
    }
    DialogSeam::information(this, QString::fromLatin1(ProductTitle), QStringLiteral("File saved sucessfully."),
                            QMessageBox::Ok);
}

// ----------------------------------------------------------------- helpers

namespace {
int showBox(QWidget *parent, const QString &text, MessagDialog::Kind kind)
{
    MessagDialog box(parent, text, kind);
    box.setWindowTitle(QString::fromLatin1(ProductTitle));
    return DialogSeam::runModal(&box);
}
} // namespace

int showMessage(QWidget *parent, const QString &text)
{
    return showBox(parent, text, MessagDialog::Kind::Information);
}

int showError(QWidget *parent, const QString &text)
{
    return showBox(parent, text, MessagDialog::Kind::Error);
}

bool mayReplace(QWidget *parent, const QString &name)
{
    const QMessageBox::StandardButton answer = DialogSeam::question(
        parent, QString::fromLatin1(ProductTitle),
        QStringLiteral("There already exist a file %1 in the current directory . Overwrite?").arg(name),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        return true;
    DialogSeam::information(parent, QStringLiteral("Velmora"), QStringLiteral("Select different location."),
                            QMessageBox::Ok);
    return false;
}

bool askYesNo(QWidget *parent, const QString &text)
{
    StopMsgDialog box(parent, text);
    box.setWindowTitle(QString::fromLatin1(ProductTitle));
    const int r = DialogSeam::runModal(&box);
    return bYes || r == QDialog::Accepted;
}
