// Each story and image raw recovery salvages, put onto pages of its own and
// told to found (RawRecoverySalvage.h).
#include "reader/RawRecoverySalvage.h"

#include "reader/BlockAccess.h"
#include "reader/DocumentReader.h"
#include "reader/RawRecoveryPieces.h"
#include "reader/RawRecoveryText.h"

#include <QFile>
#include <QPair>

#include <algorithm>

namespace RawRecoverySalvage {

namespace {

// Paragraph breaks and spaces part a story's pieces where a copy may not.
QString withoutSpaces(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out.append(c);
    return out;
}

} // namespace

void SalvagedWords::add(const QHash<QString, int> &words, const QString &text)
{
    const int story = m_stories.size();
    m_stories.append(words);
    m_texts.append(withoutSpaces(text));
    for (auto w = words.cbegin(); w != words.cend(); ++w)
        m_storiesOf[w.key()].append(story);
}

bool SalvagedWords::copyOfOne(const QHash<QString, int> &words, const QString &text) const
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

bool putStory(DocumentReader &reader, Salvage &salvage, const QString &text, bool current)
{
    QHash<QString, int> words = RawRecoveryPieces::wordsOf(text);
    if (!current && salvage.words.copyOfOne(words, text))
        return false;
    salvage.words.add(words, text);
    bRecovered = true;
    ++salvage.stories;
    const int unknownGlyphs = RawRecoveryText::replacementCharacters(text);
    // The characters behind a U+FFFD are not brought back: a loss. A story
    // of such characters alone is told apart from the others like it by
    // its place among the stories salvaged.
    if (unknownGlyphs > 0) {
        const bool told = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.isLetterOrNumber() && c != QChar(0xFFFD);
        });
        reader.repairNotes.add(RepairNote::lost("story").withAmount(unknownGlyphs).withText(
            QStringLiteral("%1 of the story \"%2\"%3 came back as \"\uFFFD\": the document holds their "
                           "glyphs apart from the text, and raw recovery does not read them.")
                .arg(unknownGlyphs == 1 ? QStringLiteral("1 character")
                                        : QStringLiteral("%1 characters").arg(unknownGlyphs),
                     RawRecoveryText::firstWords(text),
                     told ? QString() : QStringLiteral(" (story %1 of those salvaged)").arg(salvage.stories))));
    }
    reader.found->storySalvaged(text);
    ++rawPage;
    return true;
}

void putImage(DocumentReader &reader, Salvage &salvage, const ImageExtraction::Extracted &image)
{
    ++nTotalImage; // for the log's totals
    ++salvage.images;
    bRecovered = true;
    ImageFilePath = image.inDesignPath;
    // Placed and embedded before the file goes, so the document keeps
    // the picture.
    reader.found->imageSalvaged(ImageFilePath);
    ++rawPage;
    QFile::remove(image.path);
}

void remember(Salvage &salvage, const ImageExtraction::Extracted &image)
{
    QFile f(image.path);
    if (f.open(QIODevice::ReadOnly))
        salvage.imageHeads.insert(RawRecoveryPieces::digest(f.read(BlockAccess::kMaxWholePageLength)));
}

} // namespace RawRecoverySalvage
