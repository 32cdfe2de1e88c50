// The document's own page setup: facing pages or single pages, and the page
// size, read from the page-setup entry of the document-preferences record
// (the record of ScreenModeId) before any spread is made.
//
// The entry (tag 0x533) is 126 bytes in documents of InDesign CS5.5 and 146
// in those of CS6 and CC. CS5.5: 16 bytes, the page width and height (f64),
// then a u16, the pages per document (u32) and the pages a spread holds
// (u32: 2 with facing pages, 1 without). CS6 and CC: the width and height
// first, then 36 bytes, and the same three values from byte 52. (The bleed
// and slug offsets follow; the screen-mode pass reads those.)
#include "reader/RecordContent.h"
#include "records/ReadRecords.h"

#include <cmath>
#include <cstring>

namespace {

constexpr quint32 PageSetupTag = 0x533;

// InDesign's page sizes, in points.
constexpr double MinPageLength = 1.0;
constexpr double MaxPageLength = 15552.0;

struct SetupLayout {
    int size;           // where the width and the height start
    int pagesPerSpread; // where the pages a spread holds start
};
constexpr SetupLayout Cs55Layout{16, 38};
constexpr SetupLayout LaterLayout{0, 58};

// A number of the record's content, in the document's byte order; an offset
// outside the content reads nothing.
template <typename T>
bool numberAt(ReadRecords &r, const QByteArray &bytes, qint64 offset, T &value)
{
    if (offset < 0 || offset + qint64(sizeof(T)) > bytes.size())
        return false;
    std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    if (bBigEndian) {
        if constexpr (sizeof(T) == 8)
            value = r.Swap8Byte(value);
        else
            value = r.Swap4Byte(value);
    }
    return true;
}

double pageLength(double points)
{
    return std::isfinite(points) && points >= MinPageLength && points <= MaxPageLength ? points : 0.0;
}

} // namespace

QByteArray ReadRecords::ReadRecordContent(quint32 id)
{
    QByteArray content;
    if (!device)
        return content;
    RecordContent::readRecordContent(*this, qint32(id), [&](qint64 length) { content = device->read(length); });
    return content;
}

void ReadRecords::ReadPageSetup()
{
    documentPageSetup = pagesetup();
    if (ScreenModeId == 0 || bProsStop)
        return;
    const QByteArray record = ReadRecordContent(ScreenModeId);
    const SetupLayout layout = bFileVersionIs5_5 ? Cs55Layout : LaterLayout;

    // The record's entries: u32 tag, u32 size, payload; the last page-setup
    // entry counts.
    qint64 at = 0;
    quint32 tag = 0, size = 0;
    while (numberAt(*this, record, at, tag) && numberAt(*this, record, at + 4, size)) {
        const qint64 payload = at + 8;
        if (qint64(size) > record.size() - payload)
            break; // an entry running past the record ends the walk
        if (tag == PageSetupTag) {
            const QByteArray entry = record.mid(int(payload), int(size));
            pagesetup setup;
            double width = 0, height = 0;
            quint32 pages = 0;
            if (numberAt(*this, entry, layout.size, width) && numberAt(*this, entry, layout.size + 8, height)
                && numberAt(*this, entry, layout.pagesPerSpread, pages)) {
                setup.pageWidth = pageLength(width);
                setup.pageHeight = pageLength(height);
                setup.pagesPerSpread = (pages == 1 || pages == 2) ? pages : 0;
                documentPageSetup = setup;
            }
        }
        at = payload + size;
    }
}
