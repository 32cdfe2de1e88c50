#include "reader/ImageExtraction.h"

#include "platform/Paths.h"
#include "platform/WorkFolder.h"
#include "reader/BlockAccess.h"
#include "reader/ByteReader.h"
#include "reader/InputGuard.h"
#include "reader/DocumentReader.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImageReader>
#include <QStringList>
#include <QMutex>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <memory>
#include <unistd.h>

namespace ImageExtraction {

namespace {

bool startsWith(const QByteArray &head, const char *magic, int length, int at = 0)
{
    return head.size() >= at + length && std::memcmp(head.constData() + at, magic, size_t(length)) == 0;
}

// Removes a folder this program made at `path` (a link or what another user
// owns is left alone, and then the folder cannot be made there).
void removeOwn(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        QFile::remove(path);
    else if (info.isDir() && info.ownerId() == ::getuid())
        QDir(path).removeRecursively();
}

struct RunFolder {
    QMutex lock;
    QString path;                       // the folder made for this run
    std::unique_ptr<QTemporaryDir> dir; // when the usual name was taken
    QString parent;
    ~RunFolder()
    {
        if (!dir && !path.isEmpty())
            removeOwn(path);
    }
};
RunFolder &state()
{
    static RunFolder f;
    return f;
}

const QFileDevice::Permissions ReadableByAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
    | QFileDevice::ExeOther;

} // namespace

Format formatOf(const QByteArray &head)
{
    if (startsWith(head, "\xFF\xD8\xFF", 3))
        return Format::Jpeg;
    if (startsWith(head, "\x89PNG\r\n\x1A\n", 8))
        return Format::Png;
    if (startsWith(head, "II*\0", 4) || startsWith(head, "MM\0*", 4))
        return Format::Tiff;
    if (startsWith(head, "8BPS", 4))
        return Format::Psd;
    if (startsWith(head, "GIF87a", 6) || startsWith(head, "GIF89a", 6))
        return Format::Gif;
    // "BM", then the file size and two reserved zero words.
    if (startsWith(head, "BM", 2) && startsWith(head, "\0\0\0\0", 4, 6))
        return Format::Bmp;
    if (startsWith(head, "%PDF-", 5))
        return Format::Pdf;
    // PostScript, or the binary header of a DOS EPS file.
    if (startsWith(head, "%!PS", 4) || startsWith(head, "\xC5\xD0\xD3\xC6", 4))
        return Format::Eps;
    return Format::None;
}

QString extension(Format format)
{
    switch (format) {
    case Format::Jpeg: return QStringLiteral(".jpg");
    case Format::Png: return QStringLiteral(".png");
    case Format::Tiff: return QStringLiteral(".tif");
    case Format::Psd: return QStringLiteral(".psd");
    case Format::Gif: return QStringLiteral(".gif");
    case Format::Bmp: return QStringLiteral(".bmp");
    case Format::Pdf: return QStringLiteral(".pdf");
    case Format::Eps: return QStringLiteral(".eps");
    case Format::None: break;
    }
    return QString();
}

QString formatName(Format format)
{
    switch (format) {
    case Format::Jpeg: return QStringLiteral("JPEG");
    case Format::Png: return QStringLiteral("PNG");
    case Format::Tiff: return QStringLiteral("TIFF");
    case Format::Psd: return QStringLiteral("PSD");
    case Format::Gif: return QStringLiteral("GIF");
    case Format::Bmp: return QStringLiteral("BMP");
    case Format::Pdf: return QStringLiteral("PDF");
    case Format::Eps: return QStringLiteral("EPS");
    case Format::None: break;
    }
    return QString();
}

PixelSize pixelSize(const QString &localPath, Format format)
{
    PixelSize out;
    if (format == Format::Psd) {
        // The header: signature, version, 6 reserved bytes, channels, then
        // height and width as big-endian words.
        QFile f(localPath);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray head = f.read(26);
            const ByteReader header(head, ByteOrder::Big);
            out.height = int(qMin<quint32>(header.u32(14), 300000));
            out.width = int(qMin<quint32>(header.u32(18), 300000));
        }
        return out;
    }
    if (format == Format::None || format == Format::Pdf || format == Format::Eps)
        return out;
    QImageReader reader(localPath);
    const QSize size = reader.size();
    if (size.isValid()) {
        out.width = size.width();
        out.height = size.height();
    }
    return out;
}

