#pragma once
// One document's container report: opens it with ReadRecords::OpenFile on a
// private temporary root, with the script recorder set (no InDesign) and the
// layout and raw-recovery hand-overs replaced by observers, and describes
// what the header and the page index gave as one JSON object.
//
// Header-only so that the indd-report tool and the corpus tests share it.
// Adding a key: write a function of the Section shape and append it to
// sections() (or pass extra sections to reportDocument).
#include "platform/Paths.h"
#include "programs/Programs.h"
#include "reader/DocumentHeader.h"
#include "script/ScriptBridge.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"
#include "run/RunSequence.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace IndexReport {

// What one OpenFile run left behind, gathered while it ran.
struct Run {
    QString path;
    QStringList scripts;      // every script handed to the bridge
    QStringList messages;     // every MessagePrompt text
    bool indexObserved = false;
    bool layoutHandOver = false;
    bool rawHandOver = false;
    int pageOffsetPages = 0;  // taken when the index was done (OpenFile clears the list afterwards)
    int tablePages = 0;
    DocumentContainer::HeaderInfo header;
    bool fileOpened = false;
    bool wrongFormat = false;
    bool versionNotSupported = false;
    bool rawRecoveryProposed = false;
    const ReadRecords *reader = nullptr; // valid while sections run
};

using Section = std::function<void(const Run &run, QJsonObject &out)>;

// The run's reader for a section that reads records with it, as the layout
// would (it fills the reader's lists; nothing else uses them once OpenFile
// returned); null when the index was not read or the document is closed.
inline ReadRecords *readerToWalk(const Run &run)
{
    if (!run.reader || !run.indexObserved)
        return nullptr;
    ReadRecords *r = const_cast<ReadRecords *>(run.reader);
    return r->device ? r : nullptr;
}

// The ids of the records of class `classId` the record-id table lists, in
// its order.
inline QList<quint32> recordsOfClass(const ReadRecords &r, quint32 classId)
{
    QList<quint32> out;
    for (const RecordIdInfo &info : r.recordIdTable)
        if (info.classId == classId)
            out << info.recordId;
    return out;
}

inline QString outcome(const Run &run)
{
    if (!run.fileOpened)
        return QStringLiteral("not_opened");
    if (run.wrongFormat)
        return QStringLiteral("wrong_format");
    if (run.versionNotSupported)
        return QStringLiteral("unsupported_version");
    if (run.rawRecoveryProposed)
        return QStringLiteral("raw_recovery_proposed");
    if (run.indexObserved)
        return QStringLiteral("indexed");
    return QStringLiteral("not_opened");
}

