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
    // Whether a story salvaged holds the text as it stands, spaces aside.
    bool holds(const QString &text) const;

private:
    QVector<QHash<QString, int>> m_stories;
    QVector<QString> m_texts; // each story's characters but spaces, for texts without words
    QHash<QString, QVector<int>> m_storiesOf;
};

// Versions of one story among the texts raw recovery is about to salvage:
// the pages keep older copies of a story's blocks, and where the tables that
// tell them apart are lost (a file cut short) every copy reads as the
// story's. Two texts are versions of one story where the runs of kWindow
// words they share cover half the words of either (one holds most of the
// other, or they overlap by long stretches). Only a text that may be a copy
// (`mayBeCopy`: one no record table names, or one found where older copies
// lie) is taken for a version of another; of two versions the one that is
// no copy is kept whole, else the one of more words (the earlier on a tie),
// and of the other only what the kept one lacks: the stretches outside the
// runs it shares with it that the kept one does not hold as they stand
// (spaces aside), a paragraph each.
struct Versions {
    static constexpr int kWindow = 12;
    QVector<int> keptBy;      // for each text, the text kept whole it is a version of; -1: none
    QVector<QString> lacking; // for a version, what the text kept whole lacks of it
};
Versions versions(const QVector<QString> &texts, const QVector<bool> &mayBeCopy);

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
// What a version of the story `kept` (its first words) lacks, `text`, put
// as a story of its own, and a note that says the versions were merged.
// False where it holds no word, or a story salvaged holds it as it stands:
// nothing is put, and noteMerged names it with the other versions of that
// story whose text the stories salvaged hold.
bool putLacking(DocumentReader &reader, Salvage &salvage, const QString &text, const QString &kept);
// One note for the `versions` of the story `kept` merged with it whose text
// the stories salvaged hold.
void noteMerged(DocumentReader &reader, const QString &kept, int versions);
// One image file onto a page of its own; the file goes once it is placed.
void putImage(DocumentReader &reader, Salvage &salvage, const ImageExtraction::Extracted &image);
// The first page of an image's data, to know it again among the pages.
void remember(Salvage &salvage, const ImageExtraction::Extracted &image);

} // namespace RawRecoverySalvage
