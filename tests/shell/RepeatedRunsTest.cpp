// Reading a document twice (preview, then save, as the window does) reads it
// the same way both times, whatever the process read before: documents
// repaired one after the other in one process are rebuilt exactly as each is
// when it is repaired alone, in a program of its own (indd-report), and the
// reader's walk over each finds what it finds alone.
#include "support/CorpusTest.h"
#include "support/HeadlessRepair.h"
#include "tools/indd-report/DispatcherReport.h"
#include "tools/indd-report/FormattingReport.h"
#include "tools/indd-report/DocumentRecordsReport.h"
#include "tools/indd-report/SpreadsReport.h"
#include "tools/indd-report/BookmarkAnchorsReport.h"
#include "tools/indd-report/LinkRecordsReport.h"
#include "tools/indd-report/TableObjectsReport.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// What a run rebuilt and reported, without its duration (on the clock and
// in CPU time).
QJsonObject rebuilt(QJsonObject repair)
{
    repair.remove(QStringLiteral("seconds"));
    repair.remove(QStringLiteral("cpu_seconds"));
    return repair;
}

// indd-report's answer for the document, in a process of its own.
QJsonObject alone(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(VK_BINARY_DIR "/tests/indd-report"), arguments);
    if (!tool.waitForFinished(10 * 60 * 1000))
        return QJsonObject();
    return QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
}

std::string json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson().toStdString();
}

} // namespace

TEST(RepeatedRuns, DocumentsRepairedOneAfterTheOtherAreRebuiltAsEachIsAlone)
{
    SKIP_WITHOUT_CORPUS();
    ASSERT_TRUE(QFileInfo(QStringLiteral(VK_BINARY_DIR "/tests/indd-report")).isExecutable());
    // A CS5.5 document of four pages in three spreads, a CS6 one of eleven
    // pages with two master spreads, then the first again.
    const QString first = CorpusIndex::root() + QStringLiteral("/Starou-SimpleIDML/4-pages.indd");
    const QString second = CorpusIndex::root() + QStringLiteral("/wesadams-Ziroli/Specimen.indd");
    QMap<QString, QJsonObject> baseline;
    // As indd-report does: where each rebuilt story's text stands too.
    HeadlessRepair::setReportFrameStarts(true);
    for (const QString &document : {first, second, first}) {
        const QString name = QFileInfo(document).fileName();
        for (const RepairRun::Mode mode : {RepairRun::Mode::Preview, RepairRun::Mode::Save}) {
            const QString what = RepairRun::modeName(mode) + QLatin1Char(' ') + name;
            SCOPED_TRACE(what.toStdString());
            if (!baseline.contains(what)) {
                baseline.insert(what, rebuilt(alone({QStringLiteral("--repair"), RepairRun::modeName(mode), document})
                                                  .value(QStringLiteral("repair"))
                                                  .toObject()));
            }
            ASSERT_FALSE(baseline.value(what).isEmpty());
            const QJsonObject here = rebuilt(HeadlessRepair::repair(mode, document).json);
            EXPECT_EQ(here, baseline.value(what)) << json(here) << "alone:\n" << json(baseline.value(what));
            // Each run takes the images it extracted with it (Specimen has five).
            EXPECT_EQ(here.value(QStringLiteral("image_folders_left")).toInt(-1), 0);
        }
        // The walk over every block, as indd-report makes it.
        const QString what = QStringLiteral("walk ") + name;
        SCOPED_TRACE(what.toStdString());
        if (!baseline.contains(what))
            baseline.insert(what, alone({document}));
        const QJsonObject here =
            IndexReport::reportDocument(document, nullptr,
                                        {SpreadsReport::section, DocumentRecordsReport::section,
                                         DispatcherReport::section(), FormattingReport::section(),
                                         TableObjectsReport::section, BookmarkAnchorsReport::section,
                                         LinkRecordsReport::section});
        EXPECT_EQ(here, baseline.value(what)) << json(here) << "alone:\n" << json(baseline.value(what));
    }
    HeadlessRepair::setReportFrameStarts(false);
}
