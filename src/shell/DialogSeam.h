#pragma once
// Every modal dialog of the shell, and every standard file, folder and
// message box it opens, goes through here. Normally that is plain exec() and
// the QFileDialog / QMessageBox functions; tests install hooks that answer a
// dialog (press one of its buttons, give the next folder name) instead of a
// person, so the real windows can be driven headless.
#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace DialogSeam {

// While set, runModal hands the dialog to the hook instead of running exec();
// the hook answers it (typically by clicking one of its buttons) and returns
// the dialog's result.
using ModalHook = std::function<int(QDialog *dialog)>;
void setModalHook(ModalHook hook);

// exec() the dialog, or let the hook answer it. Either way the dialog is
// first made a dialog window (see keepAboveParent).
int runModal(QDialog *dialog);

// Makes a dialog built as a plain window (as the program's own forms and the
// product dialogs are) a dialog window: the window manager keeps a window
// above another only when it is a dialog transient for it, and a modal plain
// window can drop behind its parent, which then ignores every click and the
// program looks frozen. Its other hints (title bar, no buttons) stay.
void keepAboveParent(QDialog *dialog);

// While set, the folder and file choosers return the hook's answer (an empty
// text means cancelled). kind is "folder" or "file"; parent is the window the
// chooser would be kept above.
using ChooserHook = std::function<QString(const QString &kind, const QString &caption, QWidget *parent)>;
void setChooserHook(ChooserHook hook);

QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir,
                          QFileDialog::Options options = QFileDialog::ShowDirsOnly);
QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);

// The standard question and information boxes, built as QMessageBox objects
// and run through runModal, so hooks see them like any other dialog.
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton);
QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButton button = QMessageBox::Ok);
// The box of a failure, with the critical icon and OK.
void critical(QWidget *parent, const QString &title, const QString &text);

// The width a window needs for its title bar to show its whole title: the
// title in bold type, with room at its sides for the bar's buttons. The
// question, information and failure boxes above are at least this wide.
int titleWidth(const QWidget &window);

} // namespace DialogSeam
