#include "QDownloadApp.h"

#include "BundleInstall.h"
#include "PackageUnpack.h"
#include "ProductHost.h"
#include "QShowUpdate.h"
#include "ReleaseKey.h"
#include "UpdateResources.h"
#include "UpdateSession.h"
#include "UpdateTransfer.h"
#include "UpdateVersion.h"
#include "VersionRecord.h"
#include "platform/Paths.h"
#include "update/UpdateState.h"
#include "widgets/FormScale.h"
#include "widgets/WindowFit.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const qint64 MaxManifestSize = 64 * 1024;
const qint64 MaxSignatureSize = 4 * 1024;
const char *const Unchanged = " The installed application is unchanged.";

QString megabytes(qint64 bytes) { return QString::number(double(bytes) / 1048576.0, 'f', 2); }

// The private folder's parent: the user's own temporary folder on the Mac
// (never a fixed name in the shared /var/tmp), beneath the stand-in root
// elsewhere.
QString privateTempParent()
{
    if (Platform::isMac())
        return QDir::tempPath();
    const QString p = Platform::path(QStringLiteral("/var/tmp"));
    QDir().mkpath(p);
    return p;
}

// The file of the update, named for the user.
QString fileWords(const char *file)
{
    const QString name = QString::fromLatin1(file ? file : "");
    if (qstrcmp(file, UpdateServer::ManifestFile) == 0)
        return QStringLiteral("The update's manifest (%1)").arg(name);
    if (qstrcmp(file, UpdateServer::SignatureFile) == 0)
        return QStringLiteral("The update's signature (%1)").arg(name);
    if (qstrcmp(file, UpdateServer::PackageFile) == 0)
        return QStringLiteral("The update package (%1)").arg(name);
    return QStringLiteral("The update's file %1").arg(name);
}

} // namespace

QDownloadApp::QDownloadApp(QWidget *parent)
    : QDialog(parent)
{
    prepareUpdateDialog(this, true);
    ui.setupUi(this);
    FormScale::scale(this);
    init();
    // Before anything is fetched: OK, when the end shows it, stays in view.
    WindowFit::fitDialog(this);
    nCheck = 0;
    UpdateSession::setDownload(this);
    ConnectSignals();
    SetStyleSheet();
}

QDownloadApp::~QDownloadApp()
{
    if (UpdateSession::download() == this)
        UpdateSession::setDownload(nullptr);
    delete file;
}

void QDownloadApp::init()
{
    ui.OkButton->hide();
    ui.RestartLabel->hide();
    ui.DownLoadProgressLabel->setTextFormat(Qt::PlainText);
    ui.InfoLabel->setTextFormat(Qt::PlainText);
    connect(ui.OkButton, SIGNAL(clicked()), this, SLOT(OnOk()));
}

void QDownloadApp::ConnectSignals() { downloadExe(); }

void QDownloadApp::SetStyleSheet() { ui.OkButton->setStyleSheet(QString::fromLatin1(UpdateButtonStyleSheet)); }

QString QDownloadApp::workFolder() const { return m_work ? m_work->path() : QString(); }

void QDownloadApp::startTransfer(const char *name, qint64 maxBytes, const char *finishedSlot, QFile *sink)
{
    if (http)
        http->deleteLater();
    http = new UpdateTransfer(this);
    m_fetching = name;
    connect(http, SIGNAL(finished()), this, finishedSlot);
    if (sink) {
        connect(http, SIGNAL(headerReceived(int, QString)), this, SLOT(readResponseHeader(int, QString)));
        connect(http, SIGNAL(progress(qint64, qint64)), this, SLOT(updateDataReadProgress(qint64, qint64)));
    }
    http->fetch(m_server, name, maxBytes, sink);
}

