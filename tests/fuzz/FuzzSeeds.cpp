// Writes the fuzz target's seed documents: small synthetic documents of
// every block shape, in both byte orders, from the test document builder.
#include "support/DocumentBuilder.h"

#include <QDir>
#include <QString>
#include <cstdio>

static void write(const QString &dir, const QString &name, DocumentBuilder &b)
{
    if (!b.writeTo(dir + QLatin1Char('/') + name))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    for (auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        const QString tag = order == DocumentBuilder::Order::Big ? QStringLiteral("be") : QStringLiteral("le");
        DocumentBuilder b(order);
        b.record(0x10, 0x1401, b.tagged(0x0101, b.u32(1)))
            .record(0x11, 0x0501, b.tagged(0x0102, b.u32(2)) + b.tagged(0x0103, b.f64(1.5)))
            .record(0x12, 0x2202, QByteArray(24, 'p'))
            .classOnly(0x13, 0x13505)
            .splitRecord(0x14, 0x0301, QByteArray(200, 'a'), QByteArray(300, 'b'))
            .multiPieceRecord(0x15, 0xCA18, {QByteArray(100, 'c'), QByteArray(120, 'd'), QByteArray(2600, 'e')})
            .wholePageRecord(0x16, 0x129, QByteArray(2700, 'f'))
            .record(0x17, 0x14801, QByteArray(12, 'g'));
        write(dir, QStringLiteral("mixed-%1.indd").arg(tag), b);

        DocumentBuilder copy(order);
        copy.modificationValue(1).record(0x20, 0x1401, QByteArray(10, 'h')).record(0x21, 0x0501, QByteArray(10, 'i'));
        write(dir, QStringLiteral("copy-%1.indd").arg(tag), copy);

        DocumentBuilder many(order);
        many.recordIdsPerPage(5).blockInfosPerPage(4).version(7, 5).modificationValue(2);
        for (quint32 i = 0; i < 40; ++i)
            many.record(0x100 + i, i % 3 ? 0x0501 : 0x1401, QByteArray(int(30 + i), char('A' + i % 26)));
        write(dir, QStringLiteral("many-%1.indd").arg(tag), many);
    }
    return 0;
}
