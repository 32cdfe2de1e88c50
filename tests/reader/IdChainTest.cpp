// Id chains: one record of a chain (its next id, the table-of-contents style
// it carries, the inner objects and graphic it names), chains followed from
// an object block until they end, loop back or run into a missing record,
// split chain blocks, and the position kept across nested reads.
#include "IdChainTestFixture.h"

namespace {

// Record class given to the chain links in these tests; the object blocks that start a chain use
// ClassItem instead.
constexpr quint32 ClassChain = 0x1B901;

// Builders for chain records in the byte order under test. A test adds its records to b first and
// then calls open(), which builds the document from what b holds at that moment.
class IdChain : public IdReaderFixture {
protected:
    QByteArray u8(quint8 v) const { return QByteArray(1, char(v)); }

    // One entry of a contents style as it is to be stored. The defaults give a level 1 entry with
    // no separators, so a test sets only what it checks.
    struct Entry {
        QByteArray name;
        quint32 formatStyle = 0;
        quint16 level = 1;
        quint16 sort = 0;
        quint16 pageNumberPosition = 0;
        quint32 pageNumberStyle = 0;
        // A run is a count byte, a width byte and the characters: 0x40 goes with one-byte
        // characters, 0x80 with two-byte ones in the document's byte order.
        QByteArray separators; // the runs, after the character count
        // Characters over all runs, written as given and not worked out from separators, so a test
        // must keep the two in step.
        quint32 separatorCount = 0;
        quint32 separatorStyle = 0;
        quint16 runIn = 0;
    };

    // Fields follow one another without padding between entries: 53 fixed bytes plus the name and
    // the separator runs. "Heading 1" with a three-byte run takes 53 + 9 + 3 = 65 bytes, and the
    // next entry starts right there, so a field read at the wrong width shifts all that follows.
    QByteArray entry(const Entry &e) const
    {
        // A second counted string that the reader has to step over by its length; no test expects
        // to see it in a result.
        const QByteArray second("other");
        return zeros(3) + u16(quint16(e.name.size())) + zeros(2) + e.name + zeros(3) + u16(quint16(second.size()))
             + second + zeros(2) + u32(e.formatStyle) + u16(e.level) + u16(e.sort) + u16(e.pageNumberPosition)
             + u32(e.pageNumberStyle) + u32(e.separatorCount) + e.separators + u32(e.separatorStyle) + u16(e.runIn)
             + zeros(10);
    }

    // Kind 2 keeps the stored name and kind 1 does not; a titleStyle of 0 makes the reader drop
    // the title. Both strings are written in either case, so the bytes to step over are there even
    // when the text is not kept.
    QByteArray tocStyle(quint8 kind, const QByteArray &name, quint32 titleStyle, const QByteArray &title,
                        quint16 numbered, const QList<Entry> &entries, quint32 includeHidden = 1,
                        quint16 bookmarks = 1) const
    {
        // The two counted strings make the later offsets vary, so the fields after them can only
        // be found by using the stored lengths. The entry count comes last, directly before the
        // entries.
        QByteArray p = u8(kind) + zeros(2) + u16(quint16(name.size())) + zeros(2) + name + u32(includeHidden)
                     + u16(bookmarks) + zeros(2) + u32(titleStyle) + zeros(3) + u16(quint16(title.size()))
                     + zeros(2) + title + zeros(7) + u16(numbered) + u16(quint16(entries.size()));
        for (const Entry &e : entries)
            p += entry(e);
        return rec(0x11605, p);
    }
    // The smallest style that leaves a trace: kind 2 keeps the name, so tocNames() shows which
    // records were read and in what order.
    QByteArray namedToc(const QByteArray &name) const { return tocStyle(2, name, 0, QByteArray(), 0, {}); }
    // Goes in an object block and starts a chain at the given id. The links inside the chain are
    // made with chainNext() instead.
    QByteArray idChain(quint32 first) const { return rec(0x8C40, u32(first)); }
    // Placed after a chain to show that the object block is read on: its id turns up in
    // storyIdLists.
    QByteArray sharedRef(quint32 id) const { return rec(0x211, u32(id)); }