void QDownloadApp::downloadExe()
{
    ui.InfoLabel->setText(tr("Please wait process will take few ") + tr("seconds or minutes "));
    m_server = UpdateServer::configured(strPlistPath);
    m_work.reset(new QTemporaryDir(privateTempParent() + QStringLiteral("/Velmora-update-XXXXXX")));
    if (!m_work->isValid()
        || !QFile::setPermissions(m_work->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        // Reported from the event loop, like every other outcome.
        QTimer::singleShot(0, this, [this]() { failDownload(tr("Download failed: ") + QStringLiteral("no private folder for the download")); });
        return;
    }
    // The signed manifest first: nothing large is fetched before the
    // program knows what it must be.
    startTransfer(UpdateServer::ManifestFile, MaxManifestSize, SLOT(manifestFetched()));
}

void QDownloadApp::manifestFetched()
{
    if (!http->ok()) {
        failTransfer(http);
        return;
    }
    m_manifestBytes = http->body();
    startTransfer(UpdateServer::SignatureFile, MaxSignatureSize, SLOT(signatureFetched()));
}

void QDownloadApp::signatureFetched()
{
    if (!http->ok()) {
        failTransfer(http);
        return;
    }
    if (!UpdateManifest::signatureValid(m_manifestBytes, http->body(), ReleaseKey::trusted())) {
        failInstall(QStringLiteral("The update's signature could not be verified."));
        return;
    }
    if (!UpdateManifest::parse(m_manifestBytes, &m_manifest)
        || m_manifest.package != QLatin1String(UpdateServer::PackageFile)) {
        failInstall(QStringLiteral("The update's description is not valid."));
        return;
    }
    // A signed manifest of an older release is no update: what is installed
    // must be older than it, and it must be the version that was offered.
    QVector<int> signedVersion;
    QVector<int> offered;
    if (!UpdateVersion::parse(m_manifest.version, &signedVersion)
        || UpdateVersion::compare(signedVersion, UpdateVersion::installed(VersionRecord::installedVersion())) <= 0) {
        failInstall(QStringLiteral("The update is not newer than the installed version."));
        return;
    }
    if (!UpdateVersion::parse(QString::fromLocal8Bit(softwareUpdate.version), &offered)
        || UpdateVersion::compare(signedVersion, offered) != 0) {
        failInstall(QStringLiteral("The update is not the version that was offered."));
        return;
    }
    file = new QFile(m_work->path() + QLatin1Char('/') + QLatin1String(UpdateServer::PackageFile));
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        failDownload(failureText(UpdateServer::PackageFile, QStringLiteral("the download could not be written to disk")));
        return;
    }
    requestAborted = false;
    startTransfer(UpdateServer::PackageFile, m_manifest.size, SLOT(httpDownloadRequestFinished()), file);
}

void QDownloadApp::readResponseHeader(int status, const QString &)
{
    if (status == 200)
        transferTime.start();
    else
        requestAborted = true;
}

QString QDownloadApp::timeElapsedText(qint64 seconds, qint64 done, qint64 total)
{
    return tr("Time Elapsed: ") + QString::number(seconds) + tr(" sec ") + QStringLiteral("(") + megabytes(done)
        + tr(" MB of  ") + megabytes(total) + tr(" MB copied) ");
}

QString QDownloadApp::transferRateText(qint64 seconds, qint64 done)
{
    if (seconds <= 0)
        return QString();
    const qint64 rate = (done / 1048576) * 1024 / seconds;
    if (rate <= 0)
        return QString();
    return tr("Transfer Rate: ") + QString::number(rate) + tr(" KB/sec ");
}

void QDownloadApp::updateDataReadProgress(qint64 done, qint64 total)
{
    // The bar counts kilobytes past what an int holds.
    const int shift = total > 0x7fffffff ? 10 : 0;
    ui.ExeDownLoadProgressBar->reset();
    ui.ExeDownLoadProgressBar->setMaximum(int(total >> shift));
    ui.ExeDownLoadProgressBar->setValue(int(done >> shift));
    const qint64 seconds = transferTime.isValid() ? transferTime.elapsed() / 1000 : 0;
    ui.TimeElapsedLabel->setText(timeElapsedText(seconds, done, total));
    const QString rate = transferRateText(seconds, done);
    if (!rate.isEmpty())
        ui.TransferRateLabel->setText(rate);
}

