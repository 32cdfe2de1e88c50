// The tables the document lists that the repair neither rebuilt nor named:
// a table whose story no rebuilt frame holds, or whose story's record is
// lost, is never reached by the table writer, and would otherwise go without
// a word. Each is named by its record and its size, as its record gives it.
#include "rebuild/DocumentRebuild.h"
#include "reader/InputGuard.h"
#include "reader/RecordBytes.h"
#include "reader/TaggedAttributes.h"
#include "records/RecordTags.h"
#include "script/NoteWording.h"

#include <QSet>

using namespace RecordTags;

namespace {

// A table record is small: its grid, runs of rows and columns and its
// attributes. What lies beyond this is not looked at.
constexpr qint64 LongestTableRecord = 256 * 1024;

struct Grid {
    bool read = false;
    quint32 rows = 0;
    quint32 columns = 0;
};

// The counts of the table record's grid, when it can be read.
Grid gridOf(DocumentRebuild &r, quint32 id)
{
    Grid grid;
    RecordBytes c;
    InputGuard::readFromDocument(r, [&] { c = RecordBytes::read(r, id, LongestTableRecord); });
    if (!c.found())
        return grid;
    using namespace TaggedAttributes;
    walkAttributes(c, {UnknownTag::Skip, Oversize::End, StopCheck::EachAttribute}, [&](const Attribute &a) {
        if (a.tag != TagTableGrid || a.size < 8)
            return Step::past();
        grid.read = true;
        grid.rows = c.u32(a.payload);
        grid.columns = c.u32(a.payload + 4);
        return Step::stop();
    });
    return grid;
}

bool namesATable(const RepairNote &n)
{
    return n.kind == RepairNote::Kind::Lost && n.what == QLatin1String("table");
}

// Where the cells' texts of a table not rebuilt may stand: in the text of a
// story whose table characters were given no table, its text lengths lost,
// which keeps every character read. Empty when no story is such.
QString whereCellTextsStand(const QList<DocumentRebuild::StoryOfUntoldTables> &stories)
{
    if (stories.isEmpty())
        return QString();
    QStringList named;
    for (const DocumentRebuild::StoryOfUntoldTables &s : stories)
        named << QStringLiteral("%1 (record %2), whose %3 %4 given no table")
                     .arg(s.frame.isEmpty() ? QStringLiteral("the story") : QStringLiteral("the story in frame ") + s.frame)
                     .arg(s.record)
                     .arg(counted(s.tableCharacters, "table character", "table characters"),
                          s.tableCharacters == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    return QStringLiteral(" Its cells' texts may stand in the text of %1: the story's text lengths and the record of "
                          "its anchored objects could not be read, so its text is kept as it was read, the texts of "
                          "its tables' cells with it.")
        .arg(named.join(QStringLiteral("; or of ")));
}

} // namespace

void DocumentRebuild::NoteTablesNotRebuilt()
{
    // Records a note already names, and how many notes on a lost table name
    // a record that is no table record (an anchor whose record is lost, which
    // names a table that cannot be told): as many tables whose record cannot
    // be read are taken to be those.
    QSet<quint32> tableRecords;
    for (const RecordIdInfo &entry : qAsConst(recordIdTable))
        if (entry.classId == ClassTableRecord)
            tableRecords.insert(entry.recordId);
    QSet<quint32> named;
    int namedByAnchor = 0;
    for (const RepairNote &n : repairNotes.all()) {
        if (n.record == 0)
            continue;
        if (!tableRecords.contains(n.record)) {
            if (namesATable(n))
                ++namedByAnchor;
            continue;
        }
        named.insert(n.record);
    }
    const QString cellTexts = whereCellTextsStand(storiesOfUntoldTables);
    QSet<quint32> seen;
    for (const RecordIdInfo &entry : qAsConst(recordIdTable)) {
        if (bProsStop)
            return;
        const quint32 id = entry.recordId;
        if (entry.classId != ClassTableRecord || seen.contains(id) || named.contains(id) || tablesTaken.contains(id))
            continue;
        seen.insert(id);
        const Grid grid = gridOf(*this, id);
        if (!grid.read) {
            if (namedByAnchor > 0) {
                --namedByAnchor;
                continue;
            }
            repairNotes.add(RepairNote::lost("table").withRecord(id).withText(
                QStringLiteral("A table of the document (record %1) was not rebuilt: its record is missing or "
                               "damaged, and no text of the rebuilt document anchors it.%2")
                    .arg(id)
                    .arg(cellTexts)));
            continue;
        }
        repairNotes.add(RepairNote::lost("table").withRecord(id).withText(
            QStringLiteral("A table of the document (record %1, %2 and %3) was not rebuilt: no text of the "
                           "rebuilt document anchors it.%4")
                .arg(id)
                .arg(counted(grid.rows, "row", "rows"), counted(grid.columns, "column", "columns"), cellTexts)));
    }
}
