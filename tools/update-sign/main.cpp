// Release tool: makes the key pair that signs update manifests, and writes
// the signed manifest of an update package.
//
//   update-sign keygen <secret-key-file>
//       Writes a new secret key (mode 0600) and prints its public half, the
//       64 hexadecimal digits to build the program with
//       (-DVK_UPDATE_PUBLIC_KEY=...).
//   update-sign sign <secret-key-file> <package.zip> <version> <folder>
//       Writes VelmoraKestrinInDesignRepair.manifest and its .sig into
//       folder, to be served beside the package and the version file.
#include "update/UpdateManifest.h"
#include "update/UpdateServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTextStream>
#include <sodium.h>

namespace {

// Exit code 2 marks a wrong command line; a command that was understood but failed returns 1.
int usage()
{
    QTextStream(stderr) << "usage: update-sign keygen <secret-key-file>\n"
                           "       update-sign sign <secret-key-file> <package.zip> <version> <folder>\n";
    return 2;
}

// Creates path and never replaces it: NewOnly makes open fail if the file exists, so an earlier
// key or manifest survives a repeated run. The permissions are set before any byte is written, and
// a short write or a failed flush counts as failure too.
bool writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !f.setPermissions(permissions))
        return false;
    return f.write(bytes) == bytes.size() && f.flush();
}

int keygen(const QString &secretPath)
{
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const QByteArray secret = QByteArray(reinterpret_cast<const char *>(sk), sizeof sk).toHex();
    sodium_memzero(sk, sizeof sk);
    if (!writeFile(secretPath, secret + '\n', QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        QTextStream(stderr) << "cannot write a new file " << secretPath << "\n";
        return 1;
    }
    // Printed only once the secret half is on disk, so a public key is never handed out without
    // its partner. Errors go to stderr, which leaves stdout with the key alone.
    QTextStream(stdout) << QByteArray(reinterpret_cast<const char *>(pk), sizeof pk).toHex() << "\n";
    return 0;
}

int sign(const QString &secretPath, const QString &packagePath, const QString &version, const QString &folder)
{
    QFile secretFile(secretPath);
    QFile package(packagePath);
    if (!secretFile.open(QIODevice::ReadOnly) || !package.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "cannot read the secret key or the package\n";
        return 1;
    }
    // trimmed() drops the newline keygen appends. fromHex() skips characters that are not hex
    // digits instead of failing, so the size check below is what rejects a wrong file: 128 digits
    // must give 64 bytes, the amount crypto_sign_detached reads without being told a length.
    const QByteArray secret = QByteArray::fromHex(secretFile.readAll().trimmed());
    if (secret.size() != int(crypto_sign_SECRETKEYBYTES)) {
        QTextStream(stderr) << "not a secret key\n";
        return 1;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the open package through to its end in pieces, so a large zip is not held in memory
    // whole.
    if (!hash.addData(&package)) {
        QTextStream(stderr) << "cannot read the package\n";
        return 1;
    }
    const QByteArray manifest = UpdateManifest::compose(version, package.size(), hash.result());
    unsigned char sig[crypto_sign_BYTES];
    // The signature covers these exact bytes, so the manifest must be written below unchanged.
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(manifest.constData()),
                         quint64(manifest.size()), reinterpret_cast<const unsigned char *>(secret.constData()));
    const QByteArray signature = QByteArray(reinterpret_cast<const char *>(sig), sizeof sig).toBase64() + '\n';
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::ReadOther;
    // The signature is written only after the manifest succeeded.
    if (!writeFile(folder + QLatin1Char('/') + QLatin1String(UpdateServer::ManifestFile), manifest, readable)
        || !writeFile(folder + QLatin1Char('/') + QLatin1String(UpdateServer::SignatureFile), signature, readable)) {
        QTextStream(stderr) << "cannot write the manifest (it must not exist yet)\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Must come before any other libsodium call; a negative result means the library is unusable.
    if (sodium_init() < 0)
        return 1;
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args.at(0) == QLatin1String("keygen"))
        return keygen(args.at(1));
    // The count includes the command word: sign plus its four arguments makes five.
    if (args.size() == 5 && args.at(0) == QLatin1String("sign"))
        return sign(args.at(1), args.at(2), args.at(3), args.at(4));
    return usage();
}
