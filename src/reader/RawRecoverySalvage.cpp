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
    for (int k = from; k < from + SalvagedWindows::kWindow; ++k) {
        if (k > from)
            out += QLatin1Char(' ');
        out += words.at(k);
    }
    return out;
}

} // namespace

void SalvagedWindows::add(const QString &text, const QString &name)
{
    const int story = m_names.size();
    m_names.append(name);
    m_texts.append(withoutSpaces(text));
    const Words w = wordsWithSpans(text);
    for (int k = 0; k + kWindow <= w.words.size(); ++k)
        m_windows.insert(window(w.words, k), story);
}

SalvagedWindows::Lacking SalvagedWindows::lacking(const QString &text) const
{
    Lacking out;
    const Words w = wordsWithSpans(text);
    const int n = w.words.size();
    if (n < kWindow || m_windows.isEmpty())
        return out;
    // Each word of a run the text shares with a story salvaged is that
    // story's; the story that shares most of them names the version.
    QVector<bool> shared(n, false);
    QHash<int, int> sharedWith;
    for (int k = 0; k + kWindow <= n; ++k) {
        const auto found = m_windows.constFind(window(w.words, k));
        if (found == m_windows.cend())
            continue;
        ++sharedWith[found.value()];
        for (int i = k; i < k + kWindow; ++i)
            shared[i] = true;
    }
    const int covered = int(std::count(shared.cbegin(), shared.cend(), true));
    if (2 * covered < n)
        return out;
    out.version = true;
    int most = -1;
    for (auto s = sharedWith.cbegin(); s != sharedWith.cend(); ++s)
        if (most < 0 || s.value() > sharedWith.value(most) || (s.value() == sharedWith.value(most) && s.key() < most))
            most = s.key();
    out.story = m_names.value(most);
    // The words outside the shared runs, each stretch from its first word to
    // the next shared word (the signs after it go with it).
    QStringList stretches;
    for (int i = 0; i < n;) {
        if (shared.at(i)) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && !shared.at(j))
            ++j;
        const int from = w.spans.at(i).first;
        const int to = j < n ? w.spans.at(j).first : text.size();
        // A stretch a story salvaged holds, spaces aside, is no text it
        // lacks: the end of a word that a piece's edge cut, say.
        const QString stretch = text.mid(from, to - from).trimmed();
        const QString held = withoutSpaces(stretch);
        if (!std::any_of(m_texts.cbegin(), m_texts.cend(), [&](const QString &t) {
                return t.contains(held, Qt::CaseInsensitive);
            }))
            stretches << stretch;
        i = j;
    }
    out.text = stretches.join(QLatin1Char('\r'));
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
    salvage.windows.add(text, RawRecoveryText::firstWords(text));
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

bool putVersion(DocumentReader &reader, Salvage &salvage, QString &text)
{
    const SalvagedWindows::Lacking lacking = salvage.windows.lacking(text);
    if (!lacking.version)
        return putStory(reader, salvage, text, false);
    // What the story salvaged lacks is put whatever the words of other
    // stories hold: those words are not these.
    if (!RawRecoveryText::holdsWords(lacking.text))
        return false;
    text = lacking.text;
    if (!putStory(reader, salvage, text, true))
        return false;
    reader.repairNotes.add(RepairNote::informs("story").withText(
        QStringLiteral("An earlier version of the story \"%1\" was found on the pages and merged with it: the text "
                       "it shares with the story comes back once, in the story, and what only it holds comes back as "
                       "the story \"%2\".")
            .arg(lacking.story, RawRecoveryText::firstWords(text))));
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
