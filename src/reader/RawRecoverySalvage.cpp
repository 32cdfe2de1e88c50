// Each story and image raw recovery salvages, put onto pages of its own and
// told to found (RawRecoverySalvage.h).
#include "reader/RawRecoverySalvage.h"

#include "reader/BlockAccess.h"
#include "reader/DocumentReader.h"
#include "reader/RawRecoveryPieces.h"
#include "reader/RawRecoveryText.h"

#include <QFile>
#include <QPair>
#include <QRegularExpression>
#include <QStringList>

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

// A text's words, lowered, and where each stands in it.
struct Words {
    QStringList words;
    QVector<QPair<int, int>> spans; // each word's first character and its end
};
Words wordsWithSpans(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("\\w+"), QRegularExpression::UseUnicodePropertiesOption);
    Words out;
    QRegularExpressionMatchIterator it = word.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out.words << m.captured().toLower();
        out.spans.append({m.capturedStart(), m.capturedEnd()});
    }
    return out;
}

QString window(const QStringList &words, int from)
{
    QString out;
    for (int k = from; k < from + Versions::kWindow; ++k) {
        if (k > from)
            out += QLatin1Char(' ');
        out += words.at(k);
    }
    return out;
}

} // namespace

Versions versions(const QVector<QString> &texts, const QVector<bool> &mayBeCopy)
{
    const int n = texts.size();
    Versions out;
    out.keptBy = QVector<int>(n, -1);
    out.lacking = QVector<QString>(n);
    QVector<Words> words(n);
    QHash<QString, QVector<int>> holders; // each run of words, with the texts that hold it
    for (int i = 0; i < n; ++i) {
        words[i] = wordsWithSpans(texts.at(i));
        for (int k = 0; k + Versions::kWindow <= words.at(i).words.size(); ++k) {
            QVector<int> &h = holders[window(words.at(i).words, k)];
            if (h.isEmpty() || h.last() != i)
                h.append(i);
        }
    }
    // Which of two versions is kept whole: a total order, so that no two
    // texts are each cut down to what the other lacks.
    const auto keptOver = [&](int a, int b) {
        if (mayBeCopy.at(a) != mayBeCopy.at(b))
            return !mayBeCopy.at(a);
        if (words.at(a).words.size() != words.at(b).words.size())
            return words.at(a).words.size() > words.at(b).words.size();
        return a < b;
    };
    // The words of text `of` that runs it shares with text `with` cover.
    const auto sharedWords = [&](int of, int with) {
        const QStringList &w = words.at(of).words;
        QVector<bool> shared(w.size(), false);
        for (int k = 0; k + Versions::kWindow <= w.size(); ++k)
            if (holders.value(window(w, k)).contains(with))
                std::fill(shared.begin() + k, shared.begin() + k + Versions::kWindow, true);
        return shared;
    };
    for (int i = 0; i < n; ++i) {
        const QStringList &w = words.at(i).words;
        if (!mayBeCopy.at(i) || w.size() < Versions::kWindow)
            continue;
        // The text kept over it that shares most runs with it.
        QHash<int, int> runs;
        for (int k = 0; k + Versions::kWindow <= w.size(); ++k)
            for (const int j : holders.value(window(w, k)))
                if (j != i && keptOver(j, i))
                    ++runs[j];
        // Two texts of the same words in the same order are no versions of
        // one story the one edited from the other: they may be two stories
        // of the document alike (a frame copied, placeholder text), and both
        // come back as they are.
        int kept = -1;
        for (auto r = runs.cbegin(); r != runs.cend(); ++r)
            if (words.at(r.key()).words != w
                && (kept < 0 || r.value() > runs.value(kept) || (r.value() == runs.value(kept) && r.key() < kept)))
                kept = r.key();
        if (kept < 0)
            continue;
        const QVector<bool> shared = sharedWords(i, kept);
        const QVector<bool> theirs = sharedWords(kept, i);
        const int covered = int(std::count(shared.cbegin(), shared.cend(), true));
        const int coveredTheirs = int(std::count(theirs.cbegin(), theirs.cend(), true));
        if (2 * covered < w.size() && 2 * coveredTheirs < theirs.size())
            continue;
        out.keptBy[i] = kept;
        // The words outside the shared runs, each stretch from its first word
        // to the next shared word (the signs after it go with it). A stretch
        // the kept text holds, spaces aside, is none it lacks: the end of a
        // word that a piece's edge cut, say.
        const QString keptText = withoutSpaces(texts.at(kept));
        QStringList stretches;
        for (int a = 0; a < w.size();) {
            if (shared.at(a)) {
                ++a;
                continue;
            }
            int b = a;
            while (b < w.size() && !shared.at(b))
                ++b;
            const int from = words.at(i).spans.at(a).first;
            const int to = b < w.size() ? words.at(i).spans.at(b).first : texts.at(i).size();
            const QString stretch = texts.at(i).mid(from, to - from).trimmed();
            if (!keptText.contains(withoutSpaces(stretch), Qt::CaseInsensitive))
                stretches << stretch;
            a = b;
        }
        out.lacking[i] = stretches.join(QLatin1Char('\r'));
    }
    return out;
}

void SalvagedWords::add(const QHash<QString, int> &words, const QString &text)
{
    const int story = m_stories.size();
    m_stories.append(words);
    m_texts.append(withoutSpaces(text));
    for (auto w = words.cbegin(); w != words.cend(); ++w)
        m_storiesOf[w.key()].append(story);
}

bool SalvagedWords::holds(const QString &text) const
{
    const QString held = withoutSpaces(text);
    return std::any_of(m_texts.cbegin(), m_texts.cend(), [&](const QString &story) { return story.contains(held); });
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
    // The characters behind a U+FFFD are not brought back: a loss.
    if (unknownGlyphs > 0)
        reader.repairNotes.add(RepairNote::lost("story").withAmount(unknownGlyphs).withText(
            QStringLiteral("%1 of the story \"%2\" came back as \"\uFFFD\": the document holds their "
                           "glyphs apart from the text, and raw recovery does not read them.")
                .arg(unknownGlyphs == 1 ? QStringLiteral("1 character")
                                        : QStringLiteral("%1 characters").arg(unknownGlyphs),
                     RawRecoveryText::firstWords(text))));
    reader.found->storySalvaged(text);
    ++rawPage;
    return true;
}

bool putLacking(DocumentReader &reader, Salvage &salvage, const QString &text, const QString &kept)
{
    // What the kept version lacks is put whatever the words of other
    // stories hold (those words are not these), unless a story salvaged
    // holds it as it stands: what another version lacked, put already.
    if (!RawRecoveryText::holdsWords(text) || salvage.words.holds(text) || !putStory(reader, salvage, text, true))
        return false;
    reader.repairNotes.add(RepairNote::informs("story").withText(
        QStringLiteral("Another version of the story \"%1\" was found and merged with it: the text both hold comes "
                       "back once, in that story, and what only the other version holds comes back as the story "
                       "\"%2\".")
            .arg(kept, RawRecoveryText::firstWords(text))));
    return true;
}

void noteMerged(DocumentReader &reader, const QString &kept, int versions)
{
    if (versions <= 0)
        return;
    reader.repairNotes.add(RepairNote::informs("story").withAmount(versions).withText(
        QStringLiteral("%1 of the story \"%2\" %3 found and merged with it: the stories salvaged hold all of "
                       "%4 text.")
            .arg(versions == 1 ? QStringLiteral("Another version") : QStringLiteral("%1 other versions").arg(versions),
                 kept, versions == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                 versions == 1 ? QStringLiteral("its") : QStringLiteral("their"))));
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
