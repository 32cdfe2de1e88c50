#pragma once
// The download dialog that the minor-update offer opens. It fetches the
// signed manifest, checks its signature against the release key built into
// the program, downloads the package into a private folder with its
// progress ("Time Elapsed: ...", "Transfer Rate: ..."), checks the package's
// size and SHA-256 against the manifest, unpacks it safely, checks the new
// bundle's code signature and puts it in place of the installed one (see
// BundleInstall.h). "Update successfully installed" appears only when every
// step succeeded; otherwise the dialog says what failed and the installed
// program is unchanged. Either way the dialog ends with OK: after an install
// it records the new version and ends the program, once a running search or
// repair has stopped; after a failure it closes the dialog.
#include "UpdateManifest.h"
#include "UpdateServer.h"
#include "ui_DownloadUpdate.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <memory>

class QFile;
class QTemporaryDir;
class QTimer;
class UpdateTransfer;

class QDownloadApp : public QDialog {
    Q_OBJECT
public:
    explicit QDownloadApp(QWidget *parent);
    ~QDownloadApp() override;

    void init();
    void ConnectSignals();
    void downloadExe();
    void SetStyleSheet();
    void ApplicationSettings();

    // The progress texts after `seconds` whole seconds with done of total
    // bytes. The rate counts whole megabytes received; an empty rate text
    // means the label keeps its earlier text.
    static QString timeElapsedText(qint64 seconds, qint64 done, qint64 total);
    static QString transferRateText(qint64 seconds, qint64 done);
    // The box's words when the server refused one of the update's files
    // ("The update's manifest (….manifest) was not found on the server (404).").
    static QString refusalText(const char *file, int status, const QString &statusText);
    // The box's words when one of the update's files could not be fetched
    // for another reason, such as a cut connection ("The update package
    // (….zip) could not be downloaded: the download was interrupted.").
    static QString failureText(const char *file, const QString &why);

    // Where the download is kept: a private folder (mode 0700) made for this
    // dialog, removed with it.
    QString workFolder() const;

public slots:
    void httpDownloadRequestFinished();
    void readResponseHeader(int status, const QString &reason);
    void updateDataReadProgress(qint64 done, qint64 total);
    void OnOk();

private slots:
    void manifestFetched();
    void signatureFetched();
    void quitWhenIdle();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void startTransfer(const char *file, qint64 maxBytes, const char *finishedSlot, QFile *sink = nullptr);
    // Says, once and in the dialog, which of the update's files could not be
    // fetched and why.
    void failTransfer(UpdateTransfer *transfer);
    void failDownload(const QString &text);
    void failInstall(const QString &why);
    void install();
    void finished();

    Ui_DownloadUpdate ui;
    UpdateTransfer *http = nullptr;
    bool requestAborted = false;
    QElapsedTimer transferTime;
    QFile *file = nullptr;
    QString bundlePath;
    QString installFolder;
    std::unique_ptr<QTemporaryDir> m_work;
    UpdateServer::Location m_server;
    const char *m_fetching = nullptr; // the file the current transfer asks for
    QByteArray m_manifestBytes;
    UpdateManifest::Manifest m_manifest;
    QTimer *m_quitTimer = nullptr;
    bool m_done = false;
    bool m_installed = false; // the new application is in place
};
