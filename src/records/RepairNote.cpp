#include "records/RepairNote.h"

#include <algorithm>

const char *RepairNote::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Lost: return "lost";
    case Kind::Changed: return "changed";
    case Kind::Informs: return "informs";
    }
    return "lost";
}

bool RepairNotes::addOnce(const RepairNote &note)
{
    for (const RepairNote &listed : qAsConst(m_notes))
        if (listed.text == note.text)
            return false;
    add(note);
    return true;
}

void RepairNotes::withdraw(const QString &text)
{
    m_notes.erase(std::remove_if(m_notes.begin(), m_notes.end(),
                                 [&](const RepairNote &note) { return note.text == text; }),
                  m_notes.end());
}

bool RepairNotes::reportsLoss() const
{
    for (const RepairNote &note : m_notes)
        if (note.kind != RepairNote::Kind::Informs)
            return true;
    return false;
}

QStringList RepairNotes::texts() const
{
    QStringList out;
    out.reserve(m_notes.size());
    for (const RepairNote &note : m_notes)
        out << note.text;
    return out;
}