QString unreadBytes(const Extracted &image)
{
    constexpr int kSpansShown = 6;
    qint64 count = 0;
    QStringList spans;
    // Data cut short where the length of what is missing is not known: the
    // hole stands after the last byte read.
    bool cutAtTheEnd = false;
    for (const BlockAccess::ContentSpan &hole : image.holes) {
        if (hole.length < 0 && hole.position >= image.bytes) {
            cutAtTheEnd = true;
            continue;
        }
        // A hole that runs to the end (-1) ends with the data.
        const qint64 to = hole.length < 0 ? image.bytes : qMin(image.bytes, hole.position + hole.length);
        if (hole.position < 0 || to <= hole.position)
            continue;
        count += to - hole.position;
        if (spans.size() < kSpansShown)
            spans << QStringLiteral("%1 to %2").arg(hole.position).arg(to - 1);
        else if (spans.size() == kSpansShown)
            spans << QStringLiteral("\u2026");
    }
    if (cutAtTheEnd && count == 0)
        return QStringLiteral("the end of its data, after its %1 bytes,").arg(image.bytes);
    const QString known = QStringLiteral("%1 of its %2 bytes (bytes %3)")
                              .arg(count)
                              .arg(image.bytes)
                              .arg(spans.join(QStringLiteral(", ")));
    return cutAtTheEnd ? known + QStringLiteral(" and the end of its data after them") : known;
}

bool cutShort(const Extracted &image)
{
    for (const BlockAccess::ContentSpan &hole : image.holes)
        if (hole.length < 0 && hole.position >= image.bytes)
            return true;
    return false;
}

bool decodes(const Extracted &image)
{
    switch (image.format) {
    case Format::Jpeg:
    case Format::Png:
    case Format::Tiff:
    case Format::Gif:
    case Format::Bmp:
        break;
    default:
        return true;
    }
    // What the decode would hold, at four bytes a pixel.
    constexpr qint64 kMaxPixels = 25 * 1000 * 1000;
    if (image.path.isEmpty() || qint64(image.width) * image.height > kMaxPixels)
        return true;
    // A header that gives no size is already no picture.
    if (image.width <= 0 || image.height <= 0)
        return false;
    QImageReader reader(image.path);
    return !reader.read().isNull();
}

bool zeroFilled(const Extracted &image)
{
    for (const BlockAccess::ContentSpan &hole : image.holes)
        if (hole.length >= 0 || hole.position < image.bytes)
            return true;
    return false;
}

QString salvagedWithHoles(const Extracted &image)
{
    const bool zeros = zeroFilled(image);
    const bool cut = cutShort(image);
    return zeros && cut ? QStringLiteral("holds zeros in their place and ends where its data does")
        : cut           ? QStringLiteral("ends where its data does")
                        : QStringLiteral("holds zeros in their place");
}

QString damagedUnplaced(const Extracted &image, quint32 record)
{
    if (image.holes.isEmpty())
        return QString();
    return QStringLiteral(" The image (record %1) is damaged: %2 could not be read, on a page of the document that is "
                          "missing or damaged; what is salvaged of it %3, so that part of its picture is wrong: "
                          "replace it with the original image.")
        .arg(record)
        .arg(unreadBytes(image), salvagedWithHoles(image));
}

QString runFolder()
{
    RunFolder &f = state();
    QMutexLocker locker(&f.lock);
    const QString parent = Platform::localFolder(strTempPath);
    if (!f.path.isEmpty() && f.parent == parent && QFileInfo(f.path).isDir() && !QFileInfo(f.path).isSymLink())
        return f.path;
    f.dir.reset();
    f.path.clear();
    if (parent.isEmpty() || !QDir(parent).exists())
        return QString();
    // The folder is made anew (never taken over): what an earlier run left
    // goes first, and a name another user holds in the shared work folder
    // makes way for a fresh, unforeseeable one. The usual name keeps the
    // scripts of a run the same from run to run.
    const QString usual = parent + QStringLiteral("/.images");
    removeOwn(usual);
    if (QDir().mkdir(usual)) {
        f.path = usual;
    } else {
        f.dir.reset(new QTemporaryDir(parent + QStringLiteral("/.images-XXXXXX")));
        if (!f.dir->isValid()) {
            f.dir.reset();
            return QString();
        }
        f.path = f.dir->path();
    }
    // InDesign may run as another user: it reads the files, and only this
    // program writes there.
    QFile::setPermissions(f.path, ReadableByAll);
    f.parent = parent;
    return f.path;
}

