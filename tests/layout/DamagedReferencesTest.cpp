// Page items whose references are damaged: records that name each other in
// a ring (once an endless walk whose lists grew until memory ran out), and
// records that cannot be found, which must be named in the repair notes.
//
// Suites whose name ends in HangGuard run under a ctest TIMEOUT (see
// tests/CMakeLists.txt): a walk that does not end fails there, not here.
#include "LayoutDocument.h"
#include "PageItemDocument.h"
#include "support/CorpusTest.h"
#include "support/HeadlessRepair.h"
#include "records/RecordTags.h"

#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace LayoutDocument;
using namespace PageItemDocument;

namespace {

constexpr quint32 ItemList = 0x300;
constexpr quint32 ClassStory = 0xCA18;

// Item 0x400: a frame that refers to `record` (its story).
void frameReferringTo(DocumentBuilder &b, quint32 record)
{
    Item frame;
    frame.id = 0x400;
    frame.refersTo = record;
    addItem(b, frame);
}

// Record 0x500: a story of one text record, "Hello" in Latin-1, then zeros.
void helloStory(DocumentBuilder &b)
{
    const bool big = b.order() == DocumentBuilder::Order::Big;
    const QByteArray text = QByteArray(1, big ? 0x40 : 5) + QByteArray(1, big ? 5 : 0x40) + QByteArray("Hello");
    const QByteArray part = b.u32(quint32(text.size() + 4)) + b.u32(5) + text;
    const QByteArray story =
        b.tagged(0x262, b.u32(0x202) + QByteArray(4, '\0') + b.u16(1) + part + QByteArray(8, '\0') + b.u32(0));
    b.record(0x500, ClassStory, story + QByteArray(2400 - story.size(), '\0'));
}

void zeroPage(QByteArray &document, int page)
{
    document.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize,
                     QByteArray(DocumentBuilder::PageSize, '\0'));
}

// An older copy of table page `page` at the end of the file, where the
// previous save's page-offset page lists it in that page's place: the copy's
// page, or 0 when the previous save does not list the page once.
int listOlderCopy(QByteArray &document, const DocumentBuilder &b, int page)
{
    const int older = int(document.size() / DocumentBuilder::PageSize);
    document.append(document.mid(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize));
    const qint64 previous = DocumentBuilder::pageStart(b.layout().previousPageOffsetPage);
    int replaced = 0;
    for (int i = 0; i < DocumentBuilder::PageOffsetEntries; ++i)
        if (DocumentBuilder::getU32(document, previous + 128 + 4 * i) == quint32(page)) {
            DocumentBuilder::putU32(document, previous + 128 + 4 * i, quint32(older));
            ++replaced;
        }
    return replaced == 1 ? older : 0;
}

struct Outcome {
    QStringList scripts;
    QStringList notes;
    QHash<quint32, quint32> kinds; // the record-id table as the run ended with it
    bool lossNoted = false;        // a note names a loss (not all of them only inform)
};

std::string lines(const QStringList &l) { return l.join(QLatin1Char('\n')).toStdString(); }

// A document of one page whose item list names item 0x400, with the records
// a case adds, read as a preview run reads it.
class DamagedReferences : public ::testing::TestWithParam<DocumentBuilder::Order> {
protected:
    // `damage` may change the built document; it sees where the builder
    // put each record.
    Outcome run(const std::function<void(DocumentBuilder &)> &records,
                const std::function<void(QByteArray &, const DocumentBuilder &)> &damage = {},
                const QList<quint32> &items = {0x400})
    {
        DocumentBuilder b(GetParam());
        onePageSpread(b, ItemList, items);
        records(b);
        QByteArray document = b.build();
        if (damage)
            damage(document, b);
        Outcome out;
        open(
            document,
            [&](const QString &script) {
                out.scripts << script;
                return true;
            },
            [&](ReadRecords &r) {
                out.notes = r.repairNotes.texts();
                out.lossNoted = r.repairNotes.reportsLoss();
                for (const RecordIdInfo &entry : qAsConst(r.recordIdTable))
                    out.kinds.insert(entry.recordId, entry.classId);
            });
        return out;
    }
};

class ReferenceRingHangGuard : public DamagedReferences {};
INSTANTIATE_TEST_SUITE_P(ByteOrders, ReferenceRingHangGuard,
                         ::testing::Values(DocumentBuilder::Order::Little, DocumentBuilder::Order::Big));

// A frame refers to record A, A refers to B and B back to A (a shared
// reference each, as a damaged id list makes them): each is read once, the
// frame is made once, and nothing is said to be lost. A group whose members
// list further members that list the first again: each member is read once.
TEST_P(ReferenceRingHangGuard, RecordsThatNameEachOtherAreEachReadOnce)
{
    struct Case {
        const char *what;
        std::function<void(DocumentBuilder &)> records;
        int frames; // frames made (text frames and blank frames)
    };
    const QList<Case> cases = {
        {"a ring of referenced records",
         [](DocumentBuilder &b) {
             frameReferringTo(b, 0x500);
             b.record(0x500, ClassHolder, b.tagged(0x211, b.u32(0x501)) + b.tagged(0x20F, b.u32(0x500)));
             b.record(0x501, ClassHolder, b.tagged(0x211, b.u32(0x500)) + b.tagged(0x211, b.u32(0x501)));
         },
         1},
        {"a ring of group members",
         [](DocumentBuilder &b) {
             // The group lists its members in a group-item record, so every
             // member's own group-item record adds members too.
             auto groupItems = [&b](const QList<quint32> &ids) {
                 QByteArray p = QByteArray(8, '\0') + b.u32(quint32(ids.size()));
                 for (quint32 id : ids)
                     p += QByteArray(8, '\0') + b.u32(id);
                 return b.tagged(0x14526, p);
             };
             Item group;
             group.id = 0x400;
             group.path = Path::None;
             group.extra = groupItems({0x410});
             addItem(b, group);
             Item a;
             a.id = 0x410;
             a.extra = groupItems({0x411, 0x400});
             addItem(b, a);
             Item c;
             c.id = 0x411;
             c.extra = groupItems({0x410, 0x411});
             addItem(b, c);
         },
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(c.records);
        EXPECT_EQ(r.scripts.filter(QStringLiteral("myPlaceGun")).size(), c.frames) << lines(r.scripts);
        EXPECT_TRUE(r.notes.isEmpty()) << lines(r.notes);
    }
}

// The log of a preview repair of a corpus document changed by `change`, made
// from a copy: the corpus stays as it is. `stories`, when given, receives the
// text of each rebuilt story.
QStringList damagedPreviewLog(const char *document, const std::function<void(QByteArray &)> &change,
                              QStringList *stories = nullptr)
{
    QFile source(CorpusIndex::root() + QLatin1Char('/') + QLatin1String(document));
    if (!source.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << document;
        return {};
    }
    QByteArray bytes = source.readAll();
    change(bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QFileInfo(source.fileName()).fileName());
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return {};
    }
    copy.write(bytes);
    copy.close();
    const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, path);
    EXPECT_TRUE(report.json.value(QStringLiteral("finished")).toBool());
    EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
    if (stories)
        *stories = report.storyTexts;
    QStringList log;
    for (const QJsonValue &line : report.json.value(QStringLiteral("log")).toArray())
        log << line.toString();
    return log;
}

// Damage found in the wild, one bit of a 0x0223 id list of a corpus document
// flipped each. In magazineA-edito id 0x1B0 became 0x11B0, which once made the
// referenced records of a frame cycle for ever; in the poster a frame's id
// 0x476 became 0x4D2, another page item, and the frame's story was lost
// without a word. The repair ends, the damaged reference is in the notes,
// and the run does not end on its status line alone.
TEST(DamagedCorpusHangGuard, OneFlippedBitInAnIdList)
{
    SKIP_WITHOUT_CORPUS();
    struct Case {
        const char *document;
        int offset;
        quint8 was, now;
        const char *note;
    };
    const Case cases[] = {
        {"Starou-SimpleIDML/magazineA-edito.indd", 0x46565, 0x01, 0x11,
         "refers to record 4528, which could not be found"},
        {"joeylmaalouf-image-compression/poster.indd", 0x157ae3, 0x76, 0xd2,
         "A page item (record 1140) on spread 0 refers to record 1234, which is a page item or spread of its own"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document);
        const QStringList log = damagedPreviewLog(c.document, [&c](QByteArray &bytes) {
            ASSERT_GT(bytes.size(), c.offset);
            ASSERT_EQ(quint8(bytes.at(c.offset)), c.was);
            bytes[c.offset] = char(c.now);
        });
        EXPECT_EQ(log.filter(QLatin1String(c.note)).size(), 1) << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("Some content could not be rebuilt")).size(), 1) << lines(log);
    }
}

// A master page item's record (CRFTemplate's 0x23C records 1738 and 1484)
// wiped from its block header on, and with its slot-table entry: the item
// loses what the record names, and its note names the record; a later read
// of the record, short, does not name the same loss again.
TEST(DamagedCorpusHangGuard, ARecordAnItemLosesReadShortIsNamedOnce)
{
    SKIP_WITHOUT_CORPUS();
    struct Case {
        quint32 record;
        int head, length; // the block from its header on
        int entry;        // its slot-table entry (0: left)
    };
    const Case cases[] = {{1738, 1205752, 156, 0}, {1484, 1136120, 156, 1138572}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        const QStringList log = damagedPreviewLog("cru-dose/CRFTemplate.indd", [&c](QByteArray &bytes) {
            ASSERT_GE(bytes.size(), c.head + c.length);
            bytes.replace(c.head, c.length, QByteArray(c.length, '\0'));
            if (c.entry)
                bytes.replace(c.entry, 4, QByteArray(4, '\0'));
        });
        const QStringList named = log.filter(QRegularExpression(QStringLiteral("\\brecords? %1\\b").arg(c.record)));
        EXPECT_EQ(named.size(), 1) << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("refers to record %1, which could not be read").arg(c.record)).size(), 1)
            << lines(log);
    }
}

// One 4 KiB page of a corpus document zeroed, as the damage runs found them:
// a record-table page (CRFTemplate: anchored frames whose records lost their
// kinds, the records of a story's structure among them told by what they
// hold), a data
// page holding a record of an anchored frame (Exclusion_Criteria), and one
// holding the second piece of a group member (fullpage), one holding a
// table's anchor and part of a story's formatting (CV_PhD), and a record-table
// page of which the previous save keeps an older copy (tracymag). What is lost
// or read from the older copy is named, and a run that lost something does
// not end on its status line alone; one whose older copy gave every kind back
// lost nothing, and its note only informs.
TEST(DamagedCorpusHangGuard, OneZeroedPage)
{
    SKIP_WITHOUT_CORPUS();
    struct Case {
        const char *document;
        int page;
        const char *note;
        int count;
        int lossLines = 1;
    };
    const Case cases[] = {
        {"cru-dose/CRFTemplate.indd", 418, "A frame anchored in a story (record", 5},
        // The records of a story's structure the table page named take the
        // kind the listed records opening alike show: the anchored frame
        // whose own record it no longer listed (551) comes back, and what
        // is told so is said once.
        {"cru-dose/CRFTemplate.indd", 418, "A frame anchored in a story (record 551)", 0},
        {"cru-dose/CRFTemplate.indd", 418, "The document's record table does not list 127 records with content, as a "
                                           "page of the table is missing or damaged; the kinds of 89 records of a "
                                           "story are known by what they hold, as the records of those kinds the "
                                           "table lists begin alike, and they are read so; the kind of 38 records "
                                           "stays unknown.", 1},
        {"cru-dose/Exclusion_Criteria_-_DOSE.indd", 228, "(record 413)", 1},
        // A group member whose record lost its second piece is named as the
        // member it is, not only as a part of a record.
        {"jorisros-IDMLlib/fullpage.indd", 58, "A group member (record 228) on spread 0 is rebuilt from part of its "
                                               "record", 1},
        {"jorisros-IDMLlib/fullpage.indd", 58, "Part of record 228 could not be read", 0},
        // The page held a table's anchor record and where a cell story's
        // paragraph runs go on: the table comes back by its cells' text
        // lengths, and the runs are named.
        {"liber145-CV/CV_PhD.indd", 212, "Part of the paragraph formatting of a story could not be read: record 1364",
         1},
        // Records of frames anchored in a form's text: a story whose frame
        // cannot be told without it, a group member's spline.
        {"cru-dose/CRFTemplate.indd", 214, "A story of the document (record 691) could not be read", 1},
        {"cru-dose/CRFTemplate.indd", 331, "A frame anchored in a story (record 2613) on spread 1 could not be read "
                                           "whole: 3 records (2608, 2611, 2612)", 1},
        {"cru-dose/CRFTemplate.indd", 343, "A story of the document (record 3163) could not be read", 1},
        // The page held what placed every frame of the resume's one page:
        // no frame of its is made, and each story stands in a frame of its
        // own on a page added at the end (no script is refused: 201 were when
        // stories were written into frames that do not exist).
        {"arnavk-Resume/Resume.indd", 222,
         "A story of the document that no rebuilt frame holds is rebuilt in a frame of its own, UnframedStory",
         36},
        {"arnavk-Resume/Resume.indd", 222, "a page added at the end of the document: \"Arnav Kumar\"", 1},
        // Its stories' 12 hyperlinks are made with them: none is named.
        {"arnavk-Resume/Resume.indd", 222, "A story that no rebuilt frame holds had ", 0},
        // A record-table page whose older copy the previous save's index
        // lists: the kinds come from it, and the 11 stories and 652 words
        // that were lost without it come back; no frame is named.
        {"lesliechiri-graphic-design/tracymag.indd", 480,
         "The document's record table does not list 212 records with content, as a page of the table is missing or "
         "damaged; the previous save's copy of the table (pages 11, 407) gives the kind of 212 records.",
         1, 0},
        {"lesliechiri-graphic-design/tracymag.indd", 480, "that the document's record table does not list", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document);
        const QStringList log = damagedPreviewLog(c.document, [&c](QByteArray &bytes) {
            const int at = c.page * 4096;
            ASSERT_GE(bytes.size(), at + 4096);
            bytes.replace(at, 4096, QByteArray(4096, '\0'));
        });
        EXPECT_EQ(log.filter(QLatin1String(c.note)).size(), c.count) << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("Some content could not be rebuilt")).size(), c.lossLines) << lines(log);
    }
}

