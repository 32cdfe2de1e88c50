/*
 * Builds the InDesign script lines that finish a story's frame, in a plain and a shaped form,
 * without touching any state outside its arguments. Both forms begin with the same header and
 * frame lookup, and the lines after it work on myTextFrame. The lines are closed in groups, so
 * that a number that cannot be written costs its group and not the whole script; only the bounds
 * are required. Rotation comes after the shape, opacity and button lines, and the plain form's
 * lock after everything.
 */
#include "stories/FramePropertyScripts.h"

#include "layout/FrameScripts.h"
#include "script/ScriptWriting.h"

#include <cmath>

namespace FramePropertyScripts {

using namespace ScriptWriting;

namespace {

// Bounds for what is written: a value outside them is left out, not clamped, so the frame keeps
// what it has.
constexpr double MaxRotation = 360;
constexpr double MaxStrokeWeight = 1000;
constexpr double MaxPercent = 100;
constexpr double MaxMeasure = 8640;

// Both ends count as inside; NaN and infinities are refused.
bool within(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

Script start(const Properties &p)
{
    Script s(header(Binding::Tight));
    s << frameLookup(p.frame.onMaster, p.frame.mp, p.frame.sp, p.frame.name, MasterBinding::LeadingBlank);
    return s;
}

// Makes the frame a button through InDesign's own menu action.
const char *const ButtonLines = "var myButton = convertToButton(myTextFrame);\nfunction convertToButton(obj)\n{\n"
                                "  app.selection = [obj];\n"
                                "  var maCreateButton = app.menuActions.item('$ID/$$$/Dialog/CmdName/CreateButton'), \n"
                                "  ret;\n"
                                "  if( !maCreateButton.isValid ) return false;\n  maCreateButton.invoke();\n"
                                "  ret = app.selection[0];\n"
                                "  return ret;\n}\n";

// An angle of 0 is written as well; 400 writes nothing. The group is closed here so that the lines
// after it do not depend on the angle.
void rotation(Script &s, double angle)
{
    if (within(angle, -MaxRotation, MaxRotation)) {
        s << "myTextFrame.rotationAngle=" << f0(angle) << ";\n";
        s.endGroup();
    }
}

} // namespace

QString plainScript(const Properties &p)
{
    if (!p.bounds)
        return QString();
    Script s = start(p);
    const block2B16coordinate &b = *p.bounds;
    // InDesign takes top, left, bottom, right, so y goes before x: x1 10, y1 20, x2 110, y2 70 are
    // written as 20, 10, 70, 110.
    s << "myTextFrame.geometricBounds =[\"" << f6(b.y1) << "\",\"" << f6(b.x1) << "\",\"" << f6(b.y2) << "\",\""
      << f6(b.x2) << "\"];\n";
    s.endGroup();
    // Checked at this point, before any optional group, so that a drop here means the bounds;
    // later drops do not empty the script.
    if (s.droppedGroups() > 0)
        return QString();

    if (p.baselineGrid) {
        s << FrameScripts::baselineGridLines(*p.baselineGrid);
        s.endGroup();
    }
    // Only 0 and 1 are known values; with any other the setting is not written.
    if (p.columns && p.columns->useFixedColumnWidth <= 1) {
        s << "with(myTextFrame.textFramePreferences)\n{\n"
          << (p.columns->useFixedColumnWidth == 1 ? "useFixedColumnWidth = true" : "useFixedColumnWidth = false")
          << ";\n}\n";
    }
    if (p.firstBaseline) {
        const TextFrameBaselineInfo &f = *p.firstBaseline;
        const double threshold = toPoints(f.verticalThreshold);
        const double minimum = toPoints(f.minimumFirstBaselineOffset);
        s << "with(myTextFrame.textFramePreferences)\n{\n";
        // A code of 0 means none was given, and the option stays unset.
        if (f.firstBaselineOffset != 0)
            s << " firstBaselineOffset = " << udec(f.firstBaselineOffset) << ";\n";
        if (f.verticalJustification != 0)
            s << "verticalJustification = " << udec(f.verticalJustification) << ";\n";
        if (threshold != 0.0 && within(threshold, 0, MaxMeasure))
            s << " verticalThreshold = " << g6(threshold) << ";\n";
        // Written without its semicolon, which the next piece brings: a minimum of 12 with
        // balancing on gives "minimumFirstBaselineOffset = 12;", then "verticalBalanceColumns =
        // true" and the closing ";". Without a minimum, the leading semicolon is just an empty
        // statement. Unlike the threshold, a minimum of 0 is written.
        if (within(minimum, 0, MaxMeasure))
            s << " minimumFirstBaselineOffset = " << g6(minimum);
        if (f.verticalBalanceColumns <= 1)
            s << (f.verticalBalanceColumns == 1 ? ";\n verticalBalanceColumns = true" : ";\n verticalBalanceColumns = false");
        s << ";\n}\n";
        s.endGroup();
    }
    if (p.hidden)
        s << "myTextFrame.visible = false;\n";
    s << raw(p.transparency);
    if (p.button)
        s << ButtonLines;
    rotation(s, p.rotation);
    // Last: InDesign changes nothing of a locked item.
    if (p.locked)
        s << "myTextFrame.locked = true;\n";
    return s.text();
}

QString shapedScript(const Properties &p)
{
    Script s = start(p);
    // Conversions run in this order whatever the bit values are; with several flags set, each adds
    // its line.
    const FrameScripts::ShapeFlag order[] = {FrameScripts::Rounded,  FrameScripts::Polygon,
                                             FrameScripts::InverseRounded, FrameScripts::Bevel,
                                             FrameScripts::Triangle, FrameScripts::Ellipse};
    for (const FrameScripts::ShapeFlag shape : order)
        if (p.shapes & shape)
            s << FrameScripts::shapeLine(shape);
    if (p.line) {
        // The story's frame is the item made a line.
        if (within(p.lineWeight, 0, MaxStrokeWeight))
            s << "myTextFrame.strokeWeight=" << g6(p.lineWeight) << ";";
        s << "myTextFrame.convertShape(ConvertShapeOptions.convertToLine);\n";
        s.endGroup();
    }
    // An opacity of 0 counts as not given, so it is never written; 50 is written as 50.
    if (p.opacity != 0.0 && within(p.opacity, 0, MaxPercent)) {
        s << "myTextFrame.transparencySettings.blendingSettings.opacity = " << g6(p.opacity) << ";\n";
        s.endGroup();
    }
    if (p.button)
        s << ButtonLines;
    rotation(s, p.rotation);
    return s.text();
}

} // namespace FramePropertyScripts
