#include "reader/DocumentReader.h"

#include "reader/BlockAccess.h"
#include "reader/ByteReader.h"
#include "reader/ImageExtraction.h"
#include "reader/ChainRecords.h"
#include "reader/RawPageScan.h"
#include "reader/RawRecoveryBlocks.h"
#include "reader/RawRecoveryChains.h"
#include "reader/RawRecoveryPageLook.h"
#include "reader/RawRecoveryPieces.h"
#include "reader/RawRecoveryTableRecords.h"
#include "reader/RawRecoveryText.h"
#include "records/RecordTags.h"
#include "script/NoteWording.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>

using namespace RecordTags;

namespace {

// The words of the stories salvaged, each with its count, indexed by word.
// Whether nine in ten of a text's words (or more) are words of one story
// salvaged already: the pages keep older copies of a story's blocks, which
// differ from it by an edit or two. A text without words (a symbol, a
// bullet) is one salvaged already only where a story holds its characters.
class SalvagedWords
{
public:
    void add(const QHash<QString, int> &words, const QString &text)
    {
        const int story = m_stories.size();
        m_stories.append(words);
        m_texts.append(withoutSpaces(text));
        for (auto w = words.cbegin(); w != words.cend(); ++w)
            m_storiesOf[w.key()].append(story);
    }

    bool copyOfOne(const QHash<QString, int> &words, const QString &text) const
    {
        qint64 total = 0;
        for (const int n : words)
            total += n;
        if (total == 0) {
            const QString held = withoutSpaces(text);
            return std::any_of(m_texts.cbegin(), m_texts.cend(),
                               [&](const QString &story) { return story.contains(held); });
        }
        // A story that holds nine in ten of the words holds one at least of
        // any words that weigh more than a tenth: those that fewest stories
        // hold name all the stories worth weighing.
        QVector<QPair<int, QString>> rarest;
        rarest.reserve(words.size());
        for (auto w = words.cbegin(); w != words.cend(); ++w)
            rarest.append({m_storiesOf.value(w.key()).size(), w.key()});
        std::sort(rarest.begin(), rarest.end());
        QSet<int> candidates;
        qint64 weight = 0;
        for (const auto &w : qAsConst(rarest)) {
            if (10 * weight > total)
                break;
            weight += words.value(w.second);
            for (const int story : m_storiesOf.value(w.second))
                candidates.insert(story);
        }
        for (const int story : qAsConst(candidates)) {
            const QHash<QString, int> &salvaged = m_stories.at(story);
            qint64 shared = 0;
            for (auto w = words.cbegin(); w != words.cend(); ++w)
                shared += qMin(w.value(), salvaged.value(w.key()));
            if (10 * shared >= 9 * total)
                return true;
        }
        return false;
    }

private:
    // Paragraph breaks and spaces part a story's pieces where a copy may not.
    static QString withoutSpaces(const QString &text)
    {
        QString out;
        out.reserve(text.size());
        for (const QChar c : text)
            if (!c.isSpace())
                out.append(c);
        return out;
    }

    QVector<QHash<QString, int>> m_stories;
    QVector<QString> m_texts; // each story's characters but spaces, for texts without words
    QHash<QString, QVector<int>> m_storiesOf;
};

// What raw recovery salvaged and how, for its notes.
struct Salvage {
    int stories = 0;
    int images = 0;
    int storiesFound = 0;   // of them, found by what the pages hold
    int imagesFound = 0;
    int unknownKinds = 0;   // records the record table does not name, salvaged by their content
    int olderFound = 0;     // stories found on pages no index lists, where older copies lie
    SalvagedWords words; // the words of each salvaged story, with their counts
    QSet<QByteArray> imageHeads; // digests of the first page's worth of each salvaged image's data
};

using RawRecoveryPieces::digest;
using RawRecoveryPieces::namedByATable;
using RawRecoveryPieces::Origin;
using RawRecoveryPieces::StoryPiece;
using RawRecoveryPieces::wordsOf;

} // namespace

