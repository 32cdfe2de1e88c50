/*
 * Keeps the state the update dialogs share. The dialogs are held by QPointer, which turns null
 * when one is deleted, so a download counts as running only while its dialog exists and has not
 * been marked done.
 */
#include "UpdateSession.h"

#include <QDialog>
#include <QPointer>

namespace UpdateSession {
namespace {
bool g_checking = false;
bool g_downloadDone = true;
QPointer<QDialog> g_download;
QPointer<QDialog> g_offer;
QString g_line;
} // namespace

bool checking() { return g_checking; }
void setChecking(bool on) { g_checking = on; }

bool downloading() { return g_download && !g_downloadDone; }
QDialog *download() { return g_download; }

void setDownload(QDialog *dialog)
{
    g_download = dialog;
    g_downloadDone = dialog == nullptr;
}

void setDownloadDone() { g_downloadDone = true; }

void setOffer(QDialog *dialog)
{
    // Setting the same dialog again leaves it open. deleteLater also removes a dialog that close()
    // would only hide.
    if (g_offer && g_offer != dialog) {
        g_offer->close();
        g_offer->deleteLater();
    }
    g_offer = dialog;
}

QString pendingLine() { return g_line; }
void setPendingLine(const QString &line) { g_line = line; }

void reset()
{
    g_checking = false;
    g_downloadDone = true;
    g_download = nullptr;
    g_offer = nullptr;
    g_line.clear();
}

} // namespace UpdateSession
