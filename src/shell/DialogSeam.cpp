#include "DialogSeam.h"

#include "update/DialogTitle.h"

#include <QDialog>

namespace DialogSeam {
namespace {
ModalHook g_modal;
ChooserHook g_chooser;

void fitTitle(QMessageBox &box) { DialogTitle::fit(box); }
} // namespace

int titleWidth(const QWidget &window) { return DialogTitle::width(window); }

void setModalHook(ModalHook hook) { g_modal = std::move(hook); }
void setChooserHook(ChooserHook hook) { g_chooser = std::move(hook); }

void keepAboveParent(QDialog *dialog)
{
    if (dialog->windowType() == Qt::Window)
        dialog->setWindowFlags((dialog->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
}

int runModal(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    keepAboveParent(dialog);
    if (g_modal) {
        // A copy: the hook may replace itself while it answers.
        ModalHook hook = g_modal;
        return hook(dialog);
    }
    return dialog->exec();
}

QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir,
                          QFileDialog::Options options)
{
    if (g_chooser) {
        ChooserHook hook = g_chooser;
        return hook(QStringLiteral("folder"), caption, parent);
    }
    return QFileDialog::getExistingDirectory(parent, caption, dir, options);
}

QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (g_chooser) {
        ChooserHook hook = g_chooser;
        return hook(QStringLiteral("file"), caption, parent);
    }
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(QMessageBox::Question, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    fitTitle(box);
    const int r = runModal(&box);
    return static_cast<QMessageBox::StandardButton>(r);
}

QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButton button)
{
    QMessageBox box(QMessageBox::Information, title, text, button, parent);
    fitTitle(box);
    const int r = runModal(&box);
    return static_cast<QMessageBox::StandardButton>(r);
}

void critical(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    fitTitle(box);
    runModal(&box);
}

} // namespace DialogSeam
