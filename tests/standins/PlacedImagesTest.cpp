// The stand-in as InDesign places files: a missing file, or one whose bytes
// are not what its name says, is refused; unlink() embeds the graphic, so
// the saved document and the preview keep it after the file is gone; the
// preview draws a placed image only inside its frame.
#include "StandInTestSupport.h"
#include "support/TempRoot.h"

#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace StandInTest;

namespace {

class PlacedImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
        StandIn::resetAll();
        ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
            "var d = app.documents.add();\n"
            "d.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
            "d.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
            "var f = d.pages.item(0).textFrames.add(); f.name = 'F';\n"
            "f.geometricBounds = [100, 100, 200, 200];\n")));
    }
    QString place(const QString &file)
    {
        QString error;
        StandIn::runExtendScript(QStringLiteral("app.activeDocument.textFrames.item('F').place(File('%1'));").arg(file),
                                 &error);
        return error;
    }
    TempRoot root;
};

TEST_F(PlacedImages, MissingOrMisnamedFilesAreRefused)
{
    EXPECT_FALSE(place(QStringLiteral("/Applications/Inddtmp/none.jpg")).isEmpty());
    QFile text(root(QStringLiteral("/Applications/Inddtmp/caption.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("This is a caption, not a picture.");
    text.close();
    EXPECT_FALSE(place(QStringLiteral("/Applications/Inddtmp/caption.jpg")).isEmpty());
    // A PNG under a JPEG name finds no filter either.
    QImage pic(10, 10, QImage::Format_RGB32);
    pic.fill(Qt::red);
    ASSERT_TRUE(pic.save(root(QStringLiteral("/Applications/Inddtmp/png.jpg")), "PNG"));
    EXPECT_FALSE(place(QStringLiteral("/Applications/Inddtmp/png.jpg")).isEmpty());
    ASSERT_TRUE(pic.save(root(QStringLiteral("/Applications/Inddtmp/real.png")), "PNG"));
    EXPECT_TRUE(place(QStringLiteral("/Applications/Inddtmp/real.png")).isEmpty());
}

TEST_F(PlacedImages, AnEmbeddedImageOutlivesItsFileInTheSaveAndThePreview)
{
    QImage pic(400, 400, QImage::Format_RGB32);
    pic.fill(Qt::red);
    const QString file = QStringLiteral("/Applications/Inddtmp/pic.png");
    ASSERT_TRUE(pic.save(root(file)));
    // The graphic reaches beyond its frame on every side.
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "var f = app.activeDocument.textFrames.item('F');\n"
        "f.place(File('%1'));\n"
        "var g = f.allGraphics[0];\n"
        "g.geometricBounds = [50, 50, 250, 250];\n"
        "if (g.itemLink.status == LinkStatus.LINK_EMBEDDED) throw new Error('embedded too early');\n"
        "g.itemLink.unlink();\n"
        "if (g.itemLink.status != LinkStatus.LINK_EMBEDDED) throw new Error('not embedded');\n").arg(file)));
    QFile::remove(root(file));

    const QJsonObject model = activeDocument();
    const QJsonObject frame = model.value(QStringLiteral("spreads")).toArray().at(0).toObject()
                                  .value(QStringLiteral("items")).toArray().at(0).toObject();
    const QJsonObject graphic = frame.value(QStringLiteral("items")).toArray().at(0).toObject();
    EXPECT_EQ(graphic.value(QStringLiteral("filePath")).toString(), file);
    EXPECT_TRUE(graphic.value(QStringLiteral("embedded")).toBool());
    EXPECT_EQ(graphic.value(QStringLiteral("natural")).toArray(), (QJsonArray{400, 400}));

    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "app.activeDocument.exportFile(ExportFormat.JPG, File('/Applications/Inddtmp/1.jpg'));")));
    const QImage page(root(QStringLiteral("/Applications/Inddtmp/1.jpg")));
    ASSERT_FALSE(page.isNull());
    const double s = page.width() / 612.0; // the page is 612 pt wide
    const auto at = [&](double x, double y) { return page.pixelColor(int(x * s), int(y * s)); };
    // Red inside the frame, nothing of the picture outside it.
    EXPECT_GT(at(150, 150).red(), 200);
    EXPECT_LT(at(150, 150).green(), 80);
    EXPECT_GT(at(75, 75).green(), 200);
    EXPECT_GT(at(225, 225).green(), 200);

    // Linked and gone: nothing to embed.
    QString error;
    ASSERT_TRUE(pic.save(root(QStringLiteral("/Applications/Inddtmp/other.png"))));
    ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
        "app.activeDocument.pageItems.item('F').place(File('/Applications/Inddtmp/other.png'));")));
    QFile::remove(root(QStringLiteral("/Applications/Inddtmp/other.png")));
    EXPECT_FALSE(StandIn::runExtendScript(
        QStringLiteral("app.activeDocument.pageItems.item('F').allGraphics[0].itemLink.unlink();"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
