/*
 * Fetches one file from the update server and reports a single outcome. fetch starts the request,
 * onMetaData judges the status and the announced length, take counts, hashes and stores each piece
 * of the body, and onFinished settles what is left. They all end the transfer through finish,
 * which acts only once, so the slots test m_outcome again after any call that may have ended it.
 * An object serves one fetch; m_started is never reset.
 */
#include "UpdateTransfer.h"

#include <QAuthenticator>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>

namespace {

// Qt applies this to a stretch without any data, not to the whole download, so a slow but steady
// transfer may take longer.
const int TransferTimeoutMs = 60000;

QString networkErrorText(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("the update server's certificate is not trusted");
    case QNetworkReply::AuthenticationRequiredError:
        return QStringLiteral("the update server refused the credentials");
    case QNetworkReply::TimeoutError:
    // Qt reports its transfer timeout as a cancelled operation. Our own abort() cannot be mistaken
    // for one, since finish disconnects the reply before stopping it.
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("the update server did not answer in time");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("the update server refused the connection");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("the update server could not be found (is the computer connected to the network?)");
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("the update server could not be reached");
    default:
        return QStringLiteral("the transfer failed");
    }
}

// The reason phrase as the user may see it: printable, short. A status line
// that ends at its code ("HTTP/1.1 503") has none, though Qt hands the whole
// line back as its reason.
QString plainReason(const QByteArray &raw, int status)
{
    const QByteArray line = raw.trimmed();
    if (line.startsWith("HTTP/") && line.endsWith(' ' + QByteArray::number(status))
        && line.count(' ') == 1)
        return QString();
    // Latin-1 maps each byte to one character, so the cut at 80 bytes cannot split one. Control
    // characters such as line breaks become spaces.
    QString r = QString::fromLatin1(raw.left(80));
    for (QChar &c : r)
        if (!c.isPrint())
            c = QLatin1Char(' ');
    return r.trimmed();
}

