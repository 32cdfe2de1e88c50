#pragma once
// What every dialog of the update sets up first: the pictures of the
// product dialogs (update.qrc, compiled into this static library) and the
// title bar without a maximise button.
#include <QDialog>

inline void initUpdateResources() { Q_INIT_RESOURCE(update); }

// An update dialog's window: no maximise button. Dialogs that live on after
// the check (the offers, the download) are deleted when they close.
inline void prepareUpdateDialog(QDialog *dialog, bool deleteOnClose)
{
    initUpdateResources();
    dialog->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
    dialog->setWindowFlags((dialog->windowFlags() & ~Qt::WindowMaximizeButtonHint) | Qt::CustomizeWindowHint);
}
