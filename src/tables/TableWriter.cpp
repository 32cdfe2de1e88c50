// The table branch of the anchored-object walk: the table read for the
// anchored object, rebuilt at its anchor in the story of the frame being
// filled, then its cells, then its merges, each a script of its own.
#include "records/ReadRecords.h"
#include "reader/ImageExtraction.h"
#include "tables/TableScripts.h"

#include <QFile>

#include <QSet>

void ReadRecords::WriteTextTable(const objectapplypos &object, AnchoredWalkState &walk)
{
    if (bProsStop || tableList.isEmpty())
        return;
    const QString name = TableScripts::tableName(TextFrameName, walk.tables);
    ++walk.tables;

    bool matched = false;
    for (int i = 0; i < tableList.size() && !bProsStop; ++i) {
        tableinfo = tableList.at(i);
        if (tableinfo.tableId == object.objectId) {
            tableList.removeAt(i);
            matched = true;
            break;
        }
    }
    if (!matched)
        return;
    // An anchor beyond the story's contents (a table inside another table's
    // cell, whose text is not part of the contents) has no insertion point
    // in the rebuilt story: the table and its cells would only fail.
    const qint64 position = walk.storyPosition(object);
    if (walk.storyLength >= 0 && position > walk.storyLength + walk.insertedChars) {
        repairNotes.append(QStringLiteral("A table of %1 rows and %2 columns in frame %3 was not rebuilt: its place "
                                          "lies outside the story's text (a table inside a table cell).")
                               .arg(tableinfo.totalRowCount)
                               .arg(tableinfo.columnCount)
                               .arg(TextFrameName));
        return;
    }

    const StoryScripts::Frame frame = StoryScripts::currentFrame();
    // The table takes the place of the placeholder its anchor has in the
    // story's contents: the story is as long as before.
    CreateJSXFile(TableScripts::tableScript(frame, name, position, tableinfo));

    const qint64 columns = tableinfo.columnCount;
    const qint64 cellCount = qint64(tableinfo.totalRowCount) * columns;
    // The entries of the cell formatting are the cells' own when there is
    // one for every cell; otherwise (documents keep one per row, or a few)
    // which cell an entry belongs to is not known, and only what they all
    // share, written to every cell, is used.
    const QList<tableRowColumn::cellformat> formats =
        tableinfo.cellFormats.size() == cellCount ? tableinfo.cellFormats : QList<tableRowColumn::cellformat>();
    QSet<qint64> written;
    for (const objectapplypos::table &cell : object.cells) {
        if (bProsStop)
            break;
        const qint64 index = cell.cellIndex;
        const tableRowColumn::cellformat format =
            index >= 0 && index < formats.size() ? formats.at(int(index)) : tableRowColumn::cellformat();
        // An image cell takes the next image of the story's list, in order.
        ImageExtraction::Extracted image;
        if (TableScripts::isImageCell(cell.text) && walk.tableImages < imageIds.size()) {
            image = ImageExtraction::extract(*this, imageIds.at(walk.tableImages), ImageExtraction::runFolder());
            ++walk.tableImages;
            if (!image.placeable()) {
                if (!image.path.isEmpty())
                    QFile::remove(image.path);
                image.path.clear();
                repairNotes.append(QStringLiteral("The image of a cell of table %1 was left out: its data is not an "
                                                  "image or could not be found.")
                                       .arg(name));
            }
        }
        CreateJSXFile(TableScripts::cellScript(frame, name, index, &cell.text, format, columns,
                                               image.path.isEmpty() ? QString() : image.inDesignPath));
        if (!image.path.isEmpty())
            QFile::remove(image.path);
        written.insert(index);
    }
    // Cells that hold no text but formatting of their own.
    for (int i = 0; i < formats.size() && !bProsStop; ++i) {
        if (written.contains(i))
            continue;
        const QString script = TableScripts::cellScript(frame, name, i, nullptr, formats.at(i), columns);
        if (script.contains(QLatin1String("try{")))
            CreateJSXFile(script);
    }
    const QString merges = TableScripts::mergeScript(frame, name, tableinfo);
    if (!merges.isEmpty() && !bProsStop)
        CreateJSXFile(merges);
}
