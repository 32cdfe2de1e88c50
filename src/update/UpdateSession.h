#pragma once
// The one update of the running program: at most one check and one
// download at a time, the offer on screen, and the server's version line of
// the pending update (kept here rather than in a file of a shared folder).
// GUI thread only.
#include <QString>

class QDialog;

namespace UpdateSession {

// A check dialog is asking the server.
bool checking();
void setChecking(bool on);

// A download dialog is fetching or installing (not once it has failed or
// finished).
bool downloading();
QDialog *download();               // the current download dialog, if any
void setDownload(QDialog *dialog); // null: none
void setDownloadDone();            // the current download has failed or finished

// The offer on screen; a new offer closes and discards the previous one.
void setOffer(QDialog *dialog);

// The server's version line as it came (first line, untrimmed).
QString pendingLine();
void setPendingLine(const QString &line);

// Back to the start (tests).
void reset();

} // namespace UpdateSession
