#pragma once
// What the update tests share: a small HTTP server on the loopback address
// that serves the update files, zip packages built entry by entry, a test
// key pair that signs manifests, and a fixture with a fresh root, settings
// folder and a script that answers the update's message boxes.
#include "support/TempRoot.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// Serves fixed answers by path on 127.0.0.1, one request per connection.
class LocalUpdateServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
        // The connection is cut after this many bytes of the body (the
        // header still announces all of it); -1: never.
        qint64 cutAfter = -1;
        // The status line ends at its code ("HTTP/1.1 503"): no reason
        // phrase, not even the space before one, as some servers send it.
        bool bareStatus = false;
    };
    struct Request {
        QByteArray path;
        QByteArray authorization; // the Authorization header, if any
    };

    LocalUpdateServer();
    // "http://127.0.0.1:<port>/updates/"
    QString base() const;
    // Serves body under base + name.
    void serve(const QString &name, const QByteArray &body);
    void answer(const QString &name, const Answer &a);
    // Asks for these credentials (Basic) before serving anything.
    void requireLogin(const QByteArray &user, const QByteArray &password);
    // Holds back the answers for name until release() (a download in flight).
    void hold(const QString &name) { m_held = "/updates/" + name.toLatin1(); }
    void release();

    QList<Request> requests;
    QStringList paths() const;

private slots:
    void onConnection();

private:
    void respond(QTcpSocket *socket, const QByteArray &path, const QByteArray &auth);
    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
    QByteArray m_login;
    QByteArray m_held;
    struct Waiting {
        QPointer<QTcpSocket> socket;
        QByteArray path;
        QByteArray auth;
    };
    QList<Waiting> m_waiting;
};

// Answers on 127.0.0.1 over TLS with a certificate nobody trusts (self-signed,
// fixed), as a server with a certificate the system does not accept would.
class UntrustedTlsServer : public QTcpServer {
    Q_OBJECT
public:
    UntrustedTlsServer();
    // "https://127.0.0.1:<port>/updates/"
    QString base() const;
    static bool available(); // this Qt has TLS

protected:
    void incomingConnection(qintptr descriptor) override;
};

// One entry of a zip package.
struct ZipEntry {
    enum Kind { File, Folder, SymLink };
    QString name;
    Kind kind = File;
    QByteArray data;     // a file's bytes
    QString target;      // a link's target
    int mode = 0644;
};
QByteArray makeZip(const QList<ZipEntry> &entries);

// The entries of a good package: the bundle with its executable (holding
// `marker`), its Info.plist and its signature seal.
QList<ZipEntry> goodBundle(const QByteArray &marker = "new");

// The test key pair (fixed seed).
QByteArray testPublicKey();
QByteArray signWithTestKey(const QByteArray &manifest);

// Puts a complete, signed update on the server: version file, package,
// manifest (for manifestVersion, or the version line) and signature.
void publishUpdate(LocalUpdateServer &server, const QString &versionLine, const QByteArray &package,
                   const QString &manifestVersion = QString());

// A message box or dialog the update showed through the host's runner.
struct Shown {
    QString kind;
    QString text;
    QString title;
    bool wholeTitle = false; // the box, shown, is as wide as its title needs
};

class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Points the update at the local server.
    void useServer(const LocalUpdateServer &server);
    // The installed bundle's executable beneath the root, with this text.
    void installOld(const QByteArray &marker = "old");
    QByteArray installedMarker() const;
    // Nothing of an install attempt left beside the bundle or in the
    // private download folders.
    QStringList leftovers() const;

    TempRoot root;
    QTemporaryDir settingsDir;
    std::unique_ptr<QWidget> mainWindow;
    QList<Shown> shown;
    int quitCalls = 0;
    bool busy = false;
};
