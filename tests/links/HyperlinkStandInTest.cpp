// The hyperlink scripts as the repair writes them, run one after the other
// against one document in the stand-in: each kind of destination is made,
// the report lists what was made, and what InDesign refuses fails.
#include "links/HyperlinkScripts.h"
#include "script/ScriptWriting.h"
#include "standins/StandInTestSupport.h"
#include "support/HyperlinkSummary.h"
#include "support/TempRoot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace StandInTest;

namespace {

class HyperlinkStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
        StandIn::resetAll();
        ASSERT_TRUE(runs(QStringLiteral(
            "#target indesign\nvar myDocument = app.documents.add();\n"
            "myDocument.pages.add();\nmyDocument.pages.add();\n"
            "var f = myDocument.spreads.item(0).textFrames.add();\nf.name = \"Spread0TxtFrame1\";\n"
            "f.geometricBounds = [1,1,10,10];\nf.contents = \"Go to the harbour.\\rSee the list of ships.\";\n"
            "myDocument.hyperlinkTextDestinations.add(f.parentStory.characters.itemByRange(10,16), {name:\"Harbour\"});\n"
            "myDocument.paragraphDestinations.add(f.parentStory.paragraphs.item(1), {name:\"Anchor1\"});\n")));
    }
    bool runs(const QString &script)
    {
        const bool ok = runScript(script).ok;
        if (!ok)
            error = lastEntry().error;
        return ok;
    }
    static hyperlink range(qint32 start, qint32 length)
    {
        hyperlink h;
        h.textSourceStart = start;
        h.textSourceLength = length;
        return h;
    }
    const HyperlinkScripts::Frame frame{false, 0, 0, QStringLiteral("Spread0TxtFrame1")};
    QString error;
    TempRoot root;
};

} // namespace

