// The scripts that give a story no rebuilt frame holds a frame of its own,
// run in the stand-in: the frame goes on a page added at the end, on a layer
// that shows and takes items (one is added when none does), and the answer
// names its spread and page; plain text goes only into a frame whose story
// is empty, and the frames after it are threaded.
#include "StandInTestSupport.h"
#include "layout/UnframedStoryScripts.h"
#include "platform/Paths.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace StandInTest;

namespace {

class UnframedStoryScripts : public Fixture {
protected:
    void run(const QString &script)
    {
        const StandIn::Reply r = runScript(script);
        const StandIn::JournalEntry e = lastEntry();
        ASSERT_TRUE(r.ok) << e.error.toStdString() << " at line " << e.line << " of\n" << script.toStdString();
    }
    // The answer the script wrote to the work folder's file, removed.
    QString answer(const QString &name)
    {
        QFile f(Platform::workFile(name));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        const QString text = QString::fromUtf8(f.readAll()).trimmed();
        f.close();
        f.remove();
        return text;
    }
    static QString answerPath(const QString &name) { return Platform::inDesignPath(Platform::workFile(name)); }
};

TEST_F(UnframedStoryScripts, TheFrameGoesOnAPageAddedAtTheEndOnALayerThatShowsAndTakesItems)
{
    const struct {
        const char *what;
        const char *layers; // the document's layers, made before
        const char *expected; // the layer the frame stands on
        int layerCount;
        QStringList avoid;  // the layers the layer pass hides or locks later
    } cases[] = {
        {"the first layer takes it", "", "Layer 1", 1, {}},
        {"past a layer the layer pass hides later", "d.layers.add({name: 'Later'});", "Layer 1", 2, {"Later"}},
        {"past a locked and a hidden layer",
         "d.layers.item(0).name = 'Locked'; d.layers.add({name: 'Hidden'}); d.layers.add({name: 'Open'});"
         "d.layers.itemByName('Hidden').visible = false; d.layers.itemByName('Locked').locked = true;",
         "Open", 3, {}},
        {"every layer locked or hidden: one is added",
         "d.layers.add({name: 'Hidden'}); d.layers.itemByName('Hidden').visible = false;"
         "d.layers.item(1).locked = true;",
         "", 3, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StandIn::resetAll();
        run(QStringLiteral("#target indesign\nvar d = app.documents.add();\n%1\n").arg(QLatin1String(c.layers)));
        run(::UnframedStoryScripts::framePageScript(answerPath(QStringLiteral("a.txt")), QStringLiteral("UnframedStory7"),
                                                    c.avoid));
        // The document's one page, then the page added: its spread's index
        // and its place.
        EXPECT_EQ(answer(QStringLiteral("a.txt")), QStringLiteral("1\t2"));
        QString check = QStringLiteral(
            "#target indesign\nvar d = app.activeDocument;\n"
            "var f = d.textFrames.itemByName('UnframedStory7');\n"
            "if (d.pages.length != 2 || f.parentPage.documentOffset != 1) throw new Error('page');\n"
            "if (d.layers.length != %1) throw new Error('layers');\n"
            "if (!f.itemLayer.visible || f.itemLayer.locked) throw new Error('layer');\n"
            "var b = f.geometricBounds, p = f.parentPage.bounds;\n"
            "if (b[0] <= p[0] || b[1] <= p[1] || b[2] >= p[2] || b[3] >= p[3]) throw new Error('bounds');\n")
                            .arg(c.layerCount);
        if (*c.expected)
            check += QStringLiteral("if (f.itemLayer.name != '%1') throw new Error('not on %1');\n").arg(QLatin1String(c.expected));
        run(check);
    }
}

TEST_F(UnframedStoryScripts, PlainTextGoesOnlyIntoAnEmptyStoryAndTheFramesAfterItAreThreaded)
{
    run(QStringLiteral("#target indesign\nvar d = app.documents.add();\n"
                       "var names = ['A', 'B', 'C', 'Full'];\n"
                       "for (var i = 0; i < names.length; i++) {\n"
                       " var f = d.pages.item(0).textFrames.add();\n"
                       " f.geometricBounds = [10 + 60 * i, 10, 60 + 60 * i, 200];\n f.name = names[i];\n}\n"
                       "d.textFrames.itemByName('Full').contents = 'Standing text';\n"));
    const QString text = QStringLiteral("First paragraph\rSecond \"quoted\" line\r\nafter a break");
    run(::UnframedStoryScripts::plainTextScript(answerPath(QStringLiteral("t.txt")), {"A", "B", "C"}, text));
    EXPECT_EQ(answer(QStringLiteral("t.txt")), QStringLiteral("written"));
    run(::UnframedStoryScripts::plainTextScript(answerPath(QStringLiteral("t.txt")), {"Full"}, QStringLiteral("Other")));
    EXPECT_EQ(answer(QStringLiteral("t.txt")), QString());
    run(QStringLiteral(
        "#target indesign\nvar d = app.activeDocument;\n"
        "var a = d.textFrames.itemByName('A'), b = d.textFrames.itemByName('B'), c = d.textFrames.itemByName('C');\n"
        "if (a.nextTextFrame.name != 'B' || b.nextTextFrame.name != 'C') throw new Error('thread');\n"
        "var t = a.parentStory.contents;\n"
        "if (t.indexOf('First paragraph\\rSecond \"quoted\" line\\r') != 0 || t.slice(-13) != 'after a break') "
        "throw new Error('text: ' + t);\n"
        "if (d.textFrames.itemByName('Full').parentStory.contents != 'Standing text') throw new Error('written over');\n"));
}

} // namespace
