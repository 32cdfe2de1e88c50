#include "reader/RecordBytes.h"

#include "reader/DocumentReader.h"
#include "reader/RecordContent.h"

RecordBytes RecordBytes::read(DocumentReader &reader, quint32 id, qint64 cap)
{
    RecordBytes content;
    content.m_found = RecordContent::read(reader, qint32(id), [&](qint64 length) {
        QIODevice *d = reader.device;
        qint64 n = qMin(length, d ? d->size() - d->pos() : 0);
        if (cap >= 0)
            n = qMin(n, cap);
        if (n > 0)
            content.setBytes(d->read(n));
    }, &content.m_startLost);
    return content;
}
