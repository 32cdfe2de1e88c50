// The passes of the layout driver that need every spread to exist: applied
// masters and the reframing of the document pages, the document's own order
// of spreads and layers, and its preferences (bleed, slug, screen mode,
// frame edges). Text threads and the table of contents have files of their
// own.
#include "layout/LayoutScripts.h"
#include "layout/LayoutWalk.h"
#include "rebuild/DocumentRebuild.h"
#include "records/RecordTags.h"
#include "script/NoteWording.h"

#include <QSet>
#include <algorithm>

void DocumentRebuild::WriteAppliedMasters()
{
    // 1. Names: a page whose master was read after it (so it had no name
    // yet) takes the master's name now. A master whose names were never read
    // gives none: its page gets no master rather than one named "-".
    for (int i = 0; i < framingPageCoords.size() && !bProsStop; ++i) {
        PageBlockCoord = framingPageCoords.at(i);
        if (!PageBlockCoord.appliedMaster.isEmpty())
            continue;
        for (const master &m : qAsConst(masterSpreads)) {
            if (m.recordId != PageBlockCoord.masterId)
                continue;
            if (!m.baseName.isEmpty()) {
                PageBlockCoord.appliedMaster = m.namePrefix + QStringLiteral("-") + m.baseName;
                framingPageCoords[i] = PageBlockCoord;
            }
            break;
        }
    }

    // 2. Each page's master, by name, or none.
    for (int i = 0; i < framingPageCoords.size() && !bProsStop; ++i) {
        PageBlockCoordRefresh();
        PageBlockCoord = framingPageCoords.at(i);
        CreateJSXFile(LayoutScripts::appliedMasterScript(PageBlockCoord));
    }

    // 3. The document pages framed once more, now that their masters are
    // applied, each beside the previous page of its spread.
    LayoutScripts::PagePlacement placement;
    for (int i = 0; i < framingPageCoords.size() && !bProsStop; ++i) {
        if (!framingPageCoords.at(i).spreadPageFlag)
            continue;
        PageBlockCoord = framingPageCoords.at(i);
        PageBlockCoord.masterPageFlag = false; // always a page of a document spread
        CreateJSXFile(LayoutScripts::pageFramingScript(PageBlockCoord, PageBlockCoord.spreadIndex, placement));
    }
}

void DocumentRebuild::OrderSpreadsByPlace()
{
    // The spreads made, in the order they were made (record-id order).
    QList<createdspread> created;
    for (const createdspread &c : qAsConst(createdSpreads))
        if (c.spreadIndex != LayoutWalk::NotCreated)
            created << c;
    if (created.size() < 2)
        return;
    std::stable_sort(created.begin(), created.end(),
                     [](const createdspread &a, const createdspread &b) { return a.spreadIndex < b.spreadIndex; });
    // Those whose place was read, from the top of the pasteboard down; the
    // others keep the order they were made in, after them.
    QList<quint32> placed, unplaced;
    for (const createdspread &c : qAsConst(created))
        (spreadPlaces.contains(c.spreadId) ? placed : unplaced) << c.spreadId;
    std::stable_sort(placed.begin(), placed.end(),
                     [this](quint32 a, quint32 b) { return spreadPlaces.value(a) < spreadPlaces.value(b); });
    QList<quint32> made;
    for (const createdspread &c : qAsConst(created))
        made << c.spreadId;
    const QList<quint32> order = placed + unplaced;
    for (const quint32 id : order)
        spreadOrder << id;

    QString how = placed.size() < 2
        ? QStringLiteral("their places on the pasteboard could not be read either: the %1 stand in the order of "
                         "their records, which may not be the document's")
              .arg(counted(created.size(), "spread", "spreads"))
        : order == made
        ? QStringLiteral("the %1 stand in the order of their places on the pasteboard, which is that of their records")
              .arg(counted(placed.size(), "spread", "spreads"))
        : QStringLiteral("the %1 are put in the order of their places on the pasteboard, not that of their records")
              .arg(counted(placed.size(), "spread", "spreads"));
    if (placed.size() >= 2 && !unplaced.isEmpty())
        how += QStringLiteral("; %1 whose place could not be read %2 after them (%3 %4)")
                   .arg(counted(unplaced.size(), "spread", "spreads"),
                        unplaced.size() == 1 ? QStringLiteral("stands") : QStringLiteral("stand"),
                        unplaced.size() == 1 ? QStringLiteral("record") : QStringLiteral("records"),
                        recordIdList(unplaced));
    repairNotes.add(RepairNote::changed("spread order").withRecord(RecordTags::DocumentRootRecordId).withText(
        QStringLiteral("The document's order of its spreads (record %1) could not be read: %2.")
            .arg(RecordTags::DocumentRootRecordId)
            .arg(how)));
}

