#pragma once
// What a walk over the document finds that a floor above the reader acts on:
// a graphic to place, a layer, a movie or sound, a text frame's bounds. The
// walk tells it at the moment it finds it, and whoever listens acts then, so
// the scripts come out in the order the walk meets their records (a frame's
// bounds before the story a later record of the same block writes).
//
// The reader holds a Findings and knows nothing of what is done with what it
// tells; the run gives it the rebuild's (rebuild/RebuildFindings.h), a reader
// alone may give it a RecordedFindings.
#include <QString>
#include <QVector>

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
};

// A Findings that acts on nothing: it keeps what was found, in order, so a
// reader run without the rebuild can be asked what it found.
class RecordedFindings : public Findings
{
public:
    enum Kind { Image, Layer, Media, FrameBounds };
    struct Finding {
        Kind kind;
        QString path; // Media: the linked file
    };

    void imageFound() override;
    void layerFound() override;
    void mediaFound(const QString &path) override;
    void frameBoundsFound() override;

    QVector<Finding> findings;
};
