// The story reader's entry points and the story's saved state: a story
// record the block walk meets read from its first record along its chains
// (ReadStoryRecord, ReadTextBlock) and written to its frame, or left to the
// stories no frame holds (WriteStoryRead); a story record met inside another
// story read apart (ReadNestedTextBlock); a story whose first record is lost
// read from the records after it (ReadStoryFromLostRecord); a record read and
// walked for the frames anchored in a story (StoryReading::readRecord); and
// the state of the story being read, saved around a story read inside it
// (SavedStory), started afresh for each story (ResetStoryRunState) and for
// each run (StoryReading::resetState).
//
// The reading itself is done in rooms of its own: the payload scan
// (StoryScan.h), the records a story continues in (StoryContinuations.h,
// with the search for the ends of cut records, StoryCutRecords.h), the walk
// along its chains (StoryChainWalk.h), the characters collected
// (StoryCharacters.h), the bounds on what a lost record held
// (StoryLossBounds.h) and the notes on what could not be read
// (StoryGapNotes.h); what they share of the story being read is
// StoryReaderState.h.
#include "reader/BlockAccess.h"
#include "reader/BlockWalk.h"
#include "reader/InputGuard.h"
#include "reader/StoryText.h"
#include "reader/TextRuns.h"
#include "rebuild/DocumentRebuild.h"
#include "records/RecordTags.h"
#include "stories/LostStoryStructure.h"
#include "stories/StoryChainWalk.h"
#include "stories/StoryContinuations.h"
#include "stories/StoryCutRecords.h"
#include "stories/StoryGapNotes.h"
#include "stories/StoryKeptTexts.h"
#include "stories/StoryLossBounds.h"
#include "stories/CellTextsWithoutLengths.h"
#include "stories/StoryCellRuns.h"
#include "stories/StoryReaderState.h"
#include "stories/StoryReading.h"
#include "stories/StoryScan.h"
#include "stories/UnplacedTableAnchors.h"

#include <array>

using namespace RecordTags;
using namespace StoryReading;

namespace {

// Story records read inside another story (anchored frames of anchored
// frames ...), one inside the other, at most: a stack bound within the
// record dispatcher's own bound on nested walks, beyond what a document
// nests. Such a story is only read, never written from there (its own frame
// writes it), so the bound leaves out nothing the rebuilt document would
// hold; a record already being read further out is not read again.
constexpr int kMaxNestedStories = 16;

int g_reading = 0;       // ReadTextBlock calls under way
QList<quint32> g_nestedStories; // the records of the nested stories under way, outermost first

struct Reading {
    Reading() { ++g_reading; }
    ~Reading() { --g_reading; }
};

} // namespace

namespace StoryReading {

StoryContext g_story;
QHash<int, int> g_writing;

} // namespace StoryReading

bool StoryReading::readRecord(DocumentRebuild &r, quint32 id, bool joined)
{
    bool pageMissing = false;
    InputGuard::readFromDocument(r, [&] {
        bIdPresent = r.ReadNextBlockInfo(qint32(id));
        if (bIdPresent) {
            const quint16 length = blockinfo.length;
            bSucess = r.ReadDataBlocks();
            if (bSucess)
                pageMissing = !r.ReadInnerBlock(blockinfo.slot, blockinfo.length) && !bProsStop;
            else if (length > BlockAccess::kMaxSlottedLength && length <= BlockAccess::kMaxWholePageLength && !bImageData)
                r.ReadBlocks(length);
            else
                pageMissing = !bProsStop;
        } else if (joined && r.recordPieces.size() >= 2 && !bImageData) {
            const QString path = r.ReadMultiplePageData();
            InputGuard joinedInput(r, InputGuard::JoinedFile{path});
            if (joinedInput.opened())
                r.ReadBlocks(quint32(r.device->size()));
        }
    });
    return !pageMissing;
}

