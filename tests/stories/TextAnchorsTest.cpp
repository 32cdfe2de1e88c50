// The anchors of a story's text that cross-references go to, read with the
// story and made in the stand-in, in both byte orders: a paragraph's
// destination comes back under its stored name where the story holds it,
// with no bookmark beside it; a cross-reference to it keeps it; one whose
// anchor no story holds, or whose records name none, is made without a
// destination and named in the notes.
#include "StoryTestFixture.h"

#include "links/BookmarkRecords.h"

#include "support/HeadlessRepair.h"
#include "support/HyperlinkSummary.h"
#include "support/TempRoot.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class TextAnchors : public StoryFixture {
protected:
    static constexpr quint32 ClassAnchor = 0x1353C;
    static constexpr quint32 ClassParagraphDestination = 0x13504;

    // A stored name of a destination: 2 bytes, then a counted name.
    QByteArray destinationName(const QByteArray &name) const
    {
        return rec(0x13508, zeros(2) + QByteArray("\x02\x02\x00", 3) + u16(quint16(name.size()))
                                + QByteArray(1, char(name.size())) + '\x40' + name + u32(16));
    }
    // Anchor `id` of class ClassAnchor naming destination `destination`.
    void anchor(quint32 id, quint32 destination, quint32 destinationClass, const QByteArray &name)
    {
        b.record(id, ClassAnchor, rec(0x13567, u32(40)) + rec(0x1352B, u32(destination) + zeros(4)));
        b.record(destination, destinationClass, destinationName(name));
    }
    // A cross-reference over `length` stored characters from `start` to the
    // anchor named `name` ("": its records name none).
    static hyperlink crossReference(qint32 start, qint32 length, const QString &name)
    {
        hyperlink h;
        h.textSourceStart = start;
        h.textSourceLength = length;
        h.sourceRecordSeen = true;
        h.textDestination = true;
        h.destinationName = name;
        h.crossReferenceFormat = QStringLiteral("Paragraph Number");
        return h;
    }
    // Reads story 40 and writes it, then the cross-references, into a fresh
    // stand-in document; false when the stand-in refused a script.
    // The bookmarks the stand-in holds, each before the ones nested in it
    // (indented by two blanks a level): its name, then where it goes.
    static QStringList bookmarksOf(const QJsonObject &model)
    {
        QStringList out;
        for (const QJsonValue &v : HeadlessRepair::summarizeDocument(model).value(QStringLiteral("bookmarks")).toArray()) {
            const QJsonObject o = v.toObject();
            const QString kind = o.value(QStringLiteral("destination")).toString();
            out << QString(2 * o.value(QStringLiteral("level")).toInt(), QLatin1Char(' '))
                    + o.value(QStringLiteral("name")).toString() + QStringLiteral(": ") + kind + QLatin1Char(' ')
                    + QString::number(o.value(kind == QLatin1String("page") ? QStringLiteral("page")
                                                                            : QStringLiteral("position"))
                                          .toInt(-1));
        }
        return out;
    }
    bool rebuild(const QList<hyperlink> &crossReferences)
    {
        startStandIn();
        const int failedBefore = StandIn::scriptsFailed();
        open();
        readRecord(40);
        reader().textHyperlinks = crossReferences;
        reader().CreateHyperlink();
        reader().WritePageHyperlinks();
        reader().WriteBookmarks();
        ScriptBridge::setRecorder(nullptr);
        return StandIn::scriptsFailed() == failedBefore;
    }
};
VK_BOTH_BYTE_ORDERS(TextAnchors);

} // namespace

