// What raw recovery would salvage but no rebuilt frame asked for: image
// records no frame placed and story records no frame's story was written
// from. The images are named in the repair notes (the repair must never lose
// them without a word), with what they hold, so that the user knows to look
// for them in a raw recovery. The stories' text, read here, goes into the
// repair: into their own frames that stand empty, or into a frame of their
// own on a page added at the end of the document (layout/UnframedStories.h);
// the note says where it stands, and a story is only named when no frame
// could take it.
#include "reader/BlockAccess.h"
#include "reader/ByteReader.h"
#include "reader/ImageExtraction.h"
#include "reader/InputGuard.h"
#include "reader/RawPageScan.h"
#include "reader/RawRecoveryText.h"
#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"
#include "reader/TextRuns.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"
#include "layout/UnframedStories.h"
#include "layout/UnwrittenStories.h"
#include "script/NoteWording.h"
#include "stories/StoryChains.h"
#include "stories/StoryGapNotes.h"
#include "stories/StoryResync.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <algorithm>

using namespace RecordTags;

namespace {

constexpr qint64 LongestLinkRecord = 64 * 1024;

// A record's content, at most `longest` bytes of it, in the document's byte
// order (empty when it cannot be read).
ByteReader contentOf(DocumentRebuild &r, quint32 id, qint64 longest)
{
    return RecordBytes::read(r, id, longest);
}

// Calls f(tag, payload, size) for each tagged record of the content, up to
// the first whose size runs past it. The walk does not look for a stop
// request: the content it walks is at most LongestLinkRecord bytes.
template <typename F>
void eachRecord(const ByteReader &c, F f)
{
    using namespace TaggedAttributes;
    walkAttributes(c, {UnknownTag::Skip, Oversize::End, StopCheck::None}, [&](const Attribute &a) {
        f(a.tag, a.payload, a.size);
        return Step::past();
    });
}

// The first word of the record's first `tag` record, or 0.
quint32 firstWord(DocumentRebuild &r, quint32 id, quint32 tag)
{
    const ByteReader c = contentOf(r, id, LongestLinkRecord);
    quint32 word = 0;
    eachRecord(c, [&](quint32 t, qint64 payload, quint32 size) {
        if (word == 0 && t == tag && size >= 4)
            word = c.u32(payload);
    });
    return word;
}

// Calls f(entry) once for each record of the record-id table whose class
// `wanted` accepts, until a stop is asked for.
template <typename Wanted, typename F>
void eachRecordOf(const DocumentRebuild &r, Wanted wanted, F f)
{
    QSet<quint32> seen;
    for (const RecordIdInfo &entry : qAsConst(r.recordIdTable)) {
        if (bProsStop)
            break;
        if (!wanted(entry.classId) || seen.contains(entry.recordId))
            continue;
        seen.insert(entry.recordId);
        f(entry);
    }
}

// The image records that hold the original file of a placed picture, beside
// the copy the frame shows (a preview InDesign keeps, often smaller or in
// another format): an embedded link's stored file, with the file's name, and
// the original a graphic item stores itself. They are the same picture as a
// placed one, not content of their own.
QHash<quint32, QString> storedOriginals(DocumentRebuild &r)
{
    QHash<quint32, QString> originals;
    const auto linkOrGraphic = [](quint32 c) { return c == ClassLink || c == ClassGraphicItem; };
    eachRecordOf(r, linkOrGraphic, [&](const RecordIdInfo &entry) {
        const ByteReader c = contentOf(r, entry.recordId, LongestLinkRecord);
        eachRecord(c, [&](quint32 tag, qint64 payload, quint32 size) {
            if (entry.classId == ClassGraphicItem && tag == TagStoredOriginal && size == 4) {
                if (const quint32 id = c.u32(payload))
                    originals.insert(id, QString());
            } else if (entry.classId == ClassLink && tag == TagLinkPath && size >= 5) {
                // A flag byte, the address as a counted string, twelve bytes
                // of kind and state, then the id of the stored copy.
                const quint32 n = c.u32(payload + 1);
                if (n <= size - 5 && size - 5 - n >= 16) {
                    const QString address = QString::fromUtf8(c.bytes().mid(int(payload + 5), int(n)));
                    if (const quint32 id = c.u32(payload + 5 + qint64(n) + 12))
                        originals.insert(id, QUrl::fromPercentEncoding(address.section(QLatin1Char('/'), -1).toUtf8()));
                }
            }
        });
    });
    return originals;
}

// The PDFs the document stores for placed PDF pages, each with the preview
// its graphic shows: a placed PDF's graphic names the record that holds the
// PDF (0 when the PDF is only linked), and its image item names the preview
// InDesign draws in the frame.
QHash<quint32, quint32> storedPdfs(DocumentRebuild &r)
{
    QHash<quint32, quint32> previewOf;
    eachRecordOf(r, [](quint32 c) { return c == ClassPdf; }, [&](const RecordIdInfo &entry) {
        const quint32 pdf = firstWord(r, entry.recordId, TagStoredPdf);
        if (pdf == 0 || pdf == entry.recordId)
            return;
        const quint32 item = firstWord(r, entry.recordId, TagRef170D);
        previewOf.insert(pdf, item == 0 || item == entry.recordId ? 0 : firstWord(r, item, TagImageId));
    });
    return previewOf;
}

} // namespace

