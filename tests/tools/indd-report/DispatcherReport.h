#pragma once
// The tagged-record walk over every block of a document, for the document
// report and the corpus tests: after the page index has been read, each
// record id is located and its block walked by ReadRecords::ReadBlocks, one
// record at a time, with the per-object flags reset between records as the
// object loop does. Gathers per record class the tags met and the records
// that could not be walked to their end, and per handler the records read.
//
// Header-only, like IndexReport.h, so the tool and the tests share it.
#include "reader/BlockWalk.h"
#include "reader/DispatcherStats.h"
#include "run/ReadRecords.h"
#include "IndexReport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>

namespace DispatcherReport {

struct ClassWalk {
    quint64 records = 0;        // records of the class whose block was walked
    quint64 objectRecords = 0;  // of them page items and pages (see isObjectWalk)
    quint64 oversizedRecords = 0;       // tagged records of object blocks that claimed more than their block held
    quint64 oversizedJoinedRecords = 0; // the same in object content joined from pieces
    quint64 oversizedOther = 0;         // the same in records that are no page item or page
    QMap<quint32, quint64> tags;        // tag -> records met in the class's blocks
};

// A page item or page: its block carries an item transform or a page
// position. Other records may hold content of another form (image data,
// tables of their own), where a "size" means nothing.
inline bool isObjectWalk(const DispatcherStats &s)
{
    return s.tags.contains(0x151) || s.tags.contains(0x5CC);
}

struct Result {
    QMap<quint32, ClassWalk> classes;
    QMap<QString, quint64> handlers;
    QMap<quint32, quint64> unknownTags;
    quint64 blocks = 0;
    quint64 refusedNestedWalks = 0;
    quint64 appearanceEntryMismatches = 0;
    quint64 oversizedRecords() const
    {
        quint64 n = 0;
        for (const ClassWalk &c : classes)
            n += c.oversizedRecords;
        return n;
    }
    quint64 oversizedJoinedRecords() const
    {
        quint64 n = 0;
        for (const ClassWalk &c : classes)
            n += c.oversizedJoinedRecords;
        return n;
    }
    quint64 objectRecords() const
    {
        quint64 n = 0;
        for (const ClassWalk &c : classes)
            n += c.objectRecords;
        return n;
    }
};

inline QString hex(quint32 v)
{
    return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// What the object loop resets between two objects.
inline void resetObjectFlags()
{
    bImageInBox = bImgWithButton = bGroupFrameCount = bBlankTxtFrame = false;
    bLine = bTriangle = bEllipse = bPolygon = bTempShape = false;
    bRounded = bInverseRounded = bBevel = false;
    bPageProBlock = false;
    bImage = false;
    bVedioFile = bAudioFile = false;
    SpreadPageIndex = 0;
}

// Reopens the document as the reader's input after a temp file was read.
inline void reopenDocument(ReadRecords &r)
{
    if (r.device) {
        r.device->close();
        delete r.device;
        r.device = nullptr;
    }
    auto *doc = new QFile(fileName);
    if (doc->open(QIODevice::ReadOnly))
        r.device = doc;
    else
        delete doc;
    btempFileOpen = false;
}

// Locates one record and walks its block (or its joined pieces).
inline bool walkRecord(ReadRecords &r, quint32 id)
{
    if (r.ReadNextBlockInfo(qint32(id))) {
        const quint16 length = blockinfo.length;
        if (r.ReadDataBlocks()) {
            r.ReadInnerBlock(blockinfo.slot, blockinfo.length);
            return true;
        }
        if (length > 2500 && length <= 3952 && !bImageData) {
            r.ReadBlocks(length); // a whole-page block: the device is at its page
            return true;
        }
        return false;
    }
    if (bImageData || r.recordPieces.size() < 2)
        return false;
    const QString path = r.ReadMultiplePageData();
    if (r.device) {
        r.device->close();
        delete r.device;
        r.device = nullptr;
    }
    auto *temp = new QFile(path);
    bool walked = false;
    if (temp->open(QIODevice::ReadOnly)) {
        r.device = temp;
        btempFileOpen = true;
        r.ReadBlocks(quint32(temp->size()));
        walked = true;
    } else {
        delete temp;
    }
    reopenDocument(r);
    QFile::remove(path);
    return walked;
}

// Walks the block of every record id the index lists, grouped by class.
inline Result walkAllBlocks(ReadRecords &r)
{
    Result result;
    QSet<quint32> seen;
    const QList<RecordIdInfo> ids = r.recordIdTable;
    for (const RecordIdInfo &e : ids) {
        if (bProsStop)
            break;
        if (seen.contains(e.recordId))
            continue;
        seen.insert(e.recordId);
        if (!r.device)
            reopenDocument(r);
        resetObjectFlags();
        Dispatcher::resetStats();
        const bool walked = walkRecord(r, e.recordId);
        const DispatcherStats &s = Dispatcher::stats();
        if (walked) {
            ClassWalk &c = result.classes[e.classId];
            ++c.records;
            if (isObjectWalk(s)) {
                ++c.objectRecords;
                c.oversizedRecords += s.oversizedRecords;
                c.oversizedJoinedRecords += s.oversizedJoinedRecords;
            } else {
                c.oversizedOther += s.oversizedRecords + s.oversizedJoinedRecords;
            }
            for (auto it = s.tags.cbegin(); it != s.tags.cend(); ++it)
                c.tags[it.key()] += it.value();
        }
        for (auto it = s.handlers.cbegin(); it != s.handlers.cend(); ++it)
            result.handlers[it.key()] += it.value();
        for (auto it = s.unknownTags.cbegin(); it != s.unknownTags.cend(); ++it)
            result.unknownTags[it.key()] += it.value();
        result.blocks += s.walks;
        result.refusedNestedWalks += s.refusedNestedWalks;
        result.appearanceEntryMismatches += s.appearanceEntryMismatches;
    }
    Dispatcher::resetStats();
    resetObjectFlags();
    return result;
}

inline QJsonObject toJson(const Result &result)
{
    QJsonObject out;
    QJsonObject tags;
    QJsonObject oversized;
    QJsonObject oversizedJoined;
    QJsonObject oversizedOther;
    QJsonArray objectClasses;
    for (auto it = result.classes.cbegin(); it != result.classes.cend(); ++it) {
        QJsonObject perTag;
        for (auto t = it.value().tags.cbegin(); t != it.value().tags.cend(); ++t)
            perTag.insert(hex(t.key()), double(t.value()));
        tags.insert(hex(it.key()), perTag);
        if (it.value().oversizedRecords)
            oversized.insert(hex(it.key()), double(it.value().oversizedRecords));
        if (it.value().oversizedJoinedRecords)
            oversizedJoined.insert(hex(it.key()), double(it.value().oversizedJoinedRecords));
        if (it.value().oversizedOther)
            oversizedOther.insert(hex(it.key()), double(it.value().oversizedOther));
        if (it.value().objectRecords)
            objectClasses.append(hex(it.key()));
    }
    QJsonObject handlers;
    for (auto it = result.handlers.cbegin(); it != result.handlers.cend(); ++it)
        handlers.insert(it.key(), double(it.value()));
    QJsonObject unknown;
    for (auto it = result.unknownTags.cbegin(); it != result.unknownTags.cend(); ++it)
        unknown.insert(hex(it.key()), double(it.value()));
    QJsonObject walk;
    walk.insert(QStringLiteral("blocks"), double(result.blocks));
    walk.insert(QStringLiteral("object_classes"), objectClasses);
    walk.insert(QStringLiteral("object_records"), double(result.objectRecords()));
    walk.insert(QStringLiteral("oversized_records"), oversized);
    walk.insert(QStringLiteral("oversized_records_joined"), oversizedJoined);
    walk.insert(QStringLiteral("oversized_records_other"), oversizedOther);
    walk.insert(QStringLiteral("refused_nested_walks"), double(result.refusedNestedWalks));
    walk.insert(QStringLiteral("appearance_entry_mismatches"), double(result.appearanceEntryMismatches));
    out.insert(QStringLiteral("tags"), tags);
    out.insert(QStringLiteral("handlers"), handlers);
    out.insert(QStringLiteral("unknown_tags"), unknown);
    out.insert(QStringLiteral("walk"), walk);
    return out;
}

// The report section: keys "tags", "handlers", "unknown_tags" and "walk".
// Walks only documents whose page index was read.
inline IndexReport::Section section(Result *keep = nullptr)
{
    return [keep](const IndexReport::Run &run, QJsonObject &out) {
        if (!run.reader || !run.indexObserved)
            return;
        // The report hands the reader over read-only; the walk reads blocks
        // through it, which moves its input and fills its lists.
        auto &reader = const_cast<ReadRecords &>(*run.reader);
        const Result result = walkAllBlocks(reader);
        const QJsonObject json = toJson(result);
        for (auto it = json.constBegin(); it != json.constEnd(); ++it)
            out.insert(it.key(), it.value());
        if (keep)
            *keep = result;
    };
}

} // namespace DispatcherReport
