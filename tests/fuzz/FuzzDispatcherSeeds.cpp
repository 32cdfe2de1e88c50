// Writes seed inputs for the dispatcher's fuzz target into a folder: for both
// byte orders and a few object flags, block contents holding the records the
// dispatcher knows (geometry, text frame, page, appearance, references) and
// a few damaged ones. Input layout: flags byte, a u32 length, the content.
#include "support/DocumentBuilder.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// Builds one block content by joining tagged records. The numbers go through the builder, so the
// same list comes out in either byte order.
QByteArray records(const DocumentBuilder &b)
{
    auto z = [](int n) { return QByteArray(n, '\0'); };
    // A path point of type 2 carries one coordinate pair. The smooth point in the compound path
    // below has type 0 and carries three pairs.
    auto corner = [&](double x, double y) { return b.u32(2) + b.f64(x) + b.f64(y); };
    QByteArray c;
    c += b.tagged(0x151, b.f64(0.5) + b.f64(0.7) + b.f64(0) + b.f64(1) + b.f64(30) + b.f64(60));
    // The first number counts the sub-paths and the second the points that follow, here the four
    // corners of a rectangle from (1,2) to (3,4).
    c += b.tagged(0x162B, b.u32(1) + b.u32(4) + corner(1, 2) + corner(3, 2) + corner(3, 4) + corner(1, 4));
    c += b.tagged(0x162B, b.u32(1) + b.u32(6) + corner(1, 2) + corner(3, 2) + corner(3, 4) + corner(1, 4)
                              + corner(0, 3) + corner(2, 5));
    // A compound path: two sub-paths, the second of a smooth point and a corner, open.
    c += b.tagged(0x162B, b.u32(2) + b.u32(4) + corner(1, 2) + corner(3, 2) + corner(3, 4) + corner(1, 4) + b.u16(0)
                              + b.u32(2) + b.u32(0) + b.f64(5) + b.f64(5) + b.f64(6) + b.f64(6) + b.f64(7) + b.f64(5)
                              + corner(9, 6) + b.u16(1));
    c += b.tagged(0x220, b.u32(7));
    c += b.tagged(0x205, z(4) + b.u32(3) + b.u32(1) + b.u32(2) + b.u32(3));
    c += b.tagged(0x2D1, b.u32(2) + b.f64(12) + b.u16(1));
    c += b.tagged(0x3723, z(12) + b.f64(3) + b.f64(6) + b.f64(9) + b.f64(12));
    c += b.tagged(0x3703, b.u16(1) + b.u16(0) + z(4) + b.f64(3) + b.f64(3) + b.f64(3) + b.f64(3) + z(2) + b.u16(2));
    c += b.tagged(0x5CC, z(32) + b.f64(10) + b.f64(20));
    c += b.tagged(0x5DD, z(16) + b.f64(612) + b.f64(792));
    c += b.tagged(0x528, b.u32(4) + z(32) + b.f64(12));
    c += b.tagged(0x51A, b.f64(36) + b.f64(36) + b.f64(36) + b.f64(36));
    c += b.tagged(0x5FF, b.u32(12));
    // A count of three, then entries of a key, a byte length and that many bytes. The first has 8
    // + 8 + 12 = 28, the last holds a u32 instead of a double, so 8 + 4 + 12 = 24. Change a field
    // and its length must follow.
    QByteArray entries = b.u32(3);
    entries += b.u32(28261) + b.u16(28) + z(8) + b.f64(2) + z(12);
    entries += b.u32(67611) + b.u16(28) + z(8) + b.f64(3) + z(12);
    entries += b.u32(28264) + b.u16(24) + z(8) + b.u32(9) + z(12);
    c += b.tagged(0x6E03, entries);
    c += b.tagged(0x2DD, b.u32(31));
    c += b.tagged(0x1351D, b.u32(32));
    // A record whose body is itself a tagged record.
    c += b.tagged(0x262, b.tagged(0x3730, b.u16(1)));
    c += b.tagged(0x2C7, z(40) + b.f64(3) + b.f64(4));
    c += b.tagged(0x1633, b.f64(1) + b.f64(2) + b.f64(3) + b.f64(4));
    c += b.tagged(0x40D, z(32) + b.f64(1) + b.f64(2));
    c += b.tagged(0x14527, z(32) + b.f64(1) + b.f64(2));
    c += b.tagged(0x15B, z(8) + b.u32(2) + b.u32(5) + b.u32(6));
    c += b.tagged(0x211, b.u32(44));
    c += b.tagged(0x8C40, b.u32(0));
    return c;
}

bool write(const QString &dir, const QString &name, quint8 flags, quint32 length, const QByteArray &content)
{
    QFile f(dir + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray head(1, char(flags));
    // The length is copied in the host's byte order, whatever order the content has, because the
    // fuzz target reads it back with memcpy.
    head.append(reinterpret_cast<const char *>(&length), 4);
    f.write(head + content);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_dispatcher_seeds <folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    // One counter serves all three name patterns. Each byte order writes 5 + 1 + 1 = 7 files, so
    // the numbers run from 0 to 13 and no name repeats.
    int n = 0;
    for (auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        DocumentBuilder b(order);
        const QByteArray c = records(b);
        // Bit 0 tells the target to read big-endian, so it must agree with the order the builder
        // used.
        const quint8 big = order == DocumentBuilder::Order::Big ? 1 : 0;
        // Bit 0 stays free in these values for the byte order. 0x48 joins the group-frame flag
        // 0x08 with 0x40, which makes the target prepare a frame with bounds and a text thread.
        for (quint8 flags : {quint8(0), quint8(0x02), quint8(0x04), quint8(0x48), quint8(0x10)}) {
            write(dir, QStringLiteral("records-%1").arg(n++), quint8(flags | big), quint32(c.size()), c);
        }
        // Without 0x20 the target ignores the stored length and walks by the real size, so the
        // damage is content that stops halfway.
        write(dir, QStringLiteral("cut-%1").arg(n++), big, quint32(c.size()), c.left(c.size() / 2));
        // 0x20 makes the target use the stored length, which here claims almost 4 GiB for a short
        // content.
        write(dir, QStringLiteral("lying-%1").arg(n++), quint8(big | 0x20), 0xFFFFFFF0u, c);
    }
    return 0;
}