void DocumentRebuild::NoteImagesNotPlaced()
{
    const QString folder = ImageExtraction::runFolder();
    QHash<quint32, QString> originals;
    QHash<quint32, quint32> pdfs;
    bool originalsRead = false;
    QSet<quint32> seen;
    for (const RecordIdInfo &entry : qAsConst(recordIdTable)) {
        if (bProsStop)
            return;
        if (entry.classId != ClassImage || imagesRead.contains(entry.recordId) || seen.contains(entry.recordId))
            continue;
        seen.insert(entry.recordId);
        // What it holds, so that the note says which image it is; data that
        // is no image (raw recovery passes it over too) is no loss.
        // Bytes it could not give are named with the image, not as a part
        // of a record left out.
        const ImageExtraction::Extracted image =
            ImageExtraction::extract(*this, entry.recordId, folder, ImageExtraction::Holes::HandedBack);
        imagesRead.remove(entry.recordId);
        if (!image.path.isEmpty())
            QFile::remove(image.path);
        if (image.format == ImageExtraction::Format::None) {
            if (!image.holes.isEmpty())
                NoteRecordReadShort(entry.recordId);
            continue;
        }
        const QString damaged = ImageExtraction::damagedUnplaced(image, entry.recordId);
        const QString size = image.width > 0 && image.height > 0
            ? QStringLiteral(", %1 x %2 pixels").arg(image.width).arg(image.height)
            : QString();
        // Images of one format and size are told apart by their records
        // (a damaged one's note names its record already).
        const QString sizeAndRecord =
            damaged.isEmpty() ? size + QStringLiteral(", record %1").arg(entry.recordId) : size;
        if (!originalsRead) {
            originals = storedOriginals(*this);
            pdfs = storedPdfs(*this);
            originalsRead = true;
        }
        // A placed PDF page: the frame shows the preview the document keeps,
        // as InDesign draws it; the PDF itself is named.
        const quint32 preview = pdfs.value(entry.recordId);
        if (preview != 0 && imagesRead.contains(preview)) {
            const ImageExtraction::Extracted shown = ImageExtraction::extract(*this, preview, folder);
            if (!shown.path.isEmpty())
                QFile::remove(shown.path);
            const QString what = shown.format == ImageExtraction::Format::None
                ? QString()
                : QStringLiteral(" (%1%2)").arg(ImageExtraction::formatName(shown.format),
                                                shown.width > 0 && shown.height > 0
                                                    ? QStringLiteral(", %1 x %2 pixels").arg(shown.width).arg(shown.height)
                                                    : QString());
            repairNotes.add(RepairNote::lost("pdf").withRecord(entry.recordId).withText(
                QStringLiteral("A PDF page placed in a frame was placed as its stored preview%1; the "
                                              "PDF it shows is stored in the document (record %2) and was not placed. "
                                              "Raw Recovery salvages it.%3")
                                   .arg(what)
                                   .arg(entry.recordId)
                                   .arg(damaged)));
            continue;
        }
        if (originals.contains(entry.recordId)) {
            const QString name = originals.value(entry.recordId);
            repairNotes.add(RepairNote::lost("image").withRecord(entry.recordId).withText(
                QStringLiteral("The original file%1 of a placed picture (%2%3), which the document "
                                              "stores beside the copy its frame shows, was not placed: the frame "
                                              "holds that copy. Raw Recovery salvages the original.%4")
                                   .arg(name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name),
                                        ImageExtraction::formatName(image.format), sizeAndRecord, damaged)));
            continue;
        }
        repairNotes.add(RepairNote::lost("image").withRecord(entry.recordId).withText(
            QStringLiteral("An image of the document (%1%2) was not placed: no rebuilt frame holds it. "
                                          "Raw Recovery salvages it.%3")
                               .arg(ImageExtraction::formatName(image.format), sizeAndRecord, damaged)));
    }
}

