// The document's own page setup read from its document-preferences record
// (facing pages, page size) in both stored forms and both byte orders, from
// one block or several pieces, and what damaged entries leave unknown; the
// page setup script comes before the first master spread's.
#include "LayoutDocument.h"

#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace LayoutDocument;

namespace {

constexpr quint32 PreferencesId = 0x90;

// A master spread of one page listing one spread of one page, and what the
// caller adds (the preferences record).
QByteArray document(DocumentBuilder &b, const std::function<void(DocumentBuilder &)> &preferences)
{
    Spread s;
    s.id = 0x200;
    s.holderId = 0x201;
    s.pages = {page(0x202, 0, 0, 612, 792)};
    add(b, masterA({s.id}));
    add(b, s);
    if (preferences)
        preferences(b);
    return b.build();
}

struct Opened {
    pagesetup setup;
    quint32 preferencesId = 0;
    QStringList scripts;
};

Opened open(const QByteArray &doc)
{
    Opened out;
    LayoutDocument::open(
        doc,
        [&](const QString &s) {
            out.scripts << s;
            return true;
        },
        [&](ReadRecords &r) {
            out.setup = r.documentPageSetup;
            out.preferencesId = ScreenModeId;
        });
    return out;
}

struct Case {
    const char *name;
    DocumentBuilder::Order order;
    bool cs55;
    std::function<void(DocumentBuilder &)> preferences;
    quint32 pagesPerSpread; // what is read
    double width, height;
};

} // namespace

TEST(PageSetup, FacingPagesAndPageSizeFromThePreferencesRecord)
{
    const auto LE = DocumentBuilder::Order::Little, BE = DocumentBuilder::Order::Big;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto one = [](quint32 pages, double w, double h, bool cs55) {
        return [=](DocumentBuilder &b) {
            b.record(PreferencesId, ClassDocumentPreferences,
                     b.tagged(0x83C, b.u32(2)) + pageSetupEntry(b, pages, w, h, cs55) + b.tagged(0x593, b.u16(1)));
        };
    };
    const Case cases[] = {
        {"CS6: facing pages", LE, false, one(2, 612, 792, false), 2, 612, 792},
        {"CS6: single pages", LE, false, one(1, 180, 252, false), 1, 180, 252},
        {"CS5.5: its own form", LE, true, one(1, 841.89, 595.276, true), 1, 841.89, 595.276},
        {"big-endian", BE, false, one(2, 595.276, 841.89, false), 2, 595.276, 841.89},
        {"in two pieces",
         LE, false,
         [](DocumentBuilder &b) {
             const QByteArray all = b.tagged(0x83C, b.u32(1)) + pageSetupEntry(b, 1, 300, 400);
             b.multiPieceRecord(PreferencesId, ClassDocumentPreferences, {all.left(70), all.mid(70)});
         },
         1, 300, 400},
        {"pages a spread holds other than 1 or 2: facing pages unknown", LE, false, one(3, 612, 792, false), 0, 612, 792},
        {"sizes that are no page size", LE, false, one(2, nan, 20000, false), 2, 0, 0},
        {"an entry too short for the form", LE, false,
         [](DocumentBuilder &b) { b.record(PreferencesId, ClassDocumentPreferences, b.tagged(0x533, QByteArray(40, '\1'))); },
         0, 0, 0},
        {"an entry running past its record", LE, false,
         [](DocumentBuilder &b) {
             b.record(PreferencesId, ClassDocumentPreferences, b.u32(0x533) + b.u32(5000) + pageSetupEntry(b, 2, 612, 792));
         },
         0, 0, 0},
        {"no preferences record", LE, false, nullptr, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A document of an earlier run had a preferences record: its id is
        // not taken for this one's.
        ScreenModeId = 0x5000;
        DocumentBuilder b(c.order);
        if (c.cs55)
            b.version(7, 5);
        const Opened o = open(document(b, c.preferences));
        EXPECT_EQ(o.preferencesId, c.preferences ? PreferencesId : 0u);
        EXPECT_EQ(o.setup.pagesPerSpread, c.pagesPerSpread);
        EXPECT_NEAR(o.setup.pageWidth, c.width, 1e-9);
        EXPECT_NEAR(o.setup.pageHeight, c.height, 1e-9);

        // The setup script, when anything was read, comes first, before the
        // master spread's.
        ASSERT_FALSE(o.scripts.isEmpty());
        const int master = o.scripts.indexOf(QRegularExpression(QStringLiteral(".*masterspread.*"),
                                                                QRegularExpression::DotMatchesEverythingOption));
        ASSERT_GE(master, 0);
        const bool known = c.pagesPerSpread != 0 || c.width > 0;
        const QStringList setupScripts = o.scripts.mid(0, master)
                                             .filter(QStringLiteral("myDocument.documentPreferences."))
                                             .filter(QStringLiteral("viewPreferences"));
        EXPECT_EQ(setupScripts.size(), known ? 1 : 0);
    }
    ScreenModeId = 0;
}
