#pragma once
// One repair, headless: a private temporary root laid out like a Mac with
// InDesign CS6 installed, the InDesign stand-in started afresh, the run driven
// as the main window drives it (RepairRun), and a description of what came
// out of it. Used by indd-report --repair and by the corpus tests.
#include "support/RepairRun.h"

#include <QJsonObject>
#include <QString>

namespace HeadlessRepair {

struct Report {
    QJsonObject json;           // the "repair" object of indd-report
    RepairRun::Outcome outcome; // what the window would have seen
    QJsonObject document;       // the stand-in's document model (empty when none)
    QStringList storyTexts;     // the text of each story of that document
};

// Runs the repair of `document` in `mode` and describes it. The process-wide
// root is restored afterwards. Needs a QGuiApplication (the stand-in renders
// the preview pages). A save run `afterRawRecovery` is the save the window
// starts after a raw-recovery preview: it salvages again.
Report repair(RepairRun::Mode mode, const QString &document, bool afterRawRecovery = false);
// The same for a document held in memory (a built one), written to a
// temporary file named `name` first.
Report repair(RepairRun::Mode mode, const QByteArray &document, const QString &name = QStringLiteral("built.indd"));

// The counts indd-report gives for a document model of the stand-in:
// spreads, pages, master_spreads, frames by kind, stories, styles, colours,
// layers and images; spread_pages (per spread, its pages' bounds in points),
// page_list (every page in document order: spread, page, applied_master)
// and preferences (facing_pages, bleed and slug [top, bottom, inside,
// outside] in points, show_frame_edges); then `items`, every page item (kind,
// spread index, page (the document's page number from 0 that it stands on;
// a master item's page in its master spread), master, layer, bounds [y1, x1,
// y2, x2] in points, rotation, name), and `layer_list`, the layers top first
// (name, locked, visible).
QJsonObject summarizeDocument(const QJsonObject &model);

// Whether the repairs' reports give, per story of the rebuilt document,
// where its text stands as the stand-in lays the story out: `frame_starts`,
// per frame in thread order, the first character it holds (-1: none), and
// `overset_from`, the first character no frame holds (-1: none). It costs
// a layout of every story, so only indd-report asks for it.
void setReportFrameStarts(bool report);

} // namespace HeadlessRepair
