// Writes the fuzz targets' seed documents: small synthetic documents of
// every block shape, and documents of a few pages (page setup, masters,
// spreads and their page lists, layers, frames, groups, a story record, id
// lists that lead back, a long story in chains of records and two images,
// whole, with a record lost, cut short, without its record table and without
// its block table), in both byte orders, from the test document builder.
// They stay a few dozen KiB, so a target runs thousands of inputs a second.
#include "layout/PageItemDocument.h"
#include "support/DocumentBuilder.h"

#include <QDir>
#include <QPair>
#include <QFile>
#include <QString>
#include <cstdio>

namespace {

using namespace LayoutDocument;
using namespace PageItemDocument;

// Three spreads of one or two pages under master A, page setup for facing
// pages, two layers (one name with a NUL in it), a text frame referring to
// a story record, an oval, a group with a line in it, and the document's
// hyperlink and table records by class.
void pagesDocument(DocumentBuilder &b)
{
    pageSetup(b, 0x50, true, 612, 792);
    add(b, masterA({0x200, 0x300, 0x380}));
    addLayer(b, Layer{0x400, QStringLiteral("Text"), 0x401});
    addLayer(b, Layer{0x402, QStringLiteral("Ba") + QChar(0) + QStringLiteral("ck"), 0x403, 0, 0, 1, true});

    Item frame;
    frame.id = 0x220;
    frame.refersTo = 0x230;
    Item oval;
    oval.id = 0x221;
    oval.path = Path::Oval;
    oval.t = turned(30, 100, 200);
    oval.wraps = {Wrap{}};
    Item line;
    line.id = 0x223;
    line.path = Path::Line;
    Item group;
    group.id = 0x222;
    group.path = Path::None;
    group.members = {0x223};
    for (const Item &it : {frame, oval, line, group})
        addItem(b, it);
    b.record(0x230, 0x0C01, b.tagged(0x0101, b.u32(0x231)) + b.tagged(0x0223, b.u32(2) + b.u32(0x220) + b.u32(0x231)));
    b.record(0x231, 0x0C02, QByteArray("Story text of the seed.\r", 24));
    addItemList(b, 0x210, 0x400, {0x220, 0x221, 0x222});
    addItemList(b, 0x310, 0x402, {0x221});

    Spread facing;
    facing.id = 0x200;
    facing.holderId = 0x201;
    facing.pages = {page(0x202, -612, 0, 612, 792), page(0x203, 0, 0, 612, 792)};
    facing.moreEntries = {0x210};
    Spread single;
    single.id = 0x300;
    single.holderId = 0x301;
    single.pages = {page(0x302, 0, 0, 612, 792)};
    single.moreEntries = {0x310};
    Spread bare;
    bare.id = 0x380;
    bare.holderId = 0x381;
    bare.pages = {page(0x382, 0, 0, 400, 400)};
    for (const Spread &s : {facing, single, bare})
        add(b, s);
    b.classOnly(0x500, 0x13505).classOnly(0x501, 0xB651).classOnly(0x502, 0x1353C);
}

// Ids that lead back: a spread whose page list names itself and its own
// holder, a holder listing the spread, a group that is its own member.
void cyclesDocument(DocumentBuilder &b)
{
    Spread s;
    s.id = 0x200;
    s.holderId = 0x201;
    s.pages = {page(0x202, 0, 0, 612, 792)};
    s.moreEntries = {0x200, 0x210, 0x201};
    add(b, masterA({0x200, 0x100}));
    add(b, s);
    Item group;
    group.id = 0x220;
    group.path = Path::None;
    group.members = {0x220, 0x221};
    Item frame;
    frame.id = 0x221;
    frame.refersTo = 0x221;
    addItem(b, group);
    addItem(b, frame);
    addItemList(b, 0x210, 0x210, {0x220, 0x200});
}

// A frame whose story is stored in a chain of three text records (a
// slotted one, a whole page, a slotted one) under their list record, with
// the story's text lengths in a chain of their own; `lostFirst` makes the
// first text record's block-info entry name a slot no page holds, so the
// reader goes on from the list.
QByteArray longStoryDocument(DocumentBuilder &b, bool lostFirst)
{
    onePageSpread(b, 0x300, {0x400});
    Item frame;
    frame.id = 0x400;
    frame.refersTo = 0x500;
    addItem(b, frame);
    b.longStoryText(0x500, 0x4FF,
                    {{0x501, QByteArray("First words. ").repeated(90), DocumentBuilder::Shape::Slotted},
                     {0x502, QByteArray("Middle words. ").repeated(210), DocumentBuilder::Shape::WholePage},
                     {0x503, QByteArray("Last words."), DocumentBuilder::Shape::Slotted}});
    b.lengthChain(0x510, 0x4FF, {0x511, 0x512}, {{{1170, 0x4FF}}, {{2951, 0x4FF}}});
    // Two images for raw recovery: one that begins on a page of its own and
    // goes on in a slotted piece, and a small one in a slot.
    b.multiPieceRecord(0x520, 0x129, {QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(2700, 'j'), QByteArray(200, 'k')});
    b.record(0x521, 0x129, QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(60, 'p'));
    QByteArray document = b.build();
    if (lostFirst)
        DocumentBuilder::putU32(document, b.layout().pieces.value(0x501).first().infoEntry + 12, 0xFFFF);
    return document;
}

// A long story whose middle text record is a whole page and a slotted rest:
// the whole page zeroed, so that the text of the rest is found again by what
// it holds, and the word after its parts that says how many characters the
// record holds set to `characters`, which the reader must not believe past
// what the record's pieces can hold.
QByteArray lostPageCountDocument(DocumentBuilder &b, quint32 characters)
{
    onePageSpread(b, 0x300, {0x400});
    Item frame;
    frame.id = 0x400;
    frame.refersTo = 0x500;
    addItem(b, frame);
    b.longStoryText(0x500, 0x4FF,
                    {{0x501, QByteArray("First words. ").repeated(90), DocumentBuilder::Shape::Slotted},
                     {0x502, QByteArray("Middle words. ").repeated(300), DocumentBuilder::Shape::WholePageAndRest},
                     {0x503, QByteArray("Last words."), DocumentBuilder::Shape::Slotted}});
    QByteArray document = b.build();
    const QList<DocumentBuilder::Piece> pieces = b.layout().pieces.value(0x502);
    document.replace(int(DocumentBuilder::pageStart(pieces.at(0).page)), DocumentBuilder::PageSize,
                     QByteArray(DocumentBuilder::PageSize, '\0'));
    // The words after the parts end the rest's content: characters, record
    // before, record after.
    const DocumentBuilder::Piece &rest = pieces.at(1);
    const QByteArray word = b.u32(characters);
    document.replace(int(DocumentBuilder::pageStart(rest.page) + rest.blockOffset + rest.length - 12), 4, word);
    return document;
}

// A story record holding a table anchored in its text ("ab", the table,
// "cd") and the table's four cell texts; the table's grid counts 4,294,967,295
// rows and columns, and merges a 2 x 2 area. The readers bound the counts
// before anything is reckoned with them.
void hugeTableDocument(DocumentBuilder &b)
{
    const QByteArray zeros4(4, '\0'), zeros6(6, '\0'), zeros8(8, '\0');
    auto latin1 = [&](const QByteArray &text) { return b.u16(quint16(0x4000 | text.size())) + text; };
    auto part = [&](const QByteArray &text) {
        const QByteArray runs = latin1(text);
        return b.u32(quint32(runs.size() + 4)) + b.u32(quint32(text.size())) + runs;
    };
    const QByteArray main = QByteArray("ab") + char(0x16) + QByteArray("cd\r");
    const QByteArray cells("one\rtwo\rthree\rfour\r");
    const QByteArray anchored = b.u32(0x209) + zeros4 + b.u16(2) + b.u32(4) + b.u32(2) + b.u32(14) + zeros6
        + b.u32(0xB651) + b.u32(88) + zeros8 + b.u32(0);
    QByteArray lengths = b.u32(0x2A4) + zeros4 + b.u16(5);
    for (const auto &e : QList<QPair<quint32, quint32>>{{6, 40}, {4, 100}, {4, 100}, {6, 100}, {5, 100}})
        lengths += b.u32(16) + b.u32(e.first) + b.u32(e.second) + zeros8;
    lengths += zeros8 + b.u32(0);
    const QByteArray text = b.u32(0x202) + zeros4 + b.u16(2) + part(main) + part(cells) + zeros8 + b.u32(0);
    b.record(40, 0xCA18, b.tagged(0x262, anchored + lengths + text));
    b.record(88, 0x610, b.tagged(0x11613, b.u32(100)));
    b.record(100, 0xB651,
             b.tagged(46600, b.u32(0xFFFFFFFFu) + b.u32(0xFFFFFFFFu) + b.u32(0) + b.u32(0) + b.u32(1) + b.u32(0)
                                 + b.u32(0) + b.u32(2) + b.u32(2)));
}

} // namespace