void DocumentRebuild::NotePageItemsNotReached()
{
    // Page items and groups the record table lists that the block table no
    // longer locates (a page of it lost) and that no walk reached: the list
    // or group that held them was lost too, so nothing that could be read
    // names them, and no note has. With them, the page items that could be
    // read whose own records name such a group as theirs: where they stand
    // (which spread, within what) cannot be told.
    QSet<quint32> named = referencesNamedLost + recordsNamedUnread;
    for (const RepairNote &note : repairNotes.all())
        named.insert(note.record);
    QList<quint32> unlocated, groups;
    QSet<quint32> seen;
    for (const RecordIdInfo &entry : qAsConst(recordIdTable)) {
        if (bProsStop)
            return;
        const quint32 id = entry.recordId;
        if ((entry.classId != ClassPageItemPath && entry.classId != ClassGroup) || seen.contains(id))
            continue;
        seen.insert(id);
        if (pageItemsWalked.contains(id) || named.contains(id)
            || !BlockAccess::piecesOfRecord(blockInfoTable, id).isEmpty())
            continue;
        (entry.classId == ClassGroup ? groups : unlocated) << id;
    }
    if (unlocated.isEmpty() && groups.isEmpty())
        return;
    QList<quint32> orphans;
    for (const quint32 group : qAsConst(groups))
        for (const quint32 id : membersNamingGroup(group))
            if (!pageItemsWalked.contains(id) && !named.contains(id) && !orphans.contains(id))
                orphans << id;
    std::sort(orphans.begin(), orphans.end());
    const auto ids = [](const QList<quint32> &list) {
        QStringList out;
        for (const quint32 id : list)
            out << QString::number(id);
        return QStringLiteral("%1 %2").arg(list.size() == 1 ? QStringLiteral("record") : QStringLiteral("records"),
                                           firstOf(out, 12, QStringLiteral(", ")));
    };
    QStringList parts;
    if (!unlocated.isEmpty())
        parts << QStringLiteral("%1 (%2) could not be found, as the document's block table, a page of which is "
                                "missing or damaged, does not say where %3")
                     .arg(unlocated.size())
                     .arg(ids(unlocated), unlocated.size() == 1 ? QStringLiteral("it lies") : QStringLiteral("they lie"));
    if (!groups.isEmpty())
        parts << QStringLiteral("%1 (%2) could not be found%3")
                     .arg(counted(groups.size(), "group", "groups"), ids(groups),
                          unlocated.isEmpty() ? QString() : QStringLiteral(" either"));
    if (!orphans.isEmpty())
        parts << QStringLiteral("%1 (%2) %3 as %4 group one that could not be found, so which spread %5 on cannot be "
                                "told")
                     .arg(orphans.size())
                     .arg(ids(orphans), orphans.size() == 1 ? QStringLiteral("names") : QStringLiteral("name"),
                          orphans.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"),
                          orphans.size() == 1 ? QStringLiteral("it stood") : QStringLiteral("they stood"));
    const int items = unlocated.size() + orphans.size();
    RepairNote note = RepairNote::lost("page item").withText(
        QStringLiteral("%1 that no list or group that could be read names %2 left out: %3.")
            .arg(items > 0 ? counted(items, "page item", "page items") : QStringLiteral("The groups"),
                 items == 1 ? QStringLiteral("is") : QStringLiteral("are"), parts.join(QStringLiteral("; "))));
    if (items > 0)
        note.withAmount(items);
    repairNotes.add(note);
}

