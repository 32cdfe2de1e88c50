#pragma once
// The own texts of a story's anchored objects. A story stores one stream of
// characters: its main text, then the texts of its notes and footnotes and
// the cell texts of its tables, in the order of the objects, each as long as
// the story's text lengths say. The stream is cut into parts without regard
// to these boundaries, so the division goes on from one part to the next,
// and from a story record to the record that continues it: an object or a
// cell whose text spans two parts ends up whole.
#include "records/Records.h"

#include <QList>
#include <QString>

class ObjectTextDivider {
public:
    // The next object text to hand out belongs to the object at `first`
    // (the first object of the story about to be read).
    void startAt(int first) { *this = ObjectTextDivider(); m_object = first; }

    // Hands `chars` (decoded story characters, see reader/TextRuns.h; a
    // character past U+FFFF is two of its units and one stored character,
    // reader/StoryText.h) to the objects, from the object (and, for a table,
    // the cell) at which the previous call stopped: an object that is not a
    // table takes its textLength characters as its text, a table takes each
    // of its cells' textLength characters as that cell's text, kept as stored
    // (the table writer maps the places anchored in it). Objects added
    // to the list since the previous call take their share in turn. What no
    // object takes is dropped. Returns the units handed out.
    int give(QList<objectapplypos> &objects, const QString &chars);

private:
    int m_object = 0; // index of the object being filled
    int m_cell = 0;   // index of the cell being filled (tables)
    int m_taken = 0;  // characters the object or cell already has
};
