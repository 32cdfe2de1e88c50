// Writes seed inputs for the story-text fuzz target into a folder: for both
// byte orders, story payloads of a few text parts (8-bit and UTF-16 runs)
// read whole, with a stretch that could not be read, with a part written
// over, and with a part length written over. Input layout: flags byte, the
// stretch's start and length in 16-byte steps, the payload.
#include "support/DocumentBuilder.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

struct Story {
    const DocumentBuilder &b;
    bool big;
    QByteArray header(uchar count, uchar type) const
    {
        return big ? QByteArray(1, char(type)) + QByteArray(1, char(count))
                   : QByteArray(1, char(count)) + QByteArray(1, char(type));
    }
    QByteArray latin1(const QByteArray &text) const
    {
        QByteArray out;
        for (int at = 0; at < text.size(); at += 255)
            out += header(uchar(qMin(255, text.size() - at)), 0x40) + text.mid(at, 255);
        return out;
    }
    QByteArray utf16(const QString &text) const
    {
        QByteArray out = header(uchar(text.size()), 0x80);
        for (const QChar c : text)
            out += b.u16(c.unicode());
        return out;
    }
    QByteArray part(quint32 characters, const QByteArray &runs) const
    {
        return b.u32(quint32(runs.size() + 4)) + b.u32(characters) + runs;
    }
    QByteArray text(const QList<QByteArray> &parts, quint32 held) const
    {
        QByteArray out = b.u32(0x202) + b.u32(0) + b.u16(quint16(parts.size()));
        for (const QByteArray &p : parts)
            out += p;
        return out + b.u32(held) + b.u32(0) + b.u32(0);
    }
};

bool write(const QString &dir, const QString &name, quint8 flags, quint8 holeAt, quint8 holeLength,
           const QByteArray &payload)
{
    QFile f(dir + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray head(1, char(flags));
    head.append(char(holeAt));
    head.append(char(holeLength));
    f.write(head + payload);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_story_seeds <folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    int n = 0;
    for (auto order : {DocumentBuilder::Order::Little, DocumentBuilder::Order::Big}) {
        const DocumentBuilder b(order);
        const quint8 big = order == DocumentBuilder::Order::Big ? 1 : 0;
        const Story s{b, big != 0};
        const QByteArray words = QByteArray("Harbour lights at dusk. ").repeated(12);
        const QByteArray one = s.part(quint32(words.size()), s.latin1(words));
        const QByteArray two = s.part(8, s.utf16(QStringLiteral("Grüße \u4E2D!")));
        const QByteArray three = s.part(quint32(words.size() / 2), s.latin1(words.left(words.size() / 2)));
        const QByteArray whole = s.text({one, two, three}, quint32(words.size() * 3 / 2 + 8));
        write(dir, QStringLiteral("whole-%1").arg(n++), big, 0, 0, whole);
        write(dir, QStringLiteral("whole-searches-%1").arg(n++), quint8(big | 0x36), 0, 0, whole);
        // A stretch of the first part that could not be read.
        write(dir, QStringLiteral("hole-%1").arg(n++), big, 1, 4, whole);
        write(dir, QStringLiteral("hole-lengths-%1").arg(n++), quint8(big | 0x02), 0, 2, whole);
        // Bytes written over the middle of the first part's runs.
        QByteArray written = whole;
        written.replace(60, 24, QByteArray("\x01\x85\x90\x02\x7F\x00\x03\x81", 8).repeated(3));
        write(dir, QStringLiteral("written-%1").arg(n++), big, 0, 0, written);
        // The first part's length written over (it reaches past the payload).
        QByteArray reaching = whole;
        reaching.replace(10, 4, b.u32(0x7FFFFF00u));
        write(dir, QStringLiteral("reaching-%1").arg(n++), big, 0, 0, reaching);
        // A count of 0 parts before whole parts.
        QByteArray uncounted = whole;
        uncounted.replace(8, 2, b.u16(0));
        write(dir, QStringLiteral("uncounted-%1").arg(n++), big, 0, 0, uncounted);
    }
    return 0;
}
