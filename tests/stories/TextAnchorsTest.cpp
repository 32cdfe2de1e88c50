// The anchors of a story's text that cross-references go to, read with the
// story and made in the stand-in, in both byte orders: a paragraph's
// destination comes back under its stored name where the story holds it,
// with no bookmark beside it; a cross-reference to it keeps it; one whose
// anchor no story holds, or whose records name none, is made without a
// destination and named in the notes.
#include "StoryTestFixture.h"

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
    bool rebuild(const QList<hyperlink> &crossReferences)
    {
        startStandIn();
        const int failedBefore = StandIn::scriptsFailed();
        open();
        readRecord(40);
        reader().textHyperlinks = crossReferences;
        reader().CreateHyperlink();
        reader().WritePageHyperlinks();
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

// An anchor whose destination is no paragraph's keeps the bookmark it makes,
// its text destination now under the stored name, which a cross-reference
// finds; a second anchor of the same name (a damaged record) takes the name
// InDesign gives it, and is named.
TEST_P(TextAnchors, ATextAnchorKeepsItsNameAndItsBookmark)
{
    const QByteArray runs = latin1("Alpha ") + utf16({0xFEFF}) + latin1("beta ") + utf16({0xFEFF}) + latin1("gamma.\r");
    b.record(40, ClassStoryRecord,
             story(textLengths({{19, 40}}) + storyText({part(19, runs)})
                   + anchoredObjects({lengthEntry(6), objectEntry(ClassAnchor, 60), lengthEntry(5),
                                      objectEntry(ClassAnchor, 70), lengthEntry(7)})));
    anchor(60, 61, 0x13506, "Beta");
    anchor(70, 71, 0x13506, "Beta");
    TempRoot root;
    ASSERT_TRUE(rebuild({crossReference(13, 5, QStringLiteral("Beta"))})) << scripts.join('\n').toStdString();

    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    const QJsonArray xrefs = crossReferenceList(model);
    ASSERT_EQ(xrefs.size(), 1);
    EXPECT_EQ(xrefs.at(0).toObject().value(QStringLiteral("destination")).toString(), QStringLiteral("text"));
    EXPECT_EQ(xrefs.at(0).toObject().value(QStringLiteral("target")).toString(), QStringLiteral("Beta"));
    EXPECT_EQ(xrefs.at(0).toObject().value(QStringLiteral("destination_text")).toString(), QStringLiteral("beta gamma."));
    const QJsonArray bookmarks =
        HeadlessRepair::summarizeDocument(model).value(QStringLiteral("bookmarks")).toArray();
    ASSERT_EQ(bookmarks.size(), 2);
    EXPECT_EQ(bookmarks.at(0).toObject().value(QStringLiteral("position")).toInt(), 6);
    EXPECT_EQ(bookmarks.at(1).toObject().value(QStringLiteral("position")).toInt(), 11);
    const QStringList log = reader().repairNotes.texts();
    EXPECT_EQ(log.filter(QStringLiteral("A second text anchor named \"Beta\" in frame Spread2TxtFrame5")).size(), 1)
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("without its destination")).isEmpty()) << log.join('\n').toStdString();
    StandIn::resetAll();
}
