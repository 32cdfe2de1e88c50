// The story reader over built documents whose stories are damaged, as the
// count of damage grows: the time per run should grow with the count, not
// with its square.
//
// BM_LostRecordClaims: N stories, each list saying its second record (one the
// document does not hold) held 2^32 - 1 characters; every story's lost record
// keeps its characters' places as far as the document has room left.
// BM_DamagedPartResync: one text part of a run that holds a C1 code, then N
// letters, then a byte 0x01 (no start after the damage fills the part with
// text); the part's text is looked for after the damage from every start.
// BM_CutRecordSearch: N stories of two records, the second's block-info entry
// naming a page that is gone while its block is where it was: each is found
// among the blocks no entry claims by the words that close it.
// BM_LostStoryObjects: N stories whose story objects the document does not
// hold: each story's lists are found by the story object they name, from the
// lists of the document, learnt once a run.
//
// Counter items_per_second (the count N per second of run) stays flat where
// the time grows linearly.
#include "platform/Paths.h"
#include "reader/BlockAccess.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"
#include "script/ScriptBridge.h"
#include "support/DocumentBuilder.h"
#include "support/ReaderOnBytes.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The stories whose first text records are `firsts`, read in turn as the
// object loop meets them, each written into a frame; the document is the
// built one after `change`.
void readStories(benchmark::State &state, DocumentBuilder &b, const QList<quint32> &firsts,
                 const std::function<void(QByteArray &)> &change)
{
    QTemporaryDir root;
    Platform::setRoot(root.path());
    QDir().mkpath(Platform::workFolder());
    QByteArray doc = b.build();
    if (change)
        change(doc);
    qint64 notes = 0;
    ScriptBridge::setRecorder([](const QString &) { return true; });
    for (auto _ : state) {
        ReaderOnBytes on(doc);
        bBigEndian = b.order() == DocumentBuilder::Order::Big;
        ReadRecords &r = on.loadIndexOf(b);
        TextFrameName = QStringLiteral("Spread0TxtFrame1");
        for (const quint32 id : firsts) {
            if (!r.ReadNextBlockInfo(qint32(id)) || !r.ReadDataBlocks())
                continue;
            r.ReadInnerBlock(blockinfo.slot, blockinfo.length);
            r.ResetStoryRunState();
        }
        notes = r.repairNotes.texts().size();
    }
    ScriptBridge::setRecorder(nullptr);
    state.counters["notes"] = double(notes);
    state.counters["file_kb"] = double(doc.size()) / 1024.0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

QByteArray words(int i, int n)
{
    return ("story" + QByteArray::number(i) + " words ").repeated(n / 12 + 1).left(n);
}

void BM_LostRecordClaims(benchmark::State &state)
{
    const int n = int(state.range(0));
    DocumentBuilder b(DocumentBuilder::Order::Little);
    QList<quint32> firsts;
    for (int i = 0; i < n; ++i) {
        const quint32 base = 0x1000 + 4 * quint32(i);
        b.longStoryText(base, base + 1,
                        {{base + 2, words(i, 400)}, {base + 3, words(i, 50), DocumentBuilder::Shape::Slotted, false}});
        firsts << base + 2;
    }
    readStories(state, b, firsts, [&](QByteArray &doc) {
        for (int i = 0; i < n; ++i) {
            const quint32 base = 0x1000 + 4 * quint32(i);
            const int at = doc.indexOf(b.u32(50) + b.u32(base + 3));
            if (at >= 0)
                doc.replace(at, 4, b.u32(0xFFFFFFFFu));
        }
    });
}
BENCHMARK(BM_LostRecordClaims)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Arg(1600)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DamagedPartResync(benchmark::State &state)
{
    const qint64 n = state.range(0);
    DocumentBuilder b(DocumentBuilder::Order::Little);
    QByteArray runs = QByteArray("\x03\x40" "a\x85z", 5);
    for (qint64 at = 0; at < n; at += 255) {
        const int count = int(qMin<qint64>(255, n - at));
        runs += char(count);
        runs += char(0x40);
        runs += QByteArray(count, 'w');
    }
    runs += char(0x01);
    const QByteArray part = b.u32(quint32(runs.size() + 4)) + b.u32(quint32(n + 3)) + runs;
    const QByteArray payload = b.u32(0x202) + b.u32(0) + b.u16(1) + part + b.u32(quint32(n + 3)) + b.u32(0) + b.u32(0);
    ScriptBridge::setRecorder([](const QString &) { return true; });
    for (auto _ : state) {
        bProsStop = false;
        resetReaderState();
        FileSize = payload.size() + 4096;
        TextFrameName = QStringLiteral("Spread0TxtFrame1");
        ReadRecords reader;
        auto *buffer = new QBuffer;
        buffer->setData(payload);
        buffer->open(QIODevice::ReadOnly);
        reader.device = buffer;
        blockinfo.recordId = 5;
        reader.ReadTextBlock(quint32(payload.size()));
        reader.WriteStoryRead(5, 5);
        state.counters["notes"] = double(reader.repairNotes.texts().size());
    }
    ScriptBridge::setRecorder(nullptr);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DamagedPartResync)->Arg(16 << 10)->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CutRecordSearch(benchmark::State &state)
{
    const int n = int(state.range(0));
    DocumentBuilder b(DocumentBuilder::Order::Little);
    QList<quint32> firsts;
    for (int i = 0; i < n; ++i) {
        const quint32 base = 0x1000 + 4 * quint32(i);
        b.longStoryText(base, base + 1, {{base + 2, words(i, 300)}, {base + 3, words(i + 1, 300)}});
        firsts << base + 2;
    }
    readStories(state, b, firsts, [&](QByteArray &doc) {
        for (int i = 0; i < n; ++i) {
            const quint32 base = 0x1000 + 4 * quint32(i);
            DocumentBuilder::putU32(doc, b.layout().pieces.value(base + 3).first().infoEntry + 12, 0xFFFF);
        }
    });
}
BENCHMARK(BM_CutRecordSearch)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LostStoryObjects(benchmark::State &state)
{
    const int n = int(state.range(0));
    DocumentBuilder b(DocumentBuilder::Order::Little);
    QList<quint32> objects;
    for (int i = 0; i < n; ++i) {
        const quint32 base = 0x1000 + 4 * quint32(i);
        // The list names story object base + 1, which is never stored.
        b.longStoryText(base, base + 1, {{base + 2, words(i, 200)}});
        b.classOnly(base + 1, 0x201);
        objects << base + 1;
    }
    QTemporaryDir root;
    Platform::setRoot(root.path());
    QDir().mkpath(Platform::workFolder());
    const QByteArray doc = b.build();
    qint64 handed = 0, notes = 0;
    for (auto _ : state) {
        ReaderOnBytes on(doc);
        ReadRecords &r = on.loadIndexOf(b);
        TextFrameName = QStringLiteral("Spread0TxtFrame1");
        handed = 0;
        for (const quint32 id : objects) {
            handed += r.ReadStoryFromLostRecord(id) ? 1 : 0;
            r.storyIdLists.clear();
        }
        notes = r.repairNotes.texts().size();
    }
    state.counters["handed"] = double(handed);
    state.counters["notes"] = double(notes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LostStoryObjects)->Arg(140)->Arg(280)->Arg(560)->Arg(1120)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
