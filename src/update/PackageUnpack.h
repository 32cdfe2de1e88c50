#pragma once
// Unpacks the update package (a zip archive) into a folder of our own. Every
// entry is checked before anything of it is written: only plain files and
// folders, each named by a relative path that stays inside the folder. A
// link of any kind, an absolute path, a ".." step, a repeated name, or more
// than the size and entry limits refuses the whole archive.
#include <QString>
#include <functional>

namespace PackageUnpack {

enum class Outcome { Ok, Refused, Damaged, WriteFailed, DiskFull };

struct Result {
    Outcome outcome = Outcome::Damaged;
    QString detail; // the offending entry or what failed, for the log of a test
    bool ok() const { return outcome == Outcome::Ok; }
};

// Limits of one package.
extern const qint64 MaxUnpackedBytes;
extern const int MaxEntries;

// Unpacks archivePath into destination, which must exist and be empty.
Result unpack(const QString &archivePath, const QString &destination);

// Tests: asked before each file is written (its path in the package);
// returning an error number (ENOSPC, say) makes that write fail with it.
using WriteHook = std::function<int(const QString &relative)>;
void setWriteHook(WriteHook hook);

} // namespace PackageUnpack