void endRun()
{
    RunFolder &f = state();
    QMutexLocker locker(&f.lock);
    if (f.dir)
        f.dir.reset(); // removes the folder with what is in it
    else if (!f.path.isEmpty())
        removeOwn(f.path);
    f.path.clear();
    f.parent.clear();
}

namespace {

// The next numbered file of `folder`, filled by `fill` (reading the document
// through reader.device), named for the format its bytes show; data of no
// known format, or a stop request during the copy, leaves no file.
Extracted extractWith(DocumentReader &reader, const QString &folder, const std::function<void(QFile &)> &fill)
{
    Extracted out;
    if (folder.isEmpty() || bProsStop)
        return out;
    // Each file under a number of its own; the number grows for every
    // attempt, so no two images of a run ever share a name.
    ++qImageNameCount;
    const QString stem = folder + QLatin1Char('/') + QString::number(quint32(qImageNameCount));
    QFile file(stem + QStringLiteral(".part"));
    if (!Platform::createExclusively(file, QIODevice::ReadWrite))
        return out;
    // The pieces lie in the document, whatever the reader was reading.
    InputGuard::readFromDocument(reader, [&] { fill(file); });
    out.bytes = file.size();
    file.seek(0);
    out.format = formatOf(file.read(16));
    file.close();

    if (bProsStop || out.format == Format::None) {
        QFile::remove(file.fileName());
        out.format = bProsStop ? out.format : Format::None;
        return out;
    }
    const QString named = stem + extension(out.format);
    // The folder is this run's own: nothing else can have made the name.
    QFile::remove(named);
    if (!QFile::rename(file.fileName(), named)) {
        QFile::remove(file.fileName());
        out.format = Format::None;
        return out;
    }
    out.path = named;
    out.inDesignPath = Platform::inDesignPath(named);
    const PixelSize size = pixelSize(named, out.format);
    out.width = size.width;
    out.height = size.height;
    return out;
}

} // namespace

Extracted extractPieces(DocumentReader &reader, const QString &folder, Holes holes)
{
    const quint32 record = reader.recordPieces.isEmpty() ? 0 : reader.recordPieces.first().recordId;
    if (record != 0 && !folder.isEmpty() && !bProsStop)
        reader.imagesRead.insert(record);
    QList<BlockAccess::ContentSpan> unread;
    Extracted out = extractWith(reader, folder, [&reader, &unread](QFile &file) {
        BlockAccess::joinRecordPieces(reader, file, &unread);
    });
    if (holes == Holes::HandedBack)
        out.holes = unread;
    else if (!unread.isEmpty() && record != 0)
        reader.NoteRecordReadShort(record);
    reader.recordPieces.clear();
    return out;
}

Extracted extractSpans(DocumentReader &reader, const QList<BlockAccess::ContentSpan> &spans, const QString &folder)
{
    return extractWith(reader, folder, [&reader, &spans](QFile &file) {
        QByteArray buffer;
        for (const BlockAccess::ContentSpan &span : spans) {
            if (bProsStop || !reader.device)
                return;
            const qint64 n = qBound<qint64>(0, span.length, qint64(BlockAccess::kPageSize));
            buffer.fill('\0', int(n));
            BlockAccess::readBytesAt(reader.device, span.position, buffer.data(), n);
            file.write(buffer);
        }
    });
}

Extracted extract(DocumentReader &reader, quint32 recordId, const QString &folder, Holes holes)
{
    reader.recordPieces = BlockAccess::piecesOfRecord(reader.blockInfoTable, recordId);
    return extractPieces(reader, folder, holes);
}

} // namespace ImageExtraction
