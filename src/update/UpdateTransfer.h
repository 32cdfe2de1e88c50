#pragma once
// One GET of a file below the update server's base address. HTTPS with the
// system's certificate checks (no error is ever ignored), no redirects, a
// cap on the size, the credentials only as the answer to the server's
// challenge. Only a response with status 200 counts. Error texts name what
// went wrong, never the address.
#include "UpdateServer.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QAuthenticator;
class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

class UpdateTransfer : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Running, Ok, Refused, Failed, Status, TooLarge };

    explicit UpdateTransfer(QObject *parent = nullptr);
    ~UpdateTransfer() override;

    // Starts the GET. The body goes to sink when given (it must be open for
    // writing), otherwise it is kept (body()). finished() follows in every
    // case, also when the request is refused before it starts.
    void fetch(const UpdateServer::Location &server, const char *file, qint64 maxBytes,
               QIODevice *sink = nullptr);
    void abort();
    bool running() const { return m_outcome == Outcome::Running && m_started; }

    Outcome outcome() const { return m_outcome; }
    bool ok() const { return m_outcome == Outcome::Ok; }
    int status() const { return m_status; }
    // The server's reason phrase, plain text; the status's standard reason
    // where the server gave none.
    QString reason() const { return m_reason; }
    // The status as the user may read it: "500 (Internal Server Error)", or
    // the number alone for a code with neither.
    QString statusText() const;
    QString errorText() const { return m_error; }     // what went wrong, for the user
    QByteArray body() const { return m_body; }
    qint64 received() const { return m_received; }
    QByteArray sha256() const { return m_hash.result(); }

signals:
    void headerReceived(int status, const QString &reason);
    void progress(qint64 done, qint64 total);
    void finished();

private slots:
    void onMetaData();
    void onReadyRead();
    void onProgress(qint64 done, qint64 total);
    void onFinished();
    void onAuthentication(QNetworkReply *reply, QAuthenticator *authenticator);

private:
    void finish(Outcome outcome, const QString &error);
    bool take(const QByteArray &data);

    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QIODevice *m_sink = nullptr;
    UpdateServer::Location m_server;
    qint64 m_max = 0;
    qint64 m_received = 0;
    QByteArray m_body;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    Outcome m_outcome = Outcome::Running;
    bool m_started = false;
    bool m_headerSeen = false;
    bool m_answeredChallenge = false;
    bool m_certificateRefused = false; // the server's certificate was not accepted
    int m_status = 0;
    QString m_reason;
    QString m_error;
};
