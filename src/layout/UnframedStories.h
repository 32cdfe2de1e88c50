#pragma once
// A story whose text was read but that no rebuilt frame holds is rebuilt all
// the same: in the frames of its own that stand empty, or in a frame of its
// own on a page added at the end of the document (where it prints over
// nothing of the layout and the user finds it). Text the program has read
// goes into the repair, not only into a note.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class DocumentRebuild;

namespace UnframedStories {

// A frame made for such a story: its name, the index of its spread and its
// page's place in the document counted from 1 (0: it was not made).
struct Frame {
    QString name;
    qint32 spread = 0;
    int page = 0;
};
// Adds a page at the end of the document with a text frame on it.
Frame frameOfItsOwn(DocumentRebuild &r);

enum class Poured { None, Formatted, Plain };
// The story reader reads the story into the frame, from its story object
// (`story`, when known) or else from its first text record, as a frame's walk
// would. Formatted when it wrote the story there; None when it could not,
// or when a part of the story (its text records listed by `list`, 0 when
// not known) was written already: read again, that part would stand twice.
Poured readIntoFrame(DocumentRebuild &r, const Frame &frame, const QList<quint32> &records, quint32 story,
                     quint32 list);

// The text, as read from its records, written as plain text into the first
// of the frames (named as the scripts name them), the others threaded after
// it in their order; whether InDesign took it.
bool writePlainText(DocumentRebuild &r, const QStringList &frames, const QString &text);

// What the frame does not show of a story of `characters` characters flows
// on into frames on further pages added at the end.
void flowOverset(DocumentRebuild &r, const Frame &frame, qint64 characters);

} // namespace UnframedStories