TEST_P(TextAnchors, ACrossReferenceGoesToTheParagraphItsAnchorMarks)
{
    // "See Table 2." then the caption, its anchor stored inside it after
    // "Table 2: "; InDesign takes the paragraph's start.
    const QByteArray runs = latin1("See Table 2.\rTable 2: ") + utf16({0xFEFF}) + latin1("Results\rEnd.\r");
    b.record(40, ClassStoryRecord,
             story(textLengths({{36, 40}}) + storyText({part(36, runs)})
                   + anchoredObjects({lengthEntry(22), objectEntry(ClassAnchor, 60), lengthEntry(13)})));
    anchor(60, 61, ClassParagraphDestination, "Anchor 2");
    TempRoot root;
    // To the caption, to an anchor no story holds, and with no anchor named.
    ASSERT_TRUE(rebuild({crossReference(4, 7, QStringLiteral("Anchor 2")),
                         crossReference(0, 3, QStringLiteral("Anchor 9")), crossReference(23, 7, QString())}))
        << scripts.join('\n').toStdString();

    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    const QJsonArray xrefs = crossReferenceList(model);
    ASSERT_EQ(xrefs.size(), 3) << QJsonDocument(xrefs).toJson().toStdString();
    // Each by the text it is made on: where it goes, its destination's name
    // and the paragraph that destination lies in.
    QHash<QString, QStringList> by;
    for (const QJsonValue &v : xrefs) {
        const QJsonObject x = v.toObject();
        EXPECT_EQ(x.value(QStringLiteral("format")).toString(), QStringLiteral("Paragraph Number"));
        by.insert(x.value(QStringLiteral("source_text")).toString(),
                  {x.value(QStringLiteral("destination")).toString(), x.value(QStringLiteral("target")).toString(),
                   x.value(QStringLiteral("destination_text")).toString()});
    }
    EXPECT_EQ(by.value(QStringLiteral("Table 2")),
              (QStringList{QStringLiteral("paragraph"), QStringLiteral("Anchor 2"), QStringLiteral("Table 2: Results")}));
    EXPECT_EQ(by.value(QStringLiteral("See")), (QStringList{QStringLiteral("none"), QString(), QString()}));
    EXPECT_EQ(by.value(QStringLiteral("Results")), (QStringList{QStringLiteral("none"), QString(), QString()}));
    // The anchor marks a paragraph, not a bookmark.
    const QJsonObject report = HeadlessRepair::summarizeDocument(model);
    EXPECT_TRUE(report.value(QStringLiteral("bookmarks")).toArray().isEmpty());

    const QStringList log = reader().repairNotes.texts();
    EXPECT_EQ(log.filter(QStringLiteral("was made without its destination")).size(), 2) << log.join('\n').toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("to the text anchor \"Anchor 9\" in the format \"Paragraph Number\" on the "
                                        "text \"See\" in frame Spread2TxtFrame5 was made without its destination: "
                                        "no anchor of that name was rebuilt"))
                  .size(),
              1)
        << log.join('\n').toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("on the text \"Results\" in frame Spread2TxtFrame5 was made without its "
                                        "destination: its records name none that could be read."))
                  .size(),
              1)
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("Anchor 2")).isEmpty()) << log.join('\n').toStdString();
    StandIn::resetAll();
}

// An anchor whose destination is no paragraph's comes back as a text
// anchor under its stored name, which a cross-reference finds; a second
// anchor of the same name (a damaged record) takes the name of the bookmark
// that goes to it, which finds it by that name. Bookmarks come from the
// document's bookmark records only, nested as stored.
TEST_P(TextAnchors, ATextAnchorKeepsItsNameAndItsBookmarksFindIt)
{
    const QByteArray runs = latin1("Alpha ") + utf16({0xFEFF}) + latin1("beta ") + utf16({0xFEFF}) + latin1("gamma.\r");
    b.record(40, ClassStoryRecord,
             story(textLengths({{19, 40}}) + storyText({part(19, runs)})
                   + anchoredObjects({lengthEntry(6), objectEntry(ClassAnchor, 60), lengthEntry(5),
                                      objectEntry(ClassAnchor, 70), lengthEntry(7)})));
    anchor(60, 61, 0x13506, "Beta");
    anchor(70, 71, 0x13506, "Beta");
    BookmarkRecords::root(b, {360});
    BookmarkRecords::bookmark(b, 360, "Beta mark", 70, {361});
    BookmarkRecords::bookmark(b, 361, "First", 61);
    TempRoot root;
    ASSERT_TRUE(rebuild({crossReference(13, 5, QStringLiteral("Beta"))})) << scripts.join('\n').toStdString();

    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    const QJsonArray xrefs = crossReferenceList(model);
    ASSERT_EQ(xrefs.size(), 1);
    EXPECT_EQ(xrefs.at(0).toObject().value(QStringLiteral("destination")).toString(), QStringLiteral("text"));
    EXPECT_EQ(xrefs.at(0).toObject().value(QStringLiteral("target")).toString(), QStringLiteral("Beta"));
    EXPECT_EQ(xrefs.at(0).toObject().value(QStringLiteral("destination_text")).toString(), QStringLiteral("beta gamma."));
    EXPECT_EQ(bookmarksOf(model), QStringList({QStringLiteral("Beta mark: text 11"), QStringLiteral("  First: text 6")}));
    const QStringList log = reader().repairNotes.texts();
    EXPECT_EQ(log.filter(QStringLiteral("A second text anchor named \"Beta\" in frame Spread2TxtFrame5 came back under "
                                        "the name of the bookmark that goes to it, \"Beta mark\""))
                  .size(),
              1)
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("without its destination")).isEmpty()) << log.join('\n').toStdString();
    StandIn::resetAll();
}