namespace StoryReading {

struct SavedStory::State {
    QString text, frameName, afterText, imgScript;
    qint32 textLen, readLen, afterLen, startPosition, imagesMet;
    quint32 frameId, record;
    qint16 count, eq;
    bool textBlock, changePattern, frameLink;
    double opacity;
    std::array<bool, 8> flags;
    Paragraphformating formatting;
    QList<Paragraphformating> paragraphs, characters;
    QList<objectapplypos> objects;
    QList<tableRowColumn> tables;
    StoryText::Written written;
    decltype(DocumentRebuild::writtenCells) cells;
    decltype(DocumentRebuild::colorList) colours;
    decltype(DocumentRebuild::transforms) transforms, innerTransforms;
    decltype(DocumentRebuild::pathBounds) paths, innerPaths, rects, bounds;
    decltype(DocumentRebuild::textFrameSizes) sizes;
    decltype(DocumentRebuild::lastFrameBounds) lastBounds;
    decltype(DocumentRebuild::inlineShapeKinds) shapes;
    decltype(DocumentRebuild::frameWraps) wraps;
    decltype(DocumentRebuild::imageIds) imageIds;
    decltype(DocumentRebuild::mediaLinks) media;
    decltype(DocumentRebuild::storyIdLists) refs;
    StoryContext context;
};

SavedStory::SavedStory(DocumentRebuild &reader) : r(reader), saved(new State)
{
    State &s = *saved;
    s.text = TotalTextString;
    s.textLen = TotalTextLen;
    s.readLen = TotalReadLen;
    s.afterLen = TotalAfterLen;
    s.textBlock = bTextBlock;
    s.startPosition = StartPosition;
    s.changePattern = bChangePatern;
    s.frameName = TextFrameName;
    s.frameId = FrameId;
    s.count = qcount;
    s.afterText = sAfterLen;
    s.eq = Eq;
    s.record = recId;
    s.imgScript = ImgScript;
    s.formatting = ParaFormating;
    s.paragraphs = r.paragraphRuns;
    s.characters = r.characterRuns;
    s.objects = r.anchoredObjects;
    s.tables = r.tableList;
    s.written = r.writtenStory;
    s.cells = r.writtenCells;
    s.colours = r.colorList;
    s.transforms = r.transforms;
    s.paths = r.pathBounds;
    s.innerPaths = r.innerPathBounds;
    s.innerTransforms = r.innerTransforms;
    s.sizes = r.textFrameSizes;
    s.rects = r.frameRects;
    s.bounds = r.frameBounds;
    s.lastBounds = r.lastFrameBounds;
    s.shapes = r.inlineShapeKinds;
    s.wraps = r.frameWraps;
    s.imageIds = r.imageIds;
    s.media = r.mediaLinks;
    s.refs = r.storyIdLists;
    s.frameLink = bFrameHypLink;
    s.opacity = dTxtFrameOpacity;
    s.flags = {bRounded, bPolygon, bInverseRounded, bBevel, bTriangle, bEllipse, bLine, bImgWithButton};
    s.imagesMet = CuntImgMed;
    s.context = g_story;
}

SavedStory::~SavedStory()
{
    const State &s = *saved;
    TotalTextString = s.text;
    TotalTextLen = s.textLen;
    TotalReadLen = s.readLen;
    TotalAfterLen = s.afterLen;
    bTextBlock = s.textBlock;
    StartPosition = s.startPosition;
    bChangePatern = s.changePattern;
    TextFrameName = s.frameName;
    FrameId = s.frameId;
    qcount = s.count;
    sAfterLen = s.afterText;
    Eq = s.eq;
    recId = s.record;
    ImgScript = s.imgScript;
    ParaFormating = s.formatting;
    r.paragraphRuns = s.paragraphs;
    r.characterRuns = s.characters;
    r.anchoredObjects = s.objects;
    r.tableList = s.tables;
    r.writtenStory = s.written;
    r.writtenCells = s.cells;
    r.colorList = s.colours;
    r.transforms = s.transforms;
    r.pathBounds = s.paths;
    r.innerPathBounds = s.innerPaths;
    r.innerTransforms = s.innerTransforms;
    r.textFrameSizes = s.sizes;
    r.frameRects = s.rects;
    r.frameBounds = s.bounds;
    r.lastFrameBounds = s.lastBounds;
    r.inlineShapeKinds = s.shapes;
    r.frameWraps = s.wraps;
    r.imageIds = s.imageIds;
    r.mediaLinks = s.media;
    // The frames a story names are its own, not ones the page item being
    // read holds.
    r.storyIdLists = s.refs;
    bFrameHypLink = s.frameLink;
    dTxtFrameOpacity = s.opacity;
    bRounded = s.flags[0];
    bPolygon = s.flags[1];
    bInverseRounded = s.flags[2];
    bBevel = s.flags[3];
    bTriangle = s.flags[4];
    bEllipse = s.flags[5];
    bLine = s.flags[6];
    bImgWithButton = s.flags[7];
    CuntImgMed = s.imagesMet;
    g_story = s.context;
}

bool active() { return g_reading > 0; }
void resetState()
{
    StoryChains::resetState();
    g_story = StoryContext();
    resetPendingPlaces();
    g_reading = 0;
    g_nestedStories.clear();
    g_writing.clear();
    resetCutRecordEnds();
    resetLossBounds();
    resetTableAnchors();
}
} // namespace StoryReading

