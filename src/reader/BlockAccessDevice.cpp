#include "reader/BlockAccess.h"

#include "reader/ByteReader.h"
#include "records/ReaderState.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

namespace BlockAccess {
namespace {

ContentParser g_parser;

// 1 TiB: far beyond the 4 GiB a document's 32-bit page positions reach.
constexpr qint64 kUnreachable = qint64(1) << 40;

} // namespace

bool seekTo(QIODevice *d, qint64 pos)
{
    if (!d || !d->isOpen() || pos < 0)
        return false;
    // Already there: a file's seek would drop its read buffer and cost two
    // system calls, and walks mostly seek to where the last read ended.
    if (pos == d->pos())
        return true;
    // A file may be positioned past its end (reads there yield zeros, and
    // pos() says where the reader meant to be). Positions beyond any real
    // document (a page number near 2^32) are not even tried: the system
    // would refuse them. The size is asked last: for a file it is a system
    // call, and nearly every seek is to a reachable position. A buffer is
    // never asked for a position past its end: it would refuse it with a
    // warning, and a damaged list can ask that many thousand times.
    const bool file = qobject_cast<QFileDevice *>(d) != nullptr;
    if ((file && pos < kUnreachable) || pos <= d->size()) {
        if (d->seek(pos))
            return true;
    }
    // Devices that refuse a position past their end (a buffer) are left at
    // their end, where every read yields zeros.
    d->seek(d->size());
    return false;
}

// Page-level structures are little-endian whatever the document's byte order.
DeviceReader pageReader(QIODevice *d) { return DeviceReader(d, ByteOrder::Little); }

// A read at a position that cannot be reached yields zeros (the read buffer
// cleared, as a read there would leave it).
quint8 readU8At(QIODevice *d, qint64 pos)
{
    if (!seekTo(d, pos)) { OneBytebuff[0] = 0; return 0; }
    return pageReader(d).readU8();
}
quint16 readU16At(QIODevice *d, qint64 pos)
{
    if (!seekTo(d, pos)) { std::memset(TwoBytebuff, 0, 2); return 0; }
    return pageReader(d).readU16();
}
quint32 readU32At(QIODevice *d, qint64 pos)
{
    if (!seekTo(d, pos)) { std::memset(FourBytebuff, 0, 4); return 0; }
    return pageReader(d).readU32();
}
quint64 readU64At(QIODevice *d, qint64 pos)
{
    if (!seekTo(d, pos)) { std::memset(EightBytebuff, 0, 8); return 0; }
    return pageReader(d).readU64();
}
ByteReader pageBytesAt(QIODevice *d, qint64 pos, qint64 n)
{
    if (!seekTo(d, pos))
        return ByteReader(QByteArray(), ByteOrder::Little);
    return pageReader(d).readBytes(n);
}
qint64 readBytesAt(QIODevice *d, qint64 pos, char *buf, qint64 n)
{
    if (n <= 0)
        return 0;
    if (!seekTo(d, pos)) {
        std::memset(buf, 0, size_t(n));
        return 0;
    }
    return pageReader(d).read(buf, n);
}

QString privateTempFolder()
{
    static QMutex lock;
    static std::unique_ptr<QTemporaryDir> dir;
    QMutexLocker locker(&lock);
    if (!dir || !dir->isValid() || !QDir(dir->path()).exists()) {
        // QTemporaryDir makes a fresh, uniquely named folder readable by its
        // owner only, and removes it with everything in it at exit.
        dir.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/vk-blocks-XXXXXX")));
        if (!dir->isValid())
            return QString();
    }
    return dir->path();
}

QString tempFilePath(const QString &nameLiteral)
{
    const QString folder = privateTempFolder();
    if (folder.isEmpty())
        return QString();
    // The readers' names carry a leading "\" or "/" (they were joined to a
    // folder path); keep the rest as the file name, and never let a
    // separator lead out of the folder.
    QString name = nameLiteral;
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    while (name.startsWith(QLatin1Char('_')))
        name.remove(0, 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("block");
    return folder + QLatin1Char('/') + name;
}

QString tempFilePath(const QString &prefix, const QString &nameLiteral)
{
    Q_UNUSED(prefix);
    return tempFilePath(nameLiteral);
}

void setContentParser(ContentParser parser) { g_parser = std::move(parser); }
const ContentParser &contentParser() { return g_parser; }

} // namespace BlockAccess
