#pragma once
// What a walk over the document finds that a floor above the reader acts on:
// a graphic to place, a layer, a movie or sound, a text frame's bounds, and
// the records of other subsystems (a story, hyperlinks, footnote options,
// media options, an animation, a style's name) that their own readers read;
// and what raw recovery salvages (a story's text, an image), or that it
// salvaged nothing. The walk tells it at the moment it finds it, and whoever
// listens acts then, so the scripts come out in the order the walk meets
// their records (a frame's bounds before the story a later record of the
// same block writes; a salvaged image's page while its file still exists).
//
// The reader holds a Findings and knows nothing of what is done with what it
// tells; the run gives it the rebuild's (rebuild/RebuildFindings.h), a reader
// alone may give it a RecordedFindings.
#include <QString>
#include <QVector>

struct BlockWalk;

class Findings
{
public:
    virtual ~Findings();

    // The graphic of the record just looked up is to be placed.
    virtual void imageFound() = 0;
    // The layer record just read (the first currentLayers entry) is to be made.
    virtual void layerFound() = 0;
    // A movie or sound of the object being read, linked to path, not inside a
    // frame or text.
    virtual void mediaFound(const QString &path) = 0;
    // The text frame being read is complete: its frameBounds are to be drawn.
    virtual void frameBoundsFound() = 0;

    // Records of the other subsystems met in a walk, handed on to their
    // readers; the walk goes on at the record's end whatever they read.
    virtual void storyRecordFound(BlockWalk &walk) = 0;   // a story's record, the walk at its payload
    virtual void frameHyperlinkFound(int hyperlinkId) = 0; // the hyperlink of the frame being read
    virtual void textHyperlinksFound(quint32 size) = 0;   // a payload of text hyperlinks and cross-references
    virtual void footnoteOptionsFound(int optionsId) = 0; // the document's footnote options record
    // Movie or sound options at the payload start: answers the payload bytes
    // left unread.
    virtual quint32 mediaOptionsFound(quint32 size) = 0;
    // Animation settings at the payload start: answers the payload bytes left
    // unread.
    virtual int animationFound(int size) = 0;
    // The name of a paragraph or character style a table of contents names;
    // empty when it cannot be read.
    virtual QString styleNameOf(int styleId) = 0;

    // Raw recovery (reader/RawRecovery.cpp), each told once the salvage walk
    // has counted and noted it:
    // a story's text, to go onto a page of its own;
    virtual void storySalvaged(const QString &text) = 0;
    // an image extracted to a file of this run, named as InDesign names it,
    // to be placed and embedded onto a page of its own (the walk removes the
    // file once this returns);
    virtual void imageSalvaged(const QString &inDesignPath) = 0;
    // nothing could be salvaged: the target document is given up;
    virtual void nothingSalvaged() = 0;
    // the walk is over and salvaged something: the document is cleaned up
    // and its preview made.
    virtual void salvageDone() = 0;
};

// A Findings that acts on nothing: it keeps what was found, in order, so a
// reader run without the rebuild can be asked what it found.
class RecordedFindings : public Findings
{
public:
    enum Kind {
        Image,
        Layer,
        Media,
        FrameBounds,
        StoryRecord,
        FrameHyperlink,
        TextHyperlinks,
        FootnoteOptions,
        MediaOptions,
        Animation,
        StyleName,
        StorySalvaged,
        ImageSalvaged,
        NothingSalvaged,
        SalvageDone
    };
    struct Finding {
        Kind kind;
        QString path = QString(); // Media: the linked file; StorySalvaged: the text; ImageSalvaged: the image's path
        qint64 value = 0;         // the id, or the payload size, it was found with
    };

    void imageFound() override;
    void layerFound() override;
    void mediaFound(const QString &path) override;
    void frameBoundsFound() override;
    // Nothing is read of a record handed on: the walk goes on at its end, and
    // a style's name is not known.
    void storyRecordFound(BlockWalk &walk) override;
    void frameHyperlinkFound(int hyperlinkId) override;
    void textHyperlinksFound(quint32 size) override;
    void footnoteOptionsFound(int optionsId) override;
    quint32 mediaOptionsFound(quint32 size) override;
    int animationFound(int size) override;
    QString styleNameOf(int styleId) override;
    void storySalvaged(const QString &text) override;
    void imageSalvaged(const QString &inDesignPath) override;
    void nothingSalvaged() override;
    void salvageDone() override;

    QVector<Finding> findings;
};
