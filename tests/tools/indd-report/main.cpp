// indd-report <document.indd>: opens the document with the container reader
// on a private temporary root, without InDesign, and prints one JSON object
// describing its header and page index, and what the tagged-record walk met
// in the blocks of every record, and the decoded formatting of its styles.
#include "BookmarkAnchorsReport.h"
#include "DispatcherReport.h"
#include "FormattingReport.h"
#include "DocumentRecordsReport.h"
#include "IndexReport.h"
#include "LinkRecordsReport.h"
#include "RepairMode.h"
#include "SpreadsReport.h"
#include "TableObjectsReport.h"

#include "AppStartup.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // A repair drives the InDesign stand-in, as the program does off the Mac.
    installProgramHost();
    if (argc > 1 && std::strcmp(argv[1], "--repair") == 0)
        return RepairMode::main(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: indd-report <document.indd>\n");
        return 2;
    }
    // The spreads walk runs first, on the index as OpenFile left it.
    const QJsonObject report = IndexReport::reportDocument(
        args.at(1), nullptr,
        {SpreadsReport::section, DocumentRecordsReport::section, DispatcherReport::section(), FormattingReport::section(),
         TableObjectsReport::section, BookmarkAnchorsReport::section, LinkRecordsReport::section});
    const QByteArray json = QJsonDocument(report).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}
