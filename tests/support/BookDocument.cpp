#include "support/BookDocument.h"

#include "layout/LayoutDocument.h"
#include "layout/PageItemDocument.h"

#include <QRandomGenerator>

namespace BookDocument {
namespace {

using Shape = DocumentBuilder::Shape;

const char *const kWords[] = {"harbour", "lights", "evening", "tide",   "coast",  "survey", "planning",  "marine",
                              "policy",  "fisheries", "data", "chart",  "vessel", "reef",   "mangrove",  "district",
                              "council", "season", "report",  "water",  "boats",  "market", "community", "storm"};

struct Ids {
    quint32 next = 0x1000;
    quint32 take() { return next++; }
};

// Characters of words in paragraphs ("\r" every few hundred characters).
QByteArray prose(QRandomGenerator &random, int n)
{
    QByteArray out;
    int sentence = 0;
    while (out.size() < n) {
        QByteArray word = kWords[random.bounded(int(sizeof kWords / sizeof *kWords))];
        if (sentence == 0)
            word[0] = char(QChar(QLatin1Char(word[0])).toUpper().toLatin1());
        out += word;
        if (++sentence > 6 + random.bounded(10)) {
            out += random.bounded(5) == 0 ? ".\r" : ". ";
            sentence = 0;
        } else {
            out += ' ';
        }
    }
    out.truncate(n - 1);
    return out + '\r';
}

QByteArray characterRuns(const DocumentBuilder &b, const QList<quint32> &runs)
{
    QByteArray out = b.u32(0x203) + QByteArray(4, '\0') + b.u16(quint16(runs.size()));
    for (quint32 n : runs)
        out += b.u32(10) + b.u32(n) + b.u32(0) + b.u16(0);
    return out + QByteArray(8, '\0') + b.u32(0);
}

// One story: its records, and the frames (page items) it is threaded through.
QList<quint32> addStory(DocumentBuilder &b, Ids &ids, QRandomGenerator &random, int characters, int records)
{
    constexpr int Rows = 4, Columns = 3;
    const quint32 storyObject = ids.take();
    // The main text, with two tables at a third and at two thirds.
    const int mainChars = characters - 2 * Rows * Columns * 12;
    QByteArray main = prose(random, mainChars / 3);
    const quint32 firstTable = quint32(main.size());
    main += char(0x16) + QByteArray(Rows - 1, char(0x17));
    main += prose(random, mainChars / 3);
    const quint32 secondTable = quint32(main.size());
    main += char(0x16) + QByteArray(Rows - 1, char(0x17));
    main += prose(random, mainChars - main.size());
    // The tables and their cells' texts, which follow the main text.
    QByteArray cells;
    QList<DocumentBuilder::Length> cellLengths;
    quint32 tables[2];
    for (int t = 0; t < 2; ++t) {
        tables[t] = ids.take();
        b.record(tables[t], 0xB651,
                 b.tagged(46600, b.u32(Rows) + b.u32(Columns) + b.u32(0) + b.u32(0) + b.u32(0)));
        for (int c = 0; c < Rows * Columns; ++c) {
            const QByteArray text = "Cell " + QByteArray::number(c) + " of table " + QByteArray::number(t + 1) + "\r";
            cells += text;
            cellLengths.append({quint32(text.size()), tables[t], quint32(c)});
        }
    }
    // The anchored objects, in a chain of two records: the first table's
    // anchor in the first, the second's in the second.
    const quint32 anchorA = ids.take(), anchorB = ids.take();
    b.record(anchorA, 0x610, b.tagged(0x11613, b.u32(tables[0])));
    b.record(anchorB, 0x610, b.tagged(0x11613, b.u32(tables[1])));
    const quint32 objectsList = ids.take(), objectsA = ids.take(), objectsB = ids.take();
    const quint32 split = (secondTable - firstTable - 1) / 2;
    const auto length = [&](quint32 n) { return b.u32(4) + b.u32(n); };
    const auto object = [&](quint32 anchor) { return b.u32(14) + QByteArray(6, '\0') + b.u32(0xB651) + b.u32(anchor); };
    const quint32 coverA = firstTable + 1 + split;
    const quint32 coverB = quint32(main.size()) - coverA;
    b.record(objectsA, 0xCA13,
             b.tagged(0x262, b.u32(0x209) + b.u32(objectsList) + b.u16(3) + length(firstTable) + object(anchorA)
                                 + length(split) + b.u32(coverA) + b.u32(0) + b.u32(objectsB)));
    b.record(objectsB, 0xCA13,
             b.tagged(0x262, b.u32(0x209) + b.u32(objectsList) + b.u16(3) + length(secondTable - firstTable - 1 - split)
                                 + object(anchorB) + length(quint32(main.size()) - secondTable - 1) + b.u32(coverB)
                                 + b.u32(objectsA) + b.u32(0)));
    b.record(objectsList, 0x208,
             b.tagged(0x20E, b.u32(objectsA) + b.u32(storyObject))
                 + b.tagged(0x261, b.u16(2) + b.u32(coverA) + b.u32(objectsA) + b.u32(coverB) + b.u32(objectsB)));
    // The text lengths: the main text and the first table's cells, then the
    // second table's.
    const quint32 lengthsList = ids.take(), lengthsA = ids.take(), lengthsB = ids.take();
    QList<DocumentBuilder::Length> first{{quint32(main.size()), storyObject, 0}};
    first += cellLengths.mid(0, Rows * Columns);
    b.lengthChain(lengthsList, storyObject, {lengthsA, lengthsB}, {first, cellLengths.mid(Rows * Columns)});
    // Character runs over the main text, a few thousand characters each.
    QList<quint32> runs;
    for (quint32 at = 0; at < quint32(main.size());) {
        const quint32 n = qMin<quint32>(1500 + quint32(random.bounded(2500)), quint32(main.size()) - at);
        runs << n;
        at += n;
    }
    const quint32 runsRecord = ids.take();
    b.record(runsRecord, 0x235, b.tagged(0x262, characterRuns(b, runs)));
    // The text chain: the stored characters in records of every shape.
    const QByteArray stream = main + cells;
    QList<DocumentBuilder::TextRecord> text;
    const int each = stream.size() / records;
    for (int k = 0, at = 0; k < records; ++k) {
        const int n = k + 1 == records ? stream.size() - at : each - 300 + random.bounded(600);
        DocumentBuilder::TextRecord record;
        record.id = ids.take();
        record.text = stream.mid(at, n);
        text << record;
        at += n;
    }
    const quint32 textList = ids.take();
    // Each record's shape is the one its stored size takes.
    for (int k = 0; k < text.size(); ++k) {
        const int bytes = b.textRecordContent(textList, text, k).size();
        text[k].shape = bytes <= 2496 ? Shape::Slotted : bytes <= 3952 ? Shape::WholePage : Shape::WholePageAndRest;
        if (bytes > 2496 && bytes < 2501)
            text[k].shape = Shape::WholePageAndRest; // too long for a slot, too short for a whole page: never made
    }
    b.longStoryText(textList, storyObject, text);
    // The frame: a page item on a page of its own that names the story's
    // records (objects, lengths, runs, then the text). A thread of frames
    // as documents store it (frame and thread-list records) is not built:
    // what is measured is the story, whatever frames it flows through.
    PageItemDocument::Item item;
    item.id = ids.take();
    item.x1 = 36;
    item.y1 = 36;
    item.x2 = 576;
    item.y2 = 756;
    item.extra = b.tagged(0x220, b.u32(objectsA)) + b.tagged(0xCA24, b.u32(lengthsA)) + b.tagged(0x20F, b.u32(runsRecord))
        + b.tagged(0x210, b.u32(text.first().id));
    PageItemDocument::addItem(b, item);
    const QList<quint32> frameIds{item.id};
    return frameIds;
}

} // namespace

QByteArray book(DocumentBuilder::Order order, quint32 seed, int storyCount, int storyLength)
{
    QRandomGenerator random(seed);
    DocumentBuilder b(order);
    Ids ids;
    QList<quint32> frames;
    const int stories = storyCount > 0 ? storyCount : 5 + random.bounded(3);
    for (int s = 0; s < stories; ++s) {
        const int drawn = 20000 + random.bounded(40001);
        const int characters = storyLength > 0 ? qMax(storyLength, 1000) : drawn;
        const int records = qBound(5, characters / 4000 + random.bounded(3) - 1, 15);
        frames += addStory(b, ids, random, characters, records);
    }
    // One page per frame, each page a spread of its own, all under master A.
    QList<quint32> spreads;
    for (int i = 0; i < frames.size(); ++i)
        spreads << ids.take();
    for (int i = 0; i < frames.size(); ++i) {
        const quint32 itemList = ids.take();
        PageItemDocument::addItemList(b, itemList, 0, {frames.at(i)});
        LayoutDocument::Spread s;
        s.id = spreads.at(i);
        s.holderId = ids.take();
        s.pages = {LayoutDocument::page(ids.take(), 0, 0, 612, 792)};
        s.moreEntries = {itemList};
        LayoutDocument::add(b, s);
    }
    LayoutDocument::add(b, LayoutDocument::masterA(spreads));
    return b.build();
}

QByteArray storyOfTables(DocumentBuilder::Order order, int tableCount)
{
    // Tables a record of the anchored-object and text-length chains holds.
    constexpr int PerRecord = 40;
    const int count = qBound(1, tableCount, 20000);
    DocumentBuilder b(order);
    Ids ids;
    const quint32 storyObject = ids.take();
    // The main text: a few words, then each table's character.
    QByteArray main;
    QList<quint32> at;
    for (int t = 0; t < count; ++t) {
        main += "Table " + QByteArray::number(t + 1) + " ";
        at << quint32(main.size());
        main += char(0x16);
        main += '\r';
    }
    main += "The end.\r";
    QByteArray cells;
    QList<DocumentBuilder::Length> cellLengths;
    QList<quint32> tables, anchors;
    for (int t = 0; t < count; ++t) {
        tables << ids.take();
        b.record(tables.last(), 0xB651, b.tagged(46600, b.u32(1) + b.u32(1) + b.u32(0) + b.u32(0) + b.u32(0)));
        const QByteArray text = "Cell of table " + QByteArray::number(t + 1) + "\r";
        cells += text;
        cellLengths.append({quint32(text.size()), tables.last(), 0});
        anchors << ids.take();
        b.record(anchors.last(), 0x610, b.tagged(0x11613, b.u32(tables.last())));
    }
    // The anchored objects, PerRecord tables a record, each record covering
    // the text up to its last table's character (the last one: to the end).
    const quint32 objectsList = ids.take();
    const int records = (count + PerRecord - 1) / PerRecord;
    QList<quint32> objectRecords;
    for (int r = 0; r < records; ++r)
        objectRecords << ids.take();
    const auto length = [&](quint32 n) { return b.u32(4) + b.u32(n); };
    const auto object = [&](quint32 anchor) { return b.u32(14) + QByteArray(6, '\0') + b.u32(0xB651) + b.u32(anchor); };
    QByteArray covers;
    quint32 from = 0;
    for (int r = 0; r < records; ++r) {
        const int first = r * PerRecord, last = qMin(count, first + PerRecord);
        QByteArray entries;
        quint16 n = 0;
        quint32 here = from;
        for (int t = first; t < last; ++t) {
            entries += length(at.at(t) - here) + object(anchors.at(t));
            n += 2;
            here = at.at(t) + 1;
        }
        const quint32 end = r + 1 == records ? quint32(main.size()) : at.at(last - 1) + 1;
        if (end > here) {
            entries += length(end - here);
            ++n;
        }
        const quint32 cover = end - from;
        b.record(objectRecords.at(r), 0xCA13,
                 b.tagged(0x262, b.u32(0x209) + b.u32(objectsList) + b.u16(n) + entries + b.u32(cover)
                                     + b.u32(r > 0 ? objectRecords.at(r - 1) : 0)
                                     + b.u32(r + 1 < records ? objectRecords.at(r + 1) : 0)));
        covers += b.u32(cover) + b.u32(objectRecords.at(r));
        from = end;
    }
    b.record(objectsList, 0x208,
             b.tagged(0x20E, b.u32(objectRecords.first()) + b.u32(storyObject))
                 + b.tagged(0x261, b.u16(quint16(records)) + covers));
    // The text lengths: the main text, then the cells', PerRecord a record.
    const quint32 lengthsList = ids.take();
    QList<quint32> lengthRecords;
    QList<QList<DocumentBuilder::Length>> lengthEntries;
    for (int r = 0; r < records; ++r) {
        lengthRecords << ids.take();
        QList<DocumentBuilder::Length> entries;
        if (r == 0)
            entries.append({quint32(main.size()), storyObject, 0});
        entries += cellLengths.mid(r * PerRecord, PerRecord);
        lengthEntries << entries;
    }
    b.lengthChain(lengthsList, storyObject, lengthRecords, lengthEntries);
    const quint32 runsRecord = ids.take();
    b.record(runsRecord, 0x235, b.tagged(0x262, characterRuns(b, {quint32(main.size())})));
    // The text chain: records of some 2,000 characters.
    const QByteArray stream = main + cells;
    QList<DocumentBuilder::TextRecord> text;
    for (int k = 0; k < stream.size(); k += 2000) {
        DocumentBuilder::TextRecord record;
        record.id = ids.take();
        record.text = stream.mid(k, 2000);
        text << record;
    }
    const quint32 textList = ids.take();
    for (int k = 0; k < text.size(); ++k) {
        const int bytes = b.textRecordContent(textList, text, k).size();
        text[k].shape = bytes <= 2496 ? Shape::Slotted : bytes <= 3952 ? Shape::WholePage : Shape::WholePageAndRest;
        if (bytes > 2496 && bytes < 2501)
            text[k].shape = Shape::WholePageAndRest;
    }
    b.longStoryText(textList, storyObject, text);
    PageItemDocument::Item item;
    item.id = ids.take();
    item.x1 = 36;
    item.y1 = 36;
    item.x2 = 576;
    item.y2 = 756;
    item.extra = b.tagged(0x220, b.u32(objectRecords.first())) + b.tagged(0xCA24, b.u32(lengthRecords.first()))
        + b.tagged(0x20F, b.u32(runsRecord)) + b.tagged(0x210, b.u32(text.first().id));
    PageItemDocument::addItem(b, item);
    const quint32 spread = ids.take(), itemList = ids.take();
    PageItemDocument::addItemList(b, itemList, 0, {item.id});
    LayoutDocument::Spread sp;
    sp.id = spread;
    sp.holderId = ids.take();
    sp.pages = {LayoutDocument::page(ids.take(), 0, 0, 612, 792)};
    sp.moreEntries = {itemList};
    LayoutDocument::add(b, sp);
    LayoutDocument::add(b, LayoutDocument::masterA({spread}));
    return b.build();
}

QByteArray threadedStory(DocumentBuilder::Order order, quint32 seed, int frames)
{
    constexpr quint32 ClassFrame = 0x263, ClassTextFrame = 0x227, ClassStoryRef = 0x228, ClassStoryObject = 0x201;
    // Records of 5,000 characters (a whole page and a rest each): the
    // story's list of its text records fits one block up to 360 frames.
    constexpr int CharactersPerFrame = 4000, CharactersPerRecord = 5000;
    QRandomGenerator random(seed);
    DocumentBuilder b(order);
    Ids ids;
    const quint32 storyRef = ids.take(), storyObject = ids.take(), textList = ids.take();
    QList<quint32> spreads, thread;
    for (int n = 0; n < frames; ++n) {
        const quint32 spread = ids.take(), itemList = ids.take(), frame = ids.take(), textFrame = ids.take();
        // The page item holds the frame record, which holds the text-frame
        // record; that names the story's record, its spread and its frame.
        PageItemDocument::Item item;
        item.id = ids.take();
        item.x1 = 36;
        item.y1 = 36;
        item.x2 = 576;
        item.y2 = 756;
        item.members = {frame};
        PageItemDocument::addItem(b, item);
        b.record(frame, ClassFrame, b.tagged(0x15B, QByteArray(8, '\0') + LayoutDocument::idList(b, {textFrame})));
        b.record(textFrame, ClassTextFrame,
                 b.tagged(0x220, b.u32(storyRef) + b.u32(0)) + b.tagged(0x15B, b.u32(spread) + b.u32(frame) + b.u32(0)));
        PageItemDocument::addItemList(b, itemList, 0, {item.id});
        LayoutDocument::Spread s;
        s.id = spread;
        s.holderId = ids.take();
        s.pages = {LayoutDocument::page(ids.take(), 0, 0, 612, 792)};
        s.moreEntries = {itemList};
        LayoutDocument::add(b, s);
        spreads << spread;
        thread << textFrame;
    }
    // The story's record: the thread (the story object, then the text frames
    // in order) and the story object, which leads to the text.
    b.record(storyRef, ClassStoryRef,
             b.tagged(0x205, b.u32(storyObject) + LayoutDocument::idList(b, thread))
                 + b.tagged(0x2AB, b.u32(storyObject) + b.u32(storyObject)));
    b.record(storyObject, ClassStoryObject, b.tagged(0x210, b.u32(textList)));
    const QByteArray words = prose(random, frames * CharactersPerFrame);
    QList<DocumentBuilder::TextRecord> text;
    for (int at = 0; at < words.size(); at += CharactersPerRecord) {
        DocumentBuilder::TextRecord record;
        record.id = ids.take();
        record.text = words.mid(at, CharactersPerRecord);
        text << record;
    }
    // Each record's shape is the one its stored size takes.
    for (int k = 0; k < text.size(); ++k) {
        const int bytes = b.textRecordContent(textList, text, k).size();
        text[k].shape = bytes <= 2496 ? Shape::Slotted : bytes <= 3952 ? Shape::WholePage : Shape::WholePageAndRest;
        if (bytes > 2496 && bytes < 2501)
            text[k].shape = Shape::WholePageAndRest; // too long for a slot, too short for a whole page: never made
    }
    b.longStoryText(textList, storyObject, text);
    LayoutDocument::add(b, LayoutDocument::masterA(spreads));
    return b.build();
}

namespace {

// Stories of `frames` frames each, threaded in order, eight frames a page and
// each page a spread of its own. The story record of each names its story
// object to go on to where `reached`, else none. Gives the frame records of
// each thread's first frame.
QList<quint32> framedStories(DocumentBuilder &b, int stories, int frames, bool reached, int paragraphs = 1)
{
    constexpr quint32 ClassFrame = 0x263, ClassTextFrame = 0x227, ClassStoryRef = 0x228, ClassStoryObject = 0x201;
    constexpr int PerPage = 8;
    Ids ids;
    QList<quint32> heads, spreads, onPage;
    quint32 spread = ids.take();
    const auto closePage = [&] {
        const quint32 itemList = ids.take();
        PageItemDocument::addItemList(b, itemList, 0, onPage);
        LayoutDocument::Spread s;
        s.id = spread;
        s.holderId = ids.take();
        s.pages = {LayoutDocument::page(ids.take(), 0, 0, 612, 792)};
        s.moreEntries = {itemList};
        LayoutDocument::add(b, s);
        spreads << spread;
        onPage.clear();
        spread = ids.take();
    };
    for (int n = 0; n < stories; ++n) {
        const quint32 storyRef = ids.take(), storyObject = ids.take(), textList = ids.take();
        QList<quint32> thread;
        for (int k = 0; k < frames; ++k) {
            const quint32 frame = ids.take(), textFrame = ids.take();
            PageItemDocument::Item item;
            item.id = ids.take();
            item.x1 = 36;
            item.y1 = 36 + 90.0 * onPage.size();
            item.x2 = 576;
            item.y2 = item.y1 + 80;
            item.members = {frame};
            PageItemDocument::addItem(b, item);
            b.record(frame, ClassFrame, b.tagged(0x15B, QByteArray(8, '\0') + LayoutDocument::idList(b, {textFrame})));
            b.record(textFrame, ClassTextFrame,
                     b.tagged(0x220, b.u32(storyRef) + b.u32(0)) + b.tagged(0x15B, b.u32(spread) + b.u32(frame) + b.u32(0)));
            if (k == 0)
                heads << frame;
            thread << textFrame;
            onPage << item.id;
            if (onPage.size() == PerPage)
                closePage();
        }
        b.record(storyRef, ClassStoryRef,
                 b.tagged(0x205, b.u32(storyObject) + LayoutDocument::idList(b, thread))
                     + b.tagged(0x2AB, b.u32(reached ? storyObject : 0) + b.u32(storyObject)));
        b.record(storyObject, ClassStoryObject, b.tagged(0x210, b.u32(textList)));
        QByteArray text = "Story " + QByteArray::number(n) + " of the book, a few words long.";
        for (int p = 1; p < paragraphs; ++p)
            text += "\rParagraph " + QByteArray::number(p + 1) + " of story " + QByteArray::number(n) + ", a few words long.";
        b.longStoryText(textList, storyObject, {{ids.take(), text}});
    }
    if (!onPage.isEmpty())
        closePage();
    LayoutDocument::add(b, LayoutDocument::masterA(spreads));
    return heads;
}

} // namespace

QByteArray unreachedStories(DocumentBuilder::Order order, int stories)
{
    DocumentBuilder b(order);
    framedStories(b, stories, 1, false);
    return b.build();
}

QByteArray unreachedThreads(DocumentBuilder::Order order, int stories, int frames, int paragraphs)
{
    DocumentBuilder b(order);
    framedStories(b, stories, qBound(1, frames, 64), false, qBound(1, paragraphs, 1000));
    return b.build();
}

QByteArray threadsWithoutHead(DocumentBuilder::Order order, int threads)
{
    DocumentBuilder b(order);
    const QList<quint32> heads = framedStories(b, threads, 2, true);
    QByteArray document = b.build();
    for (const quint32 frame : heads)
        b.zeroBlock(document, frame);
    return document;
}

} // namespace BookDocument
