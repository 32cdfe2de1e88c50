// The program's own product dialogs behind the factory seam.
#include "ProductDialogs.h"

#include "DialogSeam.h"
#include "MainWindow.h"
#include "WorkflowDialogs.h"
#include "update/AboutDialog.h"
#include "update/OrderDialog.h"
#include "update/ProductHost.h"
#include "update/QCheckUpdate.h"

namespace ProductDialogs {

void useProductDialogs()
{
    setFactory([](Kind kind, QWidget *parent) -> QDialog * {
        switch (kind) {
        case Kind::About:
            return new AboutDialog(parent);
        case Kind::Order:
            return new OrderDialog(parent);
        case Kind::CheckUpdate:
            return new QCheckUpdate(parent);
        }
        return nullptr;
    });
    ProductHost::setModalRunner(&DialogSeam::runModal);
    ProductHost::setBusyProbe(&MainWindow::isBusy);
    // A link nothing opens is told as the Help menu tells it.
    ProductHost::setFailureTeller([](QWidget *parent, const QString &text) { showError(parent, text); });
}

} // namespace ProductDialogs
