#pragma once
// What the document-level fuzz targets share: a private root with the script
// recorder in place of InDesign, a program host that refuses every outside
// program, and each input handed to OpenFile as the damaged document's bytes
// in memory (the document source), so that no input is written to a file and
// every read is a copy from memory rather than a system call.
#include "platform/Paths.h"
#include "platform/ProgramRunner.h"
#include "reader/DocumentHeader.h"
#include "script/ScriptBridge.h"
#include "run/ReadRecords.h"
#include "run/RunReset.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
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

// The current input, without a copy: valid while libFuzzer runs it.
inline QByteArray &input()
{
    static QByteArray bytes;
    return bytes;
}

inline void setUp(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    // Qt's warnings (a buffer refusing a seek past its end, as damaged
    // offsets ask for on every input) would each be a write to the terminal.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // The work folder and the block temp files: in memory (tmpfs) when the
    // system has it, so the disk does not set the pace of the run.
    const QString shm = QStringLiteral("/dev/shm");
    dir().reset(QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()
                    ? new QTemporaryDir(shm + QStringLiteral("/vk-fuzz-XXXXXX"))
                    : new QTemporaryDir());
    Platform::setRoot(dir()->path() + QStringLiteral("/root"));
    // The block temp files the joiners write go there too.
    qputenv("TMPDIR", QFile::encodeName(dir()->path()));
    inputPath() = dir()->path() + QStringLiteral("/input.indd");
    // The work folder, as the window makes it at start: raw recovery takes
    // the images it salvages into a folder there.
    QDir().mkpath(Platform::localFolder(QStringLiteral("/Applications/Inddtmp")));
    ScriptBridge::setRecorder([](const QString &) { return true; });
    Platform::setProgramHost(Platform::ProgramHost());
    // The document is the input's bytes, whenever a reader opens it.
    DocumentContainer::setDocumentSource([](const QString &) -> QIODevice * {
        auto *buffer = new QBuffer;
        buffer->setData(input());
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    });
}

// Makes the input the document and resets the run flags a window would set.
inline bool prepare(const uint8_t *data, size_t size)
{
    input() = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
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
    {
        ReadRecords reader;
        reader.OpenFile(inputPath());
    }
    input() = QByteArray(); // libFuzzer's bytes end with the call
}

} // namespace FuzzDocument