// The document's bookmarks come back from their records, listed by the root
// record, with their names (a tab kept), in their order, nested as stored:
// a named destination that a bookmark goes to (by the anchor's record or by
// its destination's) is a text anchor, as InDesign takes for a bookmark;
// one no bookmark goes to stays the paragraph's destination a
// cross-reference goes to. A bookmark whose destination is not rebuilt goes
// to the first page, and the log says so.
TEST_P(TextAnchors, TheDocumentsBookmarksComeBackNestedBesideAParagraphsDestination)
{
    // "Intro." <A> "Editing here." <B> "Table 2: " <C> "Results" "\r"
    const QByteArray runs = latin1("Intro.\r") + utf16({0xFEFF}) + latin1("Editing here.\r") + utf16({0xFEFF})
        + latin1("Table 2: ") + utf16({0xFEFF}) + latin1("Results\r");
    b.record(40, ClassStoryRecord,
             story(textLengths({{41, 40}}) + storyText({part(41, runs)})
                   + anchoredObjects({lengthEntry(7), objectEntry(ClassAnchor, 60), lengthEntry(14),
                                      objectEntry(ClassAnchor, 70), lengthEntry(9), objectEntry(ClassAnchor, 80),
                                      lengthEntry(8)})));
    anchor(60, 61, ClassParagraphDestination, "Anchor");
    anchor(70, 71, ClassParagraphDestination, "Anchor 2");
    anchor(80, 81, ClassParagraphDestination, "Anchor 3");
    BookmarkRecords::root(b, {360, 549, 552});
    BookmarkRecords::bookmark(b, 360, "1.\tchapter one: INTRODUCTION", 61, {361, 362});
    BookmarkRecords::bookmark(b, 361, "1.1 Scope", 900);
    BookmarkRecords::bookmark(b, 362, "1.2 Terms", 60);
    BookmarkRecords::bookmark(b, 549, "Editing", 70);
    BookmarkRecords::bookmark(b, 552, "_GoBack", 0);
    TempRoot root;
    ASSERT_TRUE(rebuild({crossReference(33, 7, QStringLiteral("Anchor 3"))})) << scripts.join('\n').toStdString();

    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    EXPECT_EQ(bookmarksOf(model), QStringList({QStringLiteral("1.\tchapter one: INTRODUCTION: text 7"),
                                               QStringLiteral("  1.1 Scope: page 0"),
                                               QStringLiteral("  1.2 Terms: text 7"), QStringLiteral("Editing: text 21"),
                                               QStringLiteral("_GoBack: page 0")}));
    const QJsonArray xrefs = crossReferenceList(model);
    ASSERT_EQ(xrefs.size(), 1);
    EXPECT_EQ(xrefs.at(0).toObject().value(QStringLiteral("destination")).toString(), QStringLiteral("paragraph"));
    EXPECT_EQ(xrefs.at(0).toObject().value(QStringLiteral("destination_text")).toString(),
              QStringLiteral("Table 2: Results"));
    const QStringList log = reader().repairNotes.texts();
    EXPECT_EQ(log.filter(QStringLiteral("goes to the document's first page")),
              QStringList({QStringLiteral("The bookmark \"1.1 Scope\" goes to the document's first page: its "
                                          "destination could not be made (its record (900) is not in the document's "
                                          "list of records, nor a key of the document's table of links)."),
                           QStringLiteral("The bookmark \"_GoBack\" goes to the document's first page: its "
                                          "destination could not be made (it stores none).")}));
    StandIn::resetAll();
}
