#pragma once
// Image data stored in the damaged document, copied out into a file that
// InDesign can place: the one extraction every reader uses (the graphic
// frames of the layout, images anchored in text or placed in table cells,
// and raw recovery's salvage).
//
// The record's pieces are joined in table order (see
// BlockAccess::joinRecordPieces). What the bytes are is read from the bytes
// themselves (JPEG, PNG, TIFF, PSD, GIF, BMP, PDF, EPS), and the file is
// named for it: InDesign chooses its import filter by the file's extension,
// so a PNG written under ".jpg" would not place. Data of no known format is
// not an image and is never handed to InDesign.
//
// The files go into a folder of this run inside the work folder: its name is
// made unique when it is created, only this program writes into it (InDesign
// and the preview only read), and it lies apart from the preview pages that
// InDesign exports into the work folder itself as "1.jpg", "2.jpg", ...
// Each file is created exclusively, under the next running number.
//
//   const ImageExtraction::Extracted image = ImageExtraction::extract(reader, recordId,
//                                                                     ImageExtraction::runFolder());
//   if (image.placeable()) { ...place image.inDesignPath...; QFile::remove(image.path); }
#include "reader/BlockAccess.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

class DocumentReader;

namespace ImageExtraction {

enum class Format { None, Jpeg, Png, Tiff, Psd, Gif, Bmp, Pdf, Eps };

// The format the first bytes of a file show (None when they show none).
Format formatOf(const QByteArray &head);
// The file extension InDesign recognises for it (".jpg", ".png", ...; "" for None).
QString extension(Format format);
// Its name in reports ("JPEG", "PNG", ...; "" for None).
QString formatName(Format format);

// Pixel size of a raster image file (0 × 0 when unknown, and for PDF and EPS).
struct PixelSize {
    int width = 0;
    int height = 0;
};
PixelSize pixelSize(const QString &localPath, Format format);

struct Extracted {
    QString path;          // this machine's path of the file; empty when none was left
    QString inDesignPath;  // the same path as InDesign is told it
    Format format = Format::None;
    int width = 0;         // pixels, when the format says
    int height = 0;
    qint64 bytes = 0;      // what the record's pieces held
    // The spans of the file that hold none of the record's bytes (zeros in
    // their place: a piece on a page that is missing or damaged), when the
    // caller asked for them (Holes::HandedBack); a length of -1 runs to the
    // end.
    QList<BlockAccess::ContentSpan> holes;
    bool placeable() const { return format != Format::None && !path.isEmpty(); }
};

// What becomes of the spans of a record that could not be read: the log
// names the part of the record as left out, or the caller, which knows
// what the record is (an image it places), names them itself.
enum class Holes { NotedAsRecordPart, HandedBack };

// The bytes of `image` its holes stand for, as a note says them: "4096 of
// its 61440 bytes (bytes 12288 to 16383)", counted from 0 in the data; data
// cut short by an amount not known is "the end of its data, after its 8528
// bytes," (or, after holes, "... and the end of its data after them").
QString unreadBytes(const Extracted &image);
// Whether the holes of `image` leave it without its end (data cut short by
// an amount not known), rather than with zeros in place of what is missing.
bool cutShort(const Extracted &image);
// Whether the holes of `image` hold zeros in place of what is missing.
bool zeroFilled(const Extracted &image);

// Whether the picture of `image` can be decoded: a raster format whose
// holes break its compressed data (the single LZW strip of a TIFF, a PNG's
// stream) decodes to nothing, and the frame it is placed in shows none of
// it. Formats decoded nowhere here (PSD, PDF, EPS), and pictures too large
// to decode just to find out, count as decoded.
bool decodes(const Extracted &image);

// What the copy of a damaged image holds where its holes are, as a note
// says it: "holds zeros in their place", "ends where its data does", or both.
QString salvagedWithHoles(const Extracted &image);

// The sentence a note on an image that was not placed adds when its data
// holds spans that could not be read ("" when it holds none): the image is
// damaged, which bytes, and that a salvaged copy holds zeros there.
QString damagedUnplaced(const Extracted &image, quint32 record);

// This run's folder for extracted images (a path of this machine), made on
// first use inside the work folder named by strTempPath; "" when it cannot
// be made. The folder is removed at exit, or by endRun().
QString runFolder();
// Removes the run's folder with whatever is left in it.
void endRun();

// Joins the pieces now in reader.recordPieces (read from the document,
// whatever input was current; that input is given back afterwards) into the
// next numbered file of `folder`. Data of no known format, or a stop request
// during the copy, leaves no file. recordPieces is emptied.
// `holes` says who names the spans that could not be read.
Extracted extractPieces(DocumentReader &reader, const QString &folder, Holes holes = Holes::NotedAsRecordPart);
// The same for pieces of the document found without the block-info table
// (raw recovery's look at the pages): each span's bytes in turn, a span
// being at most a page long.
Extracted extractSpans(DocumentReader &reader, const QList<BlockAccess::ContentSpan> &spans, const QString &folder);
// The same for the record of that id: its pieces are taken from the
// block-info table, in table order.
Extracted extract(DocumentReader &reader, quint32 recordId, const QString &folder,
                  Holes holes = Holes::NotedAsRecordPart);

} // namespace ImageExtraction
