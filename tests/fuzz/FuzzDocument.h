#pragma once
// What the document-level fuzz targets share: a private root with the script
// recorder in place of InDesign, a program host that refuses every outside
// program, and each input written to a file that OpenFile then reads as a
// damaged document.
#include "platform/Paths.h"
#include "platform/ProgramRunner.h"
#include "script/ScriptBridge.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

namespace FuzzDocument {

inline std::unique_ptr<QTemporaryDir> &dir()
{
    static std::unique_ptr<QTemporaryDir> d;
    return d;
}

inline QString &inputPath()
{
    static QString p;
    return p;
}

inline void setUp(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    // Each input is written and read back as a file: in memory (tmpfs) when
    // the system has it, so the disk does not set the pace of the run.
    const QString shm = QStringLiteral("/dev/shm");
    dir().reset(QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()
                    ? new QTemporaryDir(shm + QStringLiteral("/vk-fuzz-XXXXXX"))
                    : new QTemporaryDir());
    Platform::setRoot(dir()->path() + QStringLiteral("/root"));
    inputPath() = dir()->path() + QStringLiteral("/input.indd");
    ScriptBridge::setRecorder([](const QString &) { return true; });
    Platform::setProgramHost(Platform::ProgramHost());
}

// Writes the input and resets the run flags a window would set; false when
// the file cannot be written.
inline bool prepare(const uint8_t *data, size_t size)
{
    QFile f(inputPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(reinterpret_cast<const char *>(data), qint64(size));
    f.close();
    bRawRecovery = false;
    bRepair = false;
    bProsStop = false;
    bTryRawRecovery = false;
    TempFilePath = QStringLiteral("/Applications/Inddtmp");
    strTempPath = TempFilePath;
    return true;
}

inline void open()
{
    resetReaderState();
    ReadRecords reader;
    reader.OpenFile(inputPath());
}

} // namespace FuzzDocument
