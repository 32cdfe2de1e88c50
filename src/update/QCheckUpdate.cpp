#include "QCheckUpdate.h"

#include "FormScale.h"
#include "ProductHost.h"
#include "QMajorUpdate.h"
#include "QShowUpdate.h"
#include "UpdateResources.h"
#include "UpdateServer.h"
#include "UpdateSession.h"
#include "UpdateTransfer.h"
#include "UpdateVersion.h"
#include "VersionRecord.h"
#include "update/UpdateState.h"

#include <QTimer>
#include <cstring>

namespace {

// A field of the pending-update record: zero-filled, then the text cut so
// that it stays zero-terminated.
template <size_t N>
void fill(char (&field)[N], const QString &text)
{
    std::memset(field, 0, N);
    const QByteArray bytes = text.toLocal8Bit().left(int(N) - 1);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

} // namespace

QCheckUpdate::QCheckUpdate(QWidget *parent)
    : QDialog(parent)
{
    prepareUpdateDialog(this, false);
    ui.setupUi(this);
    setModal(true);
    setFixedSize(365, 136);
    FormScale::scale(this);
    ConnectSignals();
}

QCheckUpdate::~QCheckUpdate() { release(); }

void QCheckUpdate::release()
{
    if (m_holdsSession)
        UpdateSession::setChecking(false);
    m_holdsSession = false;
}

void QCheckUpdate::ConnectSignals()
{
    http = new UpdateTransfer(this);
    connect(http, SIGNAL(finished()), this, SLOT(httpRequestFinished()));
    connect(http, SIGNAL(headerReceived(int, QString)), this, SLOT(readResponseHeader(int, QString)));
    ConnectingServer();
}

void QCheckUpdate::ConnectingServer()
{
    if (UpdateSession::checking() || UpdateSession::downloading()) {
        // One check and one download at a time.
        QTimer::singleShot(0, this, [this]() {
            close();
            ProductHost::tell(pMainWnd, QStringLiteral("An update is already being checked for or downloaded."));
        });
        return;
    }
    UpdateSession::setChecking(true);
    m_holdsSession = true;
    UpdateVersionAvailable = false;
    responseAccepted = true;
    requestAborted = false;
    http->fetch(UpdateServer::configured(strPlistPath), UpdateServer::VersionFile, MaxVersionFileSize);
}

void QCheckUpdate::readResponseHeader(int status, const QString &)
{
    // Marked before anything is shown, so a late finish cannot count as an
    // accepted answer.
    if (status != 200) {
        responseAccepted = false;
        requestAborted = true;
    }
}

bool QCheckUpdate::CheckIfCurrentVersionLatest(QString line)
{
    return UpdateVersion::classify(line, VersionRecord::installedVersion()) == UpdateVersion::Offer::None;
}

void QCheckUpdate::httpRequestFinished()
{
    release();
    if (http->outcome() == UpdateTransfer::Outcome::Status) {
        close();
        ProductHost::tell(nullptr, QStringLiteral("No update found."));
        return;
    }
    if (!http->ok()) {
        // Unreachable server, refused connection or address, untrusted
        // certificate, failed transfer: the user learns why, once.
        UpdateVersionAvailable = false;
        close();
        ProductHost::tell(pMainWnd, QStringLiteral("The check for updates failed: %1.").arg(http->errorText()));
        return;
    }
    const QString raw = QString::fromLocal8Bit(http->body()).section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    const QString line = raw.trimmed();
    if (responseAccepted && !CheckIfCurrentVersionLatest(line)) {
        const bool major = UpdateVersion::classify(line, VersionRecord::installedVersion()) == UpdateVersion::Offer::Major;
        offer(major, raw, line);
        return;
    }
    close();
    ProductHost::tell(pMainWnd, QStringLiteral("Application has all latest updates."));
}

void QCheckUpdate::offer(bool major, const QString &rawLine, const QString &line)
{
    UpdateVersionAvailable = true;
    fill(softwareUpdate.type, major ? QStringLiteral("Major") : QStringLiteral("Minor"));
    fill(softwareUpdate.version, line);
    fill(softwareUpdate.updateText, major ? QStringLiteral("Major Update") : QStringLiteral("Minor Update"));
    UpdateSession::setPendingLine(rawLine);
    QDialog *next = major ? static_cast<QDialog *>(new QMajorUpdate(pMainWnd))
                          : static_cast<QDialog *>(new QShowUpdate(pMainWnd));
    UpdateSession::setOffer(next);
    close();
    next->show();
}
