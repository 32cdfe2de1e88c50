// Raw recovery's stories: pieces joined in chain order and salvaged, each with
// the notes of what it lacks (RawRecoveryStories.h).
#include "reader/RawRecoveryStories.h"

#include "reader/DocumentReader.h"
#include "reader/RawRecoveryChains.h"
#include "reader/RawRecoveryText.h"
#include "script/NoteWording.h"

#include <algorithm>
#include <utility>

using RawRecoveryPieces::Origin;
using RawRecoveryPieces::StoryPiece;

namespace RawRecoveryStories {

namespace {

// A story's pieces joined, and what they say of it.
struct Joined {
    QString text;
    bool current = false;      // a piece is not on a page only older copies lie on
    bool anyNamed = false;     // a table names a piece
    bool anyUnnamed = false;   // a piece is a record no record table names
    bool anyUnnamedStory = false; // such a piece is a located record that opens as a story's text
    bool anyFound = false;     // a piece was found by what the pages hold
    bool cut = false;          // a piece found on the pages is cut short, not by the end of the file
    bool atEnd = false;        // a piece is cut short by the end of the file
    bool headlessPart = false; // a piece is the later part of a record whose start was not found
};

class StorySalvage
{
public:
    StorySalvage(DocumentReader &reader, const RawRecoveryPieces::Pieces &pieces,
                 const RawRecoveryLists::ChainLists &lists, const QSet<quint32> &readShortBefore,
                 RawRecoveryBlocks::LossRoom &room, RawRecoverySalvage::Salvage &salvage)
        : m_reader(reader), m_pieces(pieces), m_storyPieces(pieces.storyPieces), m_lists(lists),
          m_readShortBefore(readShortBefore), m_room(room), m_salvage(salvage)
    {
    }

    Stories run()
    {
        // What the document as last saved holds comes first; an older copy of
        // a story follows. (Another version of a record a story of its chain
        // holds is no story of the document as it is, wherever it lies; nor is
        // a record only an older copy of the tables names. What the pages show
        // keeps its place.)
        QVector<RawRecoveryChains::Story> joined =
            RawRecoveryChains::stories(m_pieces.chainPieces, m_lists.lists, m_pieces.pageLists);
        auto holdsCurrent = [&](const RawRecoveryChains::Story &story) {
            return !story.copy && !std::all_of(story.pieces.cbegin(), story.pieces.cend(), [&](int i) {
                const Origin o = m_storyPieces.at(i).origin;
                return o == Origin::NamedOlderTable || o == Origin::OlderUnnamed;
            });
        };
        std::stable_partition(joined.begin(), joined.end(), holdsCurrent);
        documentScripts();
        for (const RawRecoveryChains::Story &story : qAsConst(joined)) {
            if (bProsStop)
                break;
            salvage(story);
        }
        return std::move(m_out);
    }

private:
    // The scripts the document writes in: those of the letters of every
    // piece whose letters do not scatter over scripts as bytes do.
    void documentScripts()
    {
        m_scattered = QVector<bool>(m_storyPieces.size(), false);
        for (int i = 0; i < m_storyPieces.size(); ++i) {
            m_scattered[i] = RawRecoveryText::lettersScattered(m_storyPieces.at(i).text);
            if (!m_scattered.at(i)) {
                const QHash<int, int> scripts = RawRecoveryText::letterScripts(m_storyPieces.at(i).text);
                for (auto s = scripts.cbegin(); s != scripts.cend(); ++s)
                    m_documentScripts[s.key()] += s.value();
            }
        }
    }

    // Whether a piece's record was read short in this run.
    bool readShort(const StoryPiece &piece) const
    {
        return piece.id != 0 && m_reader.recordsReadShort.contains(piece.id) && !m_readShortBefore.contains(piece.id);
    }

