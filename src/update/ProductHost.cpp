#include "ProductHost.h"

#include "DialogTitle.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>

namespace ProductHost {
namespace {
ModalRunner g_runner;
BusyProbe g_busy;
Quitter g_quit;
FailureTeller g_failure;
} // namespace

void setModalRunner(ModalRunner runner) { g_runner = std::move(runner); }
void setBusyProbe(BusyProbe probe) { g_busy = std::move(probe); }
void setQuitter(Quitter quitter) { g_quit = std::move(quitter); }
void setFailureTeller(FailureTeller teller) { g_failure = std::move(teller); }

int runModal(QDialog *dialog)
{
    if (g_runner) {
        ModalRunner runner = g_runner;
        return runner(dialog);
    }
    return dialog->exec();
}

bool applicationBusy() { return g_busy && g_busy(); }

void quitApplication()
{
    if (g_quit) {
        Quitter quit = g_quit;
        quit();
        return;
    }
    QCoreApplication::quit();
}

void tell(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(DialogTitle::Product), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    DialogTitle::fit(box);
    runModal(&box);
}

void tellFailure(QWidget *parent, const QString &text)
{
    if (g_failure) {
        FailureTeller teller = g_failure;
        teller(parent, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(DialogTitle::Product), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    DialogTitle::fit(box);
    runModal(&box);
}

} // namespace ProductHost
