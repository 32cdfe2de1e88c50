#pragma once
// What raw recovery salvages, as it salvages it: each story and image put
// onto pages of its own, told to found at once (the rebuild writes its page),
// and the record of what was put, for the notes at the end and for knowing an
// older copy of a story or an image salvaged already.
#include "reader/ImageExtraction.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

class DocumentReader;

namespace RawRecoverySalvage {

// The words of the stories salvaged, each with its count, indexed by word.
// Whether nine in ten of a text's words (or more) are words of one story
// salvaged already: the pages keep older copies of a story's blocks, which
// differ from it by an edit or two. A text without words (a symbol, a
// bullet) is one salvaged already only where a story holds its characters.
class SalvagedWords
{
public:
    void add(const QHash<QString, int> &words, const QString &text);
    bool copyOfOne(const QHash<QString, int> &words, const QString &text) const;

private:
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
    // Images found on pages no entry of the last save's block table leads
    // to, where that table leads to every image its record table names:
    // leftovers of earlier saves, not images whose table is lost.
    int imagesLeftOver = 0;
    int unknownKinds = 0;   // records the record table does not name, salvaged by their content
    int olderFound = 0;     // stories found on pages no index lists, where older copies lie
    SalvagedWords words; // the words of each salvaged story, with their counts
    QSet<QByteArray> imageHeads; // digests of the first page's worth of each salvaged image's data
};

// One story onto pages of its own. A story found where an older copy may
// lie (`current` false: a page no index lists) is passed over when it is
// (nearly) the text of one salvaged already: false then.
bool putStory(DocumentReader &reader, Salvage &salvage, const QString &text, bool current);
// One image file onto a page of its own; the file goes once it is placed.
void putImage(DocumentReader &reader, Salvage &salvage, const ImageExtraction::Extracted &image);
// The first page of an image's data, to know it again among the pages.
void remember(Salvage &salvage, const ImageExtraction::Extracted &image);

} // namespace RawRecoverySalvage