void DocumentRebuild::ReadTextBlock(quint32 size)
{
    if (bProsStop || !device)
        return;
    const qint64 at = device->pos();
    if (size < 4 || qint64(size) >= FileSize || at >= FileSize)
        return;
    Reading reading;
    // The record being read is the one the last lookup found (or joined): a
    // chain that leads back to it ends there.
    const quint32 record = blockinfo.recordId;
    const bool joined = btempFileOpen && record != 0 && record == joinedRecord;
    if ((!btempFileOpen || joined) && record != 0)
        g_story.followed.insert(record);
    g_story.record = record;
    const Holes holes = joined ? holesFrom(joinedHoles, at) : Holes();
    const Link link = StoryScan(*this, false, record, holes).scan(size, size);
    const quint32 cls = record != 0 ? RecordClass(record) : 0;
    if (!link.entries && (cls == ClassAnchoredObjects || cls == ClassTextLengths) && !bProsStop) {
        // A record of the story's anchored objects or lengths whose payload
        // holds none of its entries (written over after its header) is a
        // record lost: what it held keeps its place, named, and the chain
        // goes on in the records its list names after it.
        const Kind kind = cls == ClassAnchoredObjects ? Kind::Objects : Kind::Lengths;
        const quint32 list = StoryChains::listHolding(*this, record, 0, kind).record;
        const Link lost = recordHoldingNothing(*this, record, list, kind);
        if (kind == Kind::Lengths)
            walkLengths(*this, record, lost);
        else
            walkChain(*this, record, lost);
        return;
    }
    // The story goes on in further records, one after the other.
    walkChain(*this, record, link);
}

void DocumentRebuild::ReadNestedTextBlock(quint32 size)
{
    const quint32 record = blockinfo.recordId;
    if (bProsStop || g_nestedStories.size() >= kMaxNestedStories || (record != 0 && g_nestedStories.contains(record)))
        return;
    g_nestedStories.append(record);
    {
        StoryReading::SavedStory outer(*this);
        paragraphRuns.clear();
        characterRuns.clear();
        anchoredObjects.clear();
        tableList.clear();
        ResetStoryRunState();
        bTextBlock = false;
        ReadTextBlock(size);
        // Its frame is not the one being filled: the outer story's state
        // comes back whole, the nested story is not written.
    }
    g_nestedStories.removeLast();
}

