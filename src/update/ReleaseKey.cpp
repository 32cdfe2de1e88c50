/*
 * Supplies the public key for checking update manifests, decoded from the hexadecimal text fixed
 * at build time unless a test build has set its own.
 */
#include "ReleaseKey.h"

#ifndef VK_UPDATE_PUBLIC_KEY
#error "VK_UPDATE_PUBLIC_KEY (the release key's public half, 64 hexadecimal digits) must be defined"
#endif

namespace ReleaseKey {

#ifdef VK_UPDATE_TEST_KEY
namespace {
QByteArray g_testKey;
}

void setForTests(const QByteArray &publicKey) { g_testKey = publicKey; }
#endif

QByteArray trusted()
{
#ifdef VK_UPDATE_TEST_KEY
    if (!g_testKey.isEmpty())
        return g_testKey;
#endif
    return QByteArray::fromHex(VK_UPDATE_PUBLIC_KEY);
}

} // namespace ReleaseKey