    // Where a gap parts two pieces, or a piece's record could not be read
    // whole, a paragraph break keeps the words on either side apart.
    // (What the record lacks may lie at its start or its end.)
    Joined join(const RawRecoveryChains::Story &story) const
    {
        Joined j;
        int gap = 0;
        for (int k = 0; k < story.pieces.size(); ++k) {
            const StoryPiece &piece = m_storyPieces.at(story.pieces.at(k));
            bool parted = false;
            for (; gap < story.gaps.size() && story.gaps.at(gap).before <= k; ++gap) {
                if (k > 0) {
                    j.text += QLatin1Char('\r');
                    parted = true;
                }
            }
            // Nor does a piece whose start is lost run on from the one before,
            // nor one after a piece whose lost part may be its end.
            const StoryPiece &before = m_storyPieces.at(story.pieces.at(qMax(k - 1, 0)));
            if (k > 0 && !parted && (piece.headless || readShort(piece) || (readShort(before) && !before.headless))
                && !j.text.endsWith(QLatin1Char('\r')))
                j.text += QLatin1Char('\r');
            j.text += piece.text;
            j.current = j.current || piece.current;
            j.anyNamed = j.anyNamed || RawRecoveryPieces::namedByATable(piece.origin);
            j.anyUnnamed = j.anyUnnamed || piece.origin == Origin::Unnamed;
            j.anyUnnamedStory = j.anyUnnamedStory || (piece.origin == Origin::Unnamed && piece.opensStory);
            j.anyFound = j.anyFound || piece.origin == Origin::Page;
            j.cut = j.cut || (piece.origin == Origin::Page && piece.cut && !piece.atFileEnd);
            j.headlessPart = j.headlessPart || m_pieces.headlessStories.contains(story.pieces.at(k));
            j.atEnd = j.atEnd || piece.atFileEnd;
        }
        return j;
    }

    // Letters that change script from one to the next as bytes read as
    // UTF-16 units do, mostly of scripts the rest of the document does not
    // write in, are no story's: such bytes are left out, and named.
    bool leftOutAsBytes(const RawRecoveryChains::Story &story, const QString &text)
    {
        if (!RawRecoveryText::lettersScattered(text))
            return false;
        QHash<int, int> rest = m_documentScripts;
        for (const int i : story.pieces) {
            if (m_scattered.at(i))
                continue;
            const QHash<int, int> own = RawRecoveryText::letterScripts(m_storyPieces.at(i).text);
            for (auto s = own.cbegin(); s != own.cend(); ++s)
                rest[s.key()] -= s.value();
        }
        if (!RawRecoveryText::mostlyForeign(text, rest))
            return false;
        m_reader.repairNotes.add(RepairNote::lost("story").withAmount(text.size()).withText(
            QStringLiteral("A story of %1 (\"%2\") was left out as bytes that read as text runs: its letters "
                           "change script from one to the next as no language is written, and most are of "
                           "scripts the rest of the document does not use.")
                .arg(counted(text.size(), "character", "characters"), RawRecoveryText::firstWords(text))));
        return true;
    }

    void salvage(const RawRecoveryChains::Story &story)
    {
        const Joined j = join(story);
        const QString &text = j.text;
        if (leftOutAsBytes(story, text))
            return;
        // A story that no table names is believed only when it holds words,
        // unless a record of it the block table locates opens as a story's
        // text record does (its kind's page of the record table is lost):
        // such a record is a story however few letters it holds (a row of
        // signs and tabs). Pieces the pages hold that begin no record and that no table leads
        // to may be the later part of a story salvaged whole (an older copy
        // of its block, a block the tables no longer lead to): they are
        // checked as older copies are.
        const bool leftoversOnly = std::all_of(story.pieces.cbegin(), story.pieces.cend(),
                                               [&](int i) { return m_pieces.headlessStories.contains(i); });
        if (!RawRecoveryText::worthAPage(text)
            || (!j.anyNamed && !j.anyUnnamedStory && !RawRecoveryText::holdsWords(text)))
            return;
        // Its text comes back: in this story, or in the one it is a copy of.
        for (const int i : story.pieces)
            m_out.piecesBack.insert(i);
        if (!RawRecoverySalvage::putStory(m_reader, m_salvage, text, j.current && !story.copy && !leftoversOnly))
            return;
        m_salvage.unknownKinds += j.anyUnnamed ? 1 : 0;
        m_salvage.storiesFound += j.anyFound ? 1 : 0;
        m_salvage.olderFound += j.anyFound && !j.current ? 1 : 0;
        if (j.cut)
            m_out.cutStories << RawRecoveryText::firstWords(text);
        if (j.atEnd)
            m_out.endStories << RawRecoveryText::firstWords(text);
        if (j.headlessPart)
            m_out.headlessNames << RawRecoveryText::firstWords(text);
        const QString first = RawRecoveryText::firstWords(text);
        notePieces(story, first);
        for (const RawRecoveryChains::Gap &g : story.gaps)
            noteGap(story, g, first);
        m_out.salvagedNames << first;
    }

