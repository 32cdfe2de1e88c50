#include "QCheckUpdate.h"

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
#include "widgets/FormScale.h"
#include "widgets/WindowFit.h"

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

// The version file's first line, without its line end; a byte-order mark
// before it is no part of the version.
QString firstLine(const QByteArray &body)
{
    QString text = QString::fromUtf8(body.left(int(QCheckUpdate::MaxVersionFileSize)));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
}

// A piece of the server's text as the message can show it: at most 40
// characters, each one that is not printable shown as "?".
QString shownPiece(const QString &text)
{
    QString out;
    for (const QChar c : text.left(40))
        out += c.isPrint() ? c : QLatin1Char('?');
    if (text.size() > 40)
        out += QChar(0x2026);
    return out;
}

} // namespace

QString QCheckUpdate::replyFault(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return QStringLiteral("the update server's reply is empty");
    const QString line = firstLine(body).trimmed();
    if (UpdateVersion::classify(line, QString()) != UpdateVersion::Offer::Unreadable)
        return QString();
    if (line.isEmpty())
        return QStringLiteral("the first line of the update server's reply is empty, not a version number");
    if (line.startsWith(QLatin1Char('<')))
        return QStringLiteral("the update server's reply is a web page, not the version file");
    return QStringLiteral("the first line of the update server's reply, \"%1\", is not a version number")
        .arg(shownPiece(line));
}

QCheckUpdate::QCheckUpdate(QWidget *parent)
    : QDialog(parent)
{
    prepareUpdateDialog(this, false);
    ui.setupUi(this);
    setModal(true);
    setFixedSize(365, 136);
    FormScale::scale(this);
    WindowFit::fitDialog(this);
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
        // A request the server refused (a missing file, a server error, a
        // login turned down) is a check that failed: "nothing newer" would
        // have the user believe an out-of-date program current.
        UpdateVersionAvailable = false;
        close();
        ProductHost::tell(pMainWnd, QStringLiteral("The check for updates failed: the update server answered %1.")
                                        .arg(http->statusText()));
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
    const QString fault = replyFault(http->body());
    if (responseAccepted && !fault.isEmpty()) {
        // A reply that names no version is a check that failed, never
        // "nothing newer": the user would believe an out-of-date program
        // current.
        UpdateVersionAvailable = false;
        close();
        ProductHost::tell(pMainWnd, QStringLiteral("The check for updates failed: %1.").arg(fault));
        return;
    }
    const QString raw = firstLine(http->body());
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
