#include "stories/AnchoredScripts.h"
#include "layout/FrameScripts.h"

#include "script/ScriptWriting.h"

#include <cmath>

using namespace ScriptWriting;

namespace AnchoredScripts {

namespace {

bool finite(const block2B16coordinate &b)
{
    return std::isfinite(b.x1) && std::isfinite(b.y1) && std::isfinite(b.x2) && std::isfinite(b.y2);
}

// The story of the named frame as mStory.
Raw storyLookup(const StoryScripts::Frame &frame)
{
    Script s;
    if (anchoredFrame(frame.name))
        s << "var mStory = " << raw(frameExpression(frame.onMaster, frame.mp, frame.sp, frame.name))
          << ".parentStory;\n";
    else if (frame.onMaster)
        s << "var masterSpread=" << spreadItem(true, frame.mp) << ";\n"
          << "var mStory = masterSpread.textFrames.item(\"" << str(frame.name) << "\").parentStory;\n";
    else
        s << "var mStory = " << spreadItem(false, frame.sp) << ".textFrames.item(\"" << str(frame.name)
          << "\").parentStory;\n";
    return raw(s.text());
}

} // namespace

FramePlace placeInlineFrame(const FrameGeometry &in)
{
    const double innerX = in.innerTransform ? in.innerTransform->translateX : 0.0;
    const double innerY = in.innerTransform ? in.innerTransform->translateY : 0.0;
    const double frameX = in.frameTransform ? in.frameTransform->translateX : 0.0;
    const double frameY = in.frameTransform ? in.frameTransform->translateY : 0.0;
    const double pathX = in.framePath ? in.framePath->x1 : 0.0;
    const double pathY = in.framePath ? in.framePath->y1 : 0.0;
    const double sizeX = in.frameSize ? in.frameSize->x : 0.0;
    const double sizeY = in.frameSize ? in.frameSize->y : 0.0;
    const double dx = innerX + frameX + pathX + sizeX;
    const double dy = frameY + innerY + pathY + sizeY;

    FramePlace out;
    out.rect = {in.inner.x1 + dx, in.inner.y1 + dy, in.inner.x2 + dx, in.inner.y2 + dy};
    if (in.origin) {
        const double ox = in.origin->left;
        const double oy = in.origin->top;
        const block2B16coordinate b{(out.rect.x1 - ox) * PointFactor, (out.rect.y1 - oy) * PointFactor,
                                    (out.rect.x2 - ox) * PointFactor, (out.rect.y2 - oy) * PointFactor};
        if (finite(b))
            out.bounds = b;
    }
    return out;
}

QString inlineFrameLines(const StoryScripts::Frame &frame, qint64 position, const QString &layer,
                         const Coordinate &bounds, bool placeholder)
{
    Script s(header(Binding::Tight));
    // The bounds below are points whatever units the document measures in;
    // the units it had come back at the end of the placer's script.
    s << "var myOldHorizontalUnits = myDocument.viewPreferences.horizontalMeasurementUnits;\n"
      << "var myOldVerticalUnits = myDocument.viewPreferences.verticalMeasurementUnits;\n"
      << "with(myDocument.viewPreferences)\n"
      << "{\n"
      << "horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
      << "verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
      << "}\n"
      << storyLookup(frame)
      << "var mIP = mStory.insertionPoints.item(" << dec(position) << ");\n"
      << "var myTextFrame=mIP.textFrames.add((myDocument.layers.item("
      << "\"" << str(layer) << "\")" << "));\n";
    // The frame takes the place of its anchor's placeholder, which now
    // follows it: the story reads as stored, and every position after it
    // stays where it was. A frame InDesign refuses leaves the text alone.
    if (placeholder)
        s << raw(StoryScripts::placeholderRemoved("mStory", position + 1));
    s << "myTextFrame.geometricBounds =[\"" << str(bounds.y1) << "\",\"" << str(bounds.x1) << "\",\""
      << str(bounds.y2) << "\",\"" << str(bounds.x2) << "\"];\n";
    return s.text();
}

QString anchoredFrameScript(const StoryScripts::Frame &frame, qint64 position, const AnchoredItem &item)
{
    static const char *const kCollections[] = {"textFrames", "rectangles", "graphicLines"};
    Script s(header(Binding::Tight));
    s << frameLookup(frame.onMaster, frame.mp, frame.sp, frame.name, MasterBinding::Tight);
    // The frame takes the place of its anchor's placeholder in the text (the
    // story's, or a table cell's): the text reads as stored, and every
    // position after the anchor stays where it was.
    const char *text = "myTextFrame.parentStory";
    if (!item.holder.isEmpty()) {
        s << "var myText=" << raw(item.holder) << ";\n";
        text = "myText";
    }
    if (!item.besidePlaceholder)
        s << raw(StoryScripts::placeholderRemoved(text, position));
    s << "var mIP = " << text << ".insertionPoints.item(" << dec(position) << ");\n";
    s << "var myAnchoredFrame=mIP." << kCollections[item.kind] << ".add(myDocument.layers.item(\""
      << str(item.layer) << "\"));\n"
      << "myAnchoredFrame.name=\"" << str(item.name) << "\";\n";
    s.endGroup();
    // A line runs either way: its extent counts.
    const bool line = item.kind == AnchoredItem::GraphicLine;
    const double width = line ? std::fabs(item.width) : item.width;
    const double height = line ? std::fabs(item.height) : item.height;
    const bool finite = std::isfinite(width) && std::isfinite(height);
    const bool sized = line ? finite && width + height > 0 : finite && width > 0 && height > 0;
    if (sized) {
        // The size in points, whatever units the document measures in.
        s << "var myOldHorizontalUnits = myDocument.viewPreferences.horizontalMeasurementUnits;\n"
          << "var myOldVerticalUnits = myDocument.viewPreferences.verticalMeasurementUnits;\n"
          << "myDocument.viewPreferences.horizontalMeasurementUnits = MeasurementUnits.POINTS;\n"
          << "myDocument.viewPreferences.verticalMeasurementUnits = MeasurementUnits.POINTS;\n"
          << "var myAnchorBounds = myAnchoredFrame.geometricBounds;\n"
          << "myAnchoredFrame.geometricBounds = [myAnchorBounds[0], myAnchorBounds[1], myAnchorBounds[0] + "
          << f6(height) << ", myAnchorBounds[1] + " << f6(width) << "];\n"
          << raw(unitsRestore());
        s.endGroup();
    }
    // Its shape once it has its size, as the oval or polygon takes the bounds.
    if (item.kind == AnchoredItem::Shape)
        s << raw(FrameScripts::shapeLines(item.shapes, QStringLiteral("myAnchoredFrame")));
    return s.text();
}

QString unitsRestore()
{
    return QStringLiteral("myDocument.viewPreferences.horizontalMeasurementUnits = myOldHorizontalUnits;\n"
                          "myDocument.viewPreferences.verticalMeasurementUnits = myOldVerticalUnits;\n");
}

namespace {

// The script's head and the insertion point `position` of the frame's story.
Script atInsertionPoint(const StoryScripts::Frame &frame, qint64 position)
{
    Script s(header(Binding::Tight));
    s << frameLookup(frame.onMaster, frame.mp, frame.sp, frame.name, MasterBinding::Spaced)
      << "var insertionPoint=myTextFrame.parentStory.insertionPoints.item(" << dec(position) << ");\n";
    return s;
}

// The properties a destination is made with: its name, when one is known.
void named(Script &s, const QString &name)
{
    if (!name.isEmpty())
        s << ", {name:\"" << str(name) << "\"}";
}

} // namespace

QString textDestinationScript(const StoryScripts::Frame &frame, qint64 position, const QString &name)
{
    Script s = atInsertionPoint(frame, position);
    s << "var hyperlinkTextDestination=myDocument.hyperlinkTextDestinations.add(insertionPoint";
    named(s, name);
    s << ");\n";
    return s.text();
}

QString paragraphDestinationScript(const StoryScripts::Frame &frame, qint64 position, const QString &name)
{
    Script s = atInsertionPoint(frame, position);
    s << "var paragraphDestination=myDocument.paragraphDestinations.add(insertionPoint";
    named(s, name);
    s << ");\n";
    return s.text();
}

} // namespace AnchoredScripts