void DocumentReader::RawRecovery()
{
    if (bProsStop || !device)
        return;

    auto giveUp = [this] {
        bRawDataNotFound = true;
        found->nothingSalvaged();
    };
    bRawTextUnread = false;
    // The records whose joins this run finds short: named at the end by the
    // story or image they held, not one line per record.
    const QSet<quint32> readShortBefore = recordsReadShort;
    // Salvaged story records: the story each went into, and the first words
    // of each story salvaged.
    QHash<quint32, int> partStories;
    QStringList salvagedNames;

    // The pages and the tables, as far as they are there, and what the
    // tables leave unsaid.
    using namespace RawRecoveryBlocks;
    const Pages census = countPages(*this);
    const Tables tables = siftTables(*this, census);
    ReadImageAndTextBlockId();
    const Records records = sortRecords(*this, census, tables);
    LossRoom room = roomForLosses(*this, census, tables);
    const qint64 pagesInFile = census.pagesInFile;
    const bool cutShort = census.cutShort;
    const QHash<quint32, quint32> &currentClass = tables.currentClass;
    const QSet<quint32> &olderOnly = tables.olderOnly;
    const QList<quint32> &unnamed = records.unnamed;
    const QSet<quint64> &listed = records.listed;
    const bool lookAtPages = records.lookAtPages;
    auto believed = [&room](qint64 characters) { return room.believed(characters); };

    // The text records, each taken once: the stories the last save's tables
    // name, the records no table names, what the pages hold where the tables
    // cannot be whole, then the stories only an older copy of a table lists.
    RawRecoveryTableRecords::Taken taken;
    const RawRecoveryTableRecords::NotTaken notTaken = RawRecoveryTableRecords::takeNamedStories(
        *this, census, tables, lookAtPages, RawRecoveryTableRecords::Listed::ByTheLastSave, taken);
    const RawRecoveryTableRecords::UnnamedImages unnamedRecordImages =
        RawRecoveryTableRecords::takeUnnamedRecords(*this, records, taken);
    const RawRecoveryPageLook::Found onPages = lookAtPages
        ? RawRecoveryPageLook::lookAtPages(*this, census, listed, taken)
        : RawRecoveryPageLook::Found();
    RawRecoveryTableRecords::takeNamedStories(*this, census, tables, lookAtPages,
                                              RawRecoveryTableRecords::Listed::OnlyByOlder, taken);
    QVector<StoryPiece> &storyPieces = taken.pieces.storyPieces;
    QVector<RawRecoveryChains::Piece> &chainPieces = taken.pieces.chainPieces;
    const QSet<int> &headlessStories = taken.pieces.headlessStories;
    const QVector<QVector<ChainRecords::Entry>> &pageLists = taken.pieces.pageLists;
    QList<quint32> unread = notTaken.unread;
    QList<quint32> unlisted = notTaken.unlisted;
    const QList<int> &unnamedImages = unnamedRecordImages.unnamed;
    const QList<int> &deletedImages = unnamedRecordImages.deleted;
    const QList<QList<BlockAccess::ContentSpan>> &imagesFound = onPages.images;
    auto takeRecord = [&](int id) { return taken.records.take(*this, id); };

    Salvage salvage;

    // One story onto pages of its own. A story found where an older copy
    // may lie (a page no index lists) is passed over when it is (nearly) the
    // text of one salvaged already.
    auto salvageStory = [&](const QString &text, bool current) {
        QHash<QString, int> words = wordsOf(text);
        if (!current && salvage.words.copyOfOne(words, text))
            return false;
        salvage.words.add(words, text);
        bRecovered = true;
        ++salvage.stories;
        const int unknownGlyphs = RawRecoveryText::replacementCharacters(text);
        // The characters behind a U+FFFD are not brought back: a loss.
        if (unknownGlyphs > 0)
            repairNotes.add(RepairNote::lost("story").withAmount(unknownGlyphs).withText(
                QStringLiteral("%1 of the story \"%2\" came back as \"\uFFFD\": the document holds their "
                                              "glyphs apart from the text, and raw recovery does not read them.")
                                   .arg(unknownGlyphs == 1 ? QStringLiteral("1 character")
                                                           : QStringLiteral("%1 characters").arg(unknownGlyphs),
                                        RawRecoveryText::firstWords(text))));
        found->storySalvaged(text);
        ++rawPage;
        return true;
    };
    // One image file onto a page of its own; the file goes once it is placed.
    auto salvageImage = [&](const ImageExtraction::Extracted &image) {
        ++nTotalImage; // for the log's totals
        ++salvage.images;
        bRecovered = true;
        ImageFilePath = image.inDesignPath;
        // Placed and embedded before the file goes, so the document keeps
        // the picture.
        found->imageSalvaged(ImageFilePath);
        ++rawPage;
        QFile::remove(image.path);
    };
    // The first page of an image's data, to know it again among the pages.
    auto remember = [&](const ImageExtraction::Extracted &image) {
        QFile f(image.path);
        if (f.open(QIODevice::ReadOnly))
            salvage.imageHeads.insert(digest(f.read(BlockAccess::kMaxWholePageLength)));
    };

    // The lists of the chains the pieces name, where a table leads to them.
    QHash<quint32, QVector<ChainRecords::Entry>> chainLists;
    for (const RawRecoveryChains::Piece &piece : qAsConst(chainPieces)) {
        if (bProsStop)
            break;
        const quint32 list = piece.chained ? piece.words.list : piece.listOfCut;
        if (list == 0 || chainLists.contains(list))
            continue;
        chainLists.insert(list, {});
        TakeRecordPiecesOnce(list);
        if (!allPlaced(recordPieces, dataPages, pagesInFile)) {
            recordPieces.clear();
            continue;
        }
        bool isList = false;
        const QVector<ChainRecords::Entry> entries = ChainRecords::listEntries(ByteReader(JoinedRecordBytes()), &isList);
        if (isList)
            chainLists.insert(list, entries);
    }
    for (auto it = chainLists.begin(); it != chainLists.end();) {
        if (it->isEmpty())
            it = chainLists.erase(it);
        else
            ++it;
    }
    // A record whose first piece is lost says nothing of its chain, which
    // its first piece named: the list of a chain, where another record of it
    // led to the list, names the record's place in it.
    QHash<quint32, QPair<quint32, int>> placeInAList; // a record: its list and its place there
    for (auto it = chainLists.cbegin(); it != chainLists.cend(); ++it) {
        for (int k = 0; k < it->size(); ++k) {
            if (!placeInAList.contains(it->at(k).id))
                placeInAList.insert(it->at(k).id, {it.key(), k});
        }
    }
    for (int i = 0; i < chainPieces.size(); ++i) {
        RawRecoveryChains::Piece &piece = chainPieces[i];
        if (piece.chained || piece.id == 0 || !storyPieces.at(i).headless || !placeInAList.contains(piece.id))
            continue;
        const QPair<quint32, int> place = placeInAList.value(piece.id);
        const QVector<ChainRecords::Entry> &entries = chainLists.value(place.first);
        piece.chained = true;
        piece.words.list = place.first;
        piece.words.characters = entries.at(place.second).characters;
        piece.words.previous = place.second > 0 ? entries.at(place.second - 1).id : 0;
        piece.words.next = place.second + 1 < entries.size() ? entries.at(place.second + 1).id : 0;
    }

    // Each story onto pages of its own: a chain's records joined in its order.
    // What the document as last saved holds comes first; an older copy of a
    // story follows, and is salvaged only where it is not (nearly) the text
    // of one salvaged already.
    QVector<RawRecoveryChains::Story> joined = RawRecoveryChains::stories(chainPieces, chainLists, pageLists);
    // (Another version of a record a story of its chain holds is no story
    // of the document as it is, wherever it lies; nor is a record only an
    // older copy of the tables names. What the pages show keeps its place.)
    auto holdsCurrent = [&](const RawRecoveryChains::Story &story) {
        return !story.copy && !std::all_of(story.pieces.cbegin(), story.pieces.cend(), [&](int i) {
            const Origin o = storyPieces.at(i).origin;
            return o == Origin::NamedOlderTable || o == Origin::OlderUnnamed;
        });
    };
    std::stable_partition(joined.begin(), joined.end(), holdsCurrent);
    QStringList cutStories, endStories, headlessNames;
    QSet<int> piecesBack;          // the pieces whose text came back
    QHash<int, int> storyOfPiece;  // a piece salvaged: the story it went into (as partStories)
    QSet<quint32> gapNamed; // the records the gap notes of the stories salvaged name
    // The scripts the document writes in: those of the letters of every
    // piece whose letters do not scatter over scripts as bytes do.
    QHash<int, int> documentScripts;
    QVector<bool> scattered(storyPieces.size(), false);
    for (int i = 0; i < storyPieces.size(); ++i) {
        scattered[i] = RawRecoveryText::lettersScattered(storyPieces.at(i).text);
        if (!scattered.at(i)) {
            const QHash<int, int> scripts = RawRecoveryText::letterScripts(storyPieces.at(i).text);
            for (auto s = scripts.cbegin(); s != scripts.cend(); ++s)
                documentScripts[s.key()] += s.value();
        }
    }
    for (const RawRecoveryChains::Story &story : qAsConst(joined)) {
        if (bProsStop)
            break;
        QString text;
        bool current = false, anyNamed = false, anyUnnamed = false, anyFound = false, cut = false, atEnd = false,
             headlessPart = false;
        int gap = 0;
        // Where a gap parts two pieces, or a piece's record could not be read
        // whole, a paragraph break keeps the words on either side apart.
        // (What the record lacks may lie at its start or its end.)
        auto readShort = [&](const StoryPiece &piece) {
            return piece.id != 0 && recordsReadShort.contains(piece.id) && !readShortBefore.contains(piece.id);
        };
        for (int k = 0; k < story.pieces.size(); ++k) {
            const StoryPiece &piece = storyPieces.at(story.pieces.at(k));
            bool parted = false;
            for (; gap < story.gaps.size() && story.gaps.at(gap).before <= k; ++gap) {
                if (k > 0) {
                    text += QLatin1Char('\r');
                    parted = true;
                }
            }
            // Nor does a piece whose start is lost run on from the one before,
            // nor one after a piece whose lost part may be its end.
            const StoryPiece &before = storyPieces.at(story.pieces.at(qMax(k - 1, 0)));
            if (k > 0 && !parted && (piece.headless || readShort(piece) || (readShort(before) && !before.headless))
                && !text.endsWith(QLatin1Char('\r')))
                text += QLatin1Char('\r');
            text += piece.text;
            current = current || piece.current;
            anyNamed = anyNamed || namedByATable(piece.origin);
            anyUnnamed = anyUnnamed || piece.origin == Origin::Unnamed;
            anyFound = anyFound || piece.origin == Origin::Page;
            cut = cut || (piece.origin == Origin::Page && piece.cut && !piece.atFileEnd);
            headlessPart = headlessPart || headlessStories.contains(story.pieces.at(k));
            atEnd = atEnd || piece.atFileEnd;
        }
        // Letters that change script from one to the next as bytes read as
        // UTF-16 units do, mostly of scripts the rest of the document does not
        // write in, are no story's: such bytes are left out, and named.
        if (RawRecoveryText::lettersScattered(text)) {
            QHash<int, int> rest = documentScripts;
            for (const int i : story.pieces) {
                if (scattered.at(i))
                    continue;
                const QHash<int, int> own = RawRecoveryText::letterScripts(storyPieces.at(i).text);
                for (auto s = own.cbegin(); s != own.cend(); ++s)
                    rest[s.key()] -= s.value();
            }
            if (RawRecoveryText::mostlyForeign(text, rest)) {
                repairNotes.add(RepairNote::lost("story").withAmount(text.size()).withText(
                    QStringLiteral("A story of %1 (\"%2\") was left out as bytes that read as text runs: its letters "
                                   "change script from one to the next as no language is written, and most are of "
                                   "scripts the rest of the document does not use.")
                        .arg(counted(text.size(), "character", "characters"), RawRecoveryText::firstWords(text))));
                continue;
            }
        }
        // A story that no table names is believed only when it holds words.
        // Pieces the pages hold that begin no record and that no table leads
        // to may be the later part of a story salvaged whole (an older copy
        // of its block, a block the tables no longer lead to): they are
        // checked as older copies are.
        const bool leftoversOnly = std::all_of(story.pieces.cbegin(), story.pieces.cend(),
                                               [&](int i) { return headlessStories.contains(i); });
        if (!RawRecoveryText::worthAPage(text) || (!anyNamed && !RawRecoveryText::holdsWords(text)))
            continue;
        // Its text comes back: in this story, or in the one it is a copy of.
        for (const int i : story.pieces)
            piecesBack.insert(i);
        if (!salvageStory(text, current && !story.copy && !leftoversOnly))
            continue;
        salvage.unknownKinds += anyUnnamed ? 1 : 0;
        salvage.storiesFound += anyFound ? 1 : 0;
        salvage.olderFound += anyFound && !current ? 1 : 0;
        if (cut)
            cutStories << RawRecoveryText::firstWords(text);
        if (atEnd)
            endStories << RawRecoveryText::firstWords(text);
        if (headlessPart)
            headlessNames << RawRecoveryText::firstWords(text);
        const QString first = RawRecoveryText::firstWords(text);
        for (const int i : story.pieces) {
            storyOfPiece.insert(i, salvagedNames.size());
            const StoryPiece &piece = storyPieces.at(i);
            if (piece.id != 0)
                partStories.insert(piece.id, salvagedNames.size());
            if (piece.origin == Origin::NamedOlderTable || piece.origin == Origin::OlderUnnamed)
                repairNotes.add(RepairNote::informs("story").withRecord(piece.id).withText(
                    QStringLiteral("The story \"%1\" was salvaged from an older copy of the document's "
                                   "%2 table: the document as last saved no longer holds it.")
                        .arg(first, piece.origin == Origin::NamedOlderTable ? QStringLiteral("record")
                                                                            : QStringLiteral("block"))));
            else if (piece.origin == Origin::NamedOlderBlocks)
                repairNotes.add(RepairNote::informs("story").withRecord(piece.id).withText(
                    QStringLiteral("The story \"%1\" was salvaged from an older copy of the document's "
                                   "block table: it is an earlier version of the story, as a save before "
                                   "the last held it.")
                        .arg(first)));
        }
        for (RawRecoveryChains::Gap g : story.gaps) {
            for (const quint32 id : qAsConst(g.records))
                gapNamed.insert(id);
            if (!g.placeUnknown && g.allKnown && g.characters >= 0) {
                // A record beside the gap read only in part lacks the rest of
                // its characters at the same place: its end before the gap,
                // the start of one whose start is lost after it.
                auto rest = [&](int k, bool startLost) {
                    if (k < 0 || k >= story.pieces.size())
                        return;
                    const int i = story.pieces.at(k);
                    const StoryPiece &piece = storyPieces.at(i);
                    if (!readShort(piece) || piece.headless != startLost)
                        return;
                    qint64 held = chainPieces.at(i).chained ? qint64(chainPieces.at(i).words.characters) : -1;
                    if (held < 0 && placeInAList.contains(piece.id)) {
                        const QPair<quint32, int> place = placeInAList.value(piece.id);
                        held = chainLists.value(place.first).at(place.second).characters;
                    }
                    if (held > piece.text.size()) {
                        g.characters += held - piece.text.size();
                        g.partly << piece.id;
                    }
                };
                rest(g.before - 1, false);
                rest(g.before, true);
                if (believed(g.characters) < 0)
                    g.countUnbelieved = true;
            }
            QString where;
            if (g.placeUnknown)
                where = QStringLiteral("The story \"%1\" goes on with text of its own whose place in it is not "
                                       "known: the records that would place it could not be read.")
                            .arg(first);
            else
                where = QStringLiteral("The story \"%1\" lacks %2 %3, which could not be read; it goes on with "
                                       "the next piece found.")
                            .arg(first, RawRecoveryChains::gapWording(g),
                                 g.before == 0 ? QStringLiteral("at its start")
                                     : g.before >= story.pieces.size()
                                     ? QStringLiteral("at its end")
                                     : QStringLiteral("after \"%1\"").arg(RawRecoveryText::lastWords(
                                           storyPieces.at(story.pieces.at(g.before - 1)).text)));
            RepairNote note = RepairNote::lost("story").withText(where);
            if (g.characters > 0 && !g.countUnbelieved)
                note.withAmount(g.characters);
            repairNotes.add(note);
        }
        salvagedNames << first;
    }

    // Images the tables name, then records no table names that hold an
    // image's data. Into a file of this run named for what the data is;
    // data that is no image gets no page.
    // An image the document as last saved no longer holds (`deleted`, or
    // named an image only by an older copy of the record table) is salvaged
    // after the document's own, and only where its data is not that of one
    // salvaged already: a copy of an image the document holds is no loss.
    auto olderImage = [&](int id) {
        return !currentClass.isEmpty() && currentClass.value(quint32(id)) != ClassImage;
    };
    auto salvageImageRecord = [&](int id, bool named, bool deleted) {
        if (!takeRecord(id))
            return;
        // Bytes the record could not give are named with the image it
        // salvages, not as a part of a record left out.
        const ImageExtraction::Extracted image =
            ImageExtraction::extractPieces(*this, ImageExtraction::runFolder(), ImageExtraction::Holes::HandedBack);
        bool copy = false;
        if ((deleted || (named && olderImage(id))) && image.placeable()) {
            QFile f(image.path);
            copy = f.open(QIODevice::ReadOnly) && salvage.imageHeads.contains(digest(f.read(BlockAccess::kMaxWholePageLength)));
        }
        if (!image.placeable() || copy) {
            if (!image.path.isEmpty())
                QFile::remove(image.path);
            if (!image.holes.isEmpty())
                NoteRecordReadShort(quint32(id));
            if (named && !copy)
                repairNotes.add(RepairNote::lost("image").withRecord(quint32(id)).withText(
                    QStringLiteral("Image record %1 was not salvaged: its data is not an image.").arg(id)));
            return;
        }
        if (deleted)
            repairNotes.add(RepairNote::informs("image").withRecord(quint32(id)).withText(
                QStringLiteral("Image record %1 (%2) was salvaged from an older copy of the document's block "
                               "table: the document as last saved no longer holds it.")
                    .arg(id)
                    .arg(ImageExtraction::formatName(image.format))));
        else if (!named)
            ++salvage.unknownKinds;
        else if (olderImage(id))
            repairNotes.add(RepairNote::informs("image").withRecord(quint32(id)).withText(
                QStringLiteral("Image record %1 (%2) was salvaged from an older copy of the "
                                              "document's record table: the document as last saved no longer "
                                              "holds it.")
                                   .arg(id)
                                   .arg(ImageExtraction::formatName(image.format))));
        // An image the document as last saved no longer holds is no loss,
        // whatever of it could not be read: its record is told to the pass
        // over records read short, which names only the current ones.
        const bool current = !deleted && !(named && olderImage(id));
        if (!image.holes.isEmpty() && !current)
            NoteRecordReadShort(quint32(id));
        else if (!image.holes.isEmpty())
            repairNotes.add(RepairNote::lost("image").withRecord(quint32(id)).withText(
                QStringLiteral("Image record %1 (%2%3) is damaged: %4 could not be read, on a page of the document "
                               "that is missing or damaged. It is salvaged onto a page of its own with zeros in their "
                               "place, so that part of its picture is wrong: replace it with the original image.")
                    .arg(id)
                    .arg(ImageExtraction::formatName(image.format),
                         image.width > 0 && image.height > 0
                             ? QStringLiteral(", %1 x %2 pixels").arg(image.width).arg(image.height)
                             : QString(),
                         ImageExtraction::unreadBytes(image))));
        remember(image);
        salvageImage(image);
    };
    for (const int id : qAsConst(imageRecordIds)) {
        if (bProsStop)
            break;
        if (!olderImage(id))
            salvageImageRecord(id, true, false);
    }
    for (const int id : qAsConst(unnamedImages)) {
        if (bProsStop)
            break;
        salvageImageRecord(id, false, false);
    }
    for (const int id : qAsConst(imageRecordIds)) {
        if (bProsStop)
            break;
        if (olderImage(id))
            salvageImageRecord(id, true, false);
    }
    for (const int id : qAsConst(deletedImages)) {
        if (bProsStop)
            break;
        salvageImageRecord(id, false, true);
    }
    for (const QList<BlockAccess::ContentSpan> &spans : qAsConst(imagesFound)) {
        if (bProsStop)
            break;
        // A page that begins the data of an image salvaged already is an
        // older copy of it.
        const RawPageScan::Block first{0, RawPageScan::kWholePage, {spans.first()}, false};
        if (salvage.imageHeads.contains(digest(RawPageScan::content(device, first, BlockAccess::kMaxWholePageLength))))
            continue;
        const ImageExtraction::Extracted image = ImageExtraction::extractSpans(*this, spans, ImageExtraction::runFolder());
        if (!image.placeable())
            continue;
        ++salvage.imagesFound;
        salvageImage(image);
    }

    storyRecordIds.clear();
    imageRecordIds.clear();

    if (salvage.unknownKinds > 0)
        repairNotes.add(RepairNote::changed("record").withAmount(salvage.unknownKinds).withText(
            QStringLiteral("The document's record table does not say what %1 of its records are (a page "
                                          "of the table is missing or damaged): %2 salvaged for the story text "
                                          "or image data they hold.")
                               .arg(unnamed.size())
                               .arg(salvage.unknownKinds == 1 ? QStringLiteral("1 was")
                                                              : QStringLiteral("%1 were").arg(salvage.unknownKinds))));
    if (salvage.storiesFound > 0 || salvage.imagesFound > 0)
        repairNotes.add(RepairNote::changed("record").withAmount(salvage.storiesFound + salvage.imagesFound).withText(
            QStringLiteral("%1 and %2 were found by what the document's pages hold, as no table that "
                                          "is left leads to them.")
                               .arg(counted(salvage.storiesFound, "story", "stories"),
                                    counted(salvage.imagesFound, "image", "images"))));
    if (salvage.olderFound > 0)
        repairNotes.add(RepairNote::changed("story").withAmount(salvage.olderFound).withText(
            QStringLiteral("%1 found on pages that no index lists may be an earlier version of what "
                                          "the document holds: the pages keep older copies of blocks.")
                               .arg(counted(salvage.olderFound, "story", "stories"))));
    for (const QString &story : qAsConst(cutStories))
        repairNotes.add(RepairNote::lost("story").withText(
            QStringLiteral("The story \"%1\" is cut short: the rest of it lay in a block that no "
                                          "table left in the document leads to.")
                               .arg(story)));
    for (const QString &story : qAsConst(endStories))
        repairNotes.add(RepairNote::lost("story").withText(
            QStringLiteral("The story \"%1\" is cut short: the rest of it lay past the end of the file, "
                           "which is cut short.")
                .arg(story)));
    for (const QString &story : qAsConst(headlessNames))
        repairNotes.add(RepairNote::lost("story").withText(
            QStringLiteral("The story \"%1\" is the later part of a story record whose beginning was not found "
                           "(it lay on a page that is missing or damaged%2): it comes back on its own, without the "
                           "text before it.")
                .arg(story, cutShort ? QStringLiteral(", or past the end of the file, which is cut short")
                                     : QString())));
    if (salvage.imagesFound > 0)
        repairNotes.add(RepairNote::changed("image").withAmount(salvage.imagesFound).withText(
            QStringLiteral("An image found by what the pages hold is taken from the pages that follow "
                                          "its start: its last piece may be missing or another's, so it may come "
                                          "back cut off or marred at its end.")));

    if (taken.noText.bytes() > 0)
        repairNotes.add(RepairNote::lost("story").withAmount(taken.noText.bytes()).withText(
            QStringLiteral("%1 in %2 of the document's story records read as text runs but hold no text, and were "
                           "left out: runs of characters no story holds (control codes, code points Unicode does not "
                           "assign, halves of characters) with fewer characters of text beside them, or none that is "
                           "a letter or digit.")
                .arg(counted(taken.noText.bytes(), "byte", "bytes"),
                     counted(taken.noText.records(), "text record", "text records"))));
    // Text records read short that gave no story salvaged: a record of a
    // long story's chain is named by the story its chain went into; one
    // whose text is lost whole is named by its record and the characters it
    // held, as far as its own words or its chain's list tell them.
    auto currentRecord = [&](quint32 id) {
        return !olderOnly.contains(id) && (currentClass.isEmpty() || currentClass.value(id) != 0);
    };
    QSet<quint32> namedLost;
    // A text record nothing of which came back: its record, the story its
    // chain went into where one did, and the characters it held where its
    // words or its chain's list tell them and the file has room for them.
    auto nameLost = [&](quint32 id, qint64 characters, const QString &story, bool unlistedRecord = false) {
        namedLost.insert(id);
        characters = believed(characters);
        RepairNote note = RepairNote::lost("story").withRecord(id).withText(
            QStringLiteral("The text of record %1 (%2)%3 could not be read: %4.")
                .arg(QString::number(id),
                     characters >= 0 ? counted(characters, "character", "characters")
                                     : QStringLiteral("how many characters is not known"),
                     story.isEmpty() ? QString() : QStringLiteral(", a part of the story \"%1\",").arg(story),
                     unlistedRecord ? QStringLiteral("the page of the document's block table that says where it lies "
                                                     "is missing or damaged, and raw recovery found nothing of it on "
                                                     "the pages")
                                    : QStringLiteral("it lies on pages of the document that are missing or damaged, "
                                                     "and raw recovery salvaged nothing of it")));
        if (characters > 0)
            note.withAmount(characters);
        repairNotes.add(note);
    };
    {
        QHash<quint32, int> pieceOf;
        for (int i = 0; i < storyPieces.size(); ++i) {
            if (storyPieces.at(i).id != 0 && !pieceOf.contains(storyPieces.at(i).id))
                pieceOf.insert(storyPieces.at(i).id, i);
        }
        QList<quint32> lost;
        for (const quint32 id : qAsConst(recordsReadShort)) {
            if (!readShortBefore.contains(id) && !partStories.contains(id) && pieceOf.contains(id) && currentRecord(id))
                lost << id;
        }
        std::sort(lost.begin(), lost.end());
        // A record lost whole names no list: the lists the record table
        // names are asked which of them names it, each read once, where it
        // can be reached, and only while a record lost is not placed.
        QSet<quint32> unplaced;
        for (const quint32 id : qAsConst(lost)) {
            if (!placeInAList.contains(id) && !RawRecoveryText::salvaged(storyPieces.at(pieceOf.value(id)).text))
                unplaced.insert(id);
        }
        // Text records nothing of which could be read: named unless a gap of
        // a story salvaged names them already.
        // (So are those no block-table entry leads to, below.) The lists of
        // those no known list places are looked for.
        std::sort(unread.begin(), unread.end());
        unread.erase(std::unique(unread.begin(), unread.end()), unread.end());
        for (QList<quint32> *ids : {&unread, &unlisted}) {
            ids->erase(std::remove_if(ids->begin(), ids->end(), [&](quint32 id) {
                           return gapNamed.contains(id) || partStories.contains(id) || !currentRecord(id);
                       }),
                       ids->end());
            for (const quint32 id : qAsConst(*ids)) {
                if (!placeInAList.contains(id))
                    unplaced.insert(id);
            }
        }
        QSet<quint32> listsReadShort; // the lists' own short reads are no loss of a story
        for (auto it = currentClass.cbegin(); it != currentClass.cend() && !unplaced.isEmpty() && !bProsStop; ++it) {
            if (it.value() != ClassTextList || chainLists.contains(it.key()))
                continue;
            TakeRecordPiecesOnce(it.key());
            if (!allPlaced(recordPieces, dataPages, pagesInFile)) {
                recordPieces.clear();
                continue;
            }
            const bool shortBefore = recordsReadShort.contains(it.key());
            bool isList = false;
            const QVector<ChainRecords::Entry> entries = ChainRecords::listEntries(ByteReader(JoinedRecordBytes()), &isList);
            if (!shortBefore && recordsReadShort.contains(it.key()))
                listsReadShort.insert(it.key());
            if (!isList)
                continue;
            for (int k = 0; k < entries.size(); ++k) {
                if (unplaced.remove(entries.at(k).id))
                    placeInAList.insert(entries.at(k).id, {it.key(), k});
            }
            chainLists.insert(it.key(), entries);
        }
        namedLost += listsReadShort;
        for (const quint32 id : qAsConst(lost)) {
            const int i = pieceOf.value(id);
            // What is left of it went into no story because nothing of it
            // could be read (a piece without text), not because a story holds it.
            if (RawRecoveryText::salvaged(storyPieces.at(i).text))
                continue;
            qint64 characters = chainPieces.at(i).chained ? qint64(chainPieces.at(i).words.characters) : -1;
            int story = -1;
            if (placeInAList.contains(id)) {
                const QPair<quint32, int> place = placeInAList.value(id);
                const QVector<ChainRecords::Entry> &entries = chainLists.value(place.first);
                if (characters < 0)
                    characters = entries.at(place.second).characters;
                for (const ChainRecords::Entry &e : entries) {
                    if (e.id != id && partStories.contains(e.id)) {
                        story = partStories.value(e.id);
                        break;
                    }
                }
            }
            if (story >= 0) {
                partStories.insert(id, story); // named with its story
                continue;
            }
            nameLost(id, characters, QString());
        }
        for (const quint32 id : qAsConst(unread)) {
            qint64 characters = -1;
            QString story;
            if (placeInAList.contains(id)) {
                const QPair<quint32, int> place = placeInAList.value(id);
                const QVector<ChainRecords::Entry> &entries = chainLists.value(place.first);
                characters = entries.at(place.second).characters;
                for (const ChainRecords::Entry &e : entries) {
                    if (e.id != id && partStories.contains(e.id)) {
                        story = salvagedNames.value(partStories.value(e.id));
                        break;
                    }
                }
            }
            nameLost(id, characters, story);
        }
        // A record no block-table entry leads to came back where a piece the
        // pages hold went into a story and its words name the record's list
        // and its neighbours there (a list found on the pages, whose id is
        // not known: its neighbours and its characters); it may have where a
        // piece cut short names its list, or where no list is known to name
        // it and a piece no known list places came back. Otherwise it is
        // named.
        auto listOfPiece = [&](int i) {
            return chainPieces.at(i).chained ? chainPieces.at(i).words.list : chainPieces.at(i).listOfCut;
        };
        auto onAPageList = [&](quint32 id, qint64 &characters, quint32 &previous, quint32 &next) {
            for (const QVector<ChainRecords::Entry> &entries : qAsConst(pageLists)) {
                for (int k = 0; k < entries.size(); ++k) {
                    if (entries.at(k).id != id)
                        continue;
                    characters = entries.at(k).characters;
                    previous = k > 0 ? entries.at(k - 1).id : 0;
                    next = k + 1 < entries.size() ? entries.at(k + 1).id : 0;
                    return true;
                }
            }
            return false;
        };
        for (const quint32 id : qAsConst(unlisted)) {
            bool back = false;
            qint64 characters = -1;
            QString story;
            quint32 previous = 0, next = 0;
            if (!placeInAList.contains(id) && onAPageList(id, characters, previous, next)) {
                for (const int i : qAsConst(piecesBack)) {
                    const RawRecoveryChains::Piece &piece = chainPieces.at(i);
                    back = back
                        || (storyPieces.at(i).id == 0 && piece.chained && piece.words.previous == previous
                            && piece.words.next == next && qint64(piece.words.characters) == characters);
                }
            } else if (placeInAList.contains(id)) {
                const QPair<quint32, int> place = placeInAList.value(id);
                const QVector<ChainRecords::Entry> &entries = chainLists.value(place.first);
                const quint32 previous = place.second > 0 ? entries.at(place.second - 1).id : 0;
                const quint32 next = place.second + 1 < entries.size() ? entries.at(place.second + 1).id : 0;
                characters = entries.at(place.second).characters;
                for (const int i : qAsConst(piecesBack)) {
                    if (storyPieces.at(i).id != 0 || listOfPiece(i) != place.first)
                        continue;
                    const RawRecoveryChains::Piece &piece = chainPieces.at(i);
                    back = back || !piece.chained || (piece.words.previous == previous && piece.words.next == next);
                    if (story.isEmpty() && storyOfPiece.contains(i))
                        story = salvagedNames.value(storyOfPiece.value(i));
                }
                for (const ChainRecords::Entry &e : entries) {
                    if (story.isEmpty() && e.id != id && partStories.contains(e.id))
                        story = salvagedNames.value(partStories.value(e.id));
                }
            } else {
                for (const int i : qAsConst(piecesBack))
                    back = back || (storyPieces.at(i).id == 0 && !chainLists.contains(listOfPiece(i)));
            }
            if (!back)
                nameLost(id, characters, story, true);
        }
    }
    noteRawReadsShort(readShortBefore, partStories, salvagedNames,
                      [&](quint32 id) { return currentRecord(id) && !namedLost.contains(id); });

    if (salvage.stories == 0 && salvage.images == 0) {
        // Nothing to salvage is no proof that the pages hold no text: where
        // they hold bytes that read as text, the log says so.
        if (onPages.unreadTextBlocks > 0) {
            bRawTextUnread = true;
            repairNotes.add(RepairNote::lost("story").withAmount(onPages.unreadTextBytes).withText(
                QStringLiteral("The document's pages hold %1 in %2 that no table leads to and that read as text, but "
                               "not as a story's text runs: without the runs' headers raw recovery cannot tell them "
                               "from the names, paths and metadata other records hold as text, and salvaged nothing "
                               "of them.")
                    .arg(counted(onPages.unreadTextBytes, "byte", "bytes"), counted(onPages.unreadTextBlocks, "block", "blocks"))));
        }
        giveUp();
        return;
    }
    // What raw recovery brings back otherwise than stored: every salvaged
    // story and image whole, on pages of its own (a change, not a loss: a
    // salvage that lost something says so in a note of its own).
    repairNotes.add(RepairNote::changed("layout").withAmount(salvage.stories + salvage.images).withText(
        QStringLiteral("Raw recovery salvaged %1 and %2, each on pages of its own: their layout and "
                                      "formatting are not rebuilt.")
                           .arg(counted(salvage.stories, "story", "stories"),
                                counted(salvage.images, "image", "images"))));
    found->salvageDone();
}

