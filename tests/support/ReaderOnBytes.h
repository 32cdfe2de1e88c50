#pragma once
// A ReadRecords whose device is a file holding the given bytes, as OpenFile
// would leave it (fileName, FileSize set), for calling single readers. It
// starts from the run's one reset, as a run does: a test sets the values its
// reader should find after making the helper.
#include "run/ReadRecords.h"
#include "run/RunReset.h"
#include "support/DocumentBuilder.h"

#include <QFile>
#include <QTemporaryDir>

class ReaderOnBytes {
public:
    explicit ReaderOnBytes(const QByteArray &bytes)
    {
        resetReaderState();
        m_path = m_dir.filePath(QStringLiteral("doc.indd"));
        QFile f(m_path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        f.close();
        fileName = m_path;
        FileSize = bytes.size();
        auto *file = new QFile(m_path);
        file->open(QIODevice::ReadOnly);
        reader.device = file;
        // The stop flag belongs to whoever starts the run, not to the reset.
        bProsStop = false;
    }
    ReadRecords reader;
    // Loads the index lists of the built document `b` (these bytes, or a
    // damaged copy) as the run's opening reads them.
    ReadRecords &loadIndexOf(const DocumentBuilder &b)
    {
        for (int p : b.layout().dataPages)
            reader.dataPages << PageTypeInfo{p, b.layout().keyOfPage.value(p)};
        reader.recordIdTablePages = b.layout().recordIdTablePages;
        reader.blockInfoTablePages = b.layout().blockInfoTablePages;
        reader.ReadRecordId();
        reader.ReadDataBlockInfo();
        return reader;
    }
    QString path() const { return m_path; }
    QString devicePath() const
    {
        auto *f = qobject_cast<QFile *>(reader.device);
        return f ? f->fileName() : QString();
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};
