#pragma once
// The document header and the index copy DocumentReader::OpenDocument and
// ReadPageIndex read, with the seams through which tests, the report tool and
// the fuzzer give the document's bytes and watch the index being read.
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QtGlobal>
#include <functional>

class DocumentReader;

namespace DocumentContainer {

// The 24 bytes every document begins with: 16 fixed bytes, then "DOCUMENT".
const QByteArray &signature();

// What the header said, as OpenDocument read it.
struct HeaderInfo {
    bool signatureFound = false;
    qint64 headerBase = -1;    // 0, 4096, or -1 when neither copy matched
    quint8 endianCheck = 0;    // 1 little-endian, 2 big-endian content
    quint32 major = 0;
    quint32 minor = 0;
    quint8 modificationValue = 0; // after the copy's 0 -> 1 rule
    quint32 totalPage = 0;
    int rootPage = 0;          // 6 or 7, 0 without a signature
    // The root page whose index OpenDocument read: rootPage, or the other copy
    // when rootPage could not be used (0 when no index was read).
    int rootPageRead = 0;
};

// Reads the header of the document on the device by the opening rules:
// the signature at 0, else at 4096; the fields at the offsets of the byte
// order; the root page from the modification byte's parity.
HeaderInfo readHeader(QIODevice *device);

// The root index page and the page-offset pages it lists are kept twice,
// for the last save and the one before (root pages 6 and 7). A copy can be
// used when its root lists at least one page-offset page and every page it
// lists lies in the document and holds a page-offset list: a count within
// the page and at least one page, none past the end of the document.
bool indexCopyUsable(QIODevice *device, int rootPage);
// The page-offset pages of the index a run reads, and which save's they are.
// Root and page-offset pages come in pairs (root 6 with page 8, root 7 with
// page 9); each page-offset page's trailer names its twin. When the named
// root is unusable, the last save's page-offset pages are still found as the
// twins of those the other root lists (or, the other root listing none, as
// the named root's own pair page): the last save is read whole. Only when
// those cannot be used either is the previous save's copy read.
enum class IndexSource { LastSave, LastSaveThroughTwins, PreviousSave, None };
struct IndexToRead {
    IndexSource source = IndexSource::None;
    int rootPage = 0;             // the root page whose list is read (for twins: the named one)
    QList<quint32> pageOffsetPages;
};
IndexToRead indexToRead(QIODevice *device, int namedRootPage);
// The previous save's page-offset pages beside the last save's index that
// was read: the other root's list or, that root listing none, the twin of
// each page read. Empty when the index read is the previous save's own, or
// when a page of that copy is read by the index too or holds no usable list.
QList<quint32> previousSaveOffsetPages(QIODevice *device, const IndexToRead &index, int namedRootPage);

// The header of the last document OpenDocument read (for reports).
const HeaderInfo &lastHeader();

// Where the document's bytes come from: OpenDocument, and a reader that turns
// back to the document from a joined block, ask for a fresh device here. By
// default it is the file at the path, opened read-only when it is a regular
// file (a folder, a device or a pipe, whose opening could wait forever, is
// left closed). A fuzz target hands the bytes in memory instead. The device
// returned is never null; the caller owns it and sees from isOpen() whether
// the document could be opened.
using Source = std::function<QIODevice *(const QString &path)>;
void setDocumentSource(Source source);
QIODevice *openDocument(const QString &path);

// The index observer: while set, ReadPageIndex calls it once the index
// stages are done (whether or not they found enough to walk), before the
// layout takes over and before pageOffsetPages is cleared; it is not called
// when the walk stopped before reading the root index. (The run's hand-over
// seams, in place of the layout driver or raw recovery, are the run's:
// run/RunSequence.h.)
using Step = std::function<void(DocumentReader &reader)>;
void setIndexObserver(Step step);

} // namespace DocumentContainer
