#pragma once
// Runs ReadRecords::OpenFile on a document (bytes from the builder, or a
// file) the way indd-report does: private root, script recorder, layout and
// raw-recovery hand-overs observed. Keeps the report, the recorded scripts
// and messages, and copies of the reader's index lists.
#include "tools/indd-report/IndexReport.h"

#include <QFile>
#include <QTemporaryDir>

struct ContainerRun {
    IndexReport::Run run;
    QJsonObject report;
    QList<int> typedPages, recordIdTablePages, blockInfoTablePages, spreadIds, hyperlinkRecordIds;
    QList<PageTypeInfo> dataPages, idListPages;
    QList<RecordIdInfo> recordIdTable;
    QVector<BlockInfo> blockInfoTable;
    QList<master> masterSpreads;
    int pageOffsetPagesAfter = -1; // what OpenFile left in the list
    QStringList repairNotes;       // what the reader noted for the log

    QString outcome() const { return report.value(QStringLiteral("outcome")).toString(); }
};

inline ContainerRun openContainerPath(const QString &path, const std::function<void()> &prepare = {})
{
    ContainerRun r;
    IndexReport::Section keep = [&r](const IndexReport::Run &run, QJsonObject &) {
        const ReadRecords &rr = *run.reader;
        r.typedPages = rr.typedPages;
        r.recordIdTablePages = rr.recordIdTablePages;
        r.blockInfoTablePages = rr.blockInfoTablePages;
        r.spreadIds = rr.spreadIds;
        r.hyperlinkRecordIds = rr.hyperlinkRecordIds;
        r.dataPages = rr.dataPages;
        r.idListPages = rr.idListPages;
        r.recordIdTable = rr.recordIdTable;
        r.blockInfoTable = rr.blockInfoTable;
        r.masterSpreads = rr.masterSpreads;
        r.pageOffsetPagesAfter = rr.pageOffsetPages.size();
        r.repairNotes = rr.repairNotes.texts();
    };
    r.report = IndexReport::reportDocument(path, &r.run, {keep}, prepare);
    return r;
}

inline ContainerRun openContainer(const QByteArray &bytes, const std::function<void()> &prepare = {},
                                  const QString &name = QStringLiteral("doc.indd"))
{
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes);
        f.close();
    }
    return openContainerPath(path, prepare);
}