namespace {
// Names the stories whose text records the block table does not locate.
void noteStoriesNotLocated(DocumentRebuild &r, const QList<quint32> &records)
{
    // The block table does not say where these text records lie (a page of
    // it is missing or damaged: in an undamaged document every story record
    // the record table lists has its blocks). The records of one story are
    // named together: the list of its text records names them, with the
    // characters each holds.
    QList<quint32> lists;
    QHash<quint32, QList<quint32>> byList;
    QHash<quint32, qint64> characters;
    for (const quint32 id : records) {
        if (bProsStop)
            return;
        if (r.storiesNamedLost.contains(id))
            continue;
        const StoryChains::List list = StoryChains::listHolding(r, id, 0, StoryChains::Kind::Text);
        const int at = list.indexOf(id);
        const quint32 key = at >= 0 ? list.record : 0;
        if (!byList.contains(key))
            lists << key;
        byList[key] << id;
        if (at >= 0)
            characters[key] += list.entries.at(at).characters;
    }
    for (const quint32 list : qAsConst(lists)) {
        const QList<quint32> ids = byList.value(list);
        const bool one = ids.size() == 1;
        const QString which = one ? QStringLiteral("Text record %1").arg(ids.first())
                                  : QStringLiteral("%1 text records (%2)").arg(ids.size()).arg(recordIdList(ids));
        const QString where = QStringLiteral("the document's block table, a page of which is missing or damaged, "
                                             "does not say where %1")
                                  .arg(one ? QStringLiteral("it lies") : QStringLiteral("they lie"));
        const QString note =
            list != 0
                ? QStringLiteral("%1 of a story of the document (its text records are listed by record %2) could not "
                                 "be found: %3; %4 of the story's text are not rebuilt.")
                      .arg(which)
                      .arg(list)
                      .arg(where, counted(characters.value(list), "character", "characters"))
                : QStringLiteral("%1 of the document's stories could not be found: %2; what %3 is not rebuilt.")
                      .arg(which, where, one ? QStringLiteral("it holds") : QStringLiteral("they hold"));
        r.repairNotes.add(RepairNote::lost("story").withRecord(ids.first()).withAmount(characters.value(list)).withText(
            note + QStringLiteral(" Raw Recovery salvages the story text the document's pages still hold.")));
        for (const quint32 id : ids)
            r.storiesNamedLost.insert(id);
    }
}

// What a story whose salvaged text holds no word held, counted from its text
// records as stored: the salvaged text turns the mark of an anchored object
// or note (U+FFFC) and of a table (U+0016) into a space, and a note that
// quoted it would quote nothing. Empty when the records hold nothing to count.
QString heldWithoutWords(const QList<QByteArray> &contents, bool bigEndian)
{
    int objects = 0, tables = 0, returns = 0, breaks = 0, spaces = 0;
    for (const QByteArray &content : contents) {
        const ByteReader in(content, bigEndian ? ByteOrder::Big : ByteOrder::Little);
        using namespace TaggedAttributes;
        walkAttributes(in, {UnknownTag::ByteScan, Oversize::Clamp, StopCheck::None}, [&](const Attribute &a) {
            if (a.tag != TagStory)
                return Step::unknown();
            // The story's text records, wherever their tag stands in it, as
            // the salvage finds them.
            for (qint64 at = a.payload; at + 10 <= a.end; ++at) {
                if (in.u32(at) != TagStoryText)
                    continue;
                const quint16 parts = in.u16(at + 8);
                qint64 partPos = at + 10;
                QString text;
                for (quint16 i = 0; i < parts && partPos + 8 <= content.size(); ++i) {
                    const quint32 length = in.u32(partPos);
                    if (length >= 4)
                        TextRuns::decode(content, partPos + 8, length - 4, bigEndian, TextRuns::Units::Salvage, text);
                    partPos += 4 + qint64(length);
                }
                for (const QChar c : TextRuns::visible(text)) {
                    const ushort u = c.unicode();
                    objects += u == 0xFFFC;
                    tables += u == 0x16;
                    returns += u == '\r';
                    breaks += u == '\n';
                    spaces += u == ' ' || u == '\t';
                }
                at = qMax(at, partPos - 1);
            }
            return Step::past();
        });
    }
    QStringList held;
    const auto some = [](int n, const char *one, const char *many) {
        return n == 1 ? QLatin1String(one) : counted(n, many, many);
    };
    if (objects)
        held << some(objects, "an anchored object or note", "anchored objects or notes");
    if (tables)
        held << some(tables, "a table", "tables");
    if (returns)
        held << some(returns, "a return", "returns");
    if (breaks)
        held << some(breaks, "a line break", "line breaks");
    if (spaces)
        held << some(spaces, "a space", "spaces");
    if (held.isEmpty())
        return QString();
    return held.size() == 1 ? held.first()
                            : QStringList(held.mid(0, held.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ")
            + held.last();
}

// "Spread0TxtFrame0, Spread0TxtFrame1 and 17 more"
QString someNames(const QStringList &names)
{
    constexpr int Shown = 3;
    if (names.size() <= Shown + 1)
        return names.size() == 1 ? names.first()
                                 : QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", "))
                + QStringLiteral(" and ") + names.last();
    return QStringList(names.mid(0, Shown)).join(QStringLiteral(", "))
        + QStringLiteral(" and %1 more").arg(names.size() - Shown);
}

} // namespace

