/*
 * Decides where update files may be fetched from. configured takes the address from the settings
 * or else from the link list, locate checks it and splits off the credentials, and Location::file
 * builds the URL of one file. A refused address comes back as a Location with a refusal text, for
 * which file() gives an empty URL.
 */
#include "UpdateServer.h"

#include "platform/LinkPlist.h"

#include <QHostAddress>
#include <QSettings>

namespace UpdateServer {

const char *const VersionFile = "VelmoraKestrinInDesignRepair.txt";
const char *const PackageFile = "VelmoraKestrinInDesignRepair.zip";
const char *const ManifestFile = "VelmoraKestrinInDesignRepair.manifest";
const char *const SignatureFile = "VelmoraKestrinInDesignRepair.manifest.sig";

namespace {

bool loopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QUrl Location::file(const char *name) const
{
    if (!usable())
        return QUrl();
    return base.resolved(QUrl(QString::fromLatin1(name)));
}

Location locate(const QString &address, const QString &user, const QString &password)
{
    Location l;
    QString text = address.trimmed();
    if (text.isEmpty()) {
        l.refusal = QStringLiteral("no update server is set");
        return l;
    }
    // Without the final slash, resolving a name would replace the last part of the path: "/pub"
    // would lead to "/name" instead of "/pub/name".
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment()) {
        l.refusal = QStringLiteral("the update server's address is not valid");
        return l;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && loopback(url.host()))) {
        l.refusal = QStringLiteral("the update server's address is not a secure (https) address");
        return l;
    }
    // User and password are chosen as a pair, so a given user is never combined with the address's
    // password. Both must be read before setUserInfo clears them from the URL.
    l.user = user.isEmpty() ? url.userName() : user;
    l.password = user.isEmpty() ? url.password() : password;
    url.setUserInfo(QString());
    l.base = url;
    return l;
}

Location configured(const QString &plistPath)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                QStringLiteral("KestrinInDesignRepair.update"));
    const QString address = s.value(QStringLiteral("address")).toString();
    const QString user = s.value(QStringLiteral("user")).toString();
    const QString password = s.value(QStringLiteral("password")).toString();
    if (!address.isEmpty())
        return locate(address, user, password);
    return locate(LinkPlist::value(plistPath, QStringLiteral("Upgrade")), user, password);
}

} // namespace UpdateServer
