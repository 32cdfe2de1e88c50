// The text records raw recovery takes for salvage, each taken once, with what
// their content says of their chain (RawRecoveryPieces.h).
#include "reader/RawRecoveryPieces.h"

#include "reader/ByteReader.h"
#include "reader/DocumentReader.h"
#include "reader/RawPageScan.h"
#include "reader/RawRecoveryText.h"
#include "records/RecordTags.h"

#include <QCryptographicHash>
#include <QRegularExpression>

using namespace RecordTags;

namespace RawRecoveryPieces {

namespace {

// The fewest words that text found on the pages in a piece that begins no
// record must hold to be taken for a story's.
constexpr int kFewestFoundWords = 4;

} // namespace

bool namedByATable(Origin o) { return o == Origin::Named || o == Origin::NamedOlderTable || o == Origin::NamedOlderBlocks; }

void Pieces::take(const QByteArray &content, const QString &text, Origin origin, quint32 id, bool current, bool cut)
{
    StoryPiece piece;
    piece.text = text;
    piece.origin = origin;
    piece.id = id;
    piece.current = current;
    piece.cut = cut;
    RawRecoveryChains::Piece links;
    links.id = id;
    links.chained = ChainRecords::words(ByteReader(content), TagStoryText, links.words);
    // Words that are all zero lie where a piece of a record cut short
    // was: they say nothing of its place.
    if (links.chained && links.words.characters == 0 && links.words.previous == 0 && links.words.next == 0)
        links.chained = false;
    // A record cut short still names its chain's list where it begins.
    const ByteReader head(content.left(16));
    if (!links.chained && head.has(0, 16) && head.u32(0) == TagStory && head.u32(8) == TagStoryText)
        links.listOfCut = head.u32(12);
    storyPieces << piece;
    chainPieces << links;
}

bool RecordsTaken::take(DocumentReader &reader, int id)
{
    if (m_done.contains(id))
        return false;
    m_done.insert(id);
    recId = quint32(id);
    reader.TakeRecordPiecesOnce(quint32(id));
    return !reader.recordPieces.isEmpty();
}

QString NoTextRecords::textOf(const QByteArray &content)
{
    const RawRecoveryText::StoryRuns runs = RawRecoveryText::storyRuns(content, bBigEndian);
    for (const RawRecoveryText::LeftOut &record : runs.leftOut) {
        const QByteArray bytes = content.mid(int(record.at), int(record.bytes));
        if (!m_records.contains(digest(bytes))) {
            m_records.insert(digest(bytes));
            m_bytes += bytes.size();
        }
    }
    for (const RawRecoveryText::LeftOut &over : runs.writtenOver) {
        const QByteArray bytes = content.mid(int(over.at), int(over.bytes));
        if (!m_written.contains(digest(bytes))) {
            m_written.insert(digest(bytes));
            m_writtenBytes += bytes.size();
        }
    }
    return runs.text;
}

QString NoTextRecords::storyOrContinuedText(const QByteArray &content)
{
    const QString text = textOf(content);
    if (!text.isEmpty() || RawPageScan::beginsAStory(content, bBigEndian))
        return text;
    return RawRecoveryText::continuedText(content, bBigEndian);
}

QByteArray digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

QHash<QString, int> wordsOf(const QString &text)
{
    static const QRegularExpression notWord(QStringLiteral("\\W+"), QRegularExpression::UseUnicodePropertiesOption);
    QHash<QString, int> out;
    for (const QString &w : text.toLower().split(notWord, Qt::SkipEmptyParts))
        ++out[w];
    return out;
}

bool enoughWords(const QString &text)
{
    int n = 0;
    for (const int count : wordsOf(text))
        n += count;
    return n >= kFewestFoundWords;
}

} // namespace RawRecoveryPieces
