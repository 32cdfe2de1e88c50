/*
 * Verifies, reads and writes the signed text that describes an update package. signatureValid
 * works on the raw bytes and parse on the fields; parse knows nothing of the signature, so a
 * caller has to verify the very same bytes itself. compose writes the heading and the four fields
 * parse requires, so a change to the format has to be made in both.
 */
#include "UpdateManifest.h"

#include "UpdateServer.h"

#include <QList>
#include <sodium.h>

namespace UpdateManifest {

const char *const Heading = "VelmoraKestrinInDesignRepair update manifest";
const qint64 MaxPackageSize = qint64(1) << 30;

bool signatureValid(const QByteArray &manifestBytes, const QByteArray &signatureText, const QByteArray &publicKey)
{
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    if (sodium_init() < 0)
        return false;
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(signatureText.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray signature = decoded ? *decoded : QByteArray();
    // libsodium reads a fixed 64 and 32 bytes through bare pointers, so the lengths must be
    // checked before the call. Text that is not base64 has become an empty array and is refused
    // here too.
    if (signature.size() != int(crypto_sign_BYTES) || publicKey.size() != int(crypto_sign_PUBLICKEYBYTES))
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(manifestBytes.constData()),
                                       quint64(manifestBytes.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

bool parse(const QByteArray &bytes, Manifest *m, QString *why)
{
    auto fail = [why](const char *text) {
        if (why)
            *why = QString::fromLatin1(text);
        return false;
    };
    // The newline at the end of the text leaves one empty element, which is dropped. A blank line
    // anywhere else has no colon and fails as malformed.
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || lines.first() != Heading)
        return fail("not an update manifest");
    // Filled locally and copied out only after the last check, so a failed parse leaves the
    // caller's manifest untouched.
    Manifest out;
    bool seen[4] = {false, false, false, false};
    const char *const keys[4] = {"version", "package", "size", "sha256"};
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const int colon = line.indexOf(": ");
        if (colon <= 0)
            return fail("a manifest line is malformed");
        const QByteArray key = line.left(colon);
        const QByteArray value = line.mid(colon + 2);
        int k = 0;
        while (k < 4 && key != keys[k])
            ++k;
        if (k == 4)
            return fail("a manifest line is unknown");
        if (seen[k])
            return fail("a manifest line is repeated");
        seen[k] = true;
        if (k == 0) {
            out.version = QString::fromLatin1(value);
        } else if (k == 1) {
            out.package = QString::fromLatin1(value);
        } else if (k == 2) {
            bool ok = false;
            out.size = value.toLongLong(&ok);
            // toLongLong accepts a leading plus, so that is refused separately. Sizes from 1 to
            // 1073741824 (1 << 30) pass.
            if (!ok || out.size <= 0 || out.size > MaxPackageSize || value.startsWith('+'))
                return fail("the package size is not valid");
        } else {
            if (value.size() != 64)
                return fail("the package hash is not valid");
            // fromHex skips characters that are not hexadecimal, so they must be caught first; 64
            // checked digits then give exactly 32 bytes.
            for (const char c : value)
                if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                    return fail("the package hash is not valid");
            out.sha256 = QByteArray::fromHex(value);
        }
    }
    for (bool s : seen)
        if (!s)
            return fail("a manifest line is missing");
    *m = out;
    return true;
}

QByteArray compose(const QString &version, qint64 size, const QByteArray &sha256)
{
    QByteArray out(Heading);
    out += "\nversion: " + version.toLatin1();
    out += "\npackage: " + QByteArray(UpdateServer::PackageFile);
    out += "\nsize: " + QByteArray::number(size);
    out += "\nsha256: " + sha256.toHex() + "\n";
    return out;
}

} // namespace UpdateManifest
