// Raw recovery's pages as InDesign (the stand-in) makes them from its
// scripts: every salvaged story and image readable on pages of its own, a
// story longer than a page flowing on through threaded frames on the pages
// after it, in the preview as in the document a save after raw recovery
// writes; the log counts what was salvaged, and indd-report says on which
// page each item stands.
#include "support/DocumentBuilder.h"
#include "support/HeadlessRepair.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr quint32 ClassStory = 0xCA18;
constexpr quint32 ClassImage = 0x129;

// A story block's content: one story record holding one text record whose
// parts each carry runs of at most 255 bytes of 8-bit text.
QByteArray storyContent(const DocumentBuilder &b, const QByteArray &text)
{
    QByteArray runs;
    for (int at = 0; at < text.size(); at += 255) {
        const QByteArray piece = text.mid(at, 255);
        runs.append(char(piece.size()));
        runs.append(char(0x40));
        runs += piece;
    }
    const QByteArray part = b.u32(quint32(runs.size() + 4)) + b.u32(quint32(text.size())) + runs;
    const QByteArray record = b.u32(0x202) + b.u32(0) + b.u16(1) + part;
    return b.u32(0x262) + b.u32(quint32(record.size())) + record;
}

QByteArray greenPng()
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(QColor(0, 200, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray longText()
{
    QByteArray text;
    for (int i = 0; text.size() < 2300; ++i)
        text += "Sentence " + QByteArray::number(i) + " of the long salvaged story goes on. ";
    return text;
}

// The spread each page item of the stand-in's document stands on, by id.
QHash<qint64, int> spreadOfItems(const QJsonObject &model)
{
    QHash<qint64, int> out;
    const QJsonArray spreads = model.value(QStringLiteral("spreads")).toArray();
    for (int s = 0; s < spreads.size(); ++s)
        for (const QJsonValue &item : spreads.at(s).toObject().value(QStringLiteral("items")).toArray())
            out.insert(qint64(item.toObject().value(QStringLiteral("id")).toDouble()), s);
    return out;
}

} // namespace

TEST(RawRecoveryPages, EachSalvagedStoryAndImageStandsOnPagesOfItsOwn)
{
    DocumentBuilder b;
    b.record(0x20, ClassStory, storyContent(b, "A short story."));
    b.record(0x21, ClassStory, storyContent(b, longText()));
    b.record(0x22, ClassStory, storyContent(b, "Another short one."));
    b.record(0x30, ClassImage, greenPng());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("salvage.indd"));
    ASSERT_TRUE(b.writeTo(path));

    const struct {
        const char *run;
        RepairRun::Mode mode;
    } runs[] = {{"preview", RepairRun::Mode::Raw}, {"save", RepairRun::Mode::Save}};
    for (const auto &run : runs) {
        SCOPED_TRACE(run.run);
        QTemporaryDir preview;
        qputenv("VK_DUMP_PREVIEW", preview.path().toUtf8());
        const HeadlessRepair::Report r = HeadlessRepair::repair(run.mode, path, true);
        qunsetenv("VK_DUMP_PREVIEW");
        const QJsonObject summary = r.json.value(QStringLiteral("document")).toObject();
        ASSERT_FALSE(summary.isEmpty());
        EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0);

        // Every page a spread of its own, and every page holds one item: the
        // short stories one page each, the long one several in a row, then
        // the image.
        const int pages = summary.value(QStringLiteral("pages")).toInt();
        EXPECT_EQ(summary.value(QStringLiteral("spreads")).toInt(), pages);
        const QHash<qint64, int> spreadOf = spreadOfItems(r.document);
        QList<QList<int>> storyPages;
        for (const QJsonValue &s : r.document.value(QStringLiteral("stories")).toArray()) {
            QList<int> on;
            for (const QJsonValue &frame : s.toObject().value(QStringLiteral("frames")).toArray())
                on << spreadOf.value(qint64(frame.toDouble()), -1);
            storyPages << on;
        }
        ASSERT_EQ(storyPages.size(), 3);
        EXPECT_EQ(storyPages.at(0), QList<int>{0});
        ASSERT_GE(storyPages.at(1).size(), 2);
        for (int i = 0; i < storyPages.at(1).size(); ++i)
            EXPECT_EQ(storyPages.at(1).at(i), 1 + i);
        EXPECT_EQ(storyPages.at(2), QList<int>{storyPages.at(1).last() + 1});
        EXPECT_EQ(r.storyTexts.value(1), QString::fromLatin1(longText()));

        // indd-report's items say the same, one item (and its graphic) a page.
        QHash<int, QStringList> kindsOnPage;
        for (const QJsonValue &v : summary.value(QStringLiteral("items")).toArray()) {
            const QJsonObject item = v.toObject();
            EXPECT_EQ(item.value(QStringLiteral("page")).toInt(-1), item.value(QStringLiteral("spread")).toInt(-2));
            kindsOnPage[item.value(QStringLiteral("page")).toInt()] << item.value(QStringLiteral("kind")).toString();
        }
        const int imagePage = storyPages.at(2).first() + 1;
        EXPECT_EQ(pages, imagePage + 1);
        for (int p = 0; p < pages; ++p)
            EXPECT_EQ(kindsOnPage.value(p), p == imagePage ? (QStringList{QStringLiteral("rectangle"), QStringLiteral("graphic")})
                                                           : QStringList{QStringLiteral("text")})
                << "page " << p;

        const QStringList log = r.outcome.logTexts();
        EXPECT_TRUE(log.contains(QStringLiteral("Raw recovery salvaged 3 stories and 1 image, each on pages of its own: "
                                                "their layout and formatting are not rebuilt.")))
            << log.join(QLatin1Char('\n')).toStdString();

        if (run.mode != RepairRun::Mode::Raw)
            continue;
        // The preview: a picture a page, text on the story pages, the image
        // in the middle of its page.
        ASSERT_EQ(r.json.value(QStringLiteral("preview_images")).toInt(), pages);
        for (int p = 0; p < pages; ++p) {
            const QImage page(QDir(preview.path()).filePath(QStringLiteral("%1.jpg").arg(p + 1)));
            ASSERT_FALSE(page.isNull()) << "page " << p;
            EXPECT_EQ(page.size(), QSize(612, 792)) << "page " << p;
            if (p == imagePage) {
                const QColor centre = page.pixelColor(306, 396);
                EXPECT_GT(centre.green(), 150) << "page " << p;
                EXPECT_LT(centre.red(), 80) << "page " << p;
                continue;
            }
            int dark = 0;
            for (int y = 36; y < 120; ++y)
                for (int x = 36; x < 576; ++x)
                    dark += qGray(page.pixel(x, y)) < 100;
            EXPECT_GT(dark, 200) << "page " << p;
        }
    }
}
