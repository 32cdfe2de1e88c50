// book-builder FOLDER [DOCUMENTS] [SEED] [STORIES] [CHARACTERS]: writes
// synthetic documents of book length (support/BookDocument.h), for measuring
// what a repair gets back of long stories when a page is lost
// (tests/tools/measure/chains.py) and how a repair's time grows with a
// book's stories. The documents alternate between the two byte orders.
// STORIES and CHARACTERS, where given, fix how many stories each document
// holds and how long each is. Prints the path of each.
#include "support/BookDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: book-builder FOLDER [DOCUMENTS] [SEED] [STORIES] [CHARACTERS]\n");
        return 2;
    }
    const QDir folder(args.at(1));
    QDir().mkpath(folder.path());
    const int documents = args.size() > 2 ? args.at(2).toInt() : 3;
    const quint32 seed = args.size() > 3 ? args.at(3).toUInt() : 48;
    const int stories = args.size() > 4 ? qBound(0, args.at(4).toInt(), 5000) : 0;
    const int characters = args.size() > 5 ? qBound(0, args.at(5).toInt(), 10000000) : 0;
    for (int d = 0; d < documents; ++d) {
        const QString path = folder.filePath(QStringLiteral("book%1.indd").arg(d + 1));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(BookDocument::book(d % 2 ? DocumentBuilder::Order::Big : DocumentBuilder::Order::Little, seed + quint32(d), stories, characters)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
