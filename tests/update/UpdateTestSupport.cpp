#include "UpdateTestSupport.h"

#include "widgets/WindowFit.h"
#include "update/DialogTitle.h"

#include "platform/Paths.h"
#include "records/RunState.h"
#include "update/BundleInstall.h"
#include "update/PackageUnpack.h"
#include "update/ProductHost.h"
#include "update/ReleaseKey.h"
#include "update/UpdateManifest.h"
#include "update/UpdateServer.h"
#include "update/UpdateSession.h"
#include "update/UpdateState.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <archive.h>
#include <archive_entry.h>
#include <cstring>
#include <sodium.h>

// ------------------------------------------------------------ the server

LocalUpdateServer::LocalUpdateServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, SIGNAL(newConnection()), this, SLOT(onConnection()));
}

QString LocalUpdateServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1/updates/").arg(m_server.serverPort());
}

void LocalUpdateServer::serve(const QString &name, const QByteArray &body)
{
    Answer a;
    a.body = body;
    answer(name, a);
}

void LocalUpdateServer::answer(const QString &name, const Answer &a) { m_answers.insert("/updates/" + name.toLatin1(), a); }

void LocalUpdateServer::requireLogin(const QByteArray &user, const QByteArray &password)
{
    m_login = "Basic " + (user + ':' + password).toBase64();
}

QStringList LocalUpdateServer::paths() const
{
    QStringList p;
    for (const Request &r : requests)
        p << QString::fromLatin1(r.path);
    return p;
}

void LocalUpdateServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer]() {
            *buffer += socket->readAll();
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            QByteArray auth;
            for (const QByteArray &l : lines)
                if (l.toLower().startsWith("authorization:"))
                    auth = l.mid(14).trimmed();
            buffer->clear();
            const QByteArray path = requestLine.value(1);
            requests << Request{path, auth};
            if (!m_held.isEmpty() && path == m_held) {
                m_waiting << Waiting{socket, path, auth};
                return;
            }
            respond(socket, path, auth);
        });
        connect(socket, SIGNAL(disconnected()), socket, SLOT(deleteLater()));
    }
}

void LocalUpdateServer::release()
{
    m_held.clear();
    const auto waiting = m_waiting;
    m_waiting.clear();
    for (const Waiting &w : waiting)
        if (w.socket)
            respond(w.socket, w.path, w.auth);
}

void LocalUpdateServer::respond(QTcpSocket *socket, const QByteArray &path, const QByteArray &auth)
{
    QByteArray head;
    QByteArray body;
    if (!m_login.isEmpty() && auth != m_login) {
        head = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"updates\"\r\n";
    } else if (m_answers.contains(path)) {
        const Answer a = m_answers.value(path);
        head = "HTTP/1.1 " + QByteArray::number(a.status) + (a.bareStatus ? QByteArray() : ' ' + a.reason) + "\r\n";
        body = a.body;
    } else {
        head = "HTTP/1.1 404 Not Found\r\n";
    }
    const qint64 cut = m_answers.value(path).cutAfter;
    const QByteArray sent = cut >= 0 ? body.left(int(cut)) : body;
    socket->write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + sent);
    if (cut >= 0) {
        // The line goes dead in the middle of the file.
        socket->flush();
        socket->abort();
        return;
    }
    socket->disconnectFromHost();
}

// ------------------------------------------------------------ untrusted TLS