TEST_F(HyperlinkStandIn, EveryDestinationKindIsMadeAndReported)
{
    hyperlink url;
    url.destination = QStringLiteral("http://example.org/?q=\"x\"");
    url.name = QStringLiteral("Site");
    url.borderColor1 = QStringLiteral("127.5");
    url.borderColor2 = QStringLiteral("0");
    url.borderColor3 = QStringLiteral("255");
    url.highlight = 1852796517;
    url.visible = true;
    url.width = 1952999790;
    url.borderStyle = 1684108136;
    EXPECT_TRUE(runs(HyperlinkScripts::frameHyperlink(url, frame))) << error.toStdString();

    hyperlink page = range(0, 2);
    page.pageDestination = true;
    page.destination = QStringLiteral("Page: 3");
    page.destinationPage = 2;
    page.viewSetting = 1212437367;
    EXPECT_TRUE(runs(HyperlinkScripts::textHyperlink(page, frame))) << error.toStdString();

    hyperlink text = range(3, 2);
    text.textDestination = true;
    text.destinationName = QStringLiteral("Harbour");
    EXPECT_TRUE(runs(HyperlinkScripts::textHyperlink(text, frame))) << error.toStdString();

    hyperlink external = range(6, 3);
    external.externalPageDestination = true;
    external.destination = QStringLiteral("Page: 12");
    external.destinationDocumentPath = QStringLiteral("/Disk/Users/ann/Other.indd");
    EXPECT_TRUE(runs(HyperlinkScripts::textHyperlink(external, frame))) << error.toStdString();

    hyperlink xref = range(19, 3);
    xref.sourceRecordSeen = true;
    xref.textDestination = true;
    xref.destinationName = QStringLiteral("Anchor1");
    xref.crossReferenceFormat = QStringLiteral("Page Number");
    EXPECT_TRUE(runs(HyperlinkScripts::textHyperlink(xref, frame))) << error.toStdString();

    const QJsonObject model = activeDocument();
    const QJsonArray links = hyperlinkList(model);
    ASSERT_EQ(links.size(), 5);
    const auto at = [&](int i, const char *key) { return links.at(i).toObject().value(QLatin1String(key)).toString(); };
    EXPECT_EQ(at(0, "source"), QStringLiteral("page-item"));
    EXPECT_EQ(at(0, "target"), QStringLiteral("http://example.org/?q=\"x\""));
    EXPECT_EQ(at(0, "name"), QStringLiteral("Site"));
    EXPECT_EQ(at(1, "destination"), QStringLiteral("page"));
    EXPECT_EQ(at(1, "target"), QStringLiteral("3"));
    EXPECT_EQ(at(1, "source_text"), QStringLiteral("Go"));
    EXPECT_EQ(at(2, "destination"), QStringLiteral("text"));
    EXPECT_EQ(at(2, "target"), QStringLiteral("Harbour"));
    EXPECT_EQ(at(3, "destination"), QStringLiteral("external-page"));
    EXPECT_EQ(at(3, "target"), QStringLiteral("/Disk/Users/ann/Other.indd#12"));
    EXPECT_EQ(at(4, "destination"), QStringLiteral("paragraph"));
    EXPECT_EQ(crossReferenceList(model),
              (QJsonArray{QJsonObject{{"format", "Page Number"},
                                      {"destination", "paragraph"},
                                      {"target", "Anchor1"},
                                      {"source_text", "See"},
                                      {"destination_text", "See the list of ships."}}}));

    // Saved and opened again, as a preview's document is: the destinations
    // keep their places in the text, the cross-reference its format.
    ASSERT_TRUE(runs(QStringLiteral("#target indesign\nvar myDocument = app.activeDocument;\n"
                                    "myDocument.save(File(\"/Applications/Inddtmp/h.indd\"));\nmyDocument.close();\n"
                                    "myDocument = app.open(File(\"/Applications/Inddtmp/h.indd\"));\n"
                                    "var p = myDocument.paragraphDestinations.itemByName(\"Anchor1\");\n"
                                    "if (p.destinationText.index != 19) throw new Error('at ' + p.destinationText.index);\n")))
        << error.toStdString();
    const QJsonObject reopened = activeDocument();
    EXPECT_EQ(crossReferenceList(reopened), crossReferenceList(model));
    EXPECT_EQ(hyperlinkList(reopened), hyperlinkList(model));
}

TEST_F(HyperlinkStandIn, WhatInDesignRefusesFails)
{
    // A page the document does not have: past its last, or by a name of a
    // section numbering the rebuilt document does not carry.
    hyperlink page = range(0, 2);
    page.pageDestination = true;
    page.destination = QStringLiteral("Page: 9");
    page.destinationPage = 8;
    EXPECT_FALSE(runs(HyperlinkScripts::textHyperlink(page, frame)));
    EXPECT_TRUE(error.contains(QLatin1String("Invalid object"))) << error.toStdString();
    EXPECT_FALSE(runs(QStringLiteral("#target indesign\nvar d = app.activeDocument;\n"
                                     "d.hyperlinkPageDestinations.add(d.pages.itemByName(\"v\"));\n")));
    EXPECT_TRUE(error.contains(QLatin1String("Invalid object"))) << error.toStdString();
    hyperlink text = range(10, 2);
    text.textDestination = true;
    text.destinationName = QStringLiteral("Nowhere");
    EXPECT_FALSE(runs(HyperlinkScripts::textHyperlink(text, frame)));

    hyperlink xref = range(13, 2);
    xref.sourceRecordSeen = true;
    xref.noDestination = true;
    xref.crossReferenceFormat = QStringLiteral("No such format");
    EXPECT_FALSE(runs(HyperlinkScripts::textHyperlink(xref, frame)));

    // A view setting of 0 is no enumeration value: the writer leaves it out
    // when none was read, because InDesign refuses it.
    EXPECT_FALSE(runs(QStringLiteral("#target indesign\nvar d = app.activeDocument.hyperlinkPageDestinations.add("
                                     "app.activeDocument.pages.item(0));\nd.viewSetting = 0;\n")));
    EXPECT_TRUE(activeDocument().value(QStringLiteral("kids")).toObject().value(QStringLiteral("hyperlinks")).toArray().isEmpty());
}

