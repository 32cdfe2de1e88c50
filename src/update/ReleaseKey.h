#pragma once
// The public half of the release key that signs update manifests, built
// into the program (32 bytes, Ed25519). This source is built twice: the
// program's copy holds only the release key; the tests' copy (built with
// VK_UPDATE_TEST_KEY) also lets a test put its own key in its place, so the
// program itself has no way to trust another key.
#include <QByteArray>

namespace ReleaseKey {

QByteArray trusted();

#ifdef VK_UPDATE_TEST_KEY
// Tests only: trust this key instead (empty: the release key again).
void setForTests(const QByteArray &publicKey);
#endif

} // namespace ReleaseKey
