/*
 * Keeps the repair notes in one list and finds them again by their sentence. A sentence is
 * flattened to one line when it is stored, and the text to look for is flattened the same way
 * before the comparison, so one that holds a line break still finds its note. The two questions
 * about losses go by a note's kind and never by its words.
 */
#include "records/RepairNote.h"

#include <algorithm>

const char *RepairNote::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Lost: return "lost";
    case Kind::Changed: return "changed";
    case Kind::Informs: return "informs";
    }
    // Reached only with a value outside the enum, such as one made by a cast.
    return "lost";
}

QString RepairNote::oneLine(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    return out;
}

void RepairNotes::add(const RepairNote &note)
{
    m_notes.append(note);
    // `text` is a public field, so it may have been set without withText(); flattening the stored
    // copy covers that.
    m_notes.last().text = RepairNote::oneLine(note.text);
}

bool RepairNotes::addOnce(const RepairNote &note)
{
    const QString text = RepairNote::oneLine(note.text);
    for (const RepairNote &listed : qAsConst(m_notes))
        if (listed.text == text)
            return false;
    add(note);
    return true;
}

bool RepairNotes::withdraw(const QString &sentence)
{
    const QString text = RepairNote::oneLine(sentence);
    const auto from = std::remove_if(m_notes.begin(), m_notes.end(),
                                     [&](const RepairNote &note) { return note.text == text; });
    // Taken before erase(), which invalidates `from`.
    const bool listed = from != m_notes.end();
    m_notes.erase(from, m_notes.end());
    return listed;
}

bool RepairNotes::retell(const QString &sentence, const QString &now)
{
    const QString text = RepairNote::oneLine(sentence);
    bool found = false;
    for (RepairNote &note : m_notes) {
        if (note.text == text) {
            // The loop goes on after a match, so notes that share the sentence all change
            // together.
            note.text = RepairNote::oneLine(now);
            found = true;
        }
    }
    return found;
}

bool RepairNotes::reportsLoss() const
{
    for (const RepairNote &note : m_notes)
        if (note.kind != RepairNote::Kind::Informs)
            return true;
    return false;
}

bool RepairNotes::namesLoss() const
{
    return std::any_of(m_notes.begin(), m_notes.end(),
                       [](const RepairNote &note) { return note.kind == RepairNote::Kind::Lost; });
}

QStringList RepairNotes::texts() const
{
    QStringList out;
    out.reserve(m_notes.size());
    for (const RepairNote &note : m_notes)
        out << note.text;
    return out;
}