namespace {

const char *const UntrustedCertificate =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBgDCCASWgAwIBAgIUBAQpXUGoRBLTm0BDRlJt7pTPrucwCgYIKoZIzj0EAwIw\n"
    "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNTAxMzIyN1oYDzIxMjYxMTIx\n"
    "MDEzMjI3WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
    "PQMBBwNCAAQwy+5Xuqniso9ijh+h8YKEctXQi5kvfJ1vLvPGRBdG5hZijkEYcdZX\n"
    "rRG+qmg3FVi9ti5LPG3fUldcT7lBA/7Eo1MwUTAdBgNVHQ4EFgQU9Pdr697GevtN\n"
    "bcF04Ofbs9OSOxowHwYDVR0jBBgwFoAU9Pdr697GevtNbcF04Ofbs9OSOxowDwYD\n"
    "VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNJADBGAiEA/ItgMow13oXnuzJ8ofgK\n"
    "ZDp7Nwy/uhiG09L47ZETrcgCIQDeAz/o42qwt7mD2cipZKCAkkisSmPLD7zpXnJJ\n"
    "WqvdmQ==\n"
    "-----END CERTIFICATE-----\n";
const char *const UntrustedKey =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg0fw4ST1xAwrix+rO\n"
    "cHdelvSvoqz3rp0A1/tTT8TCbsmhRANCAAQwy+5Xuqniso9ijh+h8YKEctXQi5kv\n"
    "fJ1vLvPGRBdG5hZijkEYcdZXrRG+qmg3FVi9ti5LPG3fUldcT7lBA/7E\n"
    "-----END PRIVATE KEY-----\n";

} // namespace

UntrustedTlsServer::UntrustedTlsServer() { listen(QHostAddress::LocalHost, 0); }

QString UntrustedTlsServer::base() const { return QStringLiteral("https://127.0.0.1:%1/updates/").arg(serverPort()); }

bool UntrustedTlsServer::available() { return QSslSocket::supportsSsl(); }

void UntrustedTlsServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(QSslCertificate(QByteArray(UntrustedCertificate)));
    socket->setPrivateKey(QSslKey(QByteArray(UntrustedKey), QSsl::Ec));
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::readyRead, socket, [socket]() {
        socket->readAll();
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 8\r\nConnection: close\r\n\r\n9.0.0.0\n");
        socket->disconnectFromHost();
    });
    socket->startServerEncryption();
}

// ------------------------------------------------------------ packages

QByteArray makeZip(const QList<ZipEntry> &entries)
{
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    QByteArray out(1 << 20, '\0');
    size_t used = 0;
    archive_write_open_memory(a, out.data(), size_t(out.size()), &used);
    for (const ZipEntry &e : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.toUtf8().constData());
        if (e.kind == ZipEntry::Folder) {
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
        } else if (e.kind == ZipEntry::SymLink) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink(entry, e.target.toUtf8().constData());
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, e.mode);
            archive_entry_set_size(entry, e.data.size());
        }
        archive_write_header(a, entry);
        if (e.kind == ZipEntry::File && !e.data.isEmpty())
            archive_write_data(a, e.data.constData(), size_t(e.data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    out.truncate(int(used));
    return out;
}

QList<ZipEntry> goodBundle(const QByteArray &marker)
{
    const QString b = QStringLiteral("VelmoraKestrinInDesignRepair.app/Contents/");
    return {
        {b + "Info.plist", ZipEntry::File, "<plist/>", {}, 0644},
        {b + "MacOS/VelmoraKestrinInDesignRepair", ZipEntry::File, marker, {}, 0755},
        {b + "_CodeSignature/CodeResources", ZipEntry::File, "<seal/>", {}, 0644},
    };
}

// ------------------------------------------------------------ keys

namespace {
void testKeyPair(unsigned char *pk, unsigned char *sk)
{
    unsigned char seed[crypto_sign_SEEDBYTES];
    std::memset(seed, 7, sizeof seed);
    if (sodium_init() < 0)
        return;
    crypto_sign_seed_keypair(pk, sk, seed);
}
} // namespace

QByteArray testPublicKey()
{
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    testKeyPair(pk, sk);
    return QByteArray(reinterpret_cast<const char *>(pk), sizeof pk);
}

QByteArray signWithTestKey(const QByteArray &manifest)
{
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    testKeyPair(pk, sk);
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(manifest.constData()),
                         quint64(manifest.size()), sk);
    return QByteArray(reinterpret_cast<const char *>(sig), sizeof sig).toBase64();
}