// A URL destination no hyperlink made goes in with its stored name and
// address, hidden or not, as InDesign takes hyperlinkURLDestinations.add(url,
// {name: ...}); a name another URL destination has, and a property the
// destination does not have, are refused.
TEST_F(HyperlinkStandIn, AUrlDestinationIsMadeWithItsNameAndANameInUseIsRefused)
{
    EXPECT_TRUE(runs(HyperlinkScripts::urlDestinationScript(QStringLiteral("navto://0100 MainTOC"),
                                                            QStringLiteral("navto://0100 MainTOC"), QStringLiteral("false"))))
        << error.toStdString();
    EXPECT_TRUE(runs(HyperlinkScripts::urlDestinationScript(QStringLiteral("mailto:ann%40example.org?subject="),
                                                            QStringLiteral("mailto:ann%40example.org?subject= 11"),
                                                            QStringLiteral("true"))))
        << error.toStdString();
    EXPECT_TRUE(runs(HyperlinkScripts::urlDestinationScript(QStringLiteral("http://example.org/\"q\""), QString(), QString())))
        << error.toStdString();
    EXPECT_FALSE(runs(HyperlinkScripts::urlDestinationScript(QStringLiteral("http://other.org"),
                                                             QStringLiteral("navto://0100 MainTOC"), QString())));
    EXPECT_TRUE(error.contains(QLatin1String("already in use"))) << error.toStdString();
    EXPECT_FALSE(runs(QStringLiteral("#target indesign\n"
                                     "app.activeDocument.hyperlinkURLDestinations.add('http://x.org', {nome: 'x'});\n")));

    const QJsonArray made = urlDestinationList(activeDocument());
    ASSERT_EQ(made.size(), 3) << QJsonDocument(made).toJson().toStdString();
    EXPECT_EQ(made.at(0).toObject(), (QJsonObject{{"name", "navto://0100 MainTOC"}, {"url", "navto://0100 MainTOC"},
                                                   {"hidden", false}}));
    EXPECT_EQ(made.at(1).toObject(), (QJsonObject{{"name", "mailto:ann%40example.org?subject= 11"},
                                                   {"url", "mailto:ann%40example.org?subject="},
                                                   {"hidden", true}}));
    EXPECT_EQ(made.at(2).toObject().value(QStringLiteral("url")).toString(), QStringLiteral("http://example.org/\"q\""));
}