void DocumentReader::noteRawReadsShort(const QSet<quint32> &before, const QHash<quint32, int> &storyOf,
                                       const QStringList &storyNames, const std::function<bool(quint32)> &current)
{
    QList<quint32> ids;
    for (const quint32 id : qAsConst(recordsReadShort))
        if (!before.contains(id))
            ids << id;
    std::sort(ids.begin(), ids.end());
    QStringList storiesCut;
    QHash<int, QStringList> recordsOf; // a story named: its records read short, each named
    QVector<int> storyOrder;
    int others = 0;
    for (const quint32 id : qAsConst(ids)) {
        WithdrawRecordReadShort(id);
        // A record the current table does not hold is no loss of the
        // document as it was saved last.
        if (!current(id))
            continue;
        if (!storyOf.contains(id)) {
            ++others;
            continue;
        }
        const int story = storyOf.value(id);
        if (!recordsOf.contains(story))
            storyOrder << story;
        recordsOf[story] << QString::number(id);
    }
    // A story once, however many of its records were short, with the records.
    constexpr int kRecordsNamed = 5;
    for (const int story : qAsConst(storyOrder)) {
        QStringList records = recordsOf.value(story).mid(0, kRecordsNamed);
        if (recordsOf.value(story).size() > kRecordsNamed)
            records << QStringLiteral("%1 more").arg(recordsOf.value(story).size() - kRecordsNamed);
        const QString last = records.takeLast();
        storiesCut << QStringLiteral("\"%1\": record%2 %3")
                          .arg(storyNames.value(story), records.isEmpty() ? QString() : QStringLiteral("s"),
                               records.isEmpty() ? last : records.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
    }
    constexpr int kNamed = 10;
    if (!storiesCut.isEmpty()) {
        QStringList named = storiesCut.mid(0, kNamed);
        if (storiesCut.size() > kNamed)
            named << QStringLiteral("and %1 more").arg(storiesCut.size() - kNamed);
        repairNotes.add(RepairNote::lost("story").withAmount(storiesCut.size()).withText(
            QStringLiteral("%1 salvaged without part of %2 text: it lies on pages of the document that are "
                           "missing or damaged (%3).")
                .arg(storiesCut.size() == 1 ? QStringLiteral("1 story was") : counted(storiesCut.size(), "story", "stories") + QStringLiteral(" were"),
                     storiesCut.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"),
                     named.join(QStringLiteral("; ")))));
    }
    if (others > 0)
        repairNotes.add(RepairNote::lost("record").withAmount(others).withText(
            QStringLiteral("%1 of the document that raw recovery reads could not be read whole: %2 on pages "
                           "of the document that are missing or damaged, and what is missing of %3 is not salvaged.")
                .arg(counted(others, "record", "records"), others == 1 ? QStringLiteral("it lies in part") : QStringLiteral("they lie in part"),
                     others == 1 ? QStringLiteral("it") : QStringLiteral("them"))));
}