// The whole page of a text record in the middle of a book chapter's one long
// story zeroed (text records 18 and 9 of 27; the rest of each record lies on
// another page): the rest of the record and the text after it come back, and
// only the characters the page held are named lost, where they were. The
// note names the frame that holds the text before the gap in the rebuilt
// document and its page as that document numbers it (the thread's first
// frame, Spread17TxtFrame2, is made 18th but stands on page 2), or says that
// the text there is overset: the stand-in's fonts set the chapter wider than
// InDesign does, and its 34 frames show about 59,600 of its 86,084
// characters, so the text of page 301 (after character 60,900) is overset
// there, and that of page 250 stands in the thread's 19th frame, on page 20.
TEST(DamagedCorpusHangGuard, OneZeroedPageOfALongStory)
{
    SKIP_WITHOUT_CORPUS();
    struct Case {
        int page;
        const char *note;
        const char *textAfter; // words after what was lost
    };
    const Case cases[] = {
        {301,
         "3781 characters of the story in frame Spread17TxtFrame2, in its overset text (beyond the last frame of its "
         "thread in the rebuilt document), after character 60908, right after the words \"...for the URT In addition to the institutions highlight\", could not be "
         "read: part of record "
         "4633, text record 18 of 27, lies on a page of the document that is missing or damaged. The rest of the "
         "story came back.",
         "understanding of data availability and provide an"},
        {250,
         "3739 characters of the story in frame Spread8TxtFrame1 on page 20 of the rebuilt document, after character "
         "19606, right after the words \"...(Office of the Vice President, 2022). Similarly, Section\", could not be "
         "read: part of record "
         "4624, text record 9 of 27, lies on a page of the document that is missing or damaged. The rest of the "
         "story came back.",
         "rigorous institutional setting. In the context of the URT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        QStringList stories;
        const QStringList log = damagedPreviewLog(
            "lugoga-msp-scoping/chapter5.indd",
            [&c](QByteArray &bytes) {
                const int at = c.page * 4096;
                ASSERT_GE(bytes.size(), at + 4096);
                bytes.replace(at, 4096, QByteArray(4096, '\0'));
            },
            &stories);
        EXPECT_EQ(log.filter(QLatin1String(c.note)).size(), 1) << lines(log);
        // No other note names a story (the continuing records are no stories
        // of their own).
        EXPECT_EQ(log.filter(QStringLiteral("story")).size(), 1) << lines(log);
        EXPECT_EQ(stories.filter(QLatin1String(c.textAfter)).size(), 1);
    }
}

class LostPageRecords : public DamagedReferences {};
INSTANTIATE_TEST_SUITE_P(ByteOrders, LostPageRecords,
                         ::testing::Values(DocumentBuilder::Order::Little, DocumentBuilder::Order::Big));

// A page item, a group member or a story that is listed but cannot be found
// (no block at all, or a block whose data page is gone) is named in the
// notes; the rest of the page is still rebuilt.
TEST_P(LostPageRecords, ARecordThatCannotBeFoundOrReadIsNamed)
{
    struct Case {
        const char *what;
        std::function<void(DocumentBuilder &)> records;
        QString note;
    };
    const QList<Case> cases = {
        {"a page item with no block",
         [](DocumentBuilder &b) { b.classOnly(0x400, ClassPage); },
         "A page item (record 1024) on spread 0 could not be found; it is left out."},
        {"a group member with no block",
         [](DocumentBuilder &b) {
             Item group;
             group.id = 0x400;
             group.path = Path::None;
             group.members = {0x410, 0x411};
             addItem(b, group);
             Item kept;
             kept.id = 0x410;
             addItem(b, kept);
         },
         "A group member (record 1041) on spread 0 could not be found; it is left out."},
        // The record table still says the member is a placed graphic: what
        // is lost is an image, and the note names it so.
        {"a group member with no block that the record table names a graphic",
         [](DocumentBuilder &b) {
             Item group;
             group.id = 0x400;
             group.path = Path::None;
             group.members = {0x410, 0x411};
             addItem(b, group);
             Item kept;
             kept.id = 0x410;
             addItem(b, kept);
             b.classOnly(0x411, 0x1702);
         },
         "A group member (record 1041) on spread 0, a placed graphic, could not be found; the placed image is left "
         "out."},
        {"the story of a frame with no block",
         [](DocumentBuilder &b) {
             frameReferringTo(b, 0x500);
             b.classOnly(0x500, ClassStory);
         },
         "The story (record 1280) of a frame on spread 0 could not be found: the document's block table, a page of "
         "which is missing or damaged, does not say where it lies; its text is lost from the rebuilt document. Raw "
         "Recovery salvages the story text the document's pages still hold."},
        {"a record a frame refers to that the document does not list",
         [](DocumentBuilder &b) {
             frameReferringTo(b, 0x5FF);
         },
         "A page item (record 1024) on spread 0 refers to record 1535, which could not be found; what it names is "
         "left out."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(c.records);
        EXPECT_EQ(r.notes, QStringList{c.note}) << lines(r.notes);
    }
}

// A group whose record the block table no longer places (its entry lost with
// a page of the table), or whose block is found but cannot be read (zeroed
// with its slot header, as a zeroed page leaves it), while its members'
// records stand and each names the group as its own: the members are read in
// its place, as frames of their own, and one note names the group, how many
// members came back, their kinds and records. Where no record names the
// group, or the item is no group, it is named as left out, as before.
TEST_P(LostPageRecords, AGroupThatCannotBeFoundGivesWayToTheMembersThatNameIt)
{
    constexpr quint32 ClassGroup = 0x401, ClassPath = 0x6201;
    struct Case {
        const char *what;
        quint32 groupClass;
        quint32 parent; // what the members name as their group
        bool blockZeroed; // the group has a block, zeroed with its header
        int frames;
        QString note;
    };
    const QString leftOut = QStringLiteral("A page item (record 1024) on spread 0 could not be found; it is left out.");
    const auto rebuilt = [](const char *how) {
        return QStringLiteral("A page item (record 1024) on spread 0, a group, could not be %1: the 2 page items whose "
                              "own records name it as their group (2 frames or shapes: records 1040, 1041) are "
                              "rebuilt from those records, not grouped, where those records place them within the "
                              "group: the group's own place on the spread is lost with its record, so they may stand "
                              "off their place; a member whose own record is lost too is left out.")
            .arg(QLatin1String(how));
    };
    const Case cases[] = {
        {"members that name the group", ClassGroup, 0x400, false, 2, rebuilt("found")},
        {"members that name the group, its block zeroed", ClassGroup, 0x400, true, 2, rebuilt("read")},
        {"members that name another group", ClassGroup, 0x401, false, 0, leftOut},
        {"members that name another group, its block zeroed", ClassGroup, 0x401, true, 0,
         QStringLiteral("A page item (record 1024) on spread 0 could not be read; it is left out.")},
        {"an item that is no group", ClassPage, 0x400, false, 0, leftOut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto records = [&c](DocumentBuilder &b) {
            if (c.blockZeroed) {
                Item group;
                group.id = 0x400;
                group.path = Path::None;
                group.members = {0x410, 0x411};
                b.record(group.id, c.groupClass, itemContent(b, group));
            } else {
                b.classOnly(0x400, c.groupClass);
            }
            for (const quint32 id : {0x410u, 0x411u}) {
                Item member;
                member.id = id;
                member.parent = c.parent;
                member.x1 = id == 0x410 ? 10 : 200;
                b.record(member.id, ClassPath, itemContent(b, member));
            }
        };
        const Outcome r = run(records, [&c](QByteArray &document, const DocumentBuilder &b) {
            if (c.blockZeroed)
                b.zeroBlockAndHeader(document, 0x400);
        });
        EXPECT_EQ(r.notes, QStringList{c.note}) << lines(r.notes);
        EXPECT_TRUE(r.lossNoted) << lines(r.notes);
        EXPECT_EQ(r.scripts.filter(QStringLiteral("myPlaceGun")).size(), c.frames) << lines(r.scripts);
    }
}

// A group whose record, stored in two pieces, the block table places but
// that cannot be read (its first block's header wiped, or its slot table
// entry with it, as a zeroed page or block leaves it) loses its list of members as one that cannot be found
// does: the members whose own records name it are read in its place, each
// once, said in one note; a member that the group's walk met already (listed
// on the page too) is not made twice.
TEST_P(LostPageRecords, AGroupThatCannotBeReadGivesWayToTheMembersThatNameIt)
{
    constexpr quint32 ClassGroup = 0x401, ClassPath = 0x6201;
    struct Case {
        const char *what;
        bool slotEntry;
        QList<quint32> listed; // the page's items
        int frames;
        QString members; // what the note says came back
    };
    const Case cases[] = {
        {"header wiped", false, {0x400}, 2, QStringLiteral("the 2 page items whose own records name it as their group "
                                                           "(2 frames or shapes: records 1040, 1041) are rebuilt")},
        {"with its slot entry", true, {0x400}, 2,
         QStringLiteral("the 2 page items whose own records name it as their group (2 frames or shapes: records "
                        "1040, 1041) are rebuilt")},
        {"a member listed on the page too", false, {0x410, 0x400}, 2,
         QStringLiteral("the page item whose own record names it as its group (1 frame or shape: record 1041) is "
                        "rebuilt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(
            [](DocumentBuilder &b) {
                Item group;
                group.id = 0x400;
                group.members = {0x410, 0x411};
                // Stored in two pieces, as a long group's record is.
                const QByteArray content = itemContent(b, group);
                b.multiPieceRecord(group.id, ClassGroup, {content.left(content.size() / 2), content.mid(content.size() / 2)});
                for (const quint32 id : {0x410u, 0x411u}) {
                    Item member;
                    member.id = id;
                    member.parent = 0x400;
                    member.x1 = id == 0x410 ? 10 : 200;
                    b.record(member.id, ClassPath, itemContent(b, member));
                }
            },
            [&c](QByteArray &document, const DocumentBuilder &b) {
                if (c.slotEntry)
                    b.zeroBlockAndSlotEntry(document, 0x400);
                else
                    b.zeroBlockAndHeader(document, 0x400);
            },
            c.listed);
        const QStringList named = r.notes.filter(QStringLiteral("a group, could not be"));
        ASSERT_EQ(named.size(), 1) << lines(r.notes);
        EXPECT_TRUE(named.first().contains(c.members)) << named.first().toStdString();
        EXPECT_TRUE(r.lossNoted) << lines(r.notes);
        EXPECT_EQ(r.scripts.filter(QStringLiteral("myPlaceGun")).size(), c.frames) << lines(r.scripts);
    }
}

// A spread's list of page items (0x300) whose entry the block table lost, as
// a zeroed page of the table loses it: the items whose own records name the
// list as theirs are read in its place, said in one note; where no item
// names it, the entry is named as not found, as before.
TEST_P(LostPageRecords, AnItemListThatCannotBeFoundGivesWayToTheItemsThatNameIt)
{
    constexpr quint32 ClassItemList = 0x301;
    struct Case {
        const char *what;
        quint32 parent;
        int frames;
        QString note;
    };
    const Case cases[] = {
        {"items that name the list", ItemList, 2,
         QStringLiteral("The list of page items (record 768) of a layer on spread 0 could not be found: the "
                        "document's block table, a page of which is missing or damaged, does not say where it lies. "
                        "The 2 page items whose own records name it as their list (records 1024, 1025) are rebuilt "
                        "from those records, on the document's first layer: the layer the list named is lost with "
                        "it; an item whose own record is lost too is left out.")},
        {"items that name another list", 0x3FF, 0,
         QStringLiteral("Spread 1 (record 512): entry 2 of its page list (2 entries) could not be found; what it "
                        "holds is left out.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(
            [&c](DocumentBuilder &b) {
                b.blockInfosPerPage(1);
                for (const quint32 id : {0x400u, 0x401u}) {
                    Item item;
                    item.id = id;
                    item.parent = c.parent;
                    item.x1 = id == 0x400 ? 10 : 200;
                    b.record(item.id, 0x6201, itemContent(b, item));
                }
            },
            [](QByteArray &document, const DocumentBuilder &b) {
                // The page of the block table that places the list zeroed,
                // its kind kept (as a list of page items).
                for (int page : b.layout().blockInfoTablePages)
                    if (DocumentBuilder::getU32(document, DocumentBuilder::pageStart(page) + 8) == ItemList)
                        zeroPage(document, page);
                for (int page : b.layout().recordIdTablePages)
                    for (int i = 0; i < DocumentBuilder::RecordIdsPerPage; ++i)
                        if (DocumentBuilder::getU32(document, DocumentBuilder::pageStart(page) + 8 + 16 * i) == ItemList)
                            DocumentBuilder::putU32(document, DocumentBuilder::pageStart(page) + 12 + 16 * i,
                                                    ClassItemList);
            },
            {0x400, 0x401});
        EXPECT_EQ(r.notes, QStringList{c.note}) << lines(r.notes);
        EXPECT_TRUE(r.lossNoted) << lines(r.notes);
        EXPECT_EQ(r.scripts.filter(QStringLiteral("myPlaceGun")).size(), c.frames) << lines(r.scripts);
    }
}

// A page item's references (an id list, a child list, a shared reference)
// that a damaged id turns into one naming a record the document does not
// hold, or a record no page item holds as its content: another item of the
// same page, or a spread. The reference is not followed, the item and each
// bad id are named in one note, and every other item of the page is still
// rebuilt.
TEST_P(LostPageRecords, AReferenceToAMissingRecordOrOneOfTheWrongClassIsNamedOncePerItem)
{
    struct Case {
        const char *what;
        QByteArray (*references)(const DocumentBuilder &); // tagged records the frame 0x400 holds
        QString note;
    };
    const Case cases[] = {
        {"an id list naming another item of the page",
         [](const DocumentBuilder &b) { return b.tagged(0x223, QByteArray(6, '\0') + b.u32(0x401) + b.u32(0)); },
         "A page item (record 1024) on spread 0 refers to record 1025, which is a page item or spread of its own (a "
         "damaged reference); what it names is left out."},
        {"a child list naming the spread",
         [](const DocumentBuilder &b) { return b.tagged(0x15B, QByteArray(8, '\0') + b.u32(1) + b.u32(0x200)); },
         "A page item (record 1024) on spread 0 refers to record 512, which is a page item or spread of its own (a "
         "damaged reference); what it names is left out."},
        {"two missing records and the item itself",
         [](const DocumentBuilder &b) {
             return b.tagged(0x211, b.u32(0x5FF)) + b.tagged(0x20F, b.u32(0x5FE)) + b.tagged(0x210, b.u32(0x400));
         },
         "A page item (record 1024) on spread 0 refers to 2 records that could not be found (1535, 1534), and to "
         "record 1024, which is a page item or spread of its own (a damaged reference); what they name is left "
         "out."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(
            [&c](DocumentBuilder &b) {
                Item frame;
                frame.id = 0x400;
                frame.extra = c.references(b);
                addItem(b, frame);
                Item other;
                other.id = 0x401;
                other.x1 = 200;
                other.x2 = 300;
                addItem(b, other);
            },
            {}, {0x400, 0x401});
        EXPECT_EQ(r.notes, QStringList{c.note}) << lines(r.notes);
        // Both items are rebuilt, each once: the item named by the damaged
        // reference is not read a second time into the first one's frame.
        EXPECT_EQ(r.scripts.filter(QStringLiteral("myPlaceGun")).size(), 2) << lines(r.scripts);
    }
}

// A table's cell formatting keeps its attributes in a list whose tag is the
// story's (0x262). Inside it, bytes that read as a story's frame reference
// (0x29F) are no reference: neither the record nor the number eight bytes on
// (0x30000, which names no record) is a story or a lost frame, and nothing
// is named as lost. A story whose frame reference names a number no record
// of the document holds is read, and the number is not followed either.
TEST_P(LostPageRecords, BytesThatLookLikeAFrameReferenceNameNothingLost)
{
    constexpr quint32 ClassCellFormatting = 0xB694;
    const auto cellAttributes = [](const DocumentBuilder &b) {
        return b.tagged(0x262, b.u32(0) + b.u16(1) + b.u32(20) + b.u32(0x29F) + b.u32(0) + b.u32(0x30000) + b.u32(0)
                                   + b.u32(0));
    };
    struct Case {
        const char *what;
        std::function<void(DocumentBuilder &)> records;
        bool story; // the frame's story, "Hello", is written
    };
    const QList<Case> cases = {
        {"a frame that refers to a table's cell formatting",
         [&](DocumentBuilder &b) {
             frameReferringTo(b, 0x500);
             b.record(0x500, ClassCellFormatting, cellAttributes(b));
         },
         false},
        {"a story whose frame reference names no record",
         [&](DocumentBuilder &b) {
             frameReferringTo(b, 0x500);
             const bool big = b.order() == DocumentBuilder::Order::Big;
             const QByteArray text =
                 QByteArray(1, big ? 0x40 : 5) + QByteArray(1, big ? 5 : 0x40) + QByteArray("Hello");
             const QByteArray part = b.u32(quint32(text.size() + 4)) + b.u32(5) + text;
             b.record(0x500, ClassStory,
                      b.tagged(0x262, b.u32(0x202) + QByteArray(4, '\0') + b.u16(1) + part + QByteArray(8, '\0')
                                          + b.u32(0) + b.u32(0x29F) + b.u32(0) + b.u32(0x30000) + b.u32(0)));
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run([&](DocumentBuilder &b) {
            c.records(b);
        });
        EXPECT_EQ(r.notes, QStringList()) << lines(r.notes);
        EXPECT_FALSE(r.lossNoted);
        EXPECT_EQ(r.scripts.filter(QStringLiteral("Hello")).size(), c.story ? 1 : 0) << lines(r.scripts);
    }
}

// A table's cell formatting stored in two pieces is joined and stepped
// over; a story split over two pages read after it is joined another way
// (the block's continuation), and it is judged by its own id and class, not
// by the record joined last: its text comes back whole and nothing is named
// as lost.
TEST_P(LostPageRecords, AStorySplitOverTwoPagesReadAfterAJoinedCellFormattingComesBack)
{
    constexpr quint32 ClassCellFormatting = 0xB694;
    const Outcome r = run(
        [&](DocumentBuilder &b) {
            Item cellFrame;
            cellFrame.id = 0x400;
            cellFrame.refersTo = 0x500;
            addItem(b, cellFrame);
            Item storyFrame;
            storyFrame.id = 0x401;
            storyFrame.refersTo = 0x600;
            addItem(b, storyFrame);
            const QByteArray attributes = b.tagged(0x262, b.u32(0) + b.u16(1) + b.u32(20) + QByteArray(24, '\0'));
            b.multiPieceRecord(0x500, ClassCellFormatting, {attributes.left(14), attributes.mid(14)});
            const bool big = b.order() == DocumentBuilder::Order::Big;
            const QByteArray words("Split over two pages");
            const QByteArray text = QByteArray(1, big ? 0x40 : char(words.size()))
                + QByteArray(1, big ? char(words.size()) : 0x40) + words;
            const QByteArray part = b.u32(quint32(text.size() + 4)) + b.u32(quint32(words.size())) + text;
            const QByteArray story =
                b.tagged(0x262, b.u32(0x202) + QByteArray(4, '\0') + b.u16(1) + part + QByteArray(8, '\0') + b.u32(0));
            b.splitRecord(0x600, ClassStory, story.left(30), story.mid(30));
        },
        {}, {0x400, 0x401});
    EXPECT_EQ(r.scripts.filter(QStringLiteral("Split over two pages")).size(), 1) << lines(r.scripts);
    EXPECT_FALSE(r.lossNoted) << lines(r.notes);
}

// The story's block is listed, but the data page that holds it is missing
// (its trailer key names no data page): the story is named as not read.
TEST_P(LostPageRecords, AStoryWhoseDataPageIsGoneIsNamedAsNotRead)
{
    const Outcome r = run(
        [](DocumentBuilder &b) {
            frameReferringTo(b, 0x500);
            // A filler, so that the story after it has a data page of its own.
            b.record(0x5F0, ClassHolder, QByteArray(2000, '\0'));
            b.record(0x500, ClassStory, QByteArray(2400, '\0'));
        },
        [](QByteArray &document, const DocumentBuilder &b) {
            const DocumentBuilder::Piece story = b.layout().pieces.value(0x500).value(0);
            for (auto it = b.layout().pieces.cbegin(); it != b.layout().pieces.cend(); ++it)
                if (it.key() != 0x500) {
                    for (const DocumentBuilder::Piece &other : it.value())
                        ASSERT_NE(other.page, story.page) << "record " << it.key() << " shares the story's page";
                }
            // The story's page no longer says it is a data page, nor holds
            // its block.
            DocumentBuilder::setTrailer(document, story.page, 0, 0);
            DocumentBuilder::putU32(document, DocumentBuilder::pageStart(story.page) + story.blockOffset, 0);
        });
    EXPECT_TRUE(r.notes.contains(
        QStringLiteral("The story (record 1280) of a frame on spread 0 could not be read; its text is lost.")))
        << lines(r.notes);
}

// A story that could not be read is named once, however many references
// of its frame, or frames, lead to it.
TEST_P(LostPageRecords, AStoryThatCannotBeReadIsNamedOnce)
{
    const Outcome r = run(
        [](DocumentBuilder &b) {
            Item frame;
            frame.id = 0x400;
            frame.refersTo = 0x500;
            frame.extra = b.tagged(0x20F, b.u32(0x500)) + b.tagged(0x211, b.u32(0x500));
            addItem(b, frame);
            Item second;
            second.id = 0x401;
            second.refersTo = 0x500;
            second.x1 = 200;
            second.x2 = 300;
            addItem(b, second);
            b.record(0x5F0, ClassHolder, QByteArray(2000, '\0'));
            b.record(0x500, ClassStory, QByteArray(2400, '\0'));
        },
        [](QByteArray &document, const DocumentBuilder &b) {
            const DocumentBuilder::Piece story = b.layout().pieces.value(0x500).value(0);
            DocumentBuilder::setTrailer(document, story.page, 0, 0);
            DocumentBuilder::putU32(document, DocumentBuilder::pageStart(story.page) + story.blockOffset, 0);
        },
        {0x400, 0x401});
    EXPECT_EQ(r.notes.filter(QStringLiteral("The story (record 1280)")),
              QStringList{QStringLiteral("The story (record 1280) of a frame on spread 0 could not be read; its text is "
                                         "lost.")})
        << lines(r.notes);
}

// A story whose block is read but holds no text record (it reads as zeros)
// is named once too, however many frames lead to it: here its data page
// lost only its trailer and is read again as the page of its key.
TEST_P(LostPageRecords, AStoryThatHoldsNoTextIsNamedOnce)
{
    const Outcome r = run(
        [](DocumentBuilder &b) {
            Item frame;
            frame.id = 0x400;
            frame.refersTo = 0x500;
            addItem(b, frame);
            Item second;
            second.id = 0x401;
            second.refersTo = 0x500;
            second.x1 = 200;
            second.x2 = 300;
            addItem(b, second);
            b.record(0x5F0, ClassHolder, QByteArray(2000, '\0'));
            b.record(0x500, ClassStory, QByteArray(2400, '\0'));
        },
        [](QByteArray &document, const DocumentBuilder &b) {
            DocumentBuilder::setTrailer(document, b.layout().pieces.value(0x500).value(0).page, 0, 0);
        },
        {0x400, 0x401});
    EXPECT_EQ(r.notes.filter(QStringLiteral("The story (record 1280) of a frame")),
              QStringList{QStringLiteral("The story (record 1280) of a frame on spread 0 holds no text record that could "
                                         "be read; its text is lost.")})
        << lines(r.notes);
}

// A page item stored in two pieces, the second on a data page of its own
// that reads as zeros (a page with no page kind, so no data page): the
// reference to its story sat in that piece. The item comes back from what its
// first piece holds, and the notes name the item as read short; the whole
// document gives no note. A group's member so stored is named alike as the
// member it is (the note on the record alone named no page item, though the
// member came back without what it held: a text frame made a plain shape).
TEST_P(LostPageRecords, AnItemWhosePieceLiesOnAZeroedPageIsNamedAsReadShort)
{
    struct Case {
        const char *what;
        quint32 split; // the record stored in two pieces
        QString note;
    };
    const QList<Case> cases = {
        {"a page item", 0x400,
         QStringLiteral("A page item (record 1024) on spread 0 is rebuilt from part of its record: the rest is on a page "
                        "of the document that is missing or damaged, and what it held (the item's place or size, the "
                        "story, graphic or members it names) is lost, so the item may stand off its place, at another "
                        "size or without what it held.")},
        {"a group member", 0x410,
         QStringLiteral("A group member (record 1040) on spread 0 is rebuilt from part of its record: the rest is on a "
                        "page of the document that is missing or damaged, and what it held (the item's place or size, "
                        "the story, graphic or members it names) is lost, so the item may stand off its place, at "
                        "another size or without what it held.")},
    };
    for (const Case &c : cases) {
        auto records = [&c](DocumentBuilder &b) {
            b.record(0x500, ClassHolder, b.tagged(0x20F, b.u32(0)));
            if (c.split != 0x400) {
                Item group;
                group.id = 0x400;
                group.path = Path::None;
                group.members = {c.split};
                addItem(b, group);
            }
            // Last, so that its second piece has its data page to itself.
            Item frame;
            frame.id = c.split;
            const QByteArray content = itemContent(b, frame);
            b.splitRecord(c.split, ClassPage, content, b.tagged(0x8C9B, QByteArray(8, '\0') + b.u32(0x500)));
        };
        for (const bool zeroed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (zeroed ? ", its second piece's page zeroed" : ", whole"));
            const Outcome r = run(records, [zeroed, &c](QByteArray &document, const DocumentBuilder &b) {
                const DocumentBuilder::Piece item = b.layout().pieces.value(c.split).value(0);
                ASSERT_GE(item.continuationPage, 0);
                for (auto it = b.layout().pieces.cbegin(); it != b.layout().pieces.cend(); ++it)
                    for (const DocumentBuilder::Piece &other : it.value())
                        ASSERT_NE(other.page, item.continuationPage) << "record " << it.key() << " shares the page";
                if (zeroed)
                    document.replace(int(DocumentBuilder::pageStart(item.continuationPage)), DocumentBuilder::PageSize,
                                     QByteArray(DocumentBuilder::PageSize, '\0'));
            });
            EXPECT_EQ(r.notes, zeroed ? QStringList{c.note} : QStringList{}) << lines(r.notes);
            // The frame is made all the same, from the bounds in its first piece.
            EXPECT_EQ(r.scripts.filter(QStringLiteral("myPlaceGun")).size(), 1) << lines(r.scripts);
        }
    }
}

// A page item, or a group's member, stored as one whole-page block whose page
// reads as zeros (its kind and key zeroed with it): no record is read from a
// page of zeros, and the item is named as lost where it was read as an item
// that made no frame and was named nowhere. The whole document says nothing.
TEST_P(LostPageRecords, AnItemWhoseWholePageReadsAsZerosIsNamed)
{
    struct Case {
        const char *what;
        quint32 whole; // the record stored as a whole page
        QString note;
    };
    const QList<Case> cases = {
        {"a page item", 0x400, QStringLiteral("A page item (record 1024) on spread 0 could not be read; it is left out.")},
        {"a group member", 0x411,
         QStringLiteral("A group member (record 1041) on spread 0 could not be read; it is left out.")},
    };
    for (const Case &c : cases) {
        auto records = [&c](DocumentBuilder &b) {
            if (c.whole != 0x400) {
                Item group;
                group.id = 0x400;
                group.path = Path::None;
                group.members = {0x410, c.whole};
                addItem(b, group);
                Item kept;
                kept.id = 0x410;
                addItem(b, kept);
            }
            Item frame;
            frame.id = c.whole;
            frame.x1 = 200;
            frame.x2 = 300;
            const QByteArray content = itemContent(b, frame);
            b.wholePageRecord(c.whole, ClassPage, content + b.tagged(0x7A7A, QByteArray(3000 - content.size(), 'x')));
        };
        for (const bool zeroed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (zeroed ? ", its page zeroed" : ", whole"));
            const Outcome r = run(records, [zeroed, &c](QByteArray &document, const DocumentBuilder &b) {
                const DocumentBuilder::Piece item = b.layout().pieces.value(c.whole).value(0);
                for (auto it = b.layout().pieces.cbegin(); it != b.layout().pieces.cend(); ++it)
                    if (it.key() != c.whole)
                        for (const DocumentBuilder::Piece &other : it.value())
                            ASSERT_NE(other.page, item.page) << "record " << it.key() << " shares the page";
                if (zeroed)
                    document.replace(int(DocumentBuilder::pageStart(item.page)), DocumentBuilder::PageSize,
                                     QByteArray(DocumentBuilder::PageSize, '\0'));
            });
            EXPECT_EQ(r.notes, zeroed ? QStringList{c.note} : QStringList{}) << lines(r.notes);
            EXPECT_EQ(r.scripts.filter(QStringLiteral("myPlaceGun")).size(),
                      (zeroed ? 0 : 1) + (c.whole == 0x400 ? 0 : 1))
                << lines(r.scripts);
        }
    }
}

// A group on the spread whose record, and the records of its members, the
// block table no longer locates (a page of it lost), while a member of the
// inner group can still be read: nothing that could be read lists the lost
// members, and the one read names as its group a record that cannot be
// found, so no walk reaches them. One note names them all, the group on the
// spread in its own; the whole document says nothing.
TEST_P(LostPageRecords, PageItemsNoListThatCouldBeReadNamesAreNamed)
{
    static constexpr quint32 ClassPath = 0x6201, ClassGroup = 0x401;
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "the records unlocated" : "whole");
        const Outcome r = run([lost](DocumentBuilder &b) {
            Item outer;
            outer.id = 0x400;
            outer.path = Path::None;
            outer.members = {0x410, 0x420};
            Item path;
            path.id = 0x410;
            path.parent = 0x400;
            Item inner;
            inner.id = 0x420;
            inner.path = Path::None;
            inner.parent = 0x400;
            inner.members = {0x430};
            Item read;
            read.id = 0x430;
            read.parent = 0x420;
            read.x1 = 200;
            read.x2 = 300;
            const QList<QPair<Item, quint32>> unlocated = {{outer, ClassGroup}, {path, ClassPath}, {inner, ClassGroup}};
            for (const auto &entry : unlocated) {
                if (lost)
                    b.classOnly(entry.first.id, entry.second);
                else
                    b.record(entry.first.id, entry.second, itemContent(b, entry.first));
            }
            b.record(read.id, ClassPath, itemContent(b, read));
        });
        const QStringList want{
            QStringLiteral("A page item (record 1024) on spread 0 could not be found; it is left out."),
            QStringLiteral("2 page items that no list or group that could be read names are left out: 1 (record 1040) "
                           "could not be found, as the document's block table, a page of which is missing or "
                           "damaged, does not say where it lies; 1 group (record 1056) could not be found either; 1 "
                           "(record 1072) names as its group one that could not be found, so which spread it stood "
                           "on cannot be told.")};
        EXPECT_EQ(r.notes, lost ? want : QStringList{}) << lines(r.notes);
        EXPECT_EQ(r.scripts.filter(QStringLiteral("myPlaceGun")).size(), lost ? 0 : 2) << lines(r.scripts);
    }
}

// A group member stored in two pieces, the second on a data page of its own
// that reads as zeros: where the reference to its story sat in that piece,
// the member comes back from its first piece, named as rebuilt from part of
// its record; where its place and shape sat there, no frame can be made, and
// the member is named as left out. Either way the note names the member, not
// only a part of a record.
TEST_P(LostPageRecords, AMemberWhosePieceLiesOnAZeroedPageIsNamedAsTheMemberItWas)
{
    struct Case {
        const char *what;
        bool geometryInLostPiece;
        int framesWhenZeroed;
        QString note;
    };
    const Case cases[] = {
        {"its story reference in the lost piece", false, 2,
         QStringLiteral("A group member (record 1041) on spread 0 is rebuilt from part of its record: the rest is on a "
                        "page of the document that is missing or damaged, and what it held (the item's place or size, "
                        "the story, graphic or members it names) is lost, so the item may stand off its place, at "
                        "another size or without what it held.")},
        {"its place and shape in the lost piece", true, 1,
         QStringLiteral("A group member (record 1041) on spread 0 could not be read: part of its record is on a page "
                        "of the document that is missing or damaged; it is left out.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto records = [&c](DocumentBuilder &b) {
            Item group;
            group.id = 0x400;
            group.path = Path::None;
            group.members = {0x410, 0x411};
            addItem(b, group);
            Item kept;
            kept.id = 0x410;
            addItem(b, kept);
            b.record(0x500, ClassHolder, b.tagged(0x20F, b.u32(0)));
            // Last, so that its second piece has its data page to itself.
            Item member;
            member.id = 0x411;
            member.x1 = 200;
            const QByteArray reference = b.tagged(0x8C9B, QByteArray(8, '\0') + b.u32(0x500));
            if (c.geometryInLostPiece)
                b.splitRecord(member.id, ClassPage, b.tagged(0x20F, b.u32(0)), itemContent(b, member) + reference);
            else
                b.splitRecord(member.id, ClassPage, itemContent(b, member), reference);
        };
        for (const bool zeroed : {false, true}) {
            SCOPED_TRACE(zeroed ? "its second piece's page zeroed" : "whole");
            const Outcome r = run(records, [zeroed](QByteArray &document, const DocumentBuilder &b) {
                const DocumentBuilder::Piece member = b.layout().pieces.value(0x411).value(0);
                ASSERT_GE(member.continuationPage, 0);
                for (auto it = b.layout().pieces.cbegin(); it != b.layout().pieces.cend(); ++it)
                    for (const DocumentBuilder::Piece &other : it.value())
                        ASSERT_NE(other.page, member.continuationPage) << "record " << it.key() << " shares the page";
                if (zeroed)
                    zeroPage(document, member.continuationPage);
            });
            EXPECT_EQ(r.notes, zeroed ? QStringList{c.note} : QStringList{}) << lines(r.notes);
            EXPECT_EQ(r.scripts.filter(QStringLiteral("myPlaceGun")).size(), zeroed ? c.framesWhenZeroed : 2)
                << lines(r.scripts);
        }
    }
}

// A page item or group member stored in two pieces, the piece that named its
// story lost: what was read of it cannot tell a text frame from a shape, so
// the record table tells, by the record's own class (a text frame's record)
// or by a text frame's record that names it as its path. A text frame comes
// back as an empty text frame, for its text to be flowed back into it; a
// record the table does not tell for a text frame is an empty graphic frame
// as before. The whole document makes no graphic frame at all.
TEST_P(LostPageRecords, AFrameWhosePieceNamingItsStoryIsLostStaysATextFrame)
{
    static constexpr quint32 ClassPath = 0x6201;
    struct Case {
        const char *what;
        quint32 split;        // the record in two pieces
        quint32 cls;          // its class in the record table
        bool textFrameNamesIt; // a text frame's record names it as its path
        bool textFrame;       // comes back as a text frame when its piece is lost
    };
    const Case cases[] = {
        {"a member listed as a text frame", 0x411, RecordTags::ClassPageTextFrame, false, true},
        {"a member path a text frame names", 0x411, ClassPath, true, true},
        {"a page item listed as a text frame", 0x400, RecordTags::ClassPageTextFrame, false, true},
        {"a member path no text frame names", 0x411, ClassPath, false, false},
        {"a member of another class", 0x411, ClassPage, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto records = [&c](DocumentBuilder &b) {
            if (c.split != 0x400) {
                Item group;
                group.id = 0x400;
                group.path = Path::None;
                group.members = {0x410, c.split};
                addItem(b, group);
                Item kept;
                kept.id = 0x410;
                addItem(b, kept);
            }
            b.record(0x500, ClassHolder, b.tagged(0x20F, b.u32(0)));
            if (c.textFrameNamesIt) {
                Item frame;
                frame.id = 0x412;
                frame.hasTransform = false;
                frame.path = Path::None;
                frame.parent = c.split;
                b.record(frame.id, RecordTags::ClassPageTextFrame, itemContent(b, frame));
            }
            // Last, so that its second piece has its data page to itself.
            Item item;
            item.id = c.split;
            item.x1 = 200;
            b.splitRecord(item.id, c.cls, itemContent(b, item), b.tagged(0x8C9B, QByteArray(8, '\0') + b.u32(0x500)));
        };
        for (const bool zeroed : {false, true}) {
            SCOPED_TRACE(zeroed ? "its second piece's page zeroed" : "whole");
            const Outcome r = run(records, [zeroed, &c](QByteArray &document, const DocumentBuilder &b) {
                const DocumentBuilder::Piece item = b.layout().pieces.value(c.split).value(0);
                ASSERT_GE(item.continuationPage, 0);
                if (zeroed)
                    zeroPage(document, item.continuationPage);
            });
            // The group's other member, a frame with nothing in it, is a
            // graphic frame whatever happens.
            const int graphic = r.scripts.filter(QStringLiteral("ContentType.GRAPHIC_TYPE")).size();
            EXPECT_EQ(graphic, (c.split == 0x400 ? 0 : 1) + (zeroed && !c.textFrame ? 1 : 0)) << lines(r.scripts);
            EXPECT_EQ(r.scripts.filter(QStringLiteral("myPlaceGun")).size(), c.split == 0x400 ? 1 : 2)
                << lines(r.scripts);
            EXPECT_EQ(r.notes.filter(QStringLiteral("is rebuilt from part of its record")).size(), zeroed ? 1 : 0)
                << lines(r.notes);
        }
    }
}

// A group whose record cannot be found has every page item's record read
// for the group it names; an item read short there is named, when the walk
// reaches it, as the page item it is, not only as a part of a record.
TEST_P(LostPageRecords, AnItemReadShortBeforeTheWalkReachesItIsNamedAsTheItem)
{
    static constexpr quint32 ClassPath = 0x6201, ClassGroup = 0x401;
    auto records = [](DocumentBuilder &b) {
        b.classOnly(0x3F0, ClassGroup);
        b.record(0x500, ClassHolder, b.tagged(0x20F, b.u32(0)));
        Item item;
        item.id = 0x400;
        b.splitRecord(item.id, ClassPath, itemContent(b, item), b.tagged(0x8C9B, QByteArray(8, '\0') + b.u32(0x500)));
    };
    const Outcome r = run(
        records,
        [](QByteArray &document, const DocumentBuilder &b) {
            const DocumentBuilder::Piece item = b.layout().pieces.value(0x400).value(0);
            ASSERT_GE(item.continuationPage, 0);
            zeroPage(document, item.continuationPage);
        },
        {0x3F0, 0x400});
    EXPECT_EQ(r.notes.filter(QStringLiteral("record 1024")),
              QStringList{QStringLiteral(
                  "A page item (record 1024) on spread 0 is rebuilt from part of its record: the rest is on a page of "
                  "the document that is missing or damaged, and what it held (the item's place or size, the story, "
                  "graphic or members it names) is lost, so the item may stand off its place, at another size or "
                  "without what it held.")})
        << lines(r.notes);
    EXPECT_EQ(r.scripts.filter(QStringLiteral("myPlaceGun")).size(), 1) << lines(r.scripts);
}

// The record a frame refers to keeps its block, but its entry in the
// record-id table is gone (the table page that held it read as zeros): what
// it is cannot be told, no story is met, and the frame is named as coming
// back without text. Listed, it is read as before and nothing is said.
TEST_P(LostPageRecords, AFrameWhoseRecordsTheRecordTableNoLongerListsIsNamed)
{
    auto records = [](DocumentBuilder &b) {
        frameReferringTo(b, 0x500);
        b.record(0x500, ClassHolder, b.tagged(0x20F, b.u32(0)));
    };
    for (const bool unlisted : {false, true}) {
        SCOPED_TRACE(unlisted ? "its table entry gone" : "listed");
        const Outcome r = run(records, [unlisted](QByteArray &document, const DocumentBuilder &b) {
            if (!unlisted)
                return;
            int entries = 0;
            for (int page : b.layout().recordIdTablePages)
                for (int i = 0; i < 254; ++i) {
                    const qint64 entry = DocumentBuilder::pageStart(page) + 8 + 16 * i;
                    if (DocumentBuilder::getU32(document, entry) == 0x500) {
                        DocumentBuilder::putU32(document, entry, 0x7FF); // names a record that is nowhere
                        ++entries;
                    }
                }
            ASSERT_EQ(entries, 1);
        });
        const QStringList want{QStringLiteral(
            "A frame (record 1024) on spread 0 refers to 1 record that the document's record table does not list "
            "(1280), as the page of the table that named it is missing or damaged: what it holds is unknown, a "
            "story there could not be read, and the frame comes back without text.")};
        EXPECT_EQ(r.notes, unlisted ? want : QStringList{}) << lines(r.notes);
        EXPECT_EQ(r.scripts.filter(QStringLiteral("myPlaceGun")).size(), 1) << lines(r.scripts);
    }
}

// A story's text record keeps its blocks, but its entry in the record-id
// table is gone (the table page that held it lies past the end of a file cut
// short, or reads as zeros): no frame names it, and its kind is what makes it
// a story to rebuild. A text record opens with the words every text record
// opens with (the story record's tag and its text sub-record's), so its kind
// is known by what it holds, however few records the table still lists: its
// text comes back, and a note says the record table lacked it and why the
// kind is known. Where a record of another kind the table lists opens so
// too, its kind stays unknown; a record whose words are no kind's of a
// story's structure takes no kind from one listed record opening so.
TEST_P(LostPageRecords, AStoryTheRecordTableNoLongerListsIsKnownByWhatItHolds)
{
    constexpr quint32 ClassTextLengths = 0x27E;
    constexpr quint32 TextSubRecord = 0x202;
    constexpr quint32 NoKindsSubRecord = 0x299;
    auto textRecord = [](DocumentBuilder &b, quint32 id, quint32 kind, quint32 sub, const QByteArray &words) {
        const bool big = b.order() == DocumentBuilder::Order::Big;
        const QByteArray text = QByteArray(1, big ? 0x40 : char(words.size()))
            + QByteArray(1, big ? char(words.size()) : 0x40) + words;
        const QByteArray part = b.u32(quint32(text.size() + 4)) + b.u32(quint32(words.size())) + text;
        b.record(id, kind,
                 b.tagged(0x262, b.u32(sub) + QByteArray(4, '\0') + b.u16(1) + part + QByteArray(8, '\0') + b.u32(0)));
    };
    const QString byListed = QStringLiteral("as the records of that kind the table lists begin alike");
    const QString byFormat = QStringLiteral("as every record of that kind begins so");
    struct Case {
        const char *name;
        quint32 sub;            // the sub-record every record here opens with
        QList<quint32> others;  // the kinds of the listed records that open as the story does
        bool read;
        QString why;            // why the note says the kind is known
    };
    const QList<Case> cases{
        {"two listed text records open alike", TextSubRecord, {ClassStory, ClassStory}, true, byListed},
        {"one listed text record opens alike", TextSubRecord, {ClassStory}, true, byFormat},
        {"no listed record opens alike", TextSubRecord, {}, true, byFormat},
        {"a record of another kind opens alike too", TextSubRecord, {ClassStory, ClassStory, ClassTextLengths},
         false, {}},
        {"a listed record of another kind alone opens alike", TextSubRecord, {ClassTextLengths}, false, {}},
        {"words of no kind, one listed record opens alike", NoKindsSubRecord, {ClassStory}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = run(
            [&](DocumentBuilder &b) {
                frameReferringTo(b, 0x5F0);
                b.record(0x5F0, ClassHolder, b.tagged(0x20F, b.u32(0)));
                textRecord(b, 0x500, ClassStory, c.sub, "Kept before the cut");
                quint32 id = 0x510;
                for (const quint32 kind : c.others)
                    textRecord(b, id++, kind, c.sub, "Another");
            },
            [](QByteArray &document, const DocumentBuilder &b) {
                int entries = 0;
                for (int page : b.layout().recordIdTablePages)
                    for (int i = 0; i < 254; ++i) {
                        const qint64 entry = DocumentBuilder::pageStart(page) + 8 + 16 * i;
                        if (DocumentBuilder::getU32(document, entry) == 0x500) {
                            // The entry names no record, of no kind.
                            DocumentBuilder::putU32(document, entry, 0x7FF);
                            DocumentBuilder::putU32(document, entry + 4, 0);
                            ++entries;
                        }
                    }
                ASSERT_EQ(entries, 1);
            });
        EXPECT_EQ(r.kinds.value(0x500), c.read ? ClassStory : 0u);
        // Read, it is a story no rebuilt frame holds: the layout's end
        // rebuilds it in a frame of its own, or names it with its words
        // where no page could be added (this run has no InDesign to add
        // one). Unknown, its words are nowhere.
        const int written = r.scripts.filter(QStringLiteral("Kept before the cut")).size()
            + r.notes.filter(QStringLiteral("A story of the document that no rebuilt frame holds"))
                  .filter(QStringLiteral("\"Kept before the cut\"")).size();
        EXPECT_EQ(written, c.read ? 1 : 0) << lines(r.notes);
        const QStringList table = r.notes.filter(QStringLiteral("The document's record table does not list"));
        const QStringList want{QStringLiteral(
            "The document's record table does not list 1 record with content, as a page of the table is missing or "
            "damaged; the kind of 1 record of a story is known by what it holds, %1, and it is read so.")
                                   .arg(c.why)};
        EXPECT_EQ(table, c.read ? want : QStringList{}) << lines(r.notes);
    }
}

// The pages of the tables that located the master spread, the spread and the
// story, and that listed the spread, are lost (past the end of a file cut
// short), while the record table still lists the master spread: the layout
// rebuilds no page and no story, and raw recovery is proposed with a note
// that says why, as where the index ends the walk. With the spread and the
// story still there, the spread is rebuilt without its master, as before.
TEST_P(LostPageRecords, ALayoutThatRebuildsNothingProposesRawRecovery)
{
    struct Case {
        const char *what;
        QList<quint32> unlocated; // the records whose block-info entries are gone
        bool spreadUnlisted;      // the spread's record-table entry gone too
        bool proposed;
    };
    const Case cases[] = {
        {"master spread, spread and story lost", {0x100, 0x200, 0x500}, true, true},
        {"master spread alone unlocated", {0x100}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(
            [](DocumentBuilder &b) {
                frameReferringTo(b, 0x500);
                helloStory(b);
            },
            [&c](QByteArray &document, const DocumentBuilder &b) {
                quint32 unused = 0x7F00;
                for (const quint32 id : c.unlocated) {
                    ASSERT_FALSE(b.layout().pieces.value(id).isEmpty());
                    // The entry now names a record of no content.
                    for (const auto &piece : b.layout().pieces.value(id)) {
                        DocumentBuilder::putU32(document, piece.infoEntry + 4, unused);
                        DocumentBuilder::putU32(document, piece.infoEntry + 12, 0xFFFF);
                        ++unused;
                    }
                }
                if (!c.spreadUnlisted)
                    return;
                int entries = 0;
                for (int page : b.layout().recordIdTablePages)
                    for (int i = 0; i < 254; ++i) {
                        const qint64 entry = DocumentBuilder::pageStart(page) + 8 + 16 * i;
                        if (DocumentBuilder::getU32(document, entry) == 0x200) {
                            DocumentBuilder::putU32(document, entry, 0x7FF);
                            DocumentBuilder::putU32(document, entry + 4, 0);
                            ++entries;
                        }
                    }
                ASSERT_EQ(entries, 1);
            });
        const QStringList proposal = r.notes.filter(QStringLiteral("could not be read far enough"));
        const QStringList want{QStringLiteral(
            "The document's index could not be read far enough to rebuild its pages: none of its master spreads, "
            "spreads and stories could be rebuilt. Raw Recovery salvages the text and images the document's pages "
            "still hold.")};
        EXPECT_EQ(proposal, c.proposed ? want : QStringList{}) << lines(r.notes);
        EXPECT_EQ(bool(bTryRawRecovery), c.proposed);
        EXPECT_EQ(r.scripts.filter(QStringLiteral("Hello")).isEmpty(), c.proposed) << lines(r.notes);
        EXPECT_TRUE(r.lossNoted);
    }
}

// The index is kept twice, the last save's and the previous save's: a root
// page and a page-offset page each (6 and 8, 7 and 9). Here the previous save
// did not yet hold the story's data page. With the last save's root zeroed,
// its page-offset page is found as the other page of the previous save's
// pair and the story is read; with that page zeroed too, the previous save
// is read, and the notes say so, what it holds, and name the story it lost.
TEST_P(LostPageRecords, TheLastSaveIsReadWithoutItsRootAndThePreviousSaveNamesWhatItLacks)
{
    auto records = [](DocumentBuilder &b) {
        b.indexCopies(true).modificationValue(2); // the last save's root is page 7
        frameReferringTo(b, 0x500);
        // A filler, so that the story after it has a data page of its own.
        b.record(0x5F0, ClassHolder, QByteArray(2000, '\0'));
        helloStory(b);
    };
    auto zero = zeroPage;
    // The previous save's page-offset page, without the story's data page.
    auto previousSave = [](QByteArray &document, const DocumentBuilder &b) {
        const qint64 base = DocumentBuilder::pageStart(b.layout().previousPageOffsetPage);
        const quint32 storyPage = quint32(b.layout().pieces.value(0x500).value(0).page);
        QList<quint32> entries;
        const int listed = DocumentBuilder::PageOffsetEntries - int(DocumentBuilder::getU32(document, base));
        for (int i = 0; i < listed; ++i)
            entries << DocumentBuilder::getU32(document, base + 128 + 4 * i);
        ASSERT_EQ(entries.removeAll(storyPage), 1);
        DocumentBuilder::putU32(document, base, quint32(DocumentBuilder::PageOffsetEntries - entries.size()));
        for (int i = 0; i < listed; ++i)
            DocumentBuilder::putU32(document, base + 128 + 4 * i, i < entries.size() ? entries[i] : 0);
    };
    const QString storyLost =
        QStringLiteral("The story (record 1280) of a frame on spread 0 could not be read; its text is lost.");
    // The last save read whole through the twins only informs; the previous
    // save read in its place names what it lacks.
    struct Case {
        const char *what;
        bool rootZeroed, pageOffsetPageZeroed;
        QStringList notes;
        bool loss;
    };
    const Case cases[] = {
        {"both copies whole", false, false, {}, false},
        {"the last save's root zeroed", true, false,
         {QStringLiteral("The root index page of the last save (page 7) could not be read; its page-offset pages (9) "
                         "were found beside the previous save's and read: the last save's index is read whole.")},
         false},
        {"its page-offset page zeroed too", true, true,
         {QStringLiteral("The index of the last save (page 7) could not be read; the copy of the previous save "
                         "(page 6) was read instead: the document is rebuilt as it stood at the save before the "
                         "last, from %1 records (1 story, 1 spread). What the last save added or changed is "
                         "lost; the file holds 1 data page that this index does not list."),
          storyLost},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int records_ = 0;
        const Outcome r = run(records, [&](QByteArray &document, const DocumentBuilder &b) {
            ASSERT_EQ(b.layout().rootPage, 7);
            records_ = b.layout().recordIds;
            previousSave(document, b);
            if (c.rootZeroed)
                zero(document, b.layout().rootPage);
            if (c.pageOffsetPageZeroed)
                zero(document, b.layout().pageOffsetPages.first());
        });
        QStringList want = c.notes;
        for (QString &note : want)
            note = note.contains(QLatin1String("%1")) ? note.arg(records_) : note;
        EXPECT_EQ(r.notes, want) << lines(r.notes);
        EXPECT_EQ(r.lossNoted, c.loss);
    }
}

// A file cut short whose last save's index lists a page past its end: the
// previous save's index is read in its place. The log says the file is cut
// short; where the save read holds no story and no image, it says the
// content could not be rebuilt and the run proposes raw recovery instead of
// ending on a preview of an empty page.
TEST_P(LostPageRecords, ACutFileReadFromThePreviousSaveSaysItIsCutShort)
{
    auto records = [](DocumentBuilder &b) {
        b.indexCopies(true).modificationValue(2); // the last save's root is page 7
        frameReferringTo(b, 0x500);
        helloStory(b);
    };
    for (const bool storyInPreviousSave : {true, false}) {
        SCOPED_TRACE(storyInPreviousSave ? "the previous save holds the story" : "the previous save holds none");
        int pages = 0;
        const Outcome r = run(records, [&](QByteArray &document, const DocumentBuilder &b) {
            if (!storyInPreviousSave) {
                // The previous save's record table: the story's id is free.
                const int table = b.layout().recordIdTablePages.first();
                const int older = listOlderCopy(document, b, table);
                ASSERT_NE(older, 0);
                const qint64 base = DocumentBuilder::pageStart(older);
                for (int i = 0; i < b.layout().recordIds; ++i)
                    if (DocumentBuilder::getU32(document, base + 8 + 16 * i) == 0x500)
                        DocumentBuilder::putU32(document, base + 8 + 16 * i + 4, 0);
            }
            pages = int(document.size() / DocumentBuilder::PageSize);
            // The last save listed a page the cut took.
            const qint64 last = DocumentBuilder::pageStart(b.layout().pageOffsetPages.first());
            const int listed = DocumentBuilder::PageOffsetEntries - int(DocumentBuilder::getU32(document, last));
            DocumentBuilder::putU32(document, last + 128 + 4 * listed, quint32(pages + 2));
            DocumentBuilder::putU32(document, last, quint32(DocumentBuilder::PageOffsetEntries - listed - 1));
            DocumentBuilder::putU32(document, 280, quint32(pages + 4));
        });
        const QString cut = QStringLiteral("The document is truncated: it holds %1 bytes (%2 whole pages), but its "
                                           "header counts %3 pages; its last save's index lay in the missing part, ")
                                .arg(qint64(pages) * DocumentBuilder::PageSize)
                                .arg(pages)
                                .arg(pages + 4);
        const QStringList cutNotes = r.notes.filter(cut);
        ASSERT_EQ(cutNotes.size(), 1) << lines(r.notes);
        EXPECT_TRUE(cutNotes.first().endsWith(QStringLiteral("Raw Recovery salvages the text and images the pages "
                                                             "the file keeps still hold.")));
        EXPECT_EQ(cutNotes.first().contains(QStringLiteral("holds no story and no image: the document's content "
                                                           "could not be rebuilt")),
                  !storyInPreviousSave);
        EXPECT_EQ(bool(bTryRawRecovery), !storyInPreviousSave);
        EXPECT_TRUE(r.lossNoted);
    }
}

// A file cut short whose previous save's index, read in place of the last
// save's, ends the walk before the layout (its record table or its block
// table is gone too): the one note says the file is cut short, why the index
// read could not rebuild its pages and that the content could not be
// rebuilt, and raw recovery is proposed. An undamaged file whose index ends
// so early is not called cut short.
TEST_P(LostPageRecords, ACutFileWhosePreviousSaveEndsTheWalkEarlySaysItIsCutShort)
{
    auto records = [](DocumentBuilder &b) {
        b.indexCopies(true).modificationValue(2); // the last save's root is page 7
        frameReferringTo(b, 0x500);
        helloStory(b);
    };
    struct Case {
        const char *what;
        bool cut;
        bool recordTable; // the record table's page zeroed, else the block table's
        QString reason;
    };
    const QString recordTable = QStringLiteral("its record table, which says what each record is, could not be read");
    const QString blockTable =
        QStringLiteral("no page of its block table, which says where each record lies, could be found");
    const Case cases[] = {
        {"cut, its record table gone", true, true, recordTable},
        {"cut, its block table gone", true, false, blockTable},
        {"whole, its record table gone", false, true, recordTable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int pages = 0;
        const Outcome r = run(records, [&](QByteArray &document, const DocumentBuilder &b) {
            zeroPage(document, c.recordTable ? b.layout().recordIdTablePages.first()
                                             : b.layout().blockInfoTablePages.first());
            if (!c.cut)
                return;
            pages = int(document.size() / DocumentBuilder::PageSize);
            // The last save listed a page the cut took, and its root went
            // with it: the previous save's index is read.
            const qint64 last = DocumentBuilder::pageStart(b.layout().pageOffsetPages.first());
            const int listed = DocumentBuilder::PageOffsetEntries - int(DocumentBuilder::getU32(document, last));
            DocumentBuilder::putU32(document, last + 128 + 4 * listed, quint32(pages + 2));
            DocumentBuilder::putU32(document, last, quint32(DocumentBuilder::PageOffsetEntries - listed - 1));
            DocumentBuilder::putU32(document, 280, quint32(pages + 4));
        });
        const QString want = c.cut
            ? QStringLiteral("The document is truncated: it holds %1 bytes (%2 whole pages), but its header counts %3 "
                             "pages; its last save's index lay in the missing part, and the index of the save before "
                             "the last, read in its place, could not be read far enough to rebuild its pages: %4. The "
                             "document's content could not be rebuilt. Raw Recovery salvages the text and images the "
                             "pages the file keeps still hold.")
                  .arg(qint64(pages) * DocumentBuilder::PageSize)
                  .arg(pages)
                  .arg(pages + 4)
                  .arg(c.reason)
            : QStringLiteral("The document's index could not be read far enough to rebuild its pages: %1. Raw "
                             "Recovery salvages the text and images the document's pages still hold.")
                  .arg(c.reason);
        EXPECT_EQ(r.notes.filter(QStringLiteral("truncated")).size(), c.cut ? 1 : 0) << lines(r.notes);
        EXPECT_EQ(r.notes.filter(QStringLiteral("could not be read far enough")), QStringList{want}) << lines(r.notes);
        EXPECT_TRUE(bTryRawRecovery);
        EXPECT_TRUE(r.lossNoted);
    }
}

// A page of the record table zeroed: the story it named keeps its block but
// loses its kind. The previous save's index lists an older copy of that page
// elsewhere in the file: the kind is read from it, said in one note, and the
// story comes back. An older page that is not whole (its trailer names no
// table page, its count runs past the page), and a previous save that lists
// the zeroed page itself, give nothing: the text record's kind is then known
// by the words every text record opens with, and a note says so (a record
// whose words tell no kind stays of none and is named where it is reached, as
// AFrameWhoseRecordsTheRecordTableNoLongerListsIsNamed shows).
TEST_P(LostPageRecords, AKindTheRecordTableLostIsReadFromThePreviousSavesCopy)
{
    enum class Older { None, Whole, WholeTable, NotATablePage, CountPastThePage, TheZeroedPageItself };
    struct Case {
        const char *what;
        Older older;
        QString note; // %1: the older page
        bool kindKnown;
        bool byItsWords = false; // the kind is known by the words the record opens with
    };
    const QString byWords = QStringLiteral(
        "The document's record table does not list 1 record with content, as a page of the table is missing or "
        "damaged; the kind of 1 record of a story is known by what it holds, as every record of that kind begins "
        "so, and it is read so.");
    const Case cases[] = {
        {"undamaged", Older::None, QString(), true},
        {"an older copy, whole", Older::Whole,
         QStringLiteral("The document's record table does not list 1 record with content, as a page of the table "
                        "is missing or damaged; the previous save's copy of the table (page %1) gives the kind of "
                        "1 record."),
         true},
        // The table's one page lost: without the older copy no record has a
        // kind, and only raw recovery is left.
        {"the table's only page, an older copy whole", Older::WholeTable,
         QStringLiteral("The document's record table does not list %2 records with content, as a page of the table "
                        "is missing or damaged; the previous save's copy of the table (page %1) gives the kind of "
                        "%2 records."),
         true},
        {"an older copy whose trailer names no table page", Older::NotATablePage, byWords, true, true},
        {"an older copy whose count runs past the page", Older::CountPastThePage, byWords, true, true},
        {"the previous save lists the zeroed page itself", Older::TheZeroedPageItself, byWords, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto records = [&c](DocumentBuilder &b) {
            // The story's entry alone on its table page, or every entry on one.
            b.indexCopies(true).recordIdsPerPage(c.older == Older::WholeTable ? 254 : 1);
            frameReferringTo(b, 0x500);
            helloStory(b);
        };
        int olderPage = 0;
        int withBlocks = 0;
        const Outcome r = run(records, [&](QByteArray &document, const DocumentBuilder &b) {
            withBlocks = b.layout().pieces.size();
            if (c.older == Older::None)
                return;
            int storyPage = 0;
            for (int page : b.layout().recordIdTablePages)
                for (int i = 0; i < 254; ++i)
                    if (DocumentBuilder::getU32(document, DocumentBuilder::pageStart(page) + 8 + 16 * i) == 0x500)
                        storyPage = page;
            ASSERT_EQ(b.layout().recordIdTablePages.size() == 1, c.older == Older::WholeTable);
            ASSERT_NE(storyPage, 0);
            if (c.older != Older::TheZeroedPageItself) {
                // The older copy at the end of the file, where the previous
                // save's page-offset page lists it in the zeroed page's place.
                olderPage = listOlderCopy(document, b, storyPage);
                ASSERT_NE(olderPage, 0);
                if (c.older == Older::NotATablePage)
                    DocumentBuilder::setTrailer(document, olderPage, 9, quint32(olderPage));
                if (c.older == Older::CountPastThePage)
                    DocumentBuilder::putU64(document, DocumentBuilder::pageStart(olderPage), 255);
            }
            zeroPage(document, storyPage);
        });
        QString note = c.note;
        if (note.contains(QLatin1String("%1")))
            note = note.contains(QLatin1String("%2")) ? note.arg(olderPage).arg(withBlocks) : note.arg(olderPage);
        const QStringList want = note.isEmpty() ? QStringList{} : QStringList{note};
        EXPECT_EQ(r.notes, want) << lines(r.notes);
        // Every missing kind found in the older copy: the note only informs.
        EXPECT_EQ(r.lossNoted, c.byItsWords) << lines(r.notes);
        EXPECT_EQ(r.kinds.contains(0x500), c.kindKnown);
        if (c.kindKnown) {
            EXPECT_EQ(r.kinds.value(0x500), ClassStory);
            EXPECT_EQ(r.scripts.filter(QStringLiteral("Hello")).size(), 1) << lines(r.scripts);
        }
    }
}

// A page of the block table zeroed: the story record it located (0x500)
// keeps its kind and its block, but nothing says where the block lies. The
// previous save's index lists an older copy of that page elsewhere in the
// file: the record is located there where the document bears the copy out,
// said in one note, and the story comes back. Where the copy's place now
// holds another record's block, or a block of another size, the story is
// named as not found, with what it held and that raw recovery salvages it.
TEST_P(LostPageRecords, ARecordTheBlockTableLostIsLocatedByThePreviousSavesCopy)
{
    enum class Older { None, Whole, PlaceTaken, SizeChanged, SplitBlockThere };
    const QString notFound =
        QStringLiteral("The story (record 1280) of a frame on spread 0 could not be found: the document's block table, "
                       "a page of which is missing or damaged, does not say where it lies; its text is lost from the "
                       "rebuilt document. Raw Recovery salvages the story text the document's pages still hold.");
    struct Case {
        const char *what;
        Older older;
        QString note; // %1: the older page
        bool storyBack;
    };
    const Case cases[] = {
        {"no older copy", Older::None, notFound, false},
        {"an older copy, whole", Older::Whole,
         QStringLiteral("A page of the document's block table, which says where each record lies, is missing or "
                        "damaged; the previous save's copy of the table (page %1) places 1 record it lacked where the "
                        "document still holds them, and they are read from there. What they hold there is what "
                        "the previous save wrote: where the document was saved again after it, their text, tables "
                        "and items may come back as they stood then."),
         true},
        {"an older copy whose place holds another record now", Older::PlaceTaken, notFound, false},
        {"an older copy whose block has another size now", Older::SizeChanged, notFound, false},
        // Its slot holds the first piece of another record's split block
        // now, a record the live table no longer locates either: the split
        // mark names the slot, but the pieces its chain joins are not as
        // long as the story's block.
        {"an older copy whose slot holds another record's split block now", Older::SplitBlockThere, notFound, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto records = [](DocumentBuilder &b) {
            b.indexCopies(true).blockInfosPerPage(1);
            frameReferringTo(b, 0x500);
            helloStory(b);
            b.splitRecord(0x600, ClassHolder, QByteArray(300, 'a'), QByteArray(200, 'b'));
        };
        int olderPage = 0;
        const Outcome r = run(records, [&](QByteArray &document, const DocumentBuilder &b) {
            int storyPage = 0;
            for (int page : b.layout().blockInfoTablePages)
                if (DocumentBuilder::getU32(document, DocumentBuilder::pageStart(page) + 8) == 0x500)
                    storyPage = page;
            ASSERT_NE(storyPage, 0);
            if (c.older != Older::None) {
                olderPage = listOlderCopy(document, b, storyPage);
                ASSERT_NE(olderPage, 0);
                const qint64 entry = DocumentBuilder::pageStart(olderPage) + 4;
                const DocumentBuilder::Piece frame = b.layout().pieces.value(0x400).first();
                if (c.older == Older::PlaceTaken) {
                    DocumentBuilder::putU16(document, entry + 10, frame.slot);
                    DocumentBuilder::putU32(document, entry + 12, frame.key);
                }
                if (c.older == Older::SizeChanged)
                    DocumentBuilder::putU16(document, entry + 8,
                                            quint16(DocumentBuilder::getU16(document, entry + 8) + 40));
                if (c.older == Older::SplitBlockThere) {
                    ASSERT_FALSE(b.layout().pieces.value(0x600).isEmpty());
                    const DocumentBuilder::Piece split = b.layout().pieces.value(0x600).first();
                    DocumentBuilder::putU16(document, entry + 10, split.slot);
                    DocumentBuilder::putU32(document, entry + 12, split.key);
                    zeroPage(document, int(split.infoEntry / DocumentBuilder::PageSize));
                }
            }
            zeroPage(document, storyPage);
        });
        const QString note = c.note.contains(QLatin1String("%1")) ? c.note.arg(olderPage) : c.note;
        EXPECT_EQ(r.notes, QStringList{note}) << lines(r.notes);
        // Lost, or read where the previous save left it (perhaps as it stood
        // then): either way the run does not end on "successfully" alone.
        EXPECT_TRUE(r.lossNoted) << lines(r.notes);
        EXPECT_EQ(r.scripts.filter(QStringLiteral("Hello")).size(), c.storyBack ? 1 : 0) << lines(r.scripts);
    }
}

// A long story no frame holds whose last two text records the block table
// no longer locates (their pages of the table zeroed, no older copy). Each
// record of a story's chain begins with the id of the chain's list and closes
// with the characters the list gives it and the records before and after it:
// the free blocks that carry those words are the records, found and read
// there, whatever shape they are stored in, and one note says so. Where two
// free blocks read as one record with different bytes, which the last save
// wrote is not known: that record is named as not found, with the characters
// the story's list says it held, and the note points to raw recovery.
TEST_P(LostPageRecords, TextRecordsTheBlockTableLostAreFoundByTheirWordsOrNamedWithWhatTheyHeld)
{
    using Shape = DocumentBuilder::Shape;
    struct Case {
        const char *what;
        Shape shape;        // of record 0x502
        bool otherVersion;  // a free block reads as 0x502 with other bytes
        bool listLost = false; // the list's page of the table zeroed too
        bool headOnly = false; // only the first half of each page zeroed: its trailer still names it a table page
    };
    const Case cases[] = {
        {"a slotted record", Shape::Slotted, false},
        {"a whole-page record", Shape::WholePage, false},
        {"a whole page and a slotted rest", Shape::WholePageAndRest, false},
        {"a block split over two pages", Shape::SplitOverTwoPages, false},
        {"a slotted record and another version of it", Shape::Slotted, true},
        // The list is found too: a free block that begins as a list of
        // text records, and names a record whose head names it with the
        // words the list gives that record.
        {"a whole page and a slotted rest, their list lost too", Shape::WholePageAndRest, false, true},
        // A table page whose head is zeroed but whose trailer stands is
        // sorted as neither table: what it located is lost all the same.
        {"a slotted record, only the head of its table page zeroed", Shape::Slotted, false, false, true},
        {"a whole-page record, only the head of its table page zeroed", Shape::WholePage, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int repeats = c.shape == Shape::WholePageAndRest ? 330
            : c.shape == Shape::WholePage                      ? 230
            : c.shape == Shape::SplitOverTwoPages              ? 150
                                                               : 100;
        const QByteArray night = QByteArray("Night boats. ").repeated(repeats);
        const Outcome r = run(
            [&](DocumentBuilder &b) {
                b.blockInfosPerPage(1);
                frameReferringTo(b, 0x5FE);
                b.record(0x5FE, ClassHolder, QByteArray(8, '\0'));
                const QList<DocumentBuilder::TextRecord> records = {
                    {0x501, QByteArray("Harbour lights at dusk. ").repeated(50)},
                    {0x502, night, c.shape},
                    {0x503, QByteArray("The end.")}};
                b.longStoryText(0x500, 0x4FF, records);
                if (c.otherVersion)
                    b.record(0x600, ClassHolder,
                             b.textRecordContent(0x500, records, 1).replace("Night boats.", "Day boats!!."));
            },
            [&](QByteArray &document, const DocumentBuilder &b) {
                for (int page : b.layout().blockInfoTablePages) {
                    const quint32 id = DocumentBuilder::getU32(document, DocumentBuilder::pageStart(page) + 8);
                    if (id != 0x502 && id != 0x503 && id != 0x600 && !(c.listLost && id == 0x500))
                        continue;
                    if (c.headOnly)
                        document.replace(int(DocumentBuilder::pageStart(page)), DocumentBuilder::PageSize / 2,
                                         QByteArray(DocumentBuilder::PageSize / 2, '\0'));
                    else
                        zeroPage(document, page);
                }
            });
        const QString found = QStringLiteral(
            "A page of the document's block table, which says where each record lies, is missing or damaged; %1 of "
            "the stories' text, formatting runs, text lengths and anchored objects (and of the lists that name them "
            "in order) it "
            "lacked %2 found on the document's pages by their own words (each record names its list and closes with "
            "the characters the list gives it and the records before and after it), and %3 read from there as the "
            "last save left them.");
        const QString unframed = QStringLiteral("A story of the document that no rebuilt frame holds was not rebuilt: "
                                                "\"%1\" (%2). Raw Recovery salvages it.");
        const QString harbour = QStringLiteral("Harbour lights at dusk. Harbour lights at dusk. Harbour...");
        // The story is read whole (a story no frame holds is named with what
        // it holds), or up to the record that stays lost.
        const QStringList want = !c.otherVersion
            ? QStringList{found.arg(c.listLost ? QStringLiteral("3 records") : QStringLiteral("2 records"), QStringLiteral("were"),
                                    QStringLiteral("are")),
                          unframed.arg(harbour,
                                       QStringLiteral("%1 characters in 3 text records").arg(1200 + night.size() + 8))}
            : QStringList{found.arg(QStringLiteral("1 record"), QStringLiteral("was"), QStringLiteral("is")),
                          QStringLiteral("Text record 1282 of a story of the document (its text records are listed by "
                                         "record 1280) could not be found: the document's block table, a page of "
                                         "which is missing or damaged, does not say where it lies; 1300 characters "
                                         "of the story's text are not rebuilt. Raw Recovery salvages the story text "
                                         "the document's pages still hold."),
                          unframed.arg(harbour, QStringLiteral("1200 characters")),
                          unframed.arg(QStringLiteral("The end."), QStringLiteral("8 characters"))};
        EXPECT_EQ(r.notes, want) << lines(r.notes);
    }
}

// Two stories of one text record each, of as many characters, whose lists
// and records the block table lost together: each free list gives its record
// the words of either story's record (the characters, no record before or
// after it). The story object each list names beside its entries tells them
// apart: a story's lists follow its object in record-id order, so a lost
// list is the one that names the story object before it; where that object
// is not listed, the list is the one free list left once the other story's
// is known. Both stories come back, each with its own text.
TEST_P(LostPageRecords, TwoStoriesWhoseListsGiveTheSameWordsAreToldApartByTheStoryEachNames)
{
    struct Case {
        const char *what;
        bool secondObjectListed; // the second story's object is in the record table
    };
    const Case cases[] = {
        {"both story objects listed", true},
        {"only the first story object listed", false},
    };
    const QByteArray harbour = QByteArray("Harbour lights at dusk. ").repeated(20);
    const QByteArray night = QByteArray("Night boats on the bay. ").repeated(20);
    ASSERT_EQ(harbour.size(), night.size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(
            [&](DocumentBuilder &b) {
                b.blockInfosPerPage(1);
                frameReferringTo(b, 0x5FE);
                b.record(0x5FE, ClassHolder, QByteArray(8, '\0'));
                b.record(0x4F0, RecordTags::ClassStoryObject, QByteArray(8, '\0'));
                b.longStoryText(0x4F1, 0x4F0, {{0x4F2, harbour}});
                if (c.secondObjectListed)
                    b.record(0x510, RecordTags::ClassStoryObject, QByteArray(8, '\0'));
                b.longStoryText(0x511, 0x510, {{0x512, night}});
            },
            [&](QByteArray &document, const DocumentBuilder &b) {
                for (int page : b.layout().blockInfoTablePages) {
                    const quint32 id = DocumentBuilder::getU32(document, DocumentBuilder::pageStart(page) + 8);
                    if (id == 0x4F1 || id == 0x4F2 || id == 0x511 || id == 0x512)
                        zeroPage(document, page);
                }
            });
        const QString unframed = QStringLiteral("A story of the document that no rebuilt frame holds was not rebuilt: "
                                                "\"%1\" (480 characters). Raw Recovery salvages it.");
        EXPECT_EQ(r.notes.filter(QStringLiteral("4 records of the stories' text")).size(), 1) << lines(r.notes);
        EXPECT_EQ(r.notes.filter(unframed.arg(QStringLiteral("Harbour lights at dusk. Harbour lights at dusk. "
                                                             "Harbour..."))).size(),
                  1)
            << lines(r.notes);
        EXPECT_EQ(r.notes.filter(unframed.arg(QStringLiteral("Night boats on the bay. Night boats on the bay. "
                                                             "Night boats..."))).size(),
                  1)
            << lines(r.notes);
        EXPECT_TRUE(r.notes.filter(QStringLiteral("could not be found")).isEmpty()) << lines(r.notes);
    }
}

// A story's character and paragraph formatting runs are chains like its
// text: a list (naming its first record and the story object) and records
// that close with their characters and neighbours. Lost with their pages of
// the block table, they are found by those words.
TEST_P(LostPageRecords, FormattingRunsTheBlockTableLostAreFoundByTheirWords)
{
    const QByteArray harbour = QByteArray("Harbour lights at dusk. ").repeated(20);
    const Outcome r = run(
        [&](DocumentBuilder &b) {
            b.blockInfosPerPage(1);
            frameReferringTo(b, 0x5FE);
            b.record(0x5FE, ClassHolder, QByteArray(8, '\0'));
            b.record(0x4F0, RecordTags::ClassStoryObject, QByteArray(8, '\0'));
            b.longStoryText(0x4F1, 0x4F0, {{0x4F2, harbour}});
            // Each runs list names one record of one run over the whole text.
            const struct {
                quint32 list, listClass, reference, record, subRecord;
            } chains[] = {{0x4F3, RecordTags::ClassCharacterRunsList, RecordTags::TagRef020F, 0x4F4,
                           RecordTags::TagCharacterRuns},
                          {0x4F5, RecordTags::ClassParagraphRunsList, RecordTags::TagRef0211, 0x4F6,
                           RecordTags::TagParagraphRuns}};
            for (const auto &c : chains) {
                b.record(c.list, c.listClass,
                         b.tagged(c.reference, b.u32(c.record) + b.u32(0x4F0))
                             + b.tagged(RecordTags::TagChainList,
                                        b.u16(1) + b.u32(quint32(harbour.size())) + b.u32(c.record)));
                const QByteArray run = b.u32(8) + b.u32(quint32(harbour.size())) + b.u32(0);
                b.record(c.record, 0xCA17,
                         b.tagged(RecordTags::TagStory, b.u32(c.subRecord) + b.u32(c.list) + b.u16(1) + run
                                                            + b.u32(quint32(harbour.size())) + b.u32(0) + b.u32(0)));
            }
        },
        [&](QByteArray &document, const DocumentBuilder &b) {
            for (int page : b.layout().blockInfoTablePages) {
                const quint32 id = DocumentBuilder::getU32(document, DocumentBuilder::pageStart(page) + 8);
                if (id >= 0x4F3 && id <= 0x4F6)
                    zeroPage(document, page);
            }
        });
    EXPECT_EQ(r.notes.filter(QStringLiteral("4 records of the stories' text, formatting runs")).size(), 1)
        << lines(r.notes);
}

// A character runs record of many runs is longer than a page and a slotted
// block: it is stored over whole pages, one after the other in the file, and
// a slotted rest or a last whole page. Lost with its page of the block table,
// it is found where every page after the first holds the head of one of its
// runs, and the walk through them closes the record with its words. A page
// whose runs do not lead there (a run's length changed) is not the record's:
// the record is not taken. Where the lost page held only the entry of its
// first piece, the entries of its others tell their pages as its own.
TEST_P(LostPageRecords, FormattingRunsOverSeveralWholePagesAreFoundWhereEveryPageShowsTheRecord)
{
    struct Case {
        const char *what;
        int runs;           // of one character each: 12 bytes each in the record
        bool middleChanged; // a run's length on the second whole page changed
        bool found;
        bool headOnly = false; // only the table page of its first piece zeroed: its others stay located
    };
    const Case cases[] = {
        {"two whole pages and a slotted rest", 700, false, true},
        {"two whole pages, the last one shorter", 600, false, true},
        {"two whole pages and a slotted rest, a run's length changed on the second", 700, true, false},
        // Read from its later pieces alone it would begin in its middle:
        // the pages its entries still name are its own, and it is found
        // whole.
        {"two whole pages, only the entry of the first lost", 600, false, true, true},
        {"two whole pages and a slotted rest, only the entry of the first lost", 700, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray text = QByteArray("Harbour lights at dusk. ").repeated(30).left(c.runs);
        const Outcome r = run(
            [&](DocumentBuilder &b) {
                b.blockInfosPerPage(1);
                frameReferringTo(b, 0x4F1);
                b.record(0x4F0, RecordTags::ClassStoryObject, QByteArray(8, '\0'));
                b.longStoryText(0x4F1, 0x4F0, {{0x4F2, text}});
                b.record(0x4F3, RecordTags::ClassCharacterRunsList,
                         b.tagged(RecordTags::TagRef020F, b.u32(0x4F4) + b.u32(0x4F0))
                             + b.tagged(RecordTags::TagChainList,
                                        b.u16(1) + b.u32(quint32(text.size())) + b.u32(0x4F4)));
                QByteArray runs;
                for (int i = 0; i < c.runs; ++i)
                    runs += b.u32(8) + b.u32(1) + b.u32(quint32(i % 3));
                const QByteArray content =
                    b.tagged(RecordTags::TagStory, b.u32(RecordTags::TagCharacterRuns) + b.u32(0x4F3)
                                                       + b.u16(quint16(c.runs)) + runs
                                                       + b.u32(quint32(text.size())) + b.u32(0) + b.u32(0));
                ASSERT_GT(content.size(), 3952 + 2501);
                ASSERT_LE(content.size(), 2 * 3952 + 2496);
                b.multiPieceRecord(0x4F4, 0xCA17,
                                   content.size() > 2 * 3952
                                       ? QList<QByteArray>{content.left(3952), content.mid(3952, 3952),
                                                           content.mid(2 * 3952)}
                                       : QList<QByteArray>{content.left(3952), content.mid(3952)});
            },
            [&](QByteArray &document, const DocumentBuilder &b) {
                for (int page : b.layout().blockInfoTablePages) {
                    const quint32 id = DocumentBuilder::getU32(document, DocumentBuilder::pageStart(page) + 8);
                    const quint32 ordinal =
                        DocumentBuilder::getU32(document, DocumentBuilder::pageStart(page) + 4);
                    if (id == 0x4F4 && (!c.headOnly || ordinal == 1))
                        zeroPage(document, page);
                }
                if (c.middleChanged) {
                    // The first run that begins on the second whole page:
                    // the record's runs begin at byte 18, 12 bytes each.
                    const int second = b.layout().pieces.value(0x4F4).at(1).page;
                    const int at = 18 + 12 * ((3952 - 18 + 11) / 12) - 3952;
                    document.replace(int(DocumentBuilder::pageStart(second)) + at, 4, b.u32(20));
                }
            });
        EXPECT_EQ(r.notes.filter(QStringLiteral("1 record of the stories' text, formatting runs")).size(),
                  c.found ? 1 : 0)
            << lines(r.notes);
    }
}

} // namespace

// A long story whose first text record cannot be read (its page gone, or its
// whole page zeroed), in a frame that refers to the story's list of text
// records, repaired into the stand-in: the rest of the story comes back in
// the frame, the lost characters are named, and nothing else is said lost.
TEST_P(LostPageRecords, ALongStoryWhoseFirstTextRecordIsLostComesBackFromTheRest)
{
    const QByteArray middle = QByteArray("Middle words. ").repeated(150), last = QByteArray("Last words.");
    struct Case {
        const char *what;
        DocumentBuilder::Shape shape;
        int repeats; // of the first record's words
        const char *note;
    };
    const Case cases[] = {
        {"a slotted first record on a page that is gone", DocumentBuilder::Shape::Slotted, 150,
         "1950 characters of the story in frame Spread0TxtFrame0 on page 1 of the rebuilt document, after character 0, could not be read: record 1281, "
         "text record 1 of 3, lies on a page of the document that is missing or damaged. The rest of the story came "
         "back."},
        {"a whole-page first record zeroed", DocumentBuilder::Shape::WholePage, 230,
         "2990 characters of the story in frame Spread0TxtFrame0 on page 1 of the rebuilt document, after character 0, could not be read: record 1281, "
         "text record 1 of 3, lies"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        onePageSpread(b, ItemList, {0x400});
        frameReferringTo(b, 0x500);
        b.longStoryText(0x500, 0x4FF,
                        {{0x501, QByteArray("First words. ").repeated(c.repeats), c.shape}, {0x502, middle}, {0x503, last}});
        QByteArray document = b.build();
        const DocumentBuilder::Piece lost = b.layout().pieces.value(0x501).first();
        if (c.shape == DocumentBuilder::Shape::WholePage)
            document.replace(int(DocumentBuilder::pageStart(lost.page)), DocumentBuilder::PageSize,
                             QByteArray(DocumentBuilder::PageSize, '\0'));
        else {
            // Its page is gone: its entry names no page, and its block is no
            // longer where it stood (else it would be found by the words that
            // close it).
            DocumentBuilder::putU32(document, lost.infoEntry + 12, 0xFFFF);
            document.replace(int(DocumentBuilder::pageStart(lost.page) + lost.blockOffset), lost.length,
                             QByteArray(lost.length, '\0'));
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.indd"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(document);
        f.close();
        const HeadlessRepair::Report report = HeadlessRepair::repair(RepairRun::Mode::Preview, path);
        EXPECT_EQ(report.json.value(QStringLiteral("failed_scripts")).toInt(), 0);
        EXPECT_EQ(report.storyTexts, QStringList{QString::fromLatin1(middle + last)});
        QStringList log;
        for (const QJsonValue &line : report.json.value(QStringLiteral("log")).toArray())
            log << line.toString();
        EXPECT_EQ(log.filter(QLatin1String(c.note)).size(), 1) << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("could not be read")).size(), 1) << lines(log);
        EXPECT_EQ(log.filter(QStringLiteral("Some content could not be rebuilt")).size(), 1) << lines(log);
    }
}

// A long story that no frame holds (here no page item refers to it) is named
// once, with all its text records: they are one story, not one each.
TEST_P(LostPageRecords, ALongStoryNoFrameHoldsIsNamedOnce)
{
    const Outcome r = run([](DocumentBuilder &b) {
        frameReferringTo(b, 0x5FE);
        b.record(0x5FE, ClassHolder, QByteArray(8, '\0'));
        b.longStoryText(0x500, 0x4FF,
                        {{0x503, QByteArray("Harbour lights at dusk. ").repeated(50)},
                         {0x502, QByteArray("Night boats. ").repeated(100)},
                         {0x501, QByteArray("The end.")}});
    });
    EXPECT_EQ(r.notes, QStringList{QStringLiteral("A story of the document that no rebuilt frame holds was not rebuilt: "
                                                  "\"Harbour lights at dusk. Harbour lights at dusk. Harbour...\" (2508 "
                                                  "characters in 3 text records). Raw Recovery salvages it.")})
        << lines(r.notes);
}

// A story no frame holds whose record cannot be read: a page of its own past
// the end of the file (cut short), or a place where no story record stands
// (a later save wrote another block there). It is named as lost, never
// passed over as an empty story; a story that holds only a paragraph break
// (InDesign keeps one in every document) is no loss and is not named.
TEST_P(LostPageRecords, AStoryNoFrameHoldsWhoseRecordCannotBeReadIsNamed)
{
    const struct {
        const char *what;
        bool wholePage;  // the story is a page of its own
        bool pastTheEnd; // its page lies past the end of the file
        bool noStory;    // its place holds no story record
        bool empty;      // its text is a paragraph break alone
        const char *note;
    } cases[] = {
        {"a page of its own past the end of the file", true, true, false, false,
         "A story of the document (record 1280) could not be read: its record lies on a page of the document that is "
         "missing or damaged, and its text is lost."},
        {"no story record where it lies", false, false, true, false,
         "A story of the document (record 1280) could not be read: where the document's block table says it lies "
         "there is no story record, and its text is lost."},
        {"an empty story", false, false, false, true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(
            [&c](DocumentBuilder &b) {
                frameReferringTo(b, 0x5FE);
                b.record(0x5FE, ClassHolder, QByteArray(8, '\0'));
                const bool big = b.order() == DocumentBuilder::Order::Big;
                const QByteArray chars = c.empty ? QByteArray("\r") : QByteArray("Night boats in the harbour.");
                const char n = char(chars.size()), type = char(0x40);
                const QByteArray run = (big ? QByteArray(1, type) + QByteArray(1, n) : QByteArray(1, n) + QByteArray(1, type)) + chars;
                const QByteArray part = b.u32(quint32(run.size() + 4)) + b.u32(quint32(chars.size())) + run;
                QByteArray story = b.tagged(0x262, b.u32(0x202) + b.u32(0) + b.u16(1) + part + QByteArray(8, '\0') + b.u32(0));
                if (c.noStory)
                    story = DocumentBuilder::filler(story.size(), 'k');
                if (c.wholePage)
                    b.wholePageRecord(0x500, ClassStory, story + QByteArray(3000 - story.size(), '\0'));
                else
                    b.record(0x500, ClassStory, story);
            },
            [&c](QByteArray &document, const DocumentBuilder &b) {
                if (c.pastTheEnd)
                    DocumentBuilder::putU32(document, b.layout().pieces.value(0x500).first().infoEntry + 12,
                                            quint32(document.size() / DocumentBuilder::PageSize + 3));
            });
        if (c.note) {
            EXPECT_EQ(r.notes.filter(QStringLiteral("record 1280")), QStringList{QLatin1String(c.note)}) << lines(r.notes);
            EXPECT_TRUE(r.lossNoted);
        } else {
            EXPECT_TRUE(r.notes.isEmpty()) << lines(r.notes);
        }
    }
}

// A story no frame holds whose text is an anchored object (or note) and a
// return, or marks of objects and a table with a return and a space: the
// salvaged text holds no word, so the note says what the story held rather
// than quote nothing.
TEST_P(LostPageRecords, AStoryNoFrameHoldsWithoutWordsIsNamedWithWhatItHeld)
{
    const struct {
        QVector<ushort> units;
        const char *note;
    } cases[] = {
        {{0xFFFC, '\r'},
         "A story of the document that no rebuilt frame holds was not rebuilt: what it held, an anchored object or "
         "note and a return (2 characters)."},
        {{0xFFFC, 0xFFFC, ' ', 0x16, '\r'},
         "A story of the document that no rebuilt frame holds was not rebuilt: what it held, 2 anchored objects or "
         "notes, a table, a return and a space (5 characters)."},
    };
    for (const auto &c : cases) {
        const Outcome r = run([&c](DocumentBuilder &b) {
            frameReferringTo(b, 0x5FE);
            b.record(0x5FE, ClassHolder, QByteArray(8, '\0'));
            const bool big = b.order() == DocumentBuilder::Order::Big;
            QByteArray chars;
            for (const ushort u : c.units)
                chars += b.u16(u);
            const char n = char(c.units.size()), type = char(0x80);
            const QByteArray run = (big ? QByteArray(1, type) + QByteArray(1, n) : QByteArray(1, n) + QByteArray(1, type)) + chars;
            const QByteArray part = b.u32(quint32(run.size() + 4)) + b.u32(quint32(c.units.size())) + run;
            b.record(0x500, ClassStory,
                     b.tagged(0x262, b.u32(0x202) + b.u32(0) + b.u16(1) + part + QByteArray(8, '\0') + b.u32(0)));
        });
        EXPECT_EQ(r.notes.filter(QStringLiteral("A story of the document")), QStringList{QLatin1String(c.note)})
            << lines(r.notes);
        EXPECT_TRUE(r.lossNoted);
    }
}

// A story's text record written over from its count of parts on, as junk
// over a small record leaves it (the record's tag, size, text tag and list
// still read): a count or a part's length the record cannot hold, runs that
// do not read as text. Its text is lost and named once, whether a frame
// holds the story (read, and its frame left empty) or none does (the records
// that tied it to its frame were written over with it); none of the junk is
// read as text. A part whose length alone was written over keeps its text.
TEST_P(LostPageRecords, AStoryTextWrittenOverIsNamedOnceAndNeverReadAsText)
{
    enum Junk { FromTheCount, PartPastTheRecord, RunsNotText, LengthAlone };
    const char *const stands = "A story of the document that no rebuilt frame holds was not rebuilt: \"Night boats in "
                               "the harbour.\" (27 characters). Raw Recovery salvages it.";
    const struct {
        const char *what;
        Junk junk;
        bool framed;      // a frame names the story record
        const char *note; // the one note naming the record; null: one that says its text could not be read
        bool wordsSayNone = false;
    } cases[] = {
        {"junk from the count on, no frame", FromTheCount, false,
         "A story of the document (record 1280) could not be read: its text record is damaged from byte 26 on (41 of "
         "its 67 bytes do not read as the record's text), and the text they held is lost."},
        {"a part past the record over junk, no frame", PartPastTheRecord, false,
         "A story of the document (record 1280) could not be read: its text record is damaged from byte 26 on (41 of "
         "its 67 bytes do not read as the record's text), and the text they held is lost."},
        {"runs that are not text, no frame", RunsNotText, false,
         "A story of the document (record 1280) could not be read: its text record is damaged from byte 26 on (41 of "
         "its 67 bytes do not read as the record's text), and the text they held is lost."},
        {"a part's length alone, no frame", LengthAlone, false, stands},
        {"junk from the count on, in a frame", FromTheCount, true, nullptr},
        {"a part past the record over junk, in a frame", PartPastTheRecord, true, nullptr},
        {"runs that are not text, in a frame", RunsNotText, true, nullptr},
        {"a part past the record over junk, in a frame, its words say no characters", PartPastTheRecord, true, nullptr,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run([&c](DocumentBuilder &b) {
            frameReferringTo(b, c.framed ? 0x500 : 0x5FE);
            if (!c.framed)
                b.record(0x5FE, ClassHolder, QByteArray(8, '\0'));
            const bool big = b.order() == DocumentBuilder::Order::Big;
            const QByteArray chars("Night boats in the harbour.");
            const char n = char(chars.size()), type = char(0x40);
            const QByteArray run =
                (big ? QByteArray(1, type) + QByteArray(1, n) : QByteArray(1, n) + QByteArray(1, type)) + chars;
            const QByteArray part = b.u32(quint32(run.size() + 4)) + b.u32(quint32(chars.size())) + run;
            // The words after the parts: the characters the record holds (a
            // story of one record says none where its words were zeroed), the
            // records before and after it.
            const QByteArray words = b.u32(c.wordsSayNone ? 0 : quint32(chars.size())) + b.u32(0) + b.u32(0);
            QByteArray story = b.tagged(0x262, b.u32(0x202) + b.u32(0) + b.u16(1) + part + words);
            // Bytes that read as no text: control bytes and bytes of no
            // character a text holds, as random bytes give them.
            QByteArray junk;
            while (junk.size() < story.size())
                junk += QByteArray::fromHex("8d18c13cf7e90203be1f");
            // The story's bytes: its count of parts at 16, the part's length
            // at 18, its runs from 26.
            if (c.junk == FromTheCount)
                story.replace(16, story.size() - 16, junk.left(story.size() - 16));
            if (c.junk == PartPastTheRecord || c.junk == LengthAlone)
                story.replace(18, 4, b.u32(0xEA4D8AE5));
            if (c.junk == PartPastTheRecord || c.junk == RunsNotText)
                story.replace(26, run.size(), junk.left(run.size()));
            b.record(0x500, ClassStory, story);
        });
        const QStringList named = r.notes.filter(QStringLiteral("1280")) + r.notes.filter(QStringLiteral("Night"));
        EXPECT_TRUE(r.lossNoted);
        if (c.note) {
            EXPECT_EQ(named, QStringList{QLatin1String(c.note)}) << lines(r.notes);
        } else {
            EXPECT_EQ(named.size(), 1) << lines(r.notes);
            EXPECT_EQ(named.filter(QStringLiteral("could not be read")).size(), 1) << lines(r.notes);
        }
        for (const QString &script : r.scripts) {
            EXPECT_FALSE(script.contains(QChar(0x8D)) || script.contains(QChar(0x18))) << script.toStdString();
        }
    }
}

namespace {

// A story text record of 800 characters in runs of 100 Latin-1 characters,
// as a long text is stored, split after its first 500 bytes.
void splitStoryOf800Characters(DocumentBuilder &b, quint32 id)
{
    const bool big = b.order() == DocumentBuilder::Order::Big;
    QByteArray words;
    while (words.size() < 800)
        words += "Night boats in the harbour. ";
    words.truncate(800);
    QByteArray text;
    for (int at = 0; at < words.size(); at += 100) {
        const char n = 100, type = 0x40;
        text += (big ? QByteArray(1, type) + QByteArray(1, n) : QByteArray(1, n) + QByteArray(1, type)) + words.mid(at, 100);
    }
    const QByteArray part = b.u32(quint32(text.size() + 4)) + b.u32(quint32(words.size())) + text;
    const QByteArray story =
        b.tagged(0x262, b.u32(0x202) + QByteArray(4, '\0') + b.u16(1) + part + QByteArray(8, '\0') + b.u32(0));
    b.splitRecord(id, ClassStory, story.left(500), story.mid(500));
}

// Zeroes the page of record `id`'s continuation, which no other record shares.
void zeroContinuationPage(QByteArray &document, const DocumentBuilder &b, quint32 id)
{
    const DocumentBuilder::Piece story = b.layout().pieces.value(id).value(0);
    ASSERT_GE(story.continuationPage, 0);
    for (auto it = b.layout().pieces.cbegin(); it != b.layout().pieces.cend(); ++it)
        for (const DocumentBuilder::Piece &other : it.value())
            ASSERT_NE(other.page, story.continuationPage) << "record " << it.key() << " shares the page";
    zeroPage(document, story.continuationPage);
}

} // namespace

// A story's text record stored in two pieces, the second on a data page of
// its own that reads as zeros, and no frame holds the story: what the first
// piece holds was read short, not written over. It is named as read short,
// with what was read of what the block table says the record holds, and its
// readable characters are named with the stories no frame holds; nothing of
// it is said not to read as text.
TEST_P(LostPageRecords, AStoryTextReadShortIsNamedAsReadShortWithItsReadableText)
{
    const Outcome r = run(
        [](DocumentBuilder &b) {
            b.record(0x400, ClassHolder, QByteArray(8, '\0'));
            // Last, so that its second piece has its data page to itself.
            splitStoryOf800Characters(b, 0x500);
        },
        [](QByteArray &document, const DocumentBuilder &b) { zeroContinuationPage(document, b, 0x500); });
    // The first piece holds 500 bytes: the record's tag and size, 18 of its
    // text's header and part, then runs of 102 bytes, the fifth cut short.
    EXPECT_EQ(r.notes,
              (QStringList{QStringLiteral("A story of the document (record 1280) was read short: its text record "
                                          "continues on a page of the document that is missing or damaged, and only "
                                          "500 of its 854 bytes could be read; the text the rest held is lost."),
                           QStringLiteral("A story of the document that no rebuilt frame holds was not rebuilt: "
                                          "\"Night boats in the harbour. Night boats in the harbour....\" (464 "
                                          "characters). Raw Recovery salvages it.")}))
        << lines(r.notes);
    EXPECT_TRUE(r.lossNoted);
}

// The same record in a frame that stands: the text the first piece holds is
// placed in the frame, and what the lost piece held was never read, not
// written over. One note says the record was read short, with the bytes read
// of what the block table says it holds, and names the characters lost;
// nothing calls the bytes read, or the missing ones, text that does not read.
TEST_P(LostPageRecords, AStoryTextReadShortInAFrameThatStandsIsNamedAsReadShort)
{
    const Outcome r = run(
        [](DocumentBuilder &b) {
            frameReferringTo(b, 0x500);
            splitStoryOf800Characters(b, 0x500);
        },
        [](QByteArray &document, const DocumentBuilder &b) { zeroContinuationPage(document, b, 0x500); });
    // The first piece holds 500 bytes: 26 before the runs, then four runs of
    // 102 bytes and 66 of the fifth, whose 64 characters come back.
    EXPECT_EQ(r.scripts.filter(QStringLiteral("Night boats in the harbour.")).size(), 1) << lines(r.scripts);
    EXPECT_EQ(r.notes.filter(QStringLiteral("1280")).size(), 1) << lines(r.notes);
    EXPECT_EQ(r.notes.filter(QStringLiteral("read short")).size(), 1) << lines(r.notes);
    EXPECT_EQ(r.notes.filter(QStringLiteral("336 characters")).size(), 1) << lines(r.notes);
    EXPECT_EQ(r.notes.filter(QStringLiteral("500 of its 854 bytes")).size(), 1) << lines(r.notes);
    EXPECT_EQ(r.notes.filter(QStringLiteral("do not read as the record's text")).size(), 0) << lines(r.notes);
    EXPECT_EQ(r.notes.filter(QStringLiteral("damaged from byte")).size(), 0) << lines(r.notes);
    EXPECT_TRUE(r.lossNoted);
}

// A spread whose first page-list entry, the list of its pages, is lost (its
// block zeroed with its slot header, or zeroed in place): without its pages
// the spread has no origin to place its items against, and every item on it
// was left out with no note. The page records that name the lost list as
// theirs are read as its pages, and the items come back where they stood;
// where no page names it, one note says the spread's items are left out.
TEST_P(LostPageRecords, ASpreadWhosePageListIsLostReadsThePagesThatNameIt)
{
    constexpr quint32 ClassPageRecord = 0x50F, Holder = 0x201, PageId = 0x202;
    struct Case {
        const char *what;
        bool pageNamesList;
        void (DocumentBuilder::*damage)(QByteArray &, quint32) const;
        int frames;
        QStringList notes;
    };
    const QString readFromPages = QStringLiteral(
        "Spread 1 (record 512): the list of its pages (record 513) could not be read; its page (record 514) is read "
        "from the page record that names that list.");
    const Case cases[] = {
        {"zeroed with its header", true, &DocumentBuilder::zeroBlockAndHeader, 1, {readFromPages}},
        {"zeroed in place", true, &DocumentBuilder::zeroBlockContent, 1, {readFromPages}},
        {"no page names it", false, &DocumentBuilder::zeroBlockAndHeader, 0,
         {QStringLiteral("Spread 1 (record 512): the list of its pages (record 513) could not be read, and no page "
                         "record names it: the spread is rebuilt with one page of the document's size, and the page "
                         "items on it, whose places are told against its pages, are left out."),
          QStringLiteral("Spread 1 (record 512): entry 1 (record 513) of its page list (2 entries) could not be "
                         "found; what it holds is left out.")}},
        {"whole", true, nullptr, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b(GetParam());
        add(b, masterA({0x200}));
        b.record(0x200, LayoutDocument::ClassSpread,
                 b.tagged(0x0503, QByteArray(8, '\0') + idList(b, QList<quint32>{Holder, ItemList})));
        b.record(Holder, ClassHolder, b.tagged(0x303, QByteArray(8, '\0') + idList(b, {PageId})));
        // The page stands left of the spread's centre, as a single page of a
        // spread does: an item placed without it would stand off the page.
        QByteArray page = pageContent(b, LayoutDocument::page(PageId, -306, -396, 612, 792));
        if (c.pageNamesList)
            page += b.tagged(0x15B, b.u32(0x200) + b.u32(Holder) + b.u32(0));
        b.record(PageId, ClassPageRecord, page);
        addItemList(b, ItemList, 0, {0x400});
        Item frame;
        frame.id = 0x400;
        addItem(b, frame);
        QByteArray document = b.build();
        if (c.damage)
            (b.*c.damage)(document, Holder);
        QStringList scripts, notes;
        open(
            document,
            [&](const QString &script) {
                scripts << script;
                return true;
            },
            [&](ReadRecords &r) { notes = r.repairNotes.texts(); });
        EXPECT_EQ(notes, c.notes) << lines(notes);
        EXPECT_EQ(scripts.filter(QStringLiteral("myPlaceGun")).size(), c.frames) << lines(scripts);
    }
}