static void write(const QString &dir, const QString &name, DocumentBuilder &b)
{
    if (!b.writeTo(dir + QLatin1Char('/') + name))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
}

static void writeBytes(const QString &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    for (auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        const QString tag = order == DocumentBuilder::Order::Big ? QStringLiteral("be") : QStringLiteral("le");
        DocumentBuilder b(order);
        b.record(0x10, 0x1401, b.tagged(0x0101, b.u32(1)))
            .record(0x11, 0x0501, b.tagged(0x0102, b.u32(2)) + b.tagged(0x0103, b.f64(1.5)))
            .record(0x12, 0x2202, QByteArray(24, 'p'))
            .classOnly(0x13, 0x13505)
            .splitRecord(0x14, 0x0301, QByteArray(200, 'a'), QByteArray(300, 'b'))
            .multiPieceRecord(0x15, 0xCA18, {QByteArray(100, 'c'), QByteArray(120, 'd'), QByteArray(2600, 'e')})
            .wholePageRecord(0x16, 0x129, QByteArray(2700, 'f'))
            .record(0x17, 0x14801, QByteArray(12, 'g'));
        write(dir, QStringLiteral("mixed-%1.indd").arg(tag), b);

        DocumentBuilder copy(order);
        copy.modificationValue(1).record(0x20, 0x1401, QByteArray(10, 'h')).record(0x21, 0x0501, QByteArray(10, 'i'));
        write(dir, QStringLiteral("copy-%1.indd").arg(tag), copy);

        DocumentBuilder many(order);
        many.recordIdsPerPage(5).blockInfosPerPage(4).version(7, 5).modificationValue(2);
        // Enough records for index tables of more than one page, and no more:
        // the seeds stay under the targets' size cap.
        for (quint32 i = 0; i < 10; ++i)
            many.record(0x100 + i, i % 3 ? 0x0501 : 0x1401, QByteArray(int(30 + i), char('A' + i % 26)));
        write(dir, QStringLiteral("many-%1.indd").arg(tag), many);

        DocumentBuilder pages(order);
        pagesDocument(pages);
        write(dir, QStringLiteral("pages-%1.indd").arg(tag), pages);

        // Long stories: whole, with a lost first record, and for raw
        // recovery's look at the pages, cut short at its whole-page record
        // (the header's page count goes past the end), with its record-id
        // table page gone (the block-info table names records no record
        // table names) and with its block-info table gone (the pages alone
        // show where the records lie).
        for (const bool lostFirst : {false, true}) {
            DocumentBuilder story(order);
            const QByteArray document = longStoryDocument(story, lostFirst);
            writeBytes(dir, QStringLiteral("longstory%1-%2.indd").arg(lostFirst ? "-lost" : "", tag), document);
            if (lostFirst)
                continue;
            const int wholePage = story.layout().pieces.value(0x502).first().page;
            writeBytes(dir, QStringLiteral("longstory-cut-%1.indd").arg(tag),
                       document.left(int(DocumentBuilder::pageStart(wholePage))));
            QByteArray noRecordTable = document;
            for (const int page : story.layout().recordIdTablePages)
                noRecordTable.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                                      QByteArray(DocumentBuilder::PageSize, '\0'));
            writeBytes(dir, QStringLiteral("longstory-norecordtable-%1.indd").arg(tag), noRecordTable);
            QByteArray noBlockTable = document;
            for (const int page : story.layout().blockInfoTablePages)
                noBlockTable.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                                     QByteArray(DocumentBuilder::PageSize, '\0'));
            writeBytes(dir, QStringLiteral("longstory-noblocktable-%1.indd").arg(tag), noBlockTable);
        }

        // A lost page before text found again, under a count of characters
        // no record holds.
        DocumentBuilder huge(order);
        writeBytes(dir, QStringLiteral("longstory-hugecount-%1.indd").arg(tag), lostPageCountDocument(huge, 0x7FFFFFFF));

        DocumentBuilder table(order);
        hugeTableDocument(table);
        write(dir, QStringLiteral("hugetable-%1.indd").arg(tag), table);

        DocumentBuilder cycles(order);
        cyclesDocument(cycles);
        write(dir, QStringLiteral("cycles-%1.indd").arg(tag), cycles);
    }
    return 0;
}