QString QDownloadApp::refusalText(const char *file, int status, const QString &statusText)
{
    // The server's refusal, said once (in the dialog, beside its OK), with
    // the file it was asked for: "Not Found" alone tells nobody what is
    // missing.
    if (status == 404)
        return QStringLiteral("%1 was not found on the server (404).").arg(fileWords(file));
    return QStringLiteral("%1 could not be downloaded: the update server answered %2.")
        .arg(fileWords(file), statusText);
}

QString QDownloadApp::failureText(const char *file, const QString &why)
{
    // Named as a refusal is: a cut or refused connection alone does not say
    // which of the files the download stopped at.
    return QStringLiteral("%1 could not be downloaded: %2.").arg(fileWords(file), why);
}

void QDownloadApp::failTransfer(UpdateTransfer *transfer)
{
    if (transfer->outcome() == UpdateTransfer::Outcome::Status) {
        failDownload(refusalText(m_fetching, transfer->status(), transfer->statusText()));
        return;
    }
    failDownload(failureText(m_fetching, transfer->errorText()));
}

void QDownloadApp::finished()
{
    m_done = true;
    UpdateSession::setDownloadDone();
    if (file) {
        file->close();
        delete file;
        file = nullptr;
    }
    m_work.reset(); // the archive and anything unpacked go with the folder
}

void QDownloadApp::failDownload(const QString &text)
{
    finished();
    for (QLabel *l : {ui.InfoLabel, ui.DownLoadLabel, ui.TimeElapsedLabel, ui.TransferRateLabel})
        l->setText(QStringLiteral(" "));
    ui.ExeDownLoadProgressBar->hide();
    // What failed takes the room the progress texts had, wrapped: its line
    // beside OK holds no more than "Downloading under progress...".
    ui.DownLoadProgressLabel->setWordWrap(true);
    ui.DownLoadProgressLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui.DownLoadProgressLabel->setGeometry(FormScale::length(this, 150), FormScale::length(this, 180),
                                          FormScale::length(this, 330), FormScale::length(this, 130));
    ui.DownLoadProgressLabel->setText(text);
    // The way out: OK closes the dialog (the program goes on as it was).
    ui.OkButton->show();
    ui.OkButton->setEnabled(true);
}

void QDownloadApp::failInstall(const QString &why)
{
    failDownload(QStringLiteral("Update not installed."));
    ui.InfoLabel->setText(why + QLatin1String(Unchanged));
}

void QDownloadApp::httpDownloadRequestFinished()
{
    if (file)
        file->close();
    if (!http->ok()) {
        failTransfer(http);
        return;
    }
    for (QLabel *l : {ui.InfoLabel, ui.DownLoadLabel})
        l->setText(QString());
    for (QWidget *w : std::initializer_list<QWidget *>{ui.InfoLabel, ui.DownLoadLabel, ui.TimeElapsedLabel,
                                                        ui.TransferRateLabel, ui.ExeDownLoadProgressBar,
                                                        ui.DownLoadProgressLabel})
        w->hide();
    if (http->received() != m_manifest.size || http->sha256() != m_manifest.sha256) {
        ui.InfoLabel->show();
        ui.DownLoadProgressLabel->show();
        failInstall(QStringLiteral("The downloaded update is damaged or has been altered."));
        return;
    }
    if (nCheck == 0) {
        nCheck = 1;
        install();
    }
}

