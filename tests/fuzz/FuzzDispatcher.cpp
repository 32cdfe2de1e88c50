// libFuzzer target: ReadRecords::ReadBlocks over arbitrary bytes as the
// reader's input device. The first byte sets the byte order and the object
// flags the handlers route by, the next four a content length that may lie;
// the rest is the block content. The walk must end, read nothing outside
// the input and leave no device behind it cannot account for. No InDesign:
// the script recorder takes the scripts.
#include "platform/ProgramRunner.h"
#include "reader/DispatcherStats.h"
#include "script/ScriptBridge.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cstdint>
#include <cstring>

namespace {

void resetObject()
{
    bProsStop = false;
    resetReaderState();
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
    if (size < 5)
        return 0;
    const quint8 flags = data[0];
    quint32 lyingLength;
    std::memcpy(&lyingLength, data + 1, 4);
    const QByteArray content(reinterpret_cast<const char *>(data + 5), int(size - 5));

    resetObject();
    bBigEndian = flags & 0x01;
    bImageInBox = flags & 0x02;
    bMasterPage = bForMasterPage = flags & 0x04;
    bGroupFrameCount = flags & 0x08;
    bImgWithButton = flags & 0x10;
    bVedioFile = flags & 0x80;
    FileSize = content.size();
    TextFrameName = QStringLiteral("Spread0TxtFrame1");

    ReadRecords reader;
    if (flags & 0x40) {
        block2B16coordinate bounds;
        bounds.x2 = 100;
        bounds.y2 = 50;
        reader.frameBounds.append(bounds);
        reader.textThreads.append(LinkedFrame{{1, 2, 3}});
        reader.seenTextFrameRefs.append(7);
        FrameId = 2;
    }
    auto *buffer = new QBuffer;
    buffer->setData(content);
    buffer->open(QIODevice::ReadOnly);
    reader.device = buffer;
    const quint32 length = (flags & 0x20) ? lyingLength : quint32(content.size());
    reader.ReadBlocks(length);
    // A second walk over the same input with the state the first one left.
    buffer->seek(0);
    reader.ReadBlocks(length);
    resetObject();
    Dispatcher::resetStats();
    return 0;
}
