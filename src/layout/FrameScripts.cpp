#include "layout/FrameScripts.h"

#include "script/ScriptWriting.h"

#include <cmath>

using namespace ScriptWriting;

namespace FrameScripts {

QString newFrameLayer(const QString &activeLayerName, const QList<LayerInformation> &currentLayers)
{
    if (!activeLayerName.isEmpty())
        return activeLayerName;
    if (!currentLayers.isEmpty())
        return layerName(currentLayers.first());
    return QStringLiteral("Layer 1");
}

FrameLayer frameLayer(const QString &wanted, const QStringList &made, bool defaultLayerStands)
{
    const QString defaultLayer = QStringLiteral("Layer 1");
    if (made.contains(wanted))
        return {wanted, false};
    if (defaultLayerStands && isDefaultLayerName(wanted))
        return {defaultLayer, false};
    // The target always holds a layer: "Layer 1" goes only once a layer of
    // the document's own is made.
    return {made.isEmpty() ? defaultLayer : made.first(), true};
}

namespace {

// A value InDesign takes for a property with this range. A damaged record
// can hold anything; a value InDesign refuses would end the script at its
// line, so such a line is left out instead.
bool within(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

// Ranges InDesign states for the properties written here, in points or
// degrees.
constexpr double MaxStrokeWeight = 1000;
constexpr double MaxMeasure = 8640;     // insets, gutters
constexpr int MaxTextColumns = 40;
constexpr double MaxAngle = 180;        // gradient angle
constexpr double MaxRotation = 360;
constexpr double MaxPercent = 100;      // opacity, tint

// A ready script value as the readers make them: a number (a bound, an
// offset, an enumeration's code). Anything else is not written.
bool isNumberText(const QString &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d);
}

const char *const ShapeLines[] = {
    "myTextFrame.convertShape(ConvertShapeOptions.convertToRoundedRectangle);\n",
    "myTextFrame.convertShape(ConvertShapeOptions.convertToPolygon);\n",
    "myTextFrame.convertShape(ConvertShapeOptions.convertToInverseRoundedRectangle);\n",
    "myTextFrame.convertShape(ConvertShapeOptions.convertToBeveledRectangle);\n",
    "myTextFrame.convertShape(ConvertShapeOptions.convertToTriangle);\n",
    "myTextFrame.convertShape(ConvertShapeOptions.convertToOval);\n",
};

const WrapingTxtFrameInfo *wrapOrNull(const std::optional<WrapingTxtFrameInfo> &w) { return w ? &*w : nullptr; }

} // namespace

double wholeDegrees(double angle)
{
    if (!std::isfinite(angle))
        return angle;
    return QString::number(angle, 'f', 0).toDouble();
}

FramePlacement placeFrame(const PlacementInput &in)
{
    FramePlacement out;
    double x = 0, y = 0, w = 0, h = 0;
    if (in.transform && in.path) {
        const block5101coordinate &t = *in.transform;
        const block2B16coordinate &b = *in.path;
        const double r = wholeDegrees(t.rotationAngle);
        w = b.x2 - b.x1;
        h = b.y2 - b.y1;
        // A scaled item keeps its scale; a rotated, sheared or half-turned
        // one keeps its path size.
        if (r != 180.0 && t.matrixB == 0.0 && t.matrixC == 0.0) {
            w *= t.matrixA;
            h *= t.matrixD;
        }
        x = t.matrixA * b.x1 - t.matrixB * b.y1 + t.translateX;
        y = t.matrixD * b.y1 - t.matrixC * b.x1 + t.translateY;
        if (in.groupOffset) {
            x += in.groupOffset->offsetX;
            y += in.groupOffset->offsetY;
        }
        out.hasRect = true;
        out.rect = block2B16coordinate{x, y, w, h};
    }
    if (in.buttonOffset && in.buttonGroupOffset) {
        x += in.buttonOffset->offsetX + in.buttonGroupOffset->offsetX;
        y += in.buttonOffset->offsetY + in.buttonGroupOffset->offsetY;
    }
    if (in.origin) {
        const double left = (x - in.origin->left) * PointFactor;
        const double top = (y - in.origin->top) * PointFactor;
        const double right = (w + x - in.origin->left) * PointFactor;
        const double bottom = (h + y - in.origin->top) * PointFactor;
        out.hasBounds = true;
        out.bounds = block2B16coordinate{qMin(left, right), qMin(top, bottom), qMax(left, right), qMax(top, bottom)};
    }
    return out;
}

Coordinate boundTexts(const block2B16coordinate &b, bool enlarged)
{
    Coordinate c;
    c.x1 = f6(b.x1).text;
    c.y1 = f6(b.y1).text;
    // Doubling an edge that lies left of or above the origin would move it
    // across the frame's other edge.
    c.x2 = f6(enlarged ? qMax(2 * b.x2, b.x2) : b.x2).text;
    c.y2 = f6(enlarged ? qMax(2 * b.y2, b.y2) : b.y2).text;
    return c;
}

void wrapLines(Script &s, const char *item, const WrapingTxtFrameInfo &w)
{
    // A setting the record did not give (a code the reader does not know, an
    // offset that is not a number) is left as InDesign has it, never written
    // as "= ;".
    s << "var myTextWrapPreference =" << raw(QLatin1String(item)) << ".textWrapPreferences;\n";
    if (w.textWrapMode != 0)
        s << "myTextWrapPreference.textWrapMode = " << udec(w.textWrapMode) << ";\n";
    if (w.inverse)
        s << "myTextWrapPreference.inverse = " << (*w.inverse ? "true" : "false") << ";\n";
    if (w.textWrapSide != 0)
        s << "myTextWrapPreference.textWrapSide = " << udec(w.textWrapSide) << ";\n";
    // Coordinate space back to points, six significant digits.
    const double top = toPoints(w.top), left = toPoints(w.left), bottom = toPoints(w.bottom),
                 right = toPoints(w.right);
    if (std::isfinite(top) && std::isfinite(left) && std::isfinite(bottom) && std::isfinite(right))
        s << "myTextWrapPreference.textWrapOffset = [" << g6(top) << "," << g6(left) << "," << g6(bottom) << ","
          << g6(right) << "];\n";
    s.endGroup();
}

const WrapingTxtFrameInfo *chosenWrap(const QList<WrapingTxtFrameInfo> &wraps)
{
    for (const WrapingTxtFrameInfo &w : wraps)
        if (w.textWrapMode != fourCharCode("none"))
            return &w;
    return wraps.isEmpty() ? nullptr : &wraps.last();
}

Raw baselineGridLines(const TextFrameBaseLineGridInfo &g)
{
    // The grid's reference is one of InDesign's four; its increment a
    // length above zero.
    if (g.relativeOption == 0 || !std::isfinite(g.baselineFrameGridIncrement) || g.baselineFrameGridIncrement <= 0)
        return raw(QString());
    Script s;
    s << "with(myTextFrame.baselineFrameGridOptions)\n{\n";
    if (g.useCustomBaselineFrameGrid == 1)
        s << "useCustomBaselineFrameGrid = true;\n";
    const double offset = toPoints(g.startingOffsetForBaselineFrameGrid);
    if (offset != 0.0 && std::isfinite(offset))
        s << "startingOffsetForBaselineFrameGrid = " << g6(offset) << ";\n";
    s << "baselineFrameGridRelativeOption = " << udec(g.relativeOption) << ";\n";
    s << "baselineFrameGridIncrement = " << g6(g.baselineFrameGridIncrement) << ";\n}\n";
    return raw(s.text());
}

const char *shapeLine(ShapeFlag shape)
{
    switch (shape) {
    case Rounded: return ShapeLines[0];
    case Polygon: return ShapeLines[1];
    case InverseRounded: return ShapeLines[2];
    case Bevel: return ShapeLines[3];
    case Triangle: return ShapeLines[4];
    case Ellipse: return ShapeLines[5];
    }
    return "";
}

QString frameScript(const FrameDescription &f)
{
    // The bound texts are this program's own numbers; anything else (a
    // damaged value read back as "nan") means there is no frame to make.
    for (const QString *v : {&f.bounds.x1, &f.bounds.y1, &f.bounds.x2, &f.bounds.y2})
        if (!isNumberText(*v))
            return QString();

    const bool line = f.line;
    const char *item = line ? "myRectangle" : "myTextFrame";
    auto prop = [&](const char *name) { return raw(QLatin1String(item) + QLatin1Char('.') + QLatin1String(name)); };

    Script s(header(Binding::Tight));
    if (f.onMaster)
        s << "var masterSpread=" << spreadItem(true, f.mp) << ";\n";
    s << "with(myDocument.viewPreferences)\n"
      << "{\n"
      << "horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
      << "verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
      << "}\n";
    s << "var myPlaceGun =myDocument.placeGuns.abortPlaceGun();\n";
    if (line) {
        // The line goes to its layer, as a frame does.
        s << "var myRectangle = " << spreadItem(f.onMaster, f.onMaster ? f.mp : f.sp)
          << ".rectangles.add((myDocument.layers.item(\"" << str(f.layer) << "\")));\n";
    } else {
        if (f.onMaster)
            s << " var myTextFrame=masterSpread.textFrames.add((myDocument.layers.item(\"" << str(f.layer)
              << "\")));\n";
        else
            s << "var myTextFrame=" << spreadItem(false, f.sp) << ".textFrames.add((myDocument.layers.item(\""
              << str(f.layer) << "\")));\n";
        s << "myTextFrame.name=\"" << str(f.name) << "\";\n";
    }
    s << prop("geometricBounds =[\"") << raw(f.bounds.y1) << "\",\"" << raw(f.bounds.x1) << "\",\""
      << raw(f.bounds.y2) << "\",\"" << raw(f.bounds.x2) << "\"];\n";
    s.endGroup();

    if (line) {
        if (within(f.lineWeight, 0, MaxStrokeWeight))
            s << "myRectangle.strokeWeight=" << g6(f.lineWeight) << ";";
        s << "myRectangle.convertShape(ConvertShapeOptions.convertToLine);\n";
        s.endGroup();
    }

    if (f.baselineGrid && !line) {
        s << baselineGridLines(*f.baselineGrid);
        s.endGroup();
    }

    if (f.columns && !line) {
        const quint32 count = f.columns->textColumnCount;
        const double gutter = toPoints(f.columns->textColumnGutter);
        const bool countOk = count >= 1 && count <= MaxTextColumns;
        const bool gutterOk = within(gutter, 0, MaxMeasure);
        if (countOk || gutterOk) {
            s << "with(myTextFrame.textFramePreferences)\n{\n";
            if (countOk)
                s << "textColumnCount = " << udec(count) << ";\n";
            if (gutterOk)
                s << "textColumnGutter = " << g6(gutter) << ";\n";
            s << "}\n";
            s.endGroup();
        }
    }

    if (f.insets && !line) {
        const TextFrameInsetSpacingInfo &i = *f.insets;
        const double top = toPoints(i.top), left = toPoints(i.left), bottom = toPoints(i.bottom),
                     right = toPoints(i.right);
        if (within(top, 0, MaxMeasure) && within(left, 0, MaxMeasure) && within(bottom, 0, MaxMeasure)
            && within(right, 0, MaxMeasure)) {
            s << "with(myTextFrame.textFramePreferences)\n{\n"
              << "insetSpacing = [" << g6(top) << "," << g6(left) << "," << g6(bottom) << "," << g6(right) << "];\n}\n";
            s.endGroup();
        }
    }

    if (f.ignoreWrap && !line)
        s << "myTextFrame.textFramePreferences.ignoreWrap = true;\n";

    if (const WrapingTxtFrameInfo *w = wrapOrNull(f.wrap)) {
        wrapLines(s, item, *w);
    }

    if (!line && f.lineWeight != 0.0 && within(f.lineWeight, 0, MaxStrokeWeight)) {
        s << "myTextFrame.strokeWeight =" << g6(f.lineWeight) << ";\n";
        s.endGroup();
    }

    s << raw(f.colourLines);
    s.endGroup();

    if (f.gradientAngle != 0.0 && within(f.gradientAngle, -MaxAngle, MaxAngle)) {
        s << (line ? "myRectangle.gradientFillAngle =" : "myTextFrame.gradientFillAngle = ") << g6(f.gradientAngle)
          << ";\n";
        s.endGroup();
    }
    if (f.opacity != 0.0 && within(f.opacity, 0, MaxPercent)) {
        s << prop("transparencySettings.blendingSettings.opacity = ") << g6(f.opacity) << ";\n";
        s.endGroup();
    }
    if (f.tint != 0.0 && within(f.tint, 0, MaxPercent)) {
        s << (line ? "myRectangle.fillTint =" : "myTextFrame.fillTint = ") << g6(f.tint) << ";\n";
        s.endGroup();
    }
    if (f.hidden)
        s << prop("visible = false;\n");
    s << raw(f.transparency);
    s.endGroup();
    if (line && f.rotation && within(*f.rotation, -MaxRotation, MaxRotation)) {
        s << "myRectangle.rotationAngle=" << f0(*f.rotation) << ";\n";
        s.endGroup();
    }
    // Last: InDesign changes nothing of a locked item.
    if (f.locked)
        s << prop("locked = true;\n");
    return s.text();
}

QString shapeLines(unsigned shapes)
{
    const unsigned order[] = {Rounded, Polygon, InverseRounded, Bevel, Triangle, Ellipse};
    QString out;
    for (int i = 0; i < 6; ++i)
        if (shapes & order[i])
            out += QLatin1String(ShapeLines[i]);
    return out;
}

QString shapeLines(unsigned shapes, const QString &item)
{
    QString out = shapeLines(shapes);
    if (!out.isEmpty() && item != QLatin1String("myTextFrame"))
        out.replace(QStringLiteral("myTextFrame."), item + QLatin1Char('.'));
    return out;
}

unsigned shapeFlags(const PageItemScratch &item)
{
    return (item.bRounded ? Rounded : 0u) | (item.bPolygon ? Polygon : 0u)
        | (item.bInverseRounded ? InverseRounded : 0u) | (item.bBevel ? Bevel : 0u)
        | (item.bTriangle ? Triangle : 0u) | (item.bEllipse ? Ellipse : 0u);
}

QString frameBoundsScript(bool onMaster, qint64 sp, qint64 mp, const QString &name, const block2B16coordinate &b)
{
    Script s(header(Binding::Tight));
    s << frameLookup(onMaster, mp, sp, name, MasterBinding::LeadingBlank);
    s << "myTextFrame.geometricBounds =[\"" << f6(b.y1) << "\",\"" << f6(b.x1) << "\",\"" << f6(b.y2) << "\",\""
      << f6(b.x2) << "\"];\n";
    s.endGroup();
    if (s.droppedGroups() > 0)
        return QString();
    return s.text();
}

QString blankFrameScript(bool onMaster, qint64 sp, qint64 mp, const QString &name, const block2B16coordinate &b,
                         unsigned shapes, std::optional<double> rotation, bool locked, bool textFrame)
{
    const QString bounds = frameBoundsScript(onMaster, sp, mp, name, b);
    if (bounds.isEmpty())
        return QString();
    Script s(raw(bounds));
    s << raw(shapeLines(shapes));
    if (rotation && within(*rotation, -MaxRotation, MaxRotation)) {
        s << "myTextFrame.rotationAngle=" << f0(*rotation) << ";\n";
        s.endGroup();
    }
    // A page item that holds neither text nor a graphic is an empty graphic
    // frame: a rectangle, oval or polygon by its shape, no longer a text
    // frame. It keeps its name. A text frame that lost its story stays one.
    if (!textFrame)
        s << "myTextFrame.contentType = ContentType.GRAPHIC_TYPE;\n";
    if (locked)
        s << "myTextFrame.locked = true;\n";
    return s.text();
}

QString layerScript(const LayerInformation &layer, const RgbColor *colour)
{
    Script s(header(Binding::None));
    s << "try{\n"
      << "\n"
      << "var myDocument = app.activeDocument;\n"
      << "var myLayer= myDocument.layers.add();\n"
      << "myLayer.name=\"" << str(layerName(layer)) << "\";\n";
    s.endGroup();
    if (colour) {
        const double red = colour->colorValue1 * 255, green = colour->colorValue2 * 255,
                     blue = colour->colorValue3 * 255;
        if (within(red, 0, 255) && within(green, 0, 255) && within(blue, 0, 255)) {
            s << "myLayer.layerColor=[" << f6(red) << "," << f6(green) << "," << f6(blue) << "];\n";
            s.endGroup();
        }
    }
    if (layer.ignoreWrap)
        s << "myLayer.ignoreWrap=true;\n";
    if (layer.visible)
        s << "myLayer.visible=true;\n";
    // A locked layer stays open while the pages are rebuilt; the layer pass
    // locks it once every page item exists.
    if (layer.unlocked)
        s << "myLayer.locked=false;\n";
    if (layer.lockGuides)
        s << "myLayer.lockGuides=true;\n";
    if (layer.showGuides)
        s << "myLayer.showGuides=true;\n";
    if (layer.printable)
        s << "myLayer.printable=true;\n";
    s << "}\n" << "catch (myError){\n" << "}\n";
    return s.text();
}

QString removeDefaultLayerScript()
{
    // A page item made before the document's own layers were met stands on
    // "Layer 1"; removing the layer would remove the item with it.
    return QStringLiteral("#target indesign\n"
                          "try{\n"
                          "var myDocument = app.activeDocument;\n"
                          "var myLayer= myDocument.layers.item(\"Layer 1\");\n"
                          "if (myLayer.allPageItems.length == 0)\n"
                          "myLayer.remove();\n"
                          "}\ncatch (myError){\n}\n");
}


} // namespace FrameScripts
