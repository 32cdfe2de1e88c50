// libFuzzer target: a story record's payload through the story reader, and
// the text-run searches that find a story's text again after damage, over
// arbitrary bytes. The first byte sets the byte order and what the searches
// are given; the next two a stretch of the payload that could not be read
// (its start and length, in 16-byte steps; no stretch when the length is 0);
// the rest is the payload. Every search must end, read nothing outside the
// bytes and agree with what it stands for: the one pass over a part's text
// tails with fillsWithText from every start. No InDesign: the script
// recorder takes the scripts.
#include "platform/ProgramRunner.h"
#include "reader/TextRuns.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"
#include "script/ScriptBridge.h"
#include "stories/StoryResync.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

namespace {

// The searches on their own, from a start the input names.
void searches(const QByteArray &bytes, bool big, quint8 flags, qint64 from)
{
    const qint64 end = bytes.size();
    StoryResync::textAfter(bytes, from, end, big, 1 + (flags >> 4), flags & 0x02);
    StoryResync::damagedRuns(bytes, from, end, big, (flags & 0x04) ? -1 : end / 2);
    StoryResync::wholePartAt(bytes, from, end, big);
    StoryResync::runsBefore(bytes, 0, from, big);
    QString tail;
    StoryResync::partEnd(bytes, from, end, big, tail);
    // The one pass agrees with every start tried on its own (small inputs:
    // the starts one by one are what it saves).
    if (end <= 4096) {
        const TextRuns::TextTails tails(bytes, from, end, big);
        for (qint64 s = from; s < end; ++s) {
            if (tails.fillsWithText(s) != TextRuns::fillsWithText(bytes, s, end, big))
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    ScriptBridge::setRecorder([](const QString &) { return true; });
    // A host without functions: every outside program is refused.
    Platform::setProgramHost(Platform::ProgramHost());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const quint8 flags = data[0];
    const qint64 holeAt = qint64(data[1]) * 16, holeLength = qint64(data[2]) * 16;
    const QByteArray payload(reinterpret_cast<const char *>(data + 3), int(size - 3));
    const bool big = flags & 0x01;
    searches(payload, big, flags, qMin<qint64>(holeAt + holeLength, payload.size()));

    bProsStop = false;
    resetReaderState();
    bBigEndian = big;
    FileSize = qint64(payload.size()) + 4096;
    TextFrameName = QStringLiteral("Spread0TxtFrame1");
    ReadRecords reader;
    auto *buffer = new QBuffer;
    buffer->setData(payload);
    buffer->open(QIODevice::ReadOnly);
    reader.device = buffer;
    // The story's record, read from a joined copy with the stretch as a hole
    // (a piece of the record that is gone), or from the document whole.
    constexpr quint32 Record = 5;
    blockinfo.recordId = Record;
    if (holeLength > 0) {
        btempFileOpen = true;
        reader.joinedRecord = Record;
        reader.joinedHoles = {{holeAt, holeLength}};
    }
    reader.ReadTextBlock(quint32(payload.size()));
    reader.WriteStoryRead(Record, Record);
    btempFileOpen = false;
    bProsStop = false;
    resetReaderState();
    return 0;
}
