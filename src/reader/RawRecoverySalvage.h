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

// The runs of kWindow words of the stories salvaged, to know an earlier
// version of one among the pages: a text that shares such runs with a story
// salvaged already, over half its words at least, is a version of that story
// (an edit or two, text added or taken out since), not a story of its own.
// What of it lies outside the runs it shares, and that no story salvaged
// holds as it stands, is what that story lacks.
class SalvagedWindows
{
public:
    static constexpr int kWindow = 12;
    void add(const QString &text, const QString &name);
    struct Lacking {
        bool version = false; // the text is a version of a story salvaged already
        QString story;        // that story, by its first words
        QString text;         // the stretches of the text that story lacks, a paragraph each
    };
    Lacking lacking(const QString &text) const;

private:
    QHash<QString, int> m_windows; // each run of words, with a story that holds it
    QVector<QString> m_names;
    QVector<QString> m_texts; // each story's characters but spaces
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
    SalvagedWindows windows; // the runs of words of each salvaged story
    QSet<QByteArray> imageHeads; // digests of the first page's worth of each salvaged image's data
};

// One story onto pages of its own. A story found where an older copy may
// lie (`current` false: a page no index lists) is passed over when it is
// (nearly) the text of one salvaged already: false then.
bool putStory(DocumentReader &reader, Salvage &salvage, const QString &text, bool current);
// A story found where an older copy may lie that is an earlier version of one
// salvaged already (SalvagedWindows): only what that story lacks of it is
// put, as a story of its own, and a note says the version was merged; false
// where it lacks nothing that holds a word (the text is that story's). Where
// it is no version of one, it is put as putStory puts it.
bool putVersion(DocumentReader &reader, Salvage &salvage, QString &text);
// One image file onto a page of its own; the file goes once it is placed.
void putImage(DocumentReader &reader, Salvage &salvage, const ImageExtraction::Extracted &image);
// The first page of an image's data, to know it again among the pages.
void remember(Salvage &salvage, const ImageExtraction::Extracted &image);

} // namespace RawRecoverySalvage
