#pragma once
// The update manifest: a short text that names the version, the package,
// its size and its SHA-256, signed (Ed25519, libsodium) with the release key
// whose public half is built into the program. The package is installed
// only when it is the one a verified manifest describes.
//
//   VelmoraKestrinInDesignRepair update manifest
//   version: 1.0.1.0
//   package: VelmoraKestrinInDesignRepair.zip
//   size: 1234567
//   sha256: <64 hexadecimal digits>
//
// The signature file holds the 64-byte detached signature of the manifest's
// exact bytes, in base64.
#include <QByteArray>
#include <QString>

namespace UpdateManifest {

extern const char *const Heading; // first line

struct Manifest {
    QString version;
    QString package;
    qint64 size = 0;
    QByteArray sha256; // 32 bytes
};

// Largest package a manifest may announce.
extern const qint64 MaxPackageSize;

// True when signatureText (base64) is a valid signature of manifestBytes
// under the 32-byte publicKey.
bool signatureValid(const QByteArray &manifestBytes, const QByteArray &signatureText, const QByteArray &publicKey);

// Parses a manifest; false (and why) when a line is missing, repeated or
// malformed.
bool parse(const QByteArray &manifestBytes, Manifest *manifest, QString *why = nullptr);

// The manifest text for a package (release tool, tests).
QByteArray compose(const QString &version, qint64 size, const QByteArray &sha256);

} // namespace UpdateManifest
