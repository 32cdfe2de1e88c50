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
                               "damaged, and no text of the rebuilt document anchors it.")
                    .arg(id)));
            continue;
        }
        repairNotes.add(RepairNote::lost("table").withRecord(id).withText(
            QStringLiteral("A table of the document (record %1, %2 and %3) was not rebuilt: no text of the "
                           "rebuilt document anchors it.")
                .arg(id)
                .arg(counted(grid.rows, "row", "rows"), counted(grid.columns, "column", "columns"))));
    }
}
