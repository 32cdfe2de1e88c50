/*
 * Swaps the reader's device and btempFileOpen for another input and later puts both back. Each
 * constructor prepares a device, or null when opening fails, and passes it to begin(), which
 * records the old state before changing it. restore() undoes the swap, deleting the guard's own
 * device but not the one set aside.
 */
#include "reader/InputGuard.h"

#include "reader/BlockAccess.h"
#include "reader/DocumentHeader.h"
#include "reader/DocumentReader.h"

#include <QBuffer>
#include <QFile>

InputGuard::InputGuard(DocumentReader &reader, Document)
    : m_reader(reader)
{
    if (!btempFileOpen) {
        // The document is the input already.
        begin(nullptr, false);
        // begin() leaves this false for a null input, yet the wanted input is current.
        m_opened = true;
        return;
    }
    QIODevice *document = DocumentContainer::openDocument(fileName);
    if (!document->isOpen()) {
        delete document;
        document = nullptr;
    }
    begin(document, false);
}

InputGuard::InputGuard(DocumentReader &reader, const JoinedFile &file)
    : m_reader(reader)
{
    QFile *joined = file.path.isEmpty() ? nullptr : new QFile(file.path);
    if (joined && !joined->open(QIODevice::ReadOnly)) {
        delete joined;
        joined = nullptr;
    }
    if (!file.path.isEmpty() && !QFile::remove(file.path) && QFile::exists(file.path))
        m_fileToRemove = file.path;
    begin(joined, true);
}

InputGuard::InputGuard(DocumentReader &reader, const JoinedBytes &bytes)
    : m_reader(reader)
{
    auto *buffer = new QBuffer;
    // QBuffer ignores setData() once open, so the bytes go in first.
    buffer->setData(bytes.content);
    buffer->open(QIODevice::ReadOnly);
    begin(buffer, true);
}

void InputGuard::begin(QIODevice *input, bool joined)
{
    // Recorded even for a null input, because restore() seeks back regardless: a document at 4096
    // that a read moves to 9000 returns to 4096.
    m_previous = m_reader.device;
    m_position = m_previous && m_previous->isOpen() ? m_previous->pos() : 0;
    m_wasJoined = btempFileOpen;
    if (!input)
        return;
    m_reader.device = input;
    btempFileOpen = joined;
    m_replaced = true;
    m_opened = true;
    BlockAccess::seekTo(input, 0);
}

void InputGuard::restore()
{
    // A second pass would delete the set-aside device.
    if (m_restored)
        return;
    m_restored = true;
    if (m_replaced) {
        // The guard's own input, as every nested guard has given it back.
        if (QIODevice *mine = m_reader.device) {
            mine->close();
            delete mine;
        }
        m_reader.device = m_previous;
    }
    btempFileOpen = m_wasJoined;
    if (m_reader.device && m_reader.device->isOpen())
        BlockAccess::seekTo(m_reader.device, m_position);
    // Retried only now, after the file was closed above.
    if (!m_fileToRemove.isEmpty())
        QFile::remove(m_fileToRemove);
}