void DocumentRebuild::NoteStoriesNotRebuilt()
{
    QList<quint32> unlocated;
    const QList<QList<quint32>> stories = UnwrittenStories::ofDocument(*this, unlocated);
    if (bProsStop)
        return;
    noteStoriesNotLocated(*this, unlocated);
    for (const QList<quint32> &story : stories) {
        if (bProsStop)
            return;
        NoteStoryNotRebuilt(story);
    }
}

// What is read of the records of a story no rebuilt frame holds: their text
// as far as it can be read, the records it came from, and the notes on what
// of them is lost, told once it is known whether the story reader rebuilds
// the story (it names what it cannot read itself).
struct UnplacedStoryRead {
    QString text;
    QList<QByteArray> readContents;
    int read = 0;
    QList<RepairNote> lostParts;
    QList<quint32> readShortWithdrawn;
    bool stopped = false; // the run was stopped while they were read
};

UnplacedStoryRead DocumentRebuild::ReadUnplacedStory(const QList<quint32> &records)
{
    UnplacedStoryRead out;
    QString &text = out.text;
    QList<QByteArray> &readContents = out.readContents;
    int &read = out.read;
    QList<RepairNote> &lostParts = out.lostParts;
    QList<quint32> &readShortWithdrawn = out.readShortWithdrawn;
    for (const quint32 id : records) {
        if (bProsStop) {
            out.stopped = true;
            return out;
        }
        TakeRecordPiecesOnce(id);
        if (recordPieces.isEmpty() || storiesNamedLost.contains(id))
            continue;
        // A piece on a data page that is gone (a zeroed page is no longer
        // counted as one), or a page of its own past the end of a file cut
        // short: the record's text cannot be told, nor its frame, and
        // nothing else names it.
        const qint64 fileSize = device ? device->size() : 0;
        const bool pageGone = std::any_of(recordPieces.cbegin(), recordPieces.cend(), [&](const BlockInfo &b) {
            if (b.length > BlockAccess::kMaxSlottedLength && b.length <= BlockAccess::kMaxWholePageLength)
                return BlockAccess::pageStart(b.pageKey) + b.length > fileSize;
            return !BlockAccess::dataPageOfKey(dataPages, b.pageKey);
        });
        if (pageGone) {
            // The whole record is named lost here: the note that named a
            // part of it goes.
            readShortWithdrawn << id;
            lostParts << RepairNote::lost("story").withRecord(id).withText(
                QStringLiteral("A story of the document (record %1) could not be read: its record lies "
                                              "on a page of the document that is missing or damaged, and its text "
                                              "is lost.")
                                   .arg(id));
            continue;
        }
        // What the block table says the record holds (a split block is
        // listed by the content of all its pieces): what a record read short
        // is told against.
        qint64 stored = 0;
        for (const BlockInfo &b : qAsConst(recordPieces))
            stored += b.length;
        QByteArray content;
        joinedHoles.clear();
        InputGuard::readFromDocument(*this, [&] { content = JoinedRecordBytes(); });
        // Where its block should be the page holds no story record (a later
        // save wrote another block there, or the page is damaged): its text
        // is lost, not empty.
        if (!RawPageScan::beginsAStory(content.left(16), bBigEndian)) {
            lostParts << RepairNote::lost("story").withRecord(id).withText(
                QStringLiteral("A story of the document (record %1) could not be read: where the document's "
                               "block table says it lies there is no story record, and its text is lost.")
                    .arg(id));
            continue;
        }
        // A piece that continues it lies on a page that is gone: the bytes
        // before it are the record's own, and what is missing (zeros kept in
        // its place, or nothing) was never read, not written over. Its text
        // is read as far as the record was read, and the note tells what was
        // read of what the record holds.
        if (!joinedHoles.isEmpty()) {
            const qint64 readTo = qBound<qint64>(0, joinedHoles.first().first, content.size());
            const QString of = stored > readTo ? QStringLiteral("%1 of its %2 bytes").arg(readTo).arg(stored)
                                               : QStringLiteral("its first %1 bytes").arg(readTo);
            readShortWithdrawn << id;
            lostParts << RepairNote::lost("story").withRecord(id).withAmount(qMax<qint64>(0, stored - readTo))
                                .withText(QStringLiteral("A story of the document (record %1) was read short: its "
                                                         "text record continues on a page of the document that is "
                                                         "missing or damaged, and only %2 could be read; the text "
                                                         "the rest held is lost.")
                                              .arg(id)
                                              .arg(of));
            text += RawRecoveryText::storyText(content.left(int(readTo)), bBigEndian);
            readContents << content.left(int(readTo));
            ++read;
            continue;
        }
        // Its text written over (a count or a length the record cannot hold,
        // runs that do not read as text): what it held from there on is lost,
        // and none of those bytes is quoted as text.
        const qint64 writtenFrom = StoryDamage::textWrittenFrom(content, bBigEndian);
        if (writtenFrom >= 0) {
            QStringList standing;
            for (const textframeinfo &f : UnwrittenStories::emptyFramesOf(*this, records).ofTheStory)
                standing << f.frameName;
            lostParts << StoryDamage::writtenOverNote(id, content.size(), writtenFrom, standing,
                                                      standing.isEmpty() ? QString() : someNames(standing));
            text += RawRecoveryText::storyText(content.left(int(writtenFrom)), bBigEndian);
            readContents << content.left(int(writtenFrom));
            continue;
        }
        text += RawRecoveryText::storyText(content, bBigEndian);
        readContents << content;
        ++read;
    }
    return out;
}

