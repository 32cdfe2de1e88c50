// The document's layers, added to the target document as the page-level
// block reader meets them, and the target document's own "Layer 1" taken
// away once the document's first layer of its own exists. Their order,
// hiding and locking are settled by the layer pass once every page is built.
#include "layout/FrameScripts.h"
#include "reader/InputGuard.h"
#include "rebuild/DocumentRebuild.h"
#include "records/RebuiltNames.h"

void DocumentRebuild::CreateLayer()
{
    if (bProsStop || currentLayers.isEmpty())
        return;

    // Until a layer with a name of its own is met, the default names are
    // passed over; "Layer 1" of the document is the target's own.
    while (!bRemoveDefaultLayer && !currentLayers.isEmpty()) {
        const QString name = layerName(currentLayers.first());
        if (!isDefaultLayerName(name)) {
            bRemoveDefaultLayer = true;
            break;
        }
        if (name == QLatin1String("Layer 1"))
            bLayerRemoved = true;
        currentLayers.removeFirst();
    }
    if (currentLayers.isEmpty())
        return;
    const LayerInformation layer = currentLayers.first();

    // The layer's colour: the colour record it links to, read from the
    // document. Only that record's colour counts.
    colorList.clear();
    bIdPresent = ReadNextBlockInfo(qint32(layer.colorId));
    if (bIdPresent) {
        InputGuard::readFromDocument(*this, [this] {
            bSucess = ReadDataBlocks();
            if (bSucess)
                ReadBlockOffset(blockinfo.slot, blockinfo.length);
        });
    } else if (bImageData) {
        CreateImage();
    }

    // A layer whose colour record gave no colour is added all the same,
    // with InDesign's colour for a new layer: its page items need it.
    const RgbColor colour = colorList.isEmpty() ? RgbColor() : colorList.first();
    const bool hasColour = !colorList.isEmpty();
    colorList.clear();
    if (CreateJSXFile(FrameScripts::layerScript(layer, hasColour ? &colour : nullptr)))
        layersMade << layerName(layer);

    if (bRemoveDefaultLayer && !bLayerRemoved) {
        bLayerRemoved = true;
        defaultLayerRemovalAsked = true;
        CreateJSXFile(FrameScripts::removeDefaultLayerScript());
    }
}

namespace {

// "A, B, C", "A, B, ... and 7 more".
QString listed(const QStringList &items)
{
    constexpr int kShown = 10;
    const int more = items.size() - kShown;
    return more > 0 ? QStringLiteral("%1 and %2 more").arg(items.mid(0, kShown).join(QStringLiteral(", "))).arg(more)
                    : items.join(QStringLiteral(", "));
}

} // namespace

DocumentRebuild::LayerChoice DocumentRebuild::NewFrameLayer() const
{
    // A layer reference whose record gave no layer leaves no name to go by.
    const bool unread = ActiveLayerName.isEmpty() && currentLayers.isEmpty() && unreadLayerRecord != 0;
    const QString wanted = unread ? QString() : FrameScripts::newFrameLayer(ActiveLayerName, currentLayers);
    const bool defaultStands = !defaultLayerRemovalAsked || framesOnDefaultLayer > 0;
    const FrameScripts::FrameLayer chosen = FrameScripts::frameLayer(wanted, layersMade, defaultStands);
    LayerChoice out;
    out.layer = chosen.layer;
    // A script that named a layer the target does not hold would be
    // refused, and the frame lost with everything put in it.
    if (unread) {
        out.record = unreadLayerRecord;
        out.movedBecause = QStringLiteral("stood on a layer whose record (%1) could not be read").arg(unreadLayerRecord);
    } else if (chosen.moved) {
        out.movedBecause =
            QStringLiteral("stood on the layer \"%1\", which the rebuilt document does not hold").arg(shownName(wanted));
    }
    return out;
}

void DocumentRebuild::FrameMadeOn(const LayerChoice &layer, const QString &frame)
{
    if (layer.layer == QLatin1String("Layer 1") && !defaultLayerRemovalAsked && !layersMade.contains(layer.layer))
        ++framesOnDefaultLayer;
    if (layer.movedBecause.isEmpty() || bProsStop)
        return;
    FramesMoved &moved = framesMovedFromLayer[layer.movedBecause + QLatin1Char('\n') + layer.layer];
    moved.frames << frame;
    const bool one = moved.frames.size() == 1;
    const RepairNote note = RepairNote::changed("page item")
                                .withRecord(layer.record)
                                .withFrame(moved.frames.first())
                                .withText(QStringLiteral("%1 %2, and %3 on the layer \"%4\" instead: %5.")
                                              .arg(one ? QStringLiteral("A page item") : QStringLiteral("Page items"),
                                                   layer.movedBecause, one ? QStringLiteral("is") : QStringLiteral("are"),
                                                   shownName(layer.layer), listed(moved.frames)));
    if (moved.note.isEmpty() || !repairNotes.retell(moved.note, note.text))
        repairNotes.add(note);
    moved.note = note.text;
}