    // Each piece goes with its story; one from an older copy of a table is
    // named so.
    void notePieces(const RawRecoveryChains::Story &story, const QString &first)
    {
        for (const int i : story.pieces) {
            m_out.storyOfPiece.insert(i, m_out.salvagedNames.size());
            const StoryPiece &piece = m_storyPieces.at(i);
            if (piece.id != 0)
                m_out.partStories.insert(piece.id, m_out.salvagedNames.size());
            if (piece.origin == Origin::NamedOlderTable || piece.origin == Origin::OlderUnnamed)
                m_reader.repairNotes.add(RepairNote::informs("story").withRecord(piece.id).withText(
                    QStringLiteral("The story \"%1\" was salvaged from an older copy of the document's "
                                   "%2 table: the document as last saved no longer holds it.")
                        .arg(first, piece.origin == Origin::NamedOlderTable ? QStringLiteral("record")
                                                                            : QStringLiteral("block"))));
            else if (piece.origin == Origin::NamedOlderBlocks)
                m_reader.repairNotes.add(RepairNote::informs("story").withRecord(piece.id).withText(
                    QStringLiteral("The story \"%1\" was salvaged from an older copy of the document's "
                                   "block table: it is an earlier version of the story, as a save before "
                                   "the last held it.")
                        .arg(first)));
        }
    }

    // What a gap of the story lacks, named.
    void noteGap(const RawRecoveryChains::Story &story, RawRecoveryChains::Gap g, const QString &first)
    {
        for (const quint32 id : qAsConst(g.records))
            m_out.gapNamed.insert(id);
        if (!g.placeUnknown && g.allKnown && g.characters >= 0) {
            addReadShortRest(story, g, g.before - 1, false);
            addReadShortRest(story, g, g.before, true);
            if (m_room.believed(g.characters) < 0)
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
                                       m_storyPieces.at(story.pieces.at(g.before - 1)).text)));
        RepairNote note = RepairNote::lost("story").withText(where);
        if (g.characters > 0 && !g.countUnbelieved)
            note.withAmount(g.characters);
        m_reader.repairNotes.add(note);
    }

    // A record beside the gap read only in part lacks the rest of its
    // characters at the same place: its end before the gap (`startLost`
    // false, the piece at k before the gap), the start of one whose start is
    // lost after it.
    void addReadShortRest(const RawRecoveryChains::Story &story, RawRecoveryChains::Gap &g, int k,
                          bool startLost) const
    {
        if (k < 0 || k >= story.pieces.size())
            return;
        const int i = story.pieces.at(k);
        const StoryPiece &piece = m_storyPieces.at(i);
        if (!readShort(piece) || piece.headless != startLost)
            return;
        const RawRecoveryChains::Piece &links = m_pieces.chainPieces.at(i);
        qint64 held = links.chained ? qint64(links.words.characters) : -1;
        if (held < 0 && m_lists.placeInAList.contains(piece.id)) {
            const QPair<quint32, int> place = m_lists.placeInAList.value(piece.id);
            held = m_lists.lists.value(place.first).at(place.second).characters;
        }
        if (held > piece.text.size()) {
            g.characters += held - piece.text.size();
            g.partly << piece.id;
        }
    }

    DocumentReader &m_reader;
    const RawRecoveryPieces::Pieces &m_pieces;
    const QVector<StoryPiece> &m_storyPieces;
    const RawRecoveryLists::ChainLists &m_lists;
    const QSet<quint32> &m_readShortBefore;
    RawRecoveryBlocks::LossRoom &m_room;
    RawRecoverySalvage::Salvage &m_salvage;

    QHash<int, int> m_documentScripts;
    QVector<bool> m_scattered;
    Stories m_out;
};

} // namespace

Stories salvageStories(DocumentReader &reader, const RawRecoveryPieces::Pieces &pieces,
                       const RawRecoveryLists::ChainLists &lists, const QSet<quint32> &readShortBefore,
                       RawRecoveryBlocks::LossRoom &room, RawRecoverySalvage::Salvage &salvage)
{
    return StorySalvage(reader, pieces, lists, readShortBefore, room, salvage).run();
}

} // namespace RawRecoveryStories
