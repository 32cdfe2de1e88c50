// A story that holds a table of contents, as documents store it: the story's
// record first names the chain of its table-of-contents style (an id chain
// record), then holds the story itself. The chain is followed and the story
// still read: the frame comes back with the text the document stored, the
// TOC style is defined, and no generated table of contents replaces or
// repeats the stored one.
#include "StoryTestFixture.h"

#include "InDesignStandIn.h"
#include "script/ScriptBridge.h"
#include "support/TempRoot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class StoredToc : public StoryFixture {
protected:
    void TearDown() override
    {
        TocTxtFrmName.clear();
        StandIn::resetAll();
        StoryFixture::TearDown();
    }
    static constexpr quint32 ClassChain = 0x1B901;
    QByteArray idChain(quint32 first) const { return rec(0x8C40, u32(first)); }
    // A TOC style record of a name and one entry collecting `entry`.
    QByteArray tocStyle(const QByteArray &name, const QByteArray &entry) const
    {
        const QByteArray other("other");
        const QByteArray entryBytes = zeros(3) + u16(quint16(entry.size())) + zeros(2) + entry + zeros(3)
            + u16(quint16(other.size())) + other + zeros(2) + u32(0) + u16(1) + u16(0) + u16(0) + u32(0) + u32(0)
            + u32(0) + u16(0) + zeros(10);
        return rec(0x11605, QByteArray(1, char(2)) + zeros(2) + u16(quint16(name.size())) + zeros(2) + name + u32(0)
                                + u16(0) + zeros(2) + u32(0) + zeros(3) + u16(0) + zeros(2) + zeros(7) + u16(0)
                                + u16(1) + entryBytes);
    }
};
VK_BOTH_BYTE_ORDERS(StoredToc);

} // namespace

TEST_P(StoredToc, TheStoredTextComesBackAndNoGeneratedTocReplacesOrRepeatsIt)
{
    const QByteArray text("Contents\rHarbour lights\t3\rNight boats\t7\r");
    const quint32 n = quint32(text.size());
    b.record(40, ClassStoryRecord,
             idChain(0x60) + story(textLengths({{n, 40}}) + storyText({part(n, latin1(text))})));
    b.record(0x60, ClassChain, tocStyle("Contents", "Heading 1"));

    TempRoot root;
    StandIn::resetAll();
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add(); d.spreads.add(); d.spreads.add();\n"
        "var f = d.spreads.item(2).textFrames.add(); f.name = 'Spread2TxtFrame5';\n"
        "d.paragraphStyles.add({name: 'Heading 1'});\n")));
    ScriptBridge::setRecorder([this](const QString &s) {
        scripts.append(s);
        return StandIn::runExtendScript(s);
    });
    const int failedBefore = StandIn::scriptsFailed();
    ReadRecords &r = open();
    // The frame just made is the one the table of contents lies in.
    r.lastFrameBounds << Coordinate{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("300"),
                                    QStringLiteral("400")};
    readRecord(40);
    ASSERT_EQ(r.tocStyles.size(), 1);
    EXPECT_EQ(TocTxtFrmName, QStringLiteral("Spread2TxtFrame5"));
    r.WriteTableOfContents();
    ScriptBridge::setRecorder(nullptr);

    EXPECT_EQ(StandIn::scriptsFailed() - failedBefore, 0) << scripts.join(QLatin1Char('\n')).toStdString();
    const QJsonObject model = QJsonDocument::fromJson(StandIn::documentJson()).object();
    const QJsonArray stories = model.value(QStringLiteral("stories")).toArray();
    ASSERT_EQ(stories.size(), 1) << "a generated table of contents beside the stored one";
    EXPECT_EQ(stories.at(0).toObject().value(QStringLiteral("text")).toString(), QString::fromLatin1(text));
    QString error;
    EXPECT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.activeDocument;\n"
        "if (!d.spreads.item(2).textFrames.item('Spread2TxtFrame5').isValid) throw new Error('frame removed');\n"
        "var t = d.tocStyles.itemByName('Contents');\n"
        "if (!t.isValid || t.tocStyleEntries.length != 1) throw new Error('no TOC style');\n"), &error))
        << error.toStdString();
    ASSERT_EQ(r.repairNotes.size(), 1);
    EXPECT_TRUE(r.repairNotes.texts().first().contains(QLatin1String("Spread2TxtFrame5")));
}

// Without the story's text (a chain and nothing after it) the table of
// contents is generated at the frame's place, as before.
TEST_P(StoredToc, AFrameWithoutStoredTextGetsTheGeneratedToc)
{
    b.record(40, ClassStoryRecord, idChain(0x60));
    b.record(0x60, ClassChain, tocStyle("Contents", "Heading 1"));
    ReadRecords &r = open();
    r.lastFrameBounds << Coordinate{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("300"),
                                    QStringLiteral("400")};
    readRecord(40);
    r.WriteTableOfContents();
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_TRUE(scripts.at(0).contains(QLatin1String("myTextFrame.remove();")));
    EXPECT_TRUE(scripts.at(0).contains(QLatin1String("myDocument.createTOC(myTOCStyle, undefined, undefined, [10,20]);")));
    EXPECT_TRUE(r.repairNotes.isEmpty());
}