namespace {

// The texts read of the objects anchored in a story none of whose main text
// could be read (with it went every anchor), kept for its frame: written
// there once every read of the story is done, where the frame stands empty
// then. A story read again keeps what the read that got the more of them
// found.
void keepObjectTextsForTheFrame(DocumentRebuild &r)
{
    using Kept = DocumentRebuild::ObjectTextsOfEmptyFrame;
    Kept kept;
    for (const objectapplypos &o : qAsConst(r.anchoredObjects)) {
        Kept::Piece piece;
        if (!o.isTable) {
            const QString own = StoryText::Written(o.text).text();
            if (own.isEmpty())
                continue;
            piece.texts << own;
            kept.characters += own.size();
            kept.pieces << piece;
            continue;
        }
        piece.table = o.objectId;
        bool placeable = true;
        for (const objectapplypos::table &cell : o.cells) {
            const QString own = StoryText::Written(cell.text).text();
            if (own.isEmpty())
                continue;
            piece.texts << own;
            piece.cells << qMakePair(qint64(cell.cellIndex), StoryText::cellText(cell.text));
            placeable = placeable && cell.cellIndex >= 0;
            kept.characters += own.size();
        }
        if (piece.texts.isEmpty())
            continue;
        // The table as read, where its grid was read whole and no cell is
        // merged: its cells are numbered as the grid's, row after row.
        for (const tableRowColumn &t : qAsConst(r.tableList)) {
            if (t.tableId != o.objectId || t.rowsBeyondLimits || t.columnsBeyondLimits || t.mergeCount != 0)
                continue;
            const qint64 cellCount = qint64(t.totalRowCount) * t.columnCount;
            for (const auto &cell : qAsConst(piece.cells))
                placeable = placeable && cell.first < cellCount;
            if (placeable && cellCount > 0) {
                piece.rows = t.totalRowCount;
                piece.columns = t.columnCount;
            }
            break;
        }
        kept.pieces << piece;
    }
    if (kept.pieces.isEmpty())
        return;
    kept.frame = frameInfo;
    kept.frame.frameName = TextFrameName;
    kept.frame.onMasterSpread = bForMasterPage;
    kept.records = g_story.followed;
    // The same story read again (into the same frame, or into the first of
    // its thread that stands) is kept once: its texts go into one frame.
    for (Kept &known : r.objectTextsOfEmptyFrames) {
        if (known.frame.frameName != kept.frame.frameName && !known.records.intersects(kept.records))
            continue;
        known.records.unite(kept.records);
        if (kept.characters > known.characters) {
            known.pieces = kept.pieces;
            known.characters = kept.characters;
        }
        return;
    }
    r.objectTextsOfEmptyFrames << kept;
}

} // namespace

bool DocumentRebuild::WriteStoryRead(quint32 storyRecord, quint32 looked)
{
    // A story whose every character read could not be read (the records that
    // held its text are lost; what came back is the texts of its objects,
    // which have nothing to be anchored in) is written no more than one with
    // no frame.
    const bool nothingToWrite = !g_story.lost.isEmpty() && StoryText::Written(TotalTextString).text().isEmpty();
    if (bTextBlock && (TextFrameName.isEmpty() || nothingToWrite)) {
        // No frame was made to hold it: it is not written, and the stories
        // no rebuilt frame holds name it with its text. Where its frame
        // stands, empty, what could not be read of it is named there: its
        // records may hold nothing the stories left unwritten can show
        // (text written over).
        if (nothingToWrite && !TextFrameName.isEmpty()) {
            keepObjectTextsForTheFrame(*this);
            noteGaps(*this);
            // Its records are named with what they lost: not again as a
            // story no frame holds.
            storiesNamedLost.unite(g_story.followed);
        }
        characterRuns.clear();
        paragraphRuns.clear();
        tableList.clear();
        ResetStoryRunState();
        return false;
    }
    if (bTextBlock) {
        placeCellsAfterUnsizedText(*this);
        placeCellsAfterUnsizedLengths(*this);
        placeCellRuns(*this);
        anchorTablesOfLostObjects(*this);
        divideCellTextsWithoutLengths(*this);
        anchorTablesAtTheirTableCharacter(*this);
        placeUnplacedTables(*this);
        listStoryOfUntoldTables(*this);
        keepUnsureCellTexts(*this);
        keepUnplaceableCellTexts(*this);
        noteGaps(*this);
        // The records of its chains that were read are written with it; those
        // that could not be read are named.
        const QSet<quint32> lost = g_story.lost;
        const QSet<quint32> read = QSet<quint32>(g_story.followed).subtract(lost);
        // While it is written, the frames anchored in it may not write it
        // again (a frame's story that anchors the frame holding it).
        storiesUnderWay.append(storyRecord);
        WriteText();
        storiesUnderWay.removeLast();
        storiesWritten.insert(storyRecord);
        storiesWritten.insert(looked);
        storiesWritten.unite(read);
        storiesNamedLost.unite(lost);
    }
    return bTextBlock;
}