// The standard reason of a status, for a server that sends none; empty for
// a code that has none.
QString standardReason(int status)
{
    static const struct {
        int status;
        const char *reason;
    } reasons[] = {
        {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"},
        {304, "Not Modified"}, {305, "Use Proxy"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
        {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"},
        {404, "Not Found"}, {405, "Method Not Allowed"}, {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"}, {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"},
        {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Content Too Large"}, {414, "URI Too Long"},
        {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"}, {417, "Expectation Failed"},
        {421, "Misdirected Request"}, {422, "Unprocessable Content"}, {426, "Upgrade Required"},
        {428, "Precondition Required"}, {429, "Too Many Requests"}, {431, "Request Header Fields Too Large"},
        {451, "Unavailable For Legal Reasons"}, {500, "Internal Server Error"}, {501, "Not Implemented"},
        {502, "Bad Gateway"}, {503, "Service Unavailable"}, {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"}, {511, "Network Authentication Required"},
    };
    for (const auto &r : reasons)
        if (r.status == status)
            return QString::fromLatin1(r.reason);
    return QString();
}

} // namespace

UpdateTransfer::UpdateTransfer(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    connect(m_network, SIGNAL(authenticationRequired(QNetworkReply *, QAuthenticator *)), this,
            SLOT(onAuthentication(QNetworkReply *, QAuthenticator *)));
}

UpdateTransfer::~UpdateTransfer()
{
    if (m_reply) {
        // Aborting a reply emits its finished() at once, which would run onFinished on an object
        // being destroyed; hence the disconnect comes first.
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

void UpdateTransfer::fetch(const UpdateServer::Location &server, const char *file, qint64 maxBytes, QIODevice *sink)
{
    // A second call is ignored and brings no further finished() signal.
    if (m_started)
        return;
    m_started = true;
    m_server = server;
    m_sink = sink;
    m_max = maxBytes;
    if (!server.usable()) {
        // Reported from the event loop, as a transfer would be.
        const QString why = server.refusal;
        QTimer::singleShot(0, this, [this, why]() { finish(Outcome::Refused, why); });
        return;
    }
    QNetworkRequest request(server.file(file));
    // A redirect is not followed: a 302 reaches onMetaData like any other status and ends the
    // transfer as Outcome::Status.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(TransferTimeoutMs);
    m_reply = m_network->get(request);
    connect(m_reply, SIGNAL(metaDataChanged()), this, SLOT(onMetaData()));
    connect(m_reply, SIGNAL(readyRead()), this, SLOT(onReadyRead()));
    connect(m_reply, SIGNAL(downloadProgress(qint64, qint64)), this, SLOT(onProgress(qint64, qint64)));
    connect(m_reply, SIGNAL(finished()), this, SLOT(onFinished()));
    // Never ignored: only remembered, so that the failure can say it was
    // the certificate.
    connect(m_reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError> &) { m_certificateRefused = true; });
}

QString UpdateTransfer::statusText() const
{
    return m_reason.isEmpty() ? QString::number(m_status) : QStringLiteral("%1 (%2)").arg(m_status).arg(m_reason);
}

void UpdateTransfer::abort()
{
    if (m_outcome != Outcome::Running)
        return;
    finish(Outcome::Failed, QStringLiteral("the transfer was stopped"));
}

// Runs from the reply's signal, but also directly from onReadyRead and onFinished in case the
// status has not been looked at yet. m_headerSeen makes sure headerReceived goes out only once.
void UpdateTransfer::onMetaData()
{
    if (m_headerSeen || !m_reply || m_outcome != Outcome::Running)
        return;
    const QVariant code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No HTTP status yet: m_headerSeen stays false, so a later call tries again.
    if (!code.isValid())
        return;
    m_headerSeen = true;
    m_status = code.toInt();
    m_reason = plainReason(m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(), m_status);
    if (m_reason.isEmpty())
        m_reason = standardReason(m_status);
    // A receiver may call abort() here, and finish then clears m_reply. The outcome must therefore
    // be tested before the reply is used again below.
    emit headerReceived(m_status, m_reason);
    if (m_outcome != Outcome::Running)
        return; // a receiver stopped the transfer
    if (m_status != 200) {
        finish(Outcome::Status, m_reason.isEmpty() ? QString::number(m_status) : m_reason);
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // Ends an oversized transfer before its body is taken. A response without a length passes here
    // and is limited by take instead.
    if (length.isValid() && length.toLongLong() > m_max)
        finish(Outcome::TooLarge, QStringLiteral("the server sent more than expected"));
}

// Takes one piece of the body; false means that the transfer has already been ended through finish
// and the caller must stop.
bool UpdateTransfer::take(const QByteArray &data)
{
    if (data.isEmpty())
        return true;
    // Tested before anything is stored, so the body never exceeds the limit. With a limit of 10
    // and 8 bytes received, a piece of 2 is accepted, while a piece of 3 ends the transfer and is
    // dropped whole.
    if (m_received + data.size() > m_max) {
        finish(Outcome::TooLarge, QStringLiteral("the server sent more than expected"));
        return false;
    }
    // Count and hash move ahead of the write, so after a failed write they cover bytes the sink
    // may not hold. They describe the complete file only once the outcome is Ok.
    m_received += data.size();
    m_hash.addData(data);
    if (m_sink) {
        // A short write counts as a failure, since the sink would lack bytes the hash includes.
        if (m_sink->write(data) != data.size()) {
            finish(Outcome::Failed, QStringLiteral("the download could not be written to disk"));
            return false;
        }
    } else {
        m_body += data;
    }
    return true;
}

void UpdateTransfer::onReadyRead()
{
    if (!m_reply || m_outcome != Outcome::Running)
        return;
    if (!m_headerSeen)
        onMetaData();
    // The body of any other status, such as an error page, is never stored or hashed.
    if (m_outcome != Outcome::Running || m_status != 200)
        return;
    take(m_reply->readAll());
}

void UpdateTransfer::onProgress(qint64 done, qint64 total)
{
    // Qt gives -1 for an unknown total; receivers get 0 instead and must not divide by it.
    if (m_outcome == Outcome::Running && m_status == 200)
        emit progress(done, total < 0 ? 0 : total);
}

void UpdateTransfer::onFinished()
{
    if (!m_reply || m_outcome != Outcome::Running)
        return;
    if (!m_headerSeen)
        onMetaData();
    if (m_outcome != Outcome::Running)
        return;
    // Error statuses such as 404 also set a reply error, but onMetaData has normally ended those
    // already, with the status as the outcome.
    if (m_reply->error() != QNetworkReply::NoError) {
        // Once the server has begun to send the file, a lost connection is
        // an interrupted download, not a server out of reach.
        const bool sending = m_status == 200 && m_reply->error() != QNetworkReply::SslHandshakeFailedError
            && m_reply->error() != QNetworkReply::AuthenticationRequiredError;
        QString why = networkErrorText(m_reply->error());
        // A handshake can fail without any certificate error having been reported; the text then
        // must not blame the certificate.
        if (m_reply->error() == QNetworkReply::SslHandshakeFailedError && !m_certificateRefused)
            why = QStringLiteral("no secure connection could be made with the update server");
        finish(Outcome::Failed, sending ? QStringLiteral("the download was interrupted") : why);
        return;
    }
    if (m_status != 200) {
        finish(Outcome::Status, m_reason.isEmpty() ? QString::number(m_status) : m_reason);
        return;
    }
    // Picks up bytes no readyRead has delivered. An empty remainder is fine, so an empty file also
    // ends as Ok, with 0 bytes received.
    if (!take(m_reply->readAll()))
        return;
    finish(Outcome::Ok, QString());
}

// Without a user name, or when asked a second time, the authenticator is left unfilled, and Qt
// then gives up with an authentication error.
void UpdateTransfer::onAuthentication(QNetworkReply *reply, QAuthenticator *authenticator)
{
    // Answered once: credentials the server turned down are not sent again.
    if (reply != m_reply || m_answeredChallenge || m_server.user.isEmpty())
        return;
    m_answeredChallenge = true;
    authenticator->setUser(m_server.user);
    authenticator->setPassword(m_server.password);
}

// The one way out of Running: the first outcome stands and later calls do nothing. The state is
// settled and the reply detached before the signal goes out, so receivers see the final values and
// a late reply signal cannot reach this object.
void UpdateTransfer::finish(Outcome outcome, const QString &error)
{
    if (m_outcome != Outcome::Running)
        return;
    m_outcome = outcome;
    m_error = error;
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        // Stopped from the event loop: the reply may be inside its own
        // signal just now.
        if (reply->isRunning())
            QMetaObject::invokeMethod(reply, "abort", Qt::QueuedConnection);
        // Queued after the abort, so the reply is stopped before it is deleted.
        reply->deleteLater();
    }
    // Comes last here, but callers such as onReadyRead still read members after finish returns. A
    // receiver that wants to discard this object must therefore use deleteLater, not delete.
    emit finished();
}
