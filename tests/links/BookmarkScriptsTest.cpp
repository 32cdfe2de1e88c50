// The bookmark script as the repair writes it for clean input, and the
// scripts run one after the other against one document in the stand-in:
// a bookmark nested in the one its parents' names find, going to a text
// anchor or a page, and what InDesign refuses refused.
#include "links/BookmarkScripts.h"
#include "InDesignStandIn.h"
#include "support/HeadlessRepair.h"
#include "support/TempRoot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using Destination = BookmarkScripts::Destination;

namespace {

Destination anchor(const char *name)
{
    Destination d;
    d.kind = Destination::TextAnchor;
    d.anchor = QLatin1String(name);
    return d;
}
Destination page(int n)
{
    Destination d;
    d.page = n;
    return d;
}
Destination otherDocument(const char *path, quint32 pageIndex)
{
    Destination d;
    d.kind = Destination::ExternalPage;
    d.documentPath = QLatin1String(path);
    d.pageIndex = pageIndex;
    return d;
}

TEST(BookmarkScripts, TheBookmarkIsMadeInItsParentToItsDestination)
{
    struct Case {
        QStringList parents;
        Destination destination;
        QString name;
        const char *lines; // after the header
    };
    const Case cases[] = {
        {{}, anchor("Anchor 2"), QStringLiteral("1.\tchapter one: INTRODUCTION"),
         "var myParent=myDocument;\n"
         "var myDestination=myDocument.hyperlinkTextDestinations.itemByName(\"Anchor 2\");\n"
         "var bookmark=myParent.bookmarks.add(myDestination, {name:\"1.\\tchapter one: INTRODUCTION\"});\n"},
        {{QStringLiteral("Top"), QStringLiteral("Say \"hi\"")}, page(3), QStringLiteral("Leaf"),
         "var myParent=myDocument.bookmarks.itemByName(\"Top\").bookmarks.itemByName(\"Say \\\"hi\\\"\");\n"
         "var myDestination=myDocument.pages.item(3);\n"
         "var bookmark=myParent.bookmarks.add(myDestination, {name:\"Leaf\"});\n"},
        // A page of another document, by its path as stored; without the
        // page, the document's first.
        {{}, otherDocument("F:/2023/msp/chapter2.indd", 12), QStringLiteral("4.7.\tMonitoring"),
         "var myParent=myDocument;\n"
         "var myDestination=myDocument.hyperlinkExternalPageDestinations.add();\n"
         "myDestination.documentPath=File(\"F:/2023/msp/chapter2.indd\");\n"
         "myDestination.destinationPageIndex=12;\n"
         "var bookmark=myParent.bookmarks.add(myDestination, {name:\"4.7.\\tMonitoring\"});\n"},
        {{}, otherDocument("/Books/chapter3.indd", 0), QStringLiteral("Three"),
         "var myParent=myDocument;\n"
         "var myDestination=myDocument.hyperlinkExternalPageDestinations.add();\n"
         "myDestination.documentPath=File(\"/Books/chapter3.indd\");\n"
         "var bookmark=myParent.bookmarks.add(myDestination, {name:\"Three\"});\n"},
        // Without a name InDesign names it.
        {{}, page(0), QString(),
         "var myParent=myDocument;\n"
         "var myDestination=myDocument.pages.item(0);\n"
         "var bookmark=myParent.bookmarks.add(myDestination);\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BookmarkScripts::bookmarkScript(c.parents, c.destination, c.name).toStdString(),
                  std::string("#target indesign\nvar myDocument=app.activeDocument;\n") + c.lines);
}

// One after the other, as the repair runs them: each bookmark in the
// bookmark its parents' names find. InDesign refuses a bookmark in a
// bookmark that does not exist, one to a text anchor that does not exist,
// and one whose name a bookmark nested in the same bookmark has; the same
// name in another bookmark is taken.
TEST(BookmarkScripts, TheStandInNestsThemAndRefusesWhatInDesignRefuses)
{
    TempRoot root;
    StandIn::resetAll();
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var d = app.documents.add();\nd.pages.add();\n"
        "var f = d.spreads.item(0).textFrames.add();\nf.contents = \"Intro.\\rEditing.\";\n"
        "d.hyperlinkTextDestinations.add(f.parentStory.insertionPoints.item(7), {name:\"A\"});\n")));
    const QString top = QStringLiteral("1.\tchapter one");
    struct Step {
        QStringList parents;
        Destination destination;
        const char *name;
        bool made;
    };
    const Step steps[] = {
        {{}, anchor("A"), "1.\tchapter one", true},
        {{top}, page(1), "Editing", true},
        {{top}, page(0), "Editing", false},
        {{top, QStringLiteral("Editing")}, anchor("A"), "Editing", true},
        {{}, page(0), "Editing", true},
        {{QStringLiteral("Nowhere")}, page(0), "Lost", false},
        {{}, anchor("No such anchor"), "Lost", false},
        {{top}, otherDocument("F:/2023/msp/chapter2.indd", 12), "Chapter two", true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        const QString script = BookmarkScripts::bookmarkScript(s.parents, s.destination, QString::fromUtf8(s.name));
        QString error;
        EXPECT_EQ(StandIn::runExtendScript(script, &error), s.made) << error.toStdString() << "\n" << script.toStdString();
    }
    const QJsonArray bookmarks = HeadlessRepair::summarizeDocument(QJsonDocument::fromJson(StandIn::documentJson()).object())
                                     .value(QStringLiteral("bookmarks"))
                                     .toArray();
    QStringList made;
    for (const QJsonValue &v : bookmarks) {
        const QJsonObject o = v.toObject();
        made << QStringLiteral("%1%2 %3 %4")
                    .arg(QString(2 * o.value(QStringLiteral("level")).toInt(), QLatin1Char(' ')),
                         o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("destination")).toString())
                    .arg(o.value(QStringLiteral("destination")).toString() == QLatin1String("page")
                             ? o.value(QStringLiteral("page")).toInt()
                             : o.value(QStringLiteral("position")).toInt());
    }
    EXPECT_EQ(made, QStringList({QStringLiteral("1.\tchapter one text 7"), QStringLiteral("  Editing page 1"),
                                 QStringLiteral("    Editing text 7"),
                                 QStringLiteral("  Chapter two HyperlinkExternalPageDestination 0"),
                                 QStringLiteral("Editing page 0")}));
    StandIn::resetAll();
}

} // namespace
