#pragma once
// What the product dialogs need of the program around them, set by the
// shell when it registers them: how a modal dialog runs (exec(), or a
// test's answer), whether a search or repair is running, and how the
// program ends after an install.
#include <functional>

class QDialog;
class QString;
class QWidget;

namespace ProductHost {

using ModalRunner = std::function<int(QDialog *dialog)>;
using BusyProbe = std::function<bool()>;
using Quitter = std::function<void()>;
using FailureTeller = std::function<void(QWidget *parent, const QString &text)>;

void setModalRunner(ModalRunner runner); // unset: exec()
void setBusyProbe(BusyProbe probe);      // unset: never busy
void setQuitter(Quitter quitter);        // unset: QCoreApplication::quit()
void setFailureTeller(FailureTeller teller); // unset: a critical message box, as tellFailure says

int runModal(QDialog *dialog);
bool applicationBusy();
void quitApplication();

// A message box with the program's title, whole in its title bar, and the
// single button OK, run modally; its text is shown as plain text.
void tell(QWidget *parent, const QString &text);
// A failure the user must know of (a link nothing opens): the program's own
// error box where the shell set one, else a critical message box with the
// program's title and the single button OK; plain text either way.
void tellFailure(QWidget *parent, const QString &text);

} // namespace ProductHost