void publishUpdate(LocalUpdateServer &server, const QString &versionLine, const QByteArray &package,
                   const QString &manifestVersion)
{
    server.serve(UpdateServer::VersionFile, versionLine.toLatin1() + "\n");
    server.serve(UpdateServer::PackageFile, package);
    const QByteArray manifest = UpdateManifest::compose(manifestVersion.isEmpty() ? versionLine.trimmed() : manifestVersion,
                                                        package.size(),
                                                        QCryptographicHash::hash(package, QCryptographicHash::Sha256));
    server.serve(UpdateServer::ManifestFile, manifest);
    server.serve(UpdateServer::SignatureFile, signWithTestKey(manifest));
}

// ------------------------------------------------------------ the fixture

void UpdateTest::SetUp()
{
    ASSERT_TRUE(root.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    Platform::setResourcesFolder(QStringLiteral(VK_SOURCE_DIR "/src/resources/bundle"));
    strPlistPath = Platform::resourcesFolder() + QStringLiteral("/VelmoraInDesignRepairLink.plist");
    strDefaultBrowser.clear();
    ReleaseKey::setForTests(testPublicKey());
    UpdateSession::reset();
    std::memset(&softwareUpdate, 0, sizeof softwareUpdate);
    UpdateVersionAvailable = false;
    nCheck = 0;
    // A desktop larger than any dialog, whatever screen the tests run on: a
    // test of a small screen sets its own.
    WindowFit::setAreaHook([] { return QRect(0, 0, 4000, 3000); });
    mainWindow.reset(new QWidget);
    pMainWnd = mainWindow.get();
    QDir().mkpath(Platform::applicationsFolder());
    // Message boxes are noted and answered with OK; any other dialog (the
    // check) runs to its own end.
    ProductHost::setModalRunner([this](QDialog *d) {
        auto *box = qobject_cast<QMessageBox *>(d);
        if (!box)
            return d->exec();
        // Laid out as it would be shown, to see whether its title bar shows
        // the whole title.
        box->show();
        QCoreApplication::processEvents();
        const bool whole = box->width() >= DialogTitle::width(*box);
        box->hide();
        shown << Shown{QString::fromLatin1(d->metaObject()->className()), box->text(), box->windowTitle(), whole};
        return int(QMessageBox::Ok);
    });
    ProductHost::setBusyProbe([this]() { return busy; });
    ProductHost::setQuitter([this]() { ++quitCalls; });
}

void UpdateTest::TearDown()
{
    ProductHost::setModalRunner(nullptr);
    ProductHost::setBusyProbe(nullptr);
    ProductHost::setQuitter(nullptr);
    BundleInstall::setStepHook(nullptr);
    PackageUnpack::setWriteHook(nullptr);
    ReleaseKey::setForTests(QByteArray());
    mainWindow.reset(); // the offers and downloads go with it
    pMainWnd = nullptr;
    UpdateSession::reset();
    WindowFit::setAreaHook(nullptr);
}

void UpdateTest::useServer(const LocalUpdateServer &server)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                QStringLiteral("KestrinInDesignRepair.update"));
    s.setValue(QStringLiteral("address"), server.base());
}

void UpdateTest::installOld(const QByteArray &marker)
{
    const QString exe = root("/Applications/VelmoraKestrinInDesignRepair.app/Contents/MacOS/VelmoraKestrinInDesignRepair");
    QDir().mkpath(QFileInfo(exe).path());
    QFile f(exe);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(marker);
}

QByteArray UpdateTest::installedMarker() const
{
    QFile f(root("/Applications/VelmoraKestrinInDesignRepair.app/Contents/MacOS/VelmoraKestrinInDesignRepair"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList UpdateTest::leftovers() const
{
    QStringList found;
    const QStringList apps = QDir(root("/Applications")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &a : apps)
        if (a != QLatin1String("VelmoraKestrinInDesignRepair.app"))
            found << a;
    found << QDir(root("/var/tmp")).entryList({QStringLiteral("Velmora-update-*")}, QDir::AllEntries | QDir::Hidden);
    return found;
}
