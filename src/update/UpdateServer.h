#pragma once
// Where the updates come from. The base address and any credentials are
// settings (organisation "Velmora", application
// "KestrinInDesignRepair.update", keys "address", "user", "password"); a
// deployment without them uses the "Upgrade" value of the link property
// list, whose user name and password, if it holds any, become the
// credentials. The address is never shown, put in a link or logged, and the
// credentials never travel inside an address: they answer the server's
// challenge only.
#include <QString>
#include <QUrl>

namespace UpdateServer {

// The names of the files below the base address.
extern const char *const VersionFile;   // "VelmoraKestrinInDesignRepair.txt"
extern const char *const PackageFile;   // "VelmoraKestrinInDesignRepair.zip"
extern const char *const ManifestFile;  // "VelmoraKestrinInDesignRepair.manifest"
extern const char *const SignatureFile; // "VelmoraKestrinInDesignRepair.manifest.sig"

struct Location {
    QUrl base;        // ends with "/", no user name or password in it
    QString user;
    QString password;
    QString refusal;  // why no request may be made (empty: fine)

    bool usable() const { return refusal.isEmpty(); }
    // base + name; empty when unusable.
    QUrl file(const char *name) const;
};

// The base address as written (a missing final "/" is added), checked:
// only https, or plain http to a loopback address (the tests' local
// server).
Location locate(const QString &address, const QString &user = QString(), const QString &password = QString());

// The configured server (settings, else the link property list at
// plistPath).
Location configured(const QString &plistPath);

} // namespace UpdateServer