inline QString hexClass(quint32 classId)
{
    return QStringLiteral("0x") + QString::number(classId, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

inline void headerSection(const Run &run, QJsonObject &out)
{
    out.insert(QStringLiteral("outcome"), outcome(run));
    if (!run.header.signatureFound)
        return;
    out.insert(QStringLiteral("version"),
               QString::number(run.header.major) + QLatin1Char('.') + QString::number(run.header.minor));
    out.insert(QStringLiteral("byte_order"), run.header.endianCheck == 2 ? QStringLiteral("BE") : QStringLiteral("LE"));
    out.insert(QStringLiteral("header_base"), double(run.header.headerBase));
    if (run.indexObserved || run.rawRecoveryProposed)
        out.insert(QStringLiteral("root_page"), run.header.rootPage);
    // The copy whose index was read, when it is not the one the header names.
    if (run.header.rootPageRead != 0 && run.header.rootPageRead != run.header.rootPage)
        out.insert(QStringLiteral("root_page_read"), run.header.rootPageRead);
}

inline void countsSection(const Run &run, QJsonObject &out)
{
    const ReadRecords *r = run.reader;
    if (!r || !(run.indexObserved || run.rawRecoveryProposed))
        return;
    QJsonObject c;
    c.insert(QStringLiteral("page_offset_pages"), run.pageOffsetPages);
    c.insert(QStringLiteral("typed_pages"), r->typedPages.size());
    c.insert(QStringLiteral("table_pages"), run.tablePages);
    c.insert(QStringLiteral("record_id_table_pages"), r->recordIdTablePages.size());
    c.insert(QStringLiteral("block_info_table_pages"), r->blockInfoTablePages.size());
    c.insert(QStringLiteral("id_list_pages"), r->idListPages.size());
    c.insert(QStringLiteral("data_pages"), r->dataPages.size());
    c.insert(QStringLiteral("record_ids"), r->recordIdTable.size());
    c.insert(QStringLiteral("block_infos"), r->blockInfoTable.size());
    c.insert(QStringLiteral("master_spreads"), r->masterSpreads.size());
    c.insert(QStringLiteral("spreads"), r->spreadIds.size());
    out.insert(QStringLiteral("counts"), c);
}

inline void classesSection(const Run &run, QJsonObject &out)
{
    const ReadRecords *r = run.reader;
    if (!r || r->recordIdTable.isEmpty())
        return;
    QMap<quint32, int> histogram;
    for (const RecordIdInfo &e : r->recordIdTable)
        ++histogram[e.classId];
    QJsonObject classes;
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
        classes.insert(hexClass(it.key()), it.value());
    out.insert(QStringLiteral("classes"), classes);
}

inline void scriptsSection(const Run &run, QJsonObject &out)
{
    out.insert(QStringLiteral("scripts"), run.scripts.size());
    if (!run.messages.isEmpty())
        out.insert(QStringLiteral("messages"), QJsonArray::fromStringList(run.messages));
}

inline std::vector<Section> &sections()
{
    static std::vector<Section> list{headerSection, countsSection, classesSection, scriptsSection};
    return list;
}

// Resets the run state a window would set before a preview run.
inline void preparePreviewRun()
{
    bRawRecovery = false;
    bRepair = false;
    bFilePreview = true;
    bProsStop = false;
    bTryRawRecovery = false;
    bWrongFileFormat = false;
    FileVersionNotSupport = false;
    bFileOpenSucess = false;
    TempFilePath = QStringLiteral("/Applications/Inddtmp");
    strTempPath = TempFilePath;
    VolumeName = QStringLiteral("Macintosh HD");
    StandIn::setStartupDiskName(VolumeName);
    InDesignVersionName = QStringLiteral("Adobe InDesign CS6.0");
}

// Opens the document once and returns its report. Needs a Qt application
// object (QCoreApplication) for the reader's QObject.
// prepare runs after the preview run state is set (tests change the mode).
inline QJsonObject reportDocument(const QString &path, Run *keep = nullptr,
                                  const std::vector<Section> &extra = {},
                                  const std::function<void()> &prepare = {})
{
    QTemporaryDir root;
    const QString previousRoot = Platform::root();
    Platform::setRoot(root.path());
    resetReaderState();
    preparePreviewRun();
    if (prepare)
        prepare();

    Run run;
    run.path = path;
    ScriptBridge::setRecorder([&run](const QString &script) {
        run.scripts << script;
        return true;
    });
    DocumentContainer::setIndexObserver([&run](DocumentReader &r) {
        run.indexObserved = true;
        run.pageOffsetPages = r.pageOffsetPages.size();
        run.tablePages = r.orderedTablePages.size();
    });
    RunSequence::setLayoutHandOver([&run](ReadRecords &) { run.layoutHandOver = true; });
    RunSequence::setRawRecoveryHandOver([&run](ReadRecords &) { run.rawHandOver = true; });

    QJsonObject out;
    {
        ReadRecords reader;
        QObject::connect(&reader, &ReadRecords::MessagePrompt,
                         [&run](const QString &text) { run.messages << text; });
        reader.OpenFile(path);
        run.header = DocumentContainer::lastHeader();
        run.fileOpened = bFileOpenSucess;
        run.wrongFormat = bWrongFileFormat;
        run.versionNotSupported = FileVersionNotSupport;
        run.rawRecoveryProposed = bTryRawRecovery;
        run.reader = &reader;
        for (const Section &s : sections())
            s(run, out);
        for (const Section &s : extra)
            s(run, out);
        run.reader = nullptr;
    }

    ScriptBridge::setRecorder(nullptr);
    DocumentContainer::setIndexObserver(nullptr);
    RunSequence::setLayoutHandOver(nullptr);
    RunSequence::setRawRecoveryHandOver(nullptr);
    Platform::setRoot(previousRoot);
    if (keep)
        *keep = run;
    return out;
}

} // namespace IndexReport