    // Reads an object block as the per-page object loop does.
    void readObject(quint32 id)
    {
        // locate() fills blockinfo, which the next call uses. A failed assertion leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(locate(id));
        reader().ReadInnerBlock(blockinfo.slot, blockinfo.length);
    }
    // One item for each style read, in reading order; a style whose name was not kept adds an
    // empty string.
    QStringList tocNames() const
    {
        QStringList names;
        for (const tocproperty &t : on->reader.tocStyles)
            names << t.name;
        return names;
    }
};
// Parameterised tests run only for the values they are instantiated with, here the two byte
// orders.
VK_BOTH_BYTE_ORDERS(IdChain);

TEST_P(IdChain, ATableOfContentsRecordWithTwoStyles)
{
    Entry h1;
    h1.name = "Heading 1";
    h1.level = 1;
    h1.pageNumberPosition = 0;
    h1.separatorCount = 1;
    // One run of one single-byte character: 9, a tab, expected back as \^t.
    h1.separators = u8(1) + u8(0x40) + u8(9);
    Entry h2;
    h2.name = "Heading 2";
    h2.level = 2;
    h2.sort = 1;
    h2.pageNumberPosition = 2;
    h2.runIn = 1;
    h2.formatStyle = 0x71; // names that cannot be read stay empty
    h2.separatorCount = 2;
    // One run of two 16-bit characters, matching the separatorCount of 2.
    h2.separators = u8(2) + u8(0x80) + u16(0x2014) + u16(0x0041);
    b.record(0x60, ClassChain, tocStyle(2, "Contents", 0x77, "Table of Contents", 1, {h1, h2}) + chainNext(0x61));
    ReadRecords &r = open();
    // Set after open(), because making the reader resets its state. The style is stamped with both
    // values, as spreadIndex and frameNumber.
    Sp = 4;
    tf = 2;

    // The next id is only reported, not followed: 0x61 has no record in this document.
    EXPECT_EQ(readSingleIdBlock(0x60), 0x61u);
    ASSERT_EQ(r.tocStyles.size(), 1);
    const tocproperty &toc = r.tocStyles.first();
    EXPECT_EQ(toc.name, QStringLiteral("Contents"));
    EXPECT_EQ(toc.title, QStringLiteral("Table of Contents"));
    EXPECT_TRUE(toc.includeHidden);
    EXPECT_TRUE(toc.createBookmarks);
    // Compared as an optional, so a value that was read differs from one never set, even when it
    // is 0 as in the first entry's pageNumberPosition.
    EXPECT_EQ(toc.numberedParagraphs, std::optional<quint16>(1));
    EXPECT_EQ(toc.spreadIndex, 4);
    EXPECT_EQ(toc.frameNumber, 2);
    ASSERT_EQ(toc.entries.size(), 2);
    EXPECT_EQ(toc.entries.at(0).name, QStringLiteral("Heading 1"));
    EXPECT_EQ(toc.entries.at(0).level, 1);
    EXPECT_FALSE(toc.entries.at(0).sortAlphabet);
    EXPECT_EQ(toc.entries.at(0).pageNumberPosition, std::optional<quint16>(0));
    EXPECT_EQ(toc.entries.at(0).separators, (QList<QString>{QStringLiteral("\\^t")}));
    EXPECT_EQ(toc.entries.at(1).name, QStringLiteral("Heading 2"));
    EXPECT_EQ(toc.entries.at(1).level, 2);
    EXPECT_TRUE(toc.entries.at(1).sortAlphabet);
    EXPECT_TRUE(toc.entries.at(1).runIn);
    EXPECT_EQ(toc.entries.at(1).pageNumberPosition, std::optional<quint16>(2));
    // The list grows by one character per item: the first holds character one, the second
    // characters one and two. In a 16-bit run even a plain A comes out as an escape.
    EXPECT_EQ(toc.entries.at(1).separators,
              (QList<QString>{QStringLiteral("\\u2014"), QStringLiteral("\\u2014\\u0041")}));
    EXPECT_TRUE(toc.entries.at(1).formatStyle.isEmpty());
}

TEST_P(IdChain, TableOfContentsFieldsAreReadInPlaceWhateverIsKept)
{
    Entry e;
    e.name = "Body";
    e.separatorCount = 2;
    e.separators = u8(2) + u8(0x40) + u8(9) + u8(10);
    // Kind 1: the stored name is passed over; title style 0: so is the title.
    b.record(0x60, ClassChain, tocStyle(1, "Ignored name", 0, "Ignored title", 2, {e}, 0, 0));
    b.record(0x62, ClassChain, tocStyle(2, "Empty", 0, QByteArray(), 7, {}));
    ReadRecords &r = open();
    // This record names no next one, which gives 0. A record that could not be located would give
    // 0xFFFFFFFF from the fixture, so 0 also shows that it was read.
    EXPECT_EQ(readSingleIdBlock(0x60), 0u);
    EXPECT_EQ(readSingleIdBlock(0x62), 0u);
    ASSERT_EQ(r.tocStyles.size(), 2);
    const tocproperty &first = r.tocStyles.at(0);
    EXPECT_TRUE(first.name.isEmpty());
    EXPECT_TRUE(first.title.isEmpty());
    EXPECT_FALSE(first.includeHidden);
    EXPECT_FALSE(first.createBookmarks);
    EXPECT_EQ(first.numberedParagraphs, std::optional<quint16>(2));
    ASSERT_EQ(first.entries.size(), 1);
    EXPECT_EQ(first.entries.first().name, QStringLiteral("Body"));
    EXPECT_EQ(first.entries.first().separators,
              (QList<QString>{QStringLiteral("\\^t"), QStringLiteral("\\^t\\^n")}));
    // No entries: a style with an empty entry list; an unknown option is kept
    // as read (the writer leaves it out).
    EXPECT_EQ(r.tocStyles.at(1).name, QStringLiteral("Empty"));
    EXPECT_TRUE(r.tocStyles.at(1).entries.isEmpty());
    EXPECT_EQ(r.tocStyles.at(1).numberedParagraphs, std::optional<quint16>(7));
}

TEST_P(IdChain, SeparatorCharactersAreSafeScriptText)
{
    Entry e;
    e.name = "E";
    e.separatorCount = 6;
    // Six one-byte characters: three printable ones, then 3, 8 and 0xA0, which have script forms
    // of their own (\^h, \^y, \^S).
    e.separators = u8(6) + u8(0x40) + u8('.') + u8('"') + u8('\\') + u8(3) + u8(8) + u8(0xA0);
    b.record(0x60, ClassChain, tocStyle(2, "T", 0, QByteArray(), 0, {e}));
    ReadRecords &r = open();
    readSingleIdBlock(0x60);
    ASSERT_EQ(r.tocStyles.size(), 1);
    ASSERT_EQ(r.tocStyles.first().entries.size(), 1);
    // Items are growing prefixes, so the last one holds all six characters.
    EXPECT_EQ(r.tocStyles.first().entries.first().separators.last(),
              QStringLiteral(".\\u0022\\u005c\\^h\\^y\\^S"));
}

TEST_P(IdChain, TheNextIdOfOneRecord)
{
    // The next id ends the reading of a record, so the style stored behind it must not appear.
    b.record(0x60, ClassChain, chainNext(0x61) + namedToc("not read"));
    b.record(0x62, ClassChain, rec(0x15B, zeros(12)));
    // Id 0 names no record, so this reference is passed over and the next id behind it still
    // counts.
    b.record(0x63, ClassChain, rec(0x211, u32(0)) + chainNext(0x64));
    // 0x223 ends the record before the next id is reached, so the result is 0 and not 0x66.
    b.record(0x65, ClassChain, rec(0x223, zeros(10)) + chainNext(0x66));
    ReadRecords &r = open();
    EXPECT_EQ(readSingleIdBlock(0x60), 0x61u);
    EXPECT_TRUE(r.tocStyles.isEmpty());
    EXPECT_EQ(readSingleIdBlock(0x62), 0u);
    EXPECT_EQ(readSingleIdBlock(0x63), 0x64u);
    EXPECT_EQ(readSingleIdBlock(0x65), 0u);
}

TEST_P(IdChain, AReferenceToARecordThatCanBeReadEndsTheRecord)
{
    // The id of the reference itself becomes the result, in place of a next id, and the style
    // behind it stays unread.
    b.record(0x60, ClassChain, rec(0xCA24, u32(0x70)) + namedToc("not read"));
    b.record(0x70, ClassItem, zeros(20));
    ReadRecords &r = open();
    EXPECT_EQ(readSingleIdBlock(0x60), 0x70u);
    EXPECT_TRUE(r.tocStyles.isEmpty());
}

TEST_P(IdChain, AfterAReferenceThatLeadsNowhereTheRecordGoesOnWhereItWas)
{
    // A whole-page record moves the reader to its page but is not a block;
    // a missing record is not found at all. Both are passed over.
    b.record(0x60, ClassChain, rec(0x20E, u32(0x70)) + rec(0x8C9B, zeros(8) + u32(0x71)) + namedToc("read")
                                   + chainNext(0x72));
    b.wholePageRecord(0x70, ClassItem, QByteArray(2600, 'w'));
    open();
    EXPECT_EQ(readSingleIdBlock(0x60), 0x72u);
    EXPECT_EQ(tocNames(), QStringList{QStringLiteral("read")});
}

TEST_P(IdChain, ImageDataNamedByAChainIsHandedOnAndTheRecordGoesOn)
{
    // An image record is no block of the chain: it goes to the image writer
    // and the chain record is read on.
    b.record(0x60, ClassChain, rec(0x119, u32(0x80)) + chainNext(0x61));
    b.record(0x80, 0x129, zeros(30)); // image class
    ReadRecords &r = open();
    EXPECT_EQ(readSingleIdBlock(0x60), 0x61u);
    EXPECT_TRUE(bImageData);
    // The image writer had it: zeros are no image, so it was noted, not placed.
    EXPECT_EQ(r.repairNotes.texts().filter(QStringLiteral("An image")).size(), 1);
}

TEST_P(IdChain, InnerObjectsAndTheHeldGraphicAreReplaced)
{
    // Three ids are counted but the 0 among them is dropped, leaving 5 and 6. The graphic id is
    // treated differently: there a 0 is stored.
    b.record(0x60, ClassChain, rec(0x2C8, zeros(8) + u32(3) + ids({5, 0, 6})) + rec(0x170D, u32(0)) + chainNext(9));
    ReadRecords &r = open();
    // Old values put in beforehand, so that appending would show up as {1, 5, 6} instead of {5,
    // 6}.
    r.imageInBoxIds << 1;
    r.placedGraphicIds << 2;
    EXPECT_EQ(readSingleIdBlock(0x60), 9u);
    EXPECT_EQ(r.imageInBoxIds, (QList<int>{5, 6}));
    EXPECT_EQ(r.placedGraphicIds, (QList<int>{0}));
}

TEST_P(IdChain, AChildRecordListThatCanBeReadEndsTheRecord)
{
    // The child id sits 22 bytes into the list record. 0x70 exists and is returned ahead of the
    // next id; 0x99 in the record below does not, so there the next id 0x62 is used.
    b.record(0x60, ClassChain, rec(0x13501, zeros(22) + u32(0x70)) + chainNext(0x61));
    b.record(0x61, ClassChain, rec(0x13501, zeros(22) + u32(0x99)) + chainNext(0x62));
    b.record(0x70, ClassItem, zeros(8));
    open();
    EXPECT_EQ(readSingleIdBlock(0x60), 0x70u);
    EXPECT_EQ(readSingleIdBlock(0x61), 0x62u);
}

TEST_P(IdChain, ASplitChainRecordReadsItsReferencesFromTheDocument)
{
    // The reference stands in the first piece and the style in the second. Looking up 0x71 needs
    // the document as input, and the joined pieces must then be the input again, or the tail would
    // not be read.
    b.splitRecord(0x60, ClassChain, rec(0x20E, u32(0x71)) + rec(0x7777, zeros(40)), namedToc("tail") + chainNext(0x61));
    ReadRecords &r = open();
    EXPECT_EQ(readSingleIdBlock(0x60), 0x61u);
    EXPECT_EQ(tocNames(), QStringList{QStringLiteral("tail")});
    EXPECT_TRUE(onDocument());
    EXPECT_EQ(r.device->pos(), 0);
}

// --- chains followed from an object block ------------------------------------

TEST_P(IdChain, AChainOfThreeIdsWithOneMissingEndsAtTheMissingOne)
{
    b.record(0x20, ClassItem, idChain(0x60) + sharedRef(0x99));
    b.record(0x60, ClassChain, namedToc("first") + chainNext(0x61));
    b.record(0x61, ClassChain, namedToc("second") + chainNext(0x62));
    // 0x62 has no block.
    ReadRecords &r = open();
    // Bounds and name of the frame being read. The chain takes them over into tocFrameBounds and
    // TocTxtFrmName.
    r.lastFrameBounds << Coordinate{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    TextFrameName = QStringLiteral("Spread0TxtFrame1");
    readObject(0x20);
    EXPECT_EQ(tocNames(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    // NextId is left at the link that could not be found; 0x62 is the record 98 that the note
    // names in decimal.
    EXPECT_EQ(NextId, 0x62u);
    // The walk goes on after the chain: the reference after it is read.
    ASSERT_EQ(r.storyIdLists.size(), 1);
    // The reference is listed by id alone, although 0x99 has no record either.
    EXPECT_EQ(r.storyIdLists.first().ids, (QList<qint32>{0x99}));
    ASSERT_EQ(r.tocFrameBounds.size(), 1);
    EXPECT_EQ(r.tocFrameBounds.first().x2, QStringLiteral("3"));
    EXPECT_EQ(TocTxtFrmName, QStringLiteral("Spread0TxtFrame1"));
    // The chain did not end: it could not be followed, and that is said.
    EXPECT_EQ(r.repairNotes.texts(),
              QStringList{QStringLiteral("The table of contents of frame Spread0TxtFrame1 could not be read whole: "
                                         "record 98, where the records it is made of go on, could not be found in the "
                                         "document; what it held (the contents' styles and entries) is left out.")});
}

// A link of the chain on a page that is gone (its block-info entry names a
// page the document lacks, as a zeroed page leaves it) is named; a chain
// that ends, or leads back into itself, is not.
TEST_P(IdChain, AChainLinkThatCannotBeReadIsNamedAndAChainThatEndsIsNot)
{
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "the second link's page gone" : "whole");
        // A fresh builder for each round, since the same record ids are added again.
        b = DocumentBuilder(GetParam());
        b.record(0x20, ClassItem, idChain(0x60));
        b.record(0x60, ClassChain, namedToc("first") + chainNext(0x61));
        // The second link leads back to the first, so the undamaged chain ends by looping, which
        // must give no note.
        b.record(0x61, ClassChain, namedToc("second") + chainNext(0x60));
        // open() calls this between building and opening, when b.layout() can tell where the
        // link's block-info entry went.
        damage = [&](QByteArray &doc) {
            if (gone)
                DocumentBuilder::putU32(doc, b.layout().pieces.value(0x61).first().infoEntry + 12, 0xFFFF);
        };
        ReadRecords &r = open();
        // The lambda refers to the loop variable, which is gone after this round, so it is dropped
        // as soon as open() has used it.
        damage = nullptr;
        TextFrameName = QStringLiteral("Spread0TxtFrame1");
        readObject(0x20);
        EXPECT_EQ(tocNames(), gone ? QStringList{QStringLiteral("first")}
                                   : (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        EXPECT_EQ(r.repairNotes.texts().filter(QStringLiteral("record 97, where the records it is made of go on, lies on a "
                                                      "page of the document that is missing or damaged"))
                      .size(),
                  gone ? 1 : 0);
        // The total is checked as well, so a note with other wording would not slip through.
        // Record 97 above is 0x61.
        EXPECT_EQ(r.repairNotes.size(), gone ? 1 : 0);
    }
}

// A walk stops when it comes to an id it has already read, so the links of a loop are read once
// each, even when a record names itself.
TEST_P(IdChain, ChainsThatLoopBackEnd)
{
    b.record(0x20, ClassItem, idChain(0x60));
    b.record(0x60, ClassChain, namedToc("a") + chainNext(0x61));
    b.record(0x61, ClassChain, namedToc("b") + chainNext(0x60));
    b.record(0x21, ClassItem, idChain(0x62));
    b.record(0x62, ClassChain, namedToc("self") + chainNext(0x62));
    ReadRecords &r = open();
    readObject(0x20);
    EXPECT_EQ(tocNames(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Styles pile up in the one reader, so the first chain's are cleared before the second is
    // read.
    r.tocStyles.clear();
    readObject(0x21);
    EXPECT_EQ(tocNames(), QStringList{QStringLiteral("self")});
}

TEST_P(IdChain, AChainRecordNamingNoChainIsAnOrdinaryRecord)
{
    // A first id of 0 starts no chain: no frame bounds are taken over, and the reference behind it
    // is read as usual.
    b.record(0x20, ClassItem, idChain(0) + sharedRef(0x99));
    ReadRecords &r = open();
    readObject(0x20);
    ASSERT_EQ(r.storyIdLists.size(), 1);
    EXPECT_EQ(r.storyIdLists.first().ids, (QList<qint32>{0x99}));
    EXPECT_TRUE(r.tocFrameBounds.isEmpty());
}

TEST_P(IdChain, AChainMetInASplitObjectBlockIsReadFromTheDocument)
{
    // The chain's start lies in the second piece, so it is met while the joined copy is the input,
    // yet the links themselves are in the document. Following them from the joined copy would find
    // nothing.
    b.splitRecord(0x20, ClassItem, rec(0x7777, zeros(40)), idChain(0x60));
    b.record(0x60, ClassChain, namedToc("joined") + chainNext(0x61));
    b.record(0x61, ClassChain, namedToc("end"));
    ReadRecords &r = open();
    readObject(0x20);
    EXPECT_EQ(tocNames(), (QStringList{QStringLiteral("joined"), QStringLiteral("end")}));
    EXPECT_TRUE(onDocument());
    Q_UNUSED(r);
}

} // namespace
