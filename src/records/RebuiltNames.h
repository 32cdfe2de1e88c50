#pragma once
// The names objects are rebuilt under, one rule for every kind of object:
// control characters (a NUL a damaged name begins with, a NUL inside it,
// line breaks) are dropped and every other character is kept (a bookmark
// keeps its tabs: one a table of contents made is named after its entry,
// "1.<tab>Introduction"); a name left empty gets a stand-in name, or stays empty where InDesign names the object
// itself; and where InDesign wants the names of a kind unique (layers,
// styles of one kind, hyperlinks, bookmarks, master spreads), a name already
// given to another record of that kind gets " 2", " 3", ... (a bookmark's
// name is unique among the bookmarks of its parent only). Swatches are
// cleaned only: the swatch script itself gives a colour whose name another
// colour of other values has its value name ("R=255 G=0 B=0"), and a colour
// that names another swatch by name must keep that name.
// Every name that had to change is said in the repair notes, so the log
// tells which object now carries which name.
//
// One record asks as often as it is read: it gets the same name each time,
// and its change is noted once.
#include "records/RepairNote.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Without the characters of Unicode's control category (U+0000-U+001F,
// U+007F-U+009F), tabs too unless `keepTabs`; everything else, lone
// surrogates included, as it is.
QString withoutControlCharacters(const QString &name, bool keepTabs = false);
// The name as a note shows it: control characters as \uXXXX.
QString shownName(const QString &name);

class RebuiltNames {
public:
    enum Kind { Layer, ParagraphStyle, CharacterStyle, Swatch, Hyperlink, MasterSpread, Bookmark, UrlDestination, KindCount };

    // The name record `recordId` of `kind` is rebuilt under, for the name
    // `read` from the document; `standIn` is the name an empty one gets (an
    // empty standIn: it stays empty, and InDesign names the object). A
    // change is appended to `notes` (when given). A record that is read
    // again with another name (a second name attribute) settles that name
    // anew. Names are unique within `scope` (0: the whole document), as the
    // names of the bookmarks nested in one bookmark are.
    QString settle(Kind kind, quint32 recordId, const QString &read, const QString &standIn, RepairNotes *notes,
                   quint32 scope = 0);

    // The same without a note: the name and why it is not the name read
    // (empty: it is, or the record was settled before under this name), so
    // that a caller meeting many alike changes can name them together.
    struct Settled {
        QString name;
        QStringList why;
    };
    Settled settleName(Kind kind, quint32 recordId, const QString &read, const QString &standIn, quint32 scope = 0);
    // The note settle adds for one record's change.
    static RepairNote changeNote(Kind kind, quint32 recordId, const QString &read, const Settled &settled);
    // The reason settle gives a name that another of its kind has.
    static QString takenReason();

    // The name record `recordId` of `kind` was given; a null string when it
    // has not been settled.
    QString given(Kind kind, quint32 recordId) const;

    // Takes `name` for a record of `kind` that is rebuilt under it without
    // asking (a name InDesign gave), so no other record gets it.
    void take(Kind kind, const QString &name) { m_taken[quint64(kind) << 32].insert(name); }

private:
    struct Given {
        QString read;
        QString name;
        quint32 scope = 0;
    };
    QHash<quint64, Given> m_byRecord;      // kind << 32 | record id -> name read and name given
    QHash<quint64, QSet<QString>> m_taken; // kind << 32 | scope -> names given
    // kind << 32 | scope -> per name, the number its next namesake tries first:
    // "<name> 2" up to "<name> <n - 1>" are all taken. Kept so that many
    // records of one name are named in time that grows with their count, not
    // its square.
    QHash<quint64, QHash<QString, int>> m_nextNumber;
    // Frees `name` in the names of `set`: a number it held is free again.
    void release(quint64 set, const QString &name);
};
