#pragma once
// What a repair could not bring back, brought back changed, or read from
// elsewhere, told for the log: one note per fact, made where the fact is
// found and kept in one list in the order made. The log writes each note's
// sentence after the totals; a run whose list holds a note that is more than
// informing never ends on "successfully" alone.
//
// A note carries, besides its sentence, what it is about in values (the kind
// of object, its record, the frame it was in, how much of it), so that a
// report or a test can ask about notes without reading their words.
#include <QString>
#include <QStringList>
#include <QVector>

struct RepairNote {
    enum class Kind {
        Lost,    // content the rebuilt document does not hold
        Changed, // content rebuilt otherwise than the document stored it (a name, a count, a stand-in)
        Informs, // content read from elsewhere or kept as stored, all of it found: names no loss
    };
    Kind kind = Kind::Lost;
    QString what;       // "story", "image", "page item", "table", "style", "record", ...
    quint32 record = 0; // the record it concerns (0: none named)
    QString frame;      // the frame it was in, as the scripts name it (empty: none)
    qint64 amount = -1; // how much: characters, cells, members, records, ... (-1: not counted)
    QString text;       // the sentence the log writes

    static RepairNote lost(const char *what) { return make(Kind::Lost, what); }
    static RepairNote changed(const char *what) { return make(Kind::Changed, what); }
    static RepairNote informs(const char *what) { return make(Kind::Informs, what); }
    RepairNote &withRecord(quint32 id) { record = id; return *this; }
    RepairNote &withFrame(const QString &name) { frame = name; return *this; }
    RepairNote &withAmount(qint64 n) { amount = n; return *this; }
    RepairNote &withText(const QString &sentence) { text = oneLine(sentence); return *this; }

    static const char *kindName(Kind kind);
    // The text on one line: a note is one line of the log, whatever the
    // names and words it quotes hold (a file name's line break, a page
    // label's tab). Each control character, line or paragraph separator
    // becomes a space.
    static QString oneLine(const QString &text);

private:
    static RepairNote make(Kind kind, const char *what)
    {
        RepairNote note;
        note.kind = kind;
        note.what = QString::fromLatin1(what);
        return note;
    }
};

class RepairNotes {
public:
    // Every note on one line (RepairNote::oneLine), however its text was set.
    void add(const RepairNote &note);
    // Adds the note unless one with its sentence is listed already (a fact
    // that several walks come upon is told once); whether it was added.
    bool addOnce(const RepairNote &note);
    // Takes back the notes with this sentence (another note tells it in
    // full); whether one was listed.
    bool withdraw(const QString &text);
    // Gives the notes with sentence `text` the sentence `now` (a place known
    // only once the document is rebuilt); whether one was found.
    bool retell(const QString &text, const QString &now);
    // Whether any note names a loss or a change, not only informs: a run
    // with such a note never ends on its success alone.
    bool reportsLoss() const;
    // Whether any note names content the rebuilt document does not hold
    // (Kind::Lost). A change alone (a name, a place, a stand-in) is no loss,
    // and the run's summary does not call it one.
    bool namesLoss() const;
    // The sentences the log writes, in the order the notes were made.
    QStringList texts() const;
    const QVector<RepairNote> &all() const { return m_notes; }
    bool isEmpty() const { return m_notes.isEmpty(); }
    int size() const { return m_notes.size(); }
    void clear() { m_notes.clear(); }

private:
    QVector<RepairNote> m_notes;
};