// A cross-reference whose records name its anchor but no destination record
// goes to the anchor of that name where the document holds one, and is made
// without one otherwise; both wait for the whole document, so their frame is
// found by its name, on whichever spread it ends, and a frame anchored in a
// story through that story: the document's own text frames are those of its
// spreads, as InDesign's are, and an anchored one is not among them.
TEST_F(HyperlinkStandIn, ACrossReferenceKeepsItsAnchorAndItsFrameIsFoundByName)
{
    ASSERT_TRUE(runs(QStringLiteral(
        "#target indesign\nvar myDocument = app.activeDocument;\n"
        "var f = myDocument.spreads.item(0).textFrames.item(\"Spread0TxtFrame1\");\n"
        "var a = f.parentStory.insertionPoints.item(3).textFrames.add();\na.name = \"Spread0TxtFrame2\";\n"
        "a.contents = \"Inner words\";\n"
        "myDocument.spreads.add(LocationOptions.AT_BEGINNING);\n")))
        << error.toStdString();
    ScriptWriting::clearAnchoredFrames();
    ScriptWriting::anchorFrame(QStringLiteral("Spread0TxtFrame2"),
                               ScriptWriting::frameExpression(false, 0, 0, QStringLiteral("Spread0TxtFrame1")),
                               QStringLiteral("Spread0TxtFrame1"));

    hyperlink xref = range(19, 3);
    xref.sourceRecordSeen = true;
    xref.crossReference = true;
    xref.textDestination = true;
    xref.destinationName = QStringLiteral("Anchor1");
    xref.crossReferenceFormat = QStringLiteral("Page Number");
    EXPECT_TRUE(runs(HyperlinkScripts::textHyperlink(xref, frame))) << error.toStdString();
    hyperlink lost = xref;
    lost.textSourceStart = 6;
    lost.destinationName = QStringLiteral("Anchor 9");
    EXPECT_TRUE(runs(HyperlinkScripts::textHyperlink(lost, frame))) << error.toStdString();
    QJsonArray made;
    for (const QJsonValue &x : crossReferenceList(activeDocument()))
        made.append(QJsonObject{{"format", x.toObject().value(QStringLiteral("format"))},
                                {"destination", x.toObject().value(QStringLiteral("destination"))},
                                {"target", x.toObject().value(QStringLiteral("target"))}});
    EXPECT_EQ(made, (QJsonArray{QJsonObject{{"format", "Page Number"}, {"destination", "paragraph"}, {"target", "Anchor1"}},
                                QJsonObject{{"format", "Page Number"}, {"destination", "none"}, {"target", ""}}}));

    hyperlink inner = lost;
    inner.textSourceStart = 0;
    inner.destinationName = QStringLiteral("Anchor1");
    const HyperlinkScripts::Frame anchored{false, 0, 0, QStringLiteral("Spread0TxtFrame2")};
    const QString script = HyperlinkScripts::textHyperlink(inner, anchored);
    EXPECT_TRUE(script.contains(QLatin1String(
        "myDocument.textFrames.itemByName(\"Spread0TxtFrame1\").parentStory.textFrames.item(\"Spread0TxtFrame2\")")))
        << script.toStdString();
    EXPECT_TRUE(runs(script)) << error.toStdString();
    EXPECT_FALSE(runs(QStringLiteral("#target indesign\n"
                                     "app.activeDocument.textFrames.itemByName(\"Spread0TxtFrame2\").parentStory;\n")));
    EXPECT_TRUE(error.contains(QLatin1String("invalid"), Qt::CaseInsensitive)) << error.toStdString();

    // A frame anchored in a table cell of that story, the table made while
    // the frame stood on the first spread: through the frame that holds the
    // table, by its name, not through the spread it stood on.
    ASSERT_TRUE(runs(QStringLiteral(
        "#target indesign\nvar myDocument = app.activeDocument;\n"
        "var f = myDocument.textFrames.itemByName(\"Spread0TxtFrame1\");\n"
        "var t = f.parentStory.insertionPoints.item(5).tables.add({bodyRowCount:1, columnCount:2});\n"
        "t.name = \"Spread0TxtFrame11\";\n"
        "var c = t.cells.item(1).insertionPoints.item(0).textFrames.add();\nc.name = \"Spread0TxtFrame3\";\n"
        "c.contents = \"Cell words\";\n")))
        << error.toStdString();
    const QString cell = QStringLiteral(".parentStory.tables.itemByName(\"Spread0TxtFrame11\").cells.item(1)");
    ScriptWriting::anchorFrameInText(QStringLiteral("Spread0TxtFrame3"),
                                     QStringLiteral("myDocument.spreads.item(0).textFrames.item(\"Spread0TxtFrame1\")") + cell,
                                     QStringLiteral("Spread0TxtFrame1"), QStringLiteral("myTextFrame") + cell);
    const QString inCell = HyperlinkScripts::textHyperlink(inner, {false, 0, 0, QStringLiteral("Spread0TxtFrame3")});
    EXPECT_TRUE(inCell.contains(QStringLiteral("var myTextFrame=myDocument.textFrames.itemByName(\"Spread0TxtFrame1\")")
                                + cell + QStringLiteral(".textFrames.item(\"Spread0TxtFrame3\");\n")))
        << inCell.toStdString();
    EXPECT_TRUE(runs(inCell)) << error.toStdString();
    ScriptWriting::clearAnchoredFrames();
}