void DocumentRebuild::WriteSpreadOrder()
{
    // The target document's spreads as they stand: the spreads created, by
    // the index each was created under. A spread never created has no index.
    QList<createdspread> created;
    for (const createdspread &c : qAsConst(createdSpreads))
        if (c.spreadIndex != LayoutWalk::NotCreated)
            created << c;
    std::stable_sort(created.begin(), created.end(),
                     [](const createdspread &a, const createdspread &b) { return a.spreadIndex < b.spreadIndex; });
    QList<quint32> target; // record id of the spread at each index
    for (const createdspread &c : qAsConst(created))
        target << c.spreadId;

    // Each spread of the document's order goes to the next place, after
    // the ones placed before it. Spreads the order does not list stay behind
    // them in the order they had; an id listed twice is placed once.
    QSet<quint32> placed;
    quint32 next = 0;
    for (int i = 0; i < spreadOrder.size() && !bProsStop; ++i) {
        const quint32 id = spreadOrder.at(i);
        if (placed.contains(id))
            continue;
        const int at = target.indexOf(id);
        if (at < 0)
            continue; // never created
        placed.insert(id);
        if (quint32(at) != next) {
            CreateJSXFile(LayoutScripts::spreadMoveScript(quint32(at), next));
            target.move(at, int(next));
        }
        ++next;
    }

    // Every spread's index after the moves.
    for (createdspread &c : createdSpreads) {
        if (c.spreadIndex == LayoutWalk::NotCreated)
            continue;
        c.spreadIndex = quint32(target.indexOf(c.spreadId));
    }
}

void DocumentRebuild::WriteLayerOrder()
{
    // The order lists the layers from the top of the stack down (as the
    // documents' own exports show: the layer made last, on top, comes
    // first): the first one goes to the top, each next one right below the
    // layer placed before. Every layer found gets its script, so that each
    // layer's visibility and lock are applied.
    // A layer the target document does not hold (a default name passed over
    // when the layers were added) is not addressed: its script could only fail.
    QString above; // the layer placed before, empty before the first
    QSet<quint32> placed;
    const QList<quint32> inTarget = layersInTarget(allLayers);
    for (int k = 0; k < layerOrder.size() && !bProsStop; ++k) {
        const quint32 id = layerOrder.at(k);
        if (placed.contains(id) || !inTarget.contains(id))
            continue;
        const auto layer = std::find_if(allLayers.cbegin(), allLayers.cend(),
                                        [id](const LayerInformation &l) { return l.layerId == id; });
        if (layer == allLayers.cend())
            continue;
        placed.insert(id);
        const QString name = layerName(*layer);
        if (name.isEmpty())
            continue; // no layer can be found by it
        // The first stored flag is set for a locked layer.
        CreateJSXFile(LayoutScripts::layerOrderScript(name, above, !layer->visible, layer->unlocked));
        above = name;
    }
}

void DocumentRebuild::WriteDocumentPreferences()
{
    const documentpreferences preferences = ReadDocumentPreferences();
    if (preferences.hideFrameEdges)
        bHideFrameEdge = true;
    CreateJSXFile(LayoutScripts::documentPreferencesScript(preferences));
}

void DocumentRebuild::WriteFrameEdges()
{
    CreateJSXFile(LayoutScripts::frameEdgesScript());
}
