#pragma once
// A reader walking synthetic block content: the content is written in the
// test's byte order by the document builder's content helpers and handed to
// ReadBlocks through an in-memory device. Scripts are recorded, not run.
#include "ByteOrderFixture.h"

#include <QBuffer>
#include <memory>

class DispatcherFixture : public ByteOrderFixture {
protected:
    void SetUp() override
    {
        ByteOrderFixture::SetUp();
        reader = std::make_unique<ReadRecords>();
    }

    void TearDown() override
    {
        ScriptBridge::setRecorder(nullptr);
        reader.reset();
        ByteOrderFixture::TearDown();
    }

    // Walks content as one block (length defaults to the content's size).
    void walk(const QByteArray &content) { walk(content, quint32(content.size())); }
    void walk(const QByteArray &content, quint32 length)
    {
        auto *buffer = new QBuffer;
        buffer->setData(content);
        buffer->open(QIODevice::ReadOnly);
        delete reader->device;
        reader->device = buffer;
        bBigEndian = bigEndian();
        FileSize = content.size();
        reader->ReadBlocks(length);
    }
    qint64 position() const { return reader->device ? reader->device->pos() : -1; }

    std::unique_ptr<ReadRecords> reader;
};