void DocumentRebuild::NoteStoryNotRebuilt(const QList<quint32> &storyRecords)
{
    // A story rebuilt before it here may have taken some of these records
    // with its own: those are standing already.
    QList<quint32> records;
    for (const quint32 id : storyRecords) {
        if (!storiesWritten.contains(id))
            records << id;
    }
    if (records.isEmpty())
        return;
    UnplacedStoryRead got = ReadUnplacedStory(records);
    if (got.stopped)
        return;
    const QString &text = got.text;
    const QList<QByteArray> &readContents = got.readContents;
    const int read = got.read;
    const QList<RepairNote> &lostParts = got.lostParts;
    const QList<quint32> &readShortWithdrawn = got.readShortWithdrawn;
    // `readBack`: the story reader rebuilt the story, and named what it
    // could not read of the records it wrote; the others are named here.
    const auto noteLostParts = [&](bool readBack = false) {
        for (const quint32 id : qAsConst(readShortWithdrawn))
            if (!readBack || !storiesWritten.contains(id))
                WithdrawRecordReadShort(id);
        for (const RepairNote &n : qAsConst(lostParts))
            if (!readBack || !storiesWritten.contains(n.record))
                repairNotes.add(n);
    };
    if (!RawRecoveryText::worthAPage(text) || bProsStop) {
        noteLostParts();
        return;
    }
    const QString characters = counted(text.size(), "character", "characters");
    const QString counts = read > 1 ? QStringLiteral("%1 in %2 text records").arg(characters).arg(read) : characters;
    const QString words = RawRecoveryText::firstWords(text);
    const QString held = words.isEmpty() ? heldWithoutWords(readContents, bBigEndian) : QString();
    const QString quoted = held.isEmpty() ? QStringLiteral("\"%1\" (%2)").arg(words, counts)
                                          : QStringLiteral("what it held, %1 (%2)").arg(held, counts);
    const QString salvages = RawRecoveryText::salvaged(text) ? QStringLiteral(" Raw Recovery salvages it.") : QString();
    // Frames rebuilt for it, or for a story whose record is lost, stand
    // empty: the text goes into its own, and a frame of its own is made
    // only where none is known to be its.
    const UnwrittenStories::EmptyFrames frames = UnwrittenStories::emptyFramesOf(*this, records);
    if (!frames.ofTheStory.isEmpty()) {
        noteLostParts();
        QStringList names;
        for (const textframeinfo &f : frames.ofTheStory)
            names << f.frameName;
        const bool written = UnframedStories::writePlainText(*this, names, text);
        QString note;
        if (written) {
            note = names.size() == 1
                ? QStringLiteral("A story of the document whose frame was rebuilt could not be read into it with its "
                                 "formats: its text, %1, is written into that frame (%2) as plain text.")
                      .arg(quoted, names.first())
                : QStringLiteral("A story of the document whose %1 were rebuilt could not be read into them with its "
                                 "formats: its text, %2, is written into them (%3) as plain text, threaded in their "
                                 "order.")
                      .arg(counted(names.size(), "frame", "frames"), quoted, someNames(names));
        } else {
            note = names.size() == 1
                ? QStringLiteral("A story of the document whose frame was rebuilt could not be read into it, which "
                                 "stands empty (%1): %2 is not rebuilt.%3")
                      .arg(names.first(), quoted, salvages)
                : QStringLiteral("A story of the document whose %1 were rebuilt could not be read into them, which "
                                 "stand empty (%2): %3 is not rebuilt.%4")
                      .arg(counted(names.size(), "frame", "frames"), someNames(names), quoted, salvages);
        }
        repairNotes.add((written ? RepairNote::changed("story") : RepairNote::lost("story"))
                            .withRecord(records.value(0))
                            .withFrame(names.first())
                            .withAmount(text.size())
                            .withText(note));
        return;
    }
    const QString mayBe = frames.storyRecordLost.isEmpty()
        ? QString()
        : QStringLiteral(" %1 rebuilt without text, whose story's record (%2) is lost, may be its frames (%3).")
              .arg(frames.storyRecordLost.size() == 1 ? QStringLiteral("One frame")
                                                      : QStringLiteral("%1 frames").arg(frames.storyRecordLost.size()),
                   frames.lostRecords.size() == 1 ? QStringLiteral("record %1").arg(frames.lostRecords.first())
                                                  : QStringLiteral("records %1").arg(recordIdList(frames.lostRecords)),
                   someNames(frames.storyRecordLost));
    // A frame of its own, on a page added at the end of the document. The
    // story reader reads it there with its formats where its records lead
    // to its text and no part of it stands already; else its text goes in
    // as read here.
    const UnframedStories::Frame frame = UnframedStories::frameOfItsOwn(*this);
    UnframedStories::Poured poured = UnframedStories::Poured::None;
    if (frame.page > 0) {
        poured = UnframedStories::readIntoFrame(*this, frame, records, frames.story, frames.list);
        if (poured == UnframedStories::Poured::None && !bProsStop)
            poured = UnframedStories::writePlainText(*this, {frame.name}, text) ? UnframedStories::Poured::Plain
                                                                               : UnframedStories::Poured::None;
    }
    noteLostParts(poured == UnframedStories::Poured::Formatted);
    if (poured == UnframedStories::Poured::None) {
        const QString note = frames.storyRecordLost.isEmpty()
            ? QStringLiteral("A story of the document that no rebuilt frame holds was not rebuilt: %1.%2")
                  .arg(quoted, salvages)
            : QStringLiteral("A story of the document was not rebuilt: %1.%2%3").arg(quoted, mayBe, salvages);
        repairNotes.add(RepairNote::lost("story").withRecord(records.value(0)).withAmount(text.size()).withText(note));
        return;
    }
    UnframedStories::flowOverset(*this, frame, text.size());
    const QString how = poured == UnframedStories::Poured::Formatted
        ? QString()
        : QStringLiteral(" as plain text (its formats could not be read)");
    const QString note = frames.storyRecordLost.isEmpty()
        ? QStringLiteral("A story of the document that no rebuilt frame holds is rebuilt in a frame of its own, %1 "
                         "on page %2, a page added at the end of the document%3: %4. Its frames were not rebuilt: "
                         "where it stood in the layout is not known.")
              .arg(frame.name)
              .arg(frame.page)
              .arg(how, quoted)
        : QStringLiteral("A story of the document that no rebuilt frame was known to hold is rebuilt in a frame of its "
                         "own, %1 on page %2, a page added at the end of the document%3: %4.%5")
              .arg(frame.name)
              .arg(frame.page)
              .arg(how, quoted, mayBe);
    repairNotes.add(RepairNote::changed("story").withRecord(records.value(0)).withFrame(frame.name)
                        .withAmount(text.size()).withText(note));
}
