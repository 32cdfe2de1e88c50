// The document's layers, added to the target document as the page-level
// block reader meets them, and the target document's own "Layer 1" taken
// away once the document's first layer of its own exists. Their order,
// hiding and locking are settled by the layer pass once every page is built.
#include "layout/FrameScripts.h"
#include "reader/InputGuard.h"
#include "rebuild/DocumentRebuild.h"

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
    CreateJSXFile(FrameScripts::layerScript(layer, hasColour ? &colour : nullptr));

    if (bRemoveDefaultLayer && !bLayerRemoved) {
        bLayerRemoved = true;
        CreateJSXFile(FrameScripts::removeDefaultLayerScript());
    }
}
