#pragma once
// The one way a reader reads from another input than the current one and
// then comes back to where it was.
//
// Every reader reads from DocumentReader::device: the damaged document, or the
// joined copy of a block stored in pieces (a block temp file, or the joined
// bytes in memory), with btempFileOpen set while a joined copy is the input.
// An InputGuard makes another input the current one for as long as it lives.
// When it ends, on every path out of its scope (early returns included), it
// puts back exactly what was there before: the same device object, at the
// position it had, with btempFileOpen as it was. A joined file it is given is
// removed.
//
// The input it replaces is only set aside, never closed and reopened by name,
// so a nested read (a joined block met while another joined block is read,
// or a record id followed into the document from there) can neither replace
// nor lose the outer input: guards end in the reverse order they began, each
// giving back what it found. A joined file's name is released as soon as the
// file is open, so a nested reader that makes its joined copy under the same
// name makes a new file and the outer copy stays as it was. Nothing else
// replaces the device while a guard lives (OpenFile alone sets the document,
// before any reading).
//
// Read a joined copy, then come back:
//
//   const QString path = ReadMultiplePageData();
//   InputGuard joined(*this, InputGuard::JoinedFile{path}); // removes the file at the end
//   if (joined.opened())
//       ReadBlocks(quint32(device->size()));
//
// Follow a record id into the document, wherever the reader stands:
//
//   InputGuard::readFromDocument(*this, [&] { ReadColorValue(id); });
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;
class DocumentReader;

class InputGuard
{
public:
    // The damaged document (fileName), opened afresh read-only when a joined
    // copy is the input; when the document is the input already it stays,
    // and only its position is given back at the end.
    struct Document {};
    // A block temp file holding a joined copy, read-only. Its name is removed
    // at once (the open file is read through to the guard's end), or, where
    // the system keeps the name of an open file, when the guard ends; also
    // when it could not be opened.
    struct JoinedFile {
        QString path;
    };
    // A joined copy held in memory.
    struct JoinedBytes {
        QByteArray content;
    };

    InputGuard(DocumentReader &reader, Document);
    InputGuard(DocumentReader &reader, const JoinedFile &file);
    InputGuard(DocumentReader &reader, const JoinedBytes &bytes);
    ~InputGuard() { restore(); }
    InputGuard(const InputGuard &) = delete;
    InputGuard &operator=(const InputGuard &) = delete;

    // The input asked for is the current one. False when the document or
    // the joined file could not be opened: the input is left as it was.
    bool opened() const { return m_opened; }

    // Ends the guard before its scope does (once; later calls do nothing).
    void restore();

    // Runs read with the document as the input, then comes back. When the
    // document cannot be opened nothing is read.
    template <typename F>
    static void readFromDocument(DocumentReader &reader, F &&read)
    {
        InputGuard onDocument(reader, Document{});
        if (onDocument.opened())
            read();
    }

private:
    void begin(QIODevice *input, bool joined);

    DocumentReader &m_reader;
    QIODevice *m_previous = nullptr; // the input set aside
    qint64 m_position = 0;           // where it stood
    bool m_wasJoined = false;        // btempFileOpen as it was
    bool m_replaced = false;         // another device is the input now
    bool m_opened = false;
    bool m_restored = false;
    QString m_fileToRemove; // a joined file whose name could not be released at once
};
