#include "stories/ObjectText.h"

#include "reader/StoryText.h"
#include "reader/TextRuns.h"

int ObjectTextDivider::give(QList<objectapplypos> &objects, const QString &chars)
{
    int at = 0;
    while (at < chars.size() && m_object < objects.size()) {
        objectapplypos &object = objects[m_object];
        qint64 length = 0;
        QString *text = nullptr;
        if (object.isTable) {
            if (m_cell < object.cells.size()) {
                length = object.cells[m_cell].textLength;
                text = &object.cells[m_cell].text;
            }
        } else {
            length = object.textLength;
            text = &object.text;
        }
        if (!text) { // a table whose cells are all filled
            ++m_object;
            m_cell = 0;
            m_taken = 0;
            continue;
        }
        // Lengths count stored characters: a character past U+FFFF is one
        // of them and two units of `chars`.
        const qint64 wanted = qMax<qint64>(0, length - m_taken);
        const int units = StoryText::unitsOf(chars, wanted, at);
        const qint64 n = StoryText::storedCount(chars, at, at + units);
        // A cell's text is kept as stored: the table writer finds the places
        // of the tables anchored in it (reader/StoryText.h).
        *text += object.isTable ? chars.mid(at, units) : TextRuns::visible(chars.mid(at, units));
        at += units;
        m_taken += n;
        if (m_taken >= length) {
            m_taken = 0;
            if (object.isTable && ++m_cell < object.cells.size())
                continue;
            ++m_object;
            m_cell = 0;
        }
    }
    return at;
}
