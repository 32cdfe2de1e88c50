#pragma once
// The offers of the update check. QShowUpdate announces a minor update and
// offers Update (the download dialog) or Cancel; QMajorUpdate announces a
// major release that has to be bought, with a link to the upgrade page and
// OK. Both show the server's version line as plain text.
#include "ui_ShowUpdateAvail.h"

#include <QDialog>
#include <QString>

class QTextEdit;

// The push-button style sheet of the offer and download dialogs.
extern const char *const UpdateButtonStyleSheet;

// "New version details: \n" + "Update: VelmoraKestrinInDesignRepair " + the
// version line + "\n", added to the text box as plain text.
void showVersionDetails(QTextEdit *box, const QString &versionLine);

class QShowUpdate : public QDialog {
    Q_OBJECT
public:
    explicit QShowUpdate(QWidget *parent);
    ~QShowUpdate() override;

    QString GetVersion();
    void ShowNewVersionDetails();
    void SetStyleSheet();

public slots:
    void DownloadApp();
    void CancelDownload();

private:
    Ui_ShowUpdateAvail ui;
};
