// A PDF page placed in a frame, in both byte orders: the graphic the frame
// holds (a record of its own) names the preview InDesign shows (through its
// image item) and the record that stores the PDF itself. The preview is
// placed, as the document shows it, and the note says what the frame shows
// and where the PDF is.
#include "LayoutDocument.h"
#include "PageItemDocument.h"
#include "support/HeadlessRepair.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <gtest/gtest.h>

using namespace LayoutDocument;
using namespace PageItemDocument;

namespace {

constexpr quint32 ClassImage = 0x129;
constexpr quint32 ClassPdf = 0x2501;
constexpr quint32 ClassImageItem = 0x1708;

QByteArray jpeg(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return out;
}

const QByteArray kPdf = QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n") + QByteArray(300, ' ') + "%%EOF\n";

class PlacedPdf : public ::testing::TestWithParam<DocumentBuilder::Order> {
protected:
    // Frame 0x400 holds graphic 0x410 (a placed PDF), whose image item 0x420
    // names the preview 0x430; the graphic names the stored PDF 0x440 (0:
    // none).
    HeadlessRepair::Report run(quint32 storedPdf, bool previewThere = true)
    {
        DocumentBuilder b(GetParam());
        onePageSpread(b, 0x300, {0x400});
        Item frame;
        frame.id = 0x400;
        frame.members = {0x410};
        addItem(b, frame);
        b.record(0x410, ClassPdf, b.tagged(0x2521, b.u32(storedPdf)) + b.tagged(0x170D, b.u32(0x420)));
        b.record(0x420, ClassImageItem, b.tagged(0x119, b.u32(0x430)));
        if (previewThere)
            b.record(0x430, ClassImage, jpeg(60, 40));
        b.record(0x440, ClassImage, kPdf);
        return HeadlessRepair::repair(RepairRun::Mode::Preview, b.build());
    }
    // The notes of the run's log: what lies between the totals and the status.
    static QStringList notes(const HeadlessRepair::Report &r)
    {
        QStringList out;
        for (const QString &line : r.outcome.logTexts())
            if (line.startsWith(QLatin1String("A ")) || line.startsWith(QLatin1String("An ")))
                out << line;
        return out;
    }
};

} // namespace

TEST_P(PlacedPdf, ThePreviewIsPlacedAndTheNoteSaysWhereThePdfIs)
{
    const HeadlessRepair::Report placed = run(0x440);
    EXPECT_EQ(placed.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0);
    const QJsonArray images = placed.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("image_list")).toArray();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.at(0).toObject().value(QStringLiteral("format")).toString(), QStringLiteral("JPEG"));
    EXPECT_EQ(notes(placed),
              QStringList{QStringLiteral("A PDF page placed in a frame was placed as its stored preview (JPEG, 60 x 40 "
                                         "pixels); the PDF it shows is stored in the document (record 1088) and was "
                                         "not placed. Raw Recovery salvages it.")})
        << placed.outcome.logTexts().join(QLatin1Char('\n')).toStdString();

    // Without a preview nothing holds the PDF: it is named as any image no
    // frame holds.
    const HeadlessRepair::Report lost = run(0x440, false);
    EXPECT_EQ(notes(lost).filter(QStringLiteral("An image of the document (PDF, record 1088) was not placed: no rebuilt frame "
                                                "holds it. Raw Recovery salvages it.")).size(), 1)
        << lost.outcome.logTexts().join(QLatin1Char('\n')).toStdString();

    // A graphic that names no stored PDF: the preview alone, no note.
    const HeadlessRepair::Report linked = run(0);
    EXPECT_EQ(notes(linked).filter(QStringLiteral("PDF page")).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, PlacedPdf,
                         ::testing::Values(DocumentBuilder::Order::Little, DocumentBuilder::Order::Big));