// The dispatcher's handler of a story record (kDispatchTable, TagStory).
void DocumentRebuild::ReadStoryRecord(BlockWalk &walk)
{
    // A table's cell formatting keeps its attributes under the story's tag:
    // no story, and the table reader reads it; the walk steps over it. The
    // record is judged by its own id, however its bytes were joined (the
    // record last joined from pieces may be another one).
    if (walk.record != 0 && RecordClass(walk.record) == ClassCellFormatting)
        return;
    if (StoryReading::active()) {
        // Met inside a record the story reader follows: another story.
        ReadNestedTextBlock(walk.size);
        walk.remaining = 0;
        return;
    }
    TotalReadLen = 0;
    bTextBlock = false;
    // The story's record: the one the last lookup found (recId names it when
    // the record was read from a joined copy).
    const quint32 storyRecord = blockinfo.recordId;
    const quint32 looked = recId;
    ReadTextBlock(walk.size);
    WriteStoryRead(storyRecord, looked);
    walk.remaining = 0;
}

bool DocumentRebuild::ReadStoryFromLostRecord(quint32 id)
{
    if (bProsStop || StoryReading::active())
        return false;
    const quint32 cls = RecordClass(id);
    Kind kind = Kind::Text;
    if (cls == StoryChains::recordClass(Kind::Objects))
        kind = Kind::Objects;
    else if (cls == StoryChains::recordClass(Kind::Lengths))
        kind = Kind::Lengths;
    else if (cls == ClassStoryObject || cls == ClassTextList || cls == ClassStoryThread
             || cls == ClassAnchoredObjectsList || cls == ClassTextLengthsList || cls == ClassStoryHyperlinks)
        return LostStoryStructure::readInItsPlace(*this, id);
    else if (cls == ClassThreadFrame)
        return LostStoryStructure::frameInItsPlace(*this, id);
    else if (cls != ClassStory)
        return false;
    // A text record whose tag alone is damaged is read by its class.
    if (LostStoryStructure::readByItsClass(*this, id))
        return true;
    // Where the chain goes on: the next record its list names, or the record
    // that names this one as the one before it.
    const StoryChains::List list = StoryChains::listHolding(*this, id, 0, kind);
    if (list.indexOf(id) < 0 && StoryChains::recordAfter(*this, id, kind) == 0)
        return false;
    if (kind != Kind::Text) {
        // The story's anchored objects or its lengths go on; what the lost
        // record held is named with the story's text.
        Reading reading;
        const Link link = lostRecord(*this, id, list.record, kind);
        if (kind == Kind::Lengths)
            walkLengths(*this, id, link);
        else
            walkChain(*this, id, link);
        return true;
    }
    const StoryContext before = g_story;
    const QString textBefore = TotalTextString;
    const qint32 lengthBefore = TotalTextLen;
    TotalReadLen = 0;
    bTextBlock = false;
    {
        Reading reading;
        g_story.record = id;
        // Its first piece may be all that is lost: the parts after it are
        // found by what they hold, as after a lost middle piece.
        g_story.followed.remove(id);
        Link first = followContinuation(*this, id, false);
        if (!first.read)
            first = lostRecord(*this, id, list.record, Kind::Text);
        walkChain(*this, id, first);
    }
    if (!bTextBlock) {
        // Nothing after it could be read either: the story is named lost as
        // before.
        g_story = before;
        TotalTextString = textBefore;
        TotalTextLen = lengthBefore;
        TotalReadLen = 0;
        return false;
    }
    return WriteStoryRead(id, id);
}

void DocumentRebuild::ResetStoryRunState()
{
    TotalTextString.clear();
    TotalTextLen = 0;
    TotalReadLen = 0;
    // The objects of the story before are written or dropped with it: the
    // next story's object texts go to its own objects from the first on,
    // and its anchored objects are its own alone.
    anchoredObjects.clear();
    g_story = StoryContext();
}

QString DocumentRebuild::ReadTextPart(quint32 byteCount)
{
    QString out;
    if (bProsStop || !device || byteCount == 0)
        return out;
    const qint64 at = device->pos();
    const qint64 available = qMax<qint64>(0, qMin<qint64>(FileSize, device->size()) - at);
    const QByteArray bytes = device->read(qMin<qint64>(byteCount, available));
    const qint64 used = TextRuns::decode(bytes, 0, byteCount, bBigEndian, TextRuns::Units::Story, out);
    device->seek(at + used);
    return TextRuns::visible(out);
}
