#include "RepairMode.h"

#include "IndexReport.h"
#include "support/HeadlessRepair.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <cstdio>

namespace RepairMode {

int main(int argc, char **argv)
{
    // The stand-in renders the preview pages: a GUI application, headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    RepairRun::Mode mode;
    if (args.size() != 4 || !RepairRun::parseMode(args.at(2), &mode)) {
        std::fprintf(stderr, "usage: indd-report --repair preview|save|raw <document.indd>\n");
        return 2;
    }
    // The repair first: it reads the document as a user's first run in a
    // fresh program does, the baseline of the tests that repair several
    // documents in one process.
    HeadlessRepair::setReportFrameStarts(true);
    const QJsonObject repair = HeadlessRepair::repair(mode, args.at(3)).json;
    QJsonObject report = IndexReport::reportDocument(args.at(3));
    report.insert(QStringLiteral("repair"), repair);
    const QByteArray json = QJsonDocument(report).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}

} // namespace RepairMode
