// The input guard: a joined copy or the document as the input for a while,
// then exactly the input that was there before, also when guards nest and
// when a reader leaves early.
#include "reader/InputGuard.h"
#include "support/ReaderOnBytes.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readAt(QIODevice *d, qint64 pos, int n)
{
    d->seek(pos);
    return d->read(n);
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Reads the joined copy a little, then returns early from inside the guard's
// scope, as a reader that meets a damaged record does.
QByteArray readTwoThenLeave(ReadRecords &reader, const QString &path)
{
    InputGuard joined(reader, InputGuard::JoinedFile{path});
    if (!joined.opened())
        return QByteArray();
    const QByteArray two = reader.device->read(2);
    if (!two.isEmpty())
        return two;
    reader.device->read(100);
    return QByteArray();
}

} // namespace

TEST(InputGuard, NestedJoinedReadsGiveBackTheOuterInputWhereItWas)
{
    ReaderOnBytes on(QByteArray("DOCUMENT-BYTES-0123456789"));
    ReadRecords &r = on.reader;
    QTemporaryDir dir;
    // Both joined copies at the same name, as two readers of one kind make
    // them: the inner one replaces the outer's file while the outer is read.
    const QString shared = dir.filePath(QStringLiteral("idtemp"));
    QIODevice *document = r.device;
    r.device->seek(9);
    {
        writeFile(dir, QStringLiteral("idtemp"), "outer-joined-copy");
        InputGuard outer(r, InputGuard::JoinedFile{shared});
        ASSERT_TRUE(outer.opened());
        EXPECT_TRUE(btempFileOpen);
        EXPECT_EQ(r.device->read(6), QByteArray("outer-"));
        {
            writeFile(dir, QStringLiteral("idtemp"), "INNER");
            InputGuard inner(r, InputGuard::JoinedFile{shared});
            ASSERT_TRUE(inner.opened());
            EXPECT_EQ(r.device->readAll(), QByteArray("INNER"));
            {
                // A record id followed into the document from the inner copy.
                InputGuard onDocument(r, InputGuard::Document{});
                ASSERT_TRUE(onDocument.opened());
                EXPECT_FALSE(btempFileOpen);
                EXPECT_NE(r.device, document); // opened beside the one set aside
                EXPECT_EQ(readAt(r.device, 0, 8), QByteArray("DOCUMENT"));
            }
            EXPECT_TRUE(btempFileOpen);
            EXPECT_TRUE(r.device->atEnd());
        }
        // The outer copy, untouched by the inner one, where reading stopped.
        EXPECT_TRUE(btempFileOpen);
        EXPECT_EQ(r.device->readAll(), QByteArray("joined-copy"));
    }
    EXPECT_EQ(r.device, document);
    EXPECT_EQ(r.device->pos(), 9);
    EXPECT_FALSE(btempFileOpen);
    EXPECT_FALSE(QFile::exists(shared)) << "the joined copy is removed";
}

TEST(InputGuard, AnEarlyReturnAndAMissingFileLeaveTheInputAsItWas)
{
    ReaderOnBytes on(QByteArray(64, 'd'));
    ReadRecords &r = on.reader;
    QTemporaryDir dir;
    QIODevice *document = r.device;
    r.device->seek(40);

    const QString path = writeFile(dir, QStringLiteral("DTemp"), "joined");
    EXPECT_EQ(readTwoThenLeave(r, path), QByteArray("jo"));
    EXPECT_EQ(r.device, document);
    EXPECT_EQ(r.device->pos(), 40);
    EXPECT_FALSE(btempFileOpen);
    EXPECT_FALSE(QFile::exists(path));

    // A joined file that is not there: nothing to read, nothing changed.
    EXPECT_EQ(readTwoThenLeave(r, dir.filePath(QStringLiteral("missing"))), QByteArray());
    EXPECT_EQ(readTwoThenLeave(r, QString()), QByteArray());
    EXPECT_EQ(r.device, document);
    EXPECT_EQ(r.device->pos(), 40);
}

TEST(InputGuard, TheDocumentAsInputComesBackToItsPositionAndAMissingOneIsNotRead)
{
    ReaderOnBytes on(QByteArray(64, 'd'));
    ReadRecords &r = on.reader;
    QIODevice *document = r.device;
    r.device->seek(12);
    bool read = false;
    InputGuard::readFromDocument(r, [&] {
        read = true;
        EXPECT_EQ(r.device, document); // already the input: it stays
        r.device->seek(50);
    });
    EXPECT_TRUE(read);
    EXPECT_EQ(r.device->pos(), 12);

    // From joined bytes in memory, with the document gone from its place.
    InputGuard joined(r, InputGuard::JoinedBytes{QByteArray("in memory")});
    ASSERT_TRUE(joined.opened());
    EXPECT_NE(qobject_cast<QBuffer *>(r.device), nullptr);
    r.device->seek(3);
    const QString documentName = fileName;
    fileName = QStringLiteral("/no/such/document.indd");
    read = false;
    InputGuard::readFromDocument(r, [&] { read = true; });
    EXPECT_FALSE(read);
    EXPECT_TRUE(btempFileOpen);
    EXPECT_EQ(r.device->readAll(), QByteArray("memory"));
    fileName = documentName;
    joined.restore();
    EXPECT_EQ(r.device, document);
    EXPECT_EQ(r.device->pos(), 12);
    EXPECT_FALSE(btempFileOpen);
}