void QDownloadApp::install()
{
    auto fail = [this](const QString &why) {
        ui.InfoLabel->show();
        ui.DownLoadProgressLabel->show();
        failInstall(why);
    };
    bundlePath = BundleInstall::runningBundle();
    if (bundlePath.isEmpty()) {
        fail(QStringLiteral("The application does not run from an application bundle."));
        return;
    }
    installFolder = QFileInfo(bundlePath).absolutePath();

    const QString unpacked = m_work->path() + QStringLiteral("/unpacked");
    if (!QDir().mkdir(unpacked)) {
        fail(QStringLiteral("The update could not be unpacked."));
        return;
    }
    const PackageUnpack::Result unpack = PackageUnpack::unpack(file->fileName(), unpacked);
    if (unpack.outcome == PackageUnpack::Outcome::Refused) {
        fail(QStringLiteral("The update package holds an entry that is a link or leaves its folder."));
        return;
    }
    if (unpack.outcome == PackageUnpack::Outcome::DiskFull) {
        fail(QStringLiteral("The disk is full: the update could not be unpacked."));
        return;
    }
    if (!unpack.ok()) {
        fail(QStringLiteral("The update could not be unpacked."));
        return;
    }
    const QString bundle = unpacked + QLatin1Char('/') + QLatin1String(BundleInstall::BundleName);
    const QFileInfo bundleInfo(bundle);
    if (!bundleInfo.isDir() || bundleInfo.isSymLink()) {
        fail(QStringLiteral("The update package holds no application."));
        return;
    }
    if (!BundleInstall::signatureVerified(bundle)) {
        fail(QStringLiteral("The new application's code signature could not be verified."));
        return;
    }
    const BundleInstall::Result r = BundleInstall::install(bundle, BundleInstall::targetFor(bundlePath));
    if (!r.ok && !r.oldKeptAt.isEmpty()) {
        // The old application is not where it was: the user is told where.
        ui.InfoLabel->show();
        ui.DownLoadProgressLabel->show();
        failDownload(QStringLiteral("Update not installed."));
        ui.InfoLabel->setText(QStringLiteral("The new application could not be put in place, and the old one could not "
                                             "be put back: it is at %1.")
                                  .arg(r.oldKeptAt));
        return;
    }
    if (!r.ok) {
        fail(QStringLiteral("The new application could not be put in place."));
        return;
    }
    finished();
    m_installed = true;
    ApplicationSettings();
    ui.RestartLabel->show();
    ui.OkButton->show();
}

void QDownloadApp::ApplicationSettings()
{
    VersionRecord::recordInstall(QString::fromLocal8Bit(softwareUpdate.type), QString::fromLocal8Bit(softwareUpdate.version),
                                 QString::fromLocal8Bit(softwareUpdate.updateText));
}

void QDownloadApp::OnOk()
{
    if (!m_installed) {
        // Nothing was installed: OK only closes the dialog.
        close();
        return;
    }
    ApplicationSettings();
    ui.OkButton->setEnabled(false);
    quitWhenIdle();
}

void QDownloadApp::quitWhenIdle()
{
    // The program ends only once a running search or repair has stopped:
    // ending it under a working thread would lose that work.
    if (!ProductHost::applicationBusy()) {
        if (m_quitTimer)
            m_quitTimer->stop();
        ProductHost::quitApplication();
        return;
    }
    ui.DownLoadProgressLabel->setText(QStringLiteral("Closes when the current process has stopped..."));
    ui.DownLoadProgressLabel->show();
    if (!m_quitTimer) {
        m_quitTimer = new QTimer(this);
        m_quitTimer->setInterval(500);
        connect(m_quitTimer, SIGNAL(timeout()), this, SLOT(quitWhenIdle()));
        m_quitTimer->start();
    }
}

void QDownloadApp::closeEvent(QCloseEvent *event)
{
    // Closing while the download runs stops it; nothing was installed.
    if (!m_done && http && http->running())
        http->abort();
    if (!m_done)
        finished();
    QDialog::closeEvent(event);
}
