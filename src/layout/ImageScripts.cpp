/*
 * Turns image and frame data into InDesign script text and works out where a graphic sits. Nothing
 * here runs a script: each builder returns a string, and an empty one means there is nothing to
 * run. CreateImage sizes and shapes the frame first, then passes the result of graphicBounds
 * through a Placement to placementScript. Text is collected in a Script in groups closed by
 * endGroup, so a value that cannot be written costs its own group and not the whole script.
 * Statement order matters, because later lines rely on myTextFrame and on the state earlier lines
 * left in InDesign.
 */
#include "layout/ImageScripts.h"

#include "formatting/ColourScripts.h"
#include "layout/FrameScripts.h"
#include "script/DocumentScripts.h"
#include "script/ScriptWriting.h"

#include <cmath>

using namespace ScriptWriting;

namespace ImageScripts {

namespace {

constexpr double MaxRotation = 360;
constexpr double MaxPercent = 100;

// Both ends are inclusive; NaN and infinities fail, so callers leave the line out.
bool within(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

Raw lookup(const FrameRef &f, MasterBinding form) { return frameLookup(f.onMaster, f.mp, f.sp, f.name, form); }

// "[\"y1\",\"x1\",\"y2\",\"x2\"]": InDesign's order, top first.
void boundsList(Script &s, double x1, double y1, double x2, double y2)
{
    // The callers pass x before y, but the list is written y first: x1=20, y1=50, x2=220, y2=150
    // comes out as 50, 20, 150, 220.
    s << "[\"" << f6(y1) << "\",\"" << f6(x1) << "\",\"" << f6(y2) << "\",\"" << f6(x2) << "\"]";
}

// The comparisons are exact: 0, 0, 0, 100 means no fill, while 0, 0, 0, 99 is still a colour, as
// is any colour without four components.
bool noFill(const Colour &c)
{
    const double c4 = c.colorValue4 == 100.0 ? 0.0 : c.colorValue4;
    return c.fourComponents && c.colorValue1 == 0.0 && c.colorValue2 == 0.0 && c.colorValue3 == 0.0 && c4 == 0.0;
}

// Writes nothing for an angle that is absent or beyond a full turn either way. The angle is set,
// not added, so placementScript can call this more than once without turning the frame further.
void rotationLine(Script &s, const GraphicBounds &b)
{
    if (b.hasRotation && within(b.rotation, -MaxRotation, MaxRotation)) {
        s << "myTextFrame.rotationAngle=" << f0(b.rotation) << ";\n";
        s.endGroup();
    }
}

} // namespace

QString graphicFrameScript(const FrameRef &frame, const block2B16coordinate &b, const Colour *fill,
                           const QString &transparency)
{
    Script s(header(Binding::Tight));
    s << lookup(frame, MasterBinding::Tight);
    s << "myTextFrame.geometricBounds =";
    boundsList(s, b.x1, b.y1, b.x2, b.y2);
    s << ";\n";
    s.endGroup();
    // Tested here, while the bounds are the last thing written: a frame whose bounds were dropped
    // gets no script at all, and CreateImage then skips the run.
    if (s.droppedGroups() > 0)
        return QString();
    // Set before any colour, so that a frame with no colour, or one for which no colour line can
    // be made, ends up unfilled.
    s << "myTextFrame.fillColor = myDocument.swatches.itemByName(\"" << "None" << "\");\n";
    if (fill) {
        if (noFill(*fill)) {
            s << "myTextFrame.fillColor = myDocument.swatches.itemByName(\"" << "None" << "\");";
        } else {
            // The colour's one swatch, as every frame writer gives it.
            const Raw line = ColourScripts::colourLine(raw(QStringLiteral("myTextFrame.fillColor")), *fill);
            if (!line.text.isEmpty()) {
                // The helper function is added just when this colour's line calls it.
                if (ColourScripts::needsSwatchFunction(*fill))
                    s << ColourScripts::swatchFunction();
                s << guarded(line);
            }
        }
        s.endGroup();
    }
    s << raw(transparency);
    return s.text();
}

QString shapeConversionScript(const FrameRef &frame, unsigned shapes)
{
    // Asked for before the script is begun, so that no flags give an empty string and not a script
    // that merely looks up the frame.
    const QString lines = FrameScripts::shapeLines(shapes);
    if (lines.isEmpty())
        return QString();
    Script s(header(Binding::Tight));
    s << lookup(frame, MasterBinding::LeadingBlank) << raw(lines);
    return s.text();
}

// Each known kind maps to a single shape flag. An unknown kind adds no line, so the anchored frame
// keeps the shape it has.
QString inlineShapeLine(quint32 kind)
{
    using namespace FrameScripts;
    switch (kind) {
    case 23061: return shapeLines(Rounded);
    case 23062: return shapeLines(InverseRounded);
    case 23064: return shapeLines(Bevel);
    case 3: return shapeLines(Triangle);
    case 6: return shapeLines(Polygon);
    case 4: return shapeLines(Ellipse);
    default: return QString();
    }
}

// Three cases: an anchored image grows its frame's bounds, an image with a frame is laid out from
// paths and transforms, and one without frame bounds falls back on its shape. Whenever a needed
// list is missing, the simpler bounds set earlier stay; with no data at all they are 0.
GraphicBounds graphicBounds(const BoundsInput &in)
{
    static const QList<block2B16coordinate> noBounds;
    static const QList<block5101coordinate> noTransforms;
    const auto &frameBounds = in.frameBounds ? *in.frameBounds : noBounds;
    const auto &pathBounds = in.pathBounds ? *in.pathBounds : noBounds;
    const auto &transforms = in.transforms ? *in.transforms : noTransforms;
    const auto has = [](const auto *list) { return list && !list->isEmpty(); };

    GraphicBounds g;
    constexpr double K = PointFactor;
    if (in.inBox) {
        // The frame's bounds grown by how far this image's content reaches
        // past each edge; the offsets of an anchored object's images are
        // stored one per image, in order.
        if (!frameBounds.isEmpty()) {
            const block2B16coordinate &f = frameBounds.first();
            g.x1 = f.x1, g.y1 = f.y1, g.x2 = f.x2, g.y2 = f.y2;
        }
        // An index outside the list leaves the frame's bounds as they are.
        if (in.imageOffsets && in.imageIndex >= 0 && in.imageIndex < in.imageOffsets->size()) {
            const image036Ecordinate &o = in.imageOffsets->at(in.imageIndex);
            // Positive offsets push every edge outward: a left edge at 100 with a scaled offset of
            // 5 moves to 95, a right edge at 200 to 205. Negative ones pull the edges in.
            g.x1 -= K * o.contentOffsetLeft;
            g.y1 -= K * o.contentOffsetTop;
            g.x2 += K * o.contentOffsetRight;
            g.y2 += K * o.contentOffsetBottom;
        }
    } else if (!frameBounds.isEmpty()) {
        // The frame's own bounds are the starting answer; the branches below replace all four
        // values together or none.
        const block2B16coordinate &f = frameBounds.first();
        g.x1 = f.x1, g.y1 = f.y1, g.x2 = f.x2, g.y2 = f.y2;
        if (has(in.frameRects) && has(in.spreadOrigin) && has(in.imageSizes) && !transforms.isEmpty()) {
            const block2B16coordinate &fr = in.frameRects->first();
            const spreadshortedcoordinate &o = in.spreadOrigin->first();
            const image3316widthHeight &is = in.imageSizes->first();
            if (pathBounds.size() == 1) {
                const block2B16coordinate &pb = pathBounds.first();
                const block5101coordinate &t = transforms.last();
                const block5101coordinate &t0 = transforms.first();
                // The sums below use matrixA and matrixD alone, so an image transform with matrixB
                // or matrixC set keeps the frame's bounds.
                if (t.matrixB == 0.0 && t.matrixC == 0.0) {
                    // The image's scale is multiplied by the first transform's. With t.matrixA
                    // 0.5, t0.matrixA 2, translateX 30, pb.x1 10 and dx 5, k1 is 1 and a is 40; an
                    // image from 0 to 100 then runs from 45 to 145, before K.
                    const double k1 = t.matrixA * t0.matrixA;
                    const double k2 = t.matrixD * t0.matrixD;
                    const double a = (t.translateX - pb.x1) * t0.matrixA;
                    const double b = (t.translateY - pb.y1) * t0.matrixD;
                    const double dx = fr.x1 - o.left;
                    const double dy = fr.y1 - o.top;
                    if (!in.button) {
                        if (t0.matrixB == 0.0 && t0.matrixC == 0.0) {
                            g.x1 = (a + dx + is.x1 * k1) * K;
                            g.y1 = (dy + b + is.y1 * k2) * K;
                            g.x2 = (dx + is.x2 * k1 + a) * K;
                            g.y2 = (b + is.y2 * k2 + dy) * K;
                        }
                    } else if (has(in.buttonOffsets) && has(in.buttonGroupOffsets)) {
                        // Both button offsets are added to both corners, which shifts the graphic
                        // without resizing it.
                        const block274501coordinate &bo = in.buttonOffsets->first();
                        const block0D04coordinate &bg = in.buttonGroupOffsets->first();
                        g.x1 = (a + dx + is.x1 * k1 + bo.offsetX + bg.offsetX) * K;
                        g.y1 = (dy + b + is.y1 * k2 + bo.offsetY + bg.offsetY) * K;
                        g.x2 = (bg.offsetX + bo.offsetX + dx + is.x2 * k1 + a) * K;
                        g.y2 = (bg.offsetY + bo.offsetY + b + is.y2 * k2 + dy) * K;
                    }
                }
            } else if (pathBounds.size() >= 2 && transforms.size() >= 2) {
                // A group: the image's transform is the last, its frame's the
                // one before. With a single transform there is no frame
                // transform to go by, and the frame's bounds stay.
                const block2B16coordinate &pf = pathBounds.first();
                const block2B16coordinate &pl = pathBounds.last();
                const block5101coordinate &tl = transforms.last();
                const block5101coordinate &tp = transforms.at(transforms.size() - 2);
                // The step from the first path to the last, plus the frame's translation, less the
                // spread's origin. With pf.x1 10, pl.x1 25, tp.translateX 40 and o.left 5, ex is
                // 50; tl.translateX 35 and fr.x1 20 then put an image starting at 0 at 80, before
                // K.
                const double ex = (pl.x1 - pf.x1) + tp.translateX - o.left;
                const double ey = (pl.y1 - pf.y1) + tp.translateY - o.top;
                g.x1 = ((tl.translateX - pl.x1) + ex + is.x1 * tl.matrixA + fr.x1) * K;
                g.y1 = ((tl.translateY - pl.y1) + ey + is.y1 * tl.matrixD + fr.y1) * K;
                g.x2 = (fr.x1 + (tl.translateX - pl.x1) + ex + tl.matrixA * is.x2) * K;
                g.y2 = (fr.y1 + (tl.translateY - pl.y1) + ey + tl.matrixD * is.y2) * K;
            }
        }
    } else {
        if (has(in.shapeBounds)) {
            const block2B16coordinate &sb = in.shapeBounds->first();
            g.x1 = sb.x1, g.y1 = sb.y1, g.x2 = sb.x2, g.y2 = sb.y2;
            if (has(in.imageTransforms) && has(in.imageSizes)) {
                const block5101coordinate &it = in.imageTransforms->first();
                const image3316widthHeight &is = in.imageSizes->first();
                // The translation moves the top left corner, while the bottom right is replaced by
                // the image's own.
                g.x1 += it.translateX;
                g.y1 += it.translateY;
                g.x2 = is.x2;
                g.y2 = is.y2;
            }
        }
        if (has(in.spreadOrigin)) {
            const spreadshortedcoordinate &o = in.spreadOrigin->first();
            g.x1 -= o.left, g.y1 -= o.top, g.x2 -= o.left, g.y2 -= o.top;
            // Multiplied by K for a spread; a master's values stay as the subtraction left them.
            if (!in.onMaster)
                g.x1 *= K, g.y1 *= K, g.x2 *= K, g.y2 *= K;
        }
    }
    // Taken from the first transform whichever case set the bounds; a matrixA of 0.5 becomes 50
    // percent.
    if (!transforms.isEmpty()) {
        g.hasRotation = true;
        g.rotation = transforms.first().rotationAngle;
        g.hasScale = true;
        g.scale = 100 * transforms.first().matrixA;
    }
    return g;
}

QString placementScript(const Placement &p)
{
    const GraphicBounds &b = p.bounds;
    // The path's leading slash is written here, ahead of what scriptPathForm returns.
    const QString place = QStringLiteral("myTextFrame.place(File(\"/");
    const bool master = p.frame.onMaster;
    Script s;
    if (p.inBox && !p.freeShape) {
        // The story writer's prefix makes the anchored frame myTextFrame.
        s << raw(p.anchorPrefix) << "var myPlaceGun =myDocument.placeGuns.abortPlaceGun();\n"
          << "$.sleep(1000);\n"
          << raw(place) << str(scriptPathForm(p.path)) << "\"));\n"
          << "$.sleep(1000);\n";
        // Closed before the bounds are written, so that a bad bound loses the bounds line and not
        // the placing.
        s.endGroup();
        s << raw(DocumentScripts::embedLines(QStringLiteral("myTextFrame")));
        s << "myTextFrame.geometricBounds =";
        boundsList(s, b.x1, b.y1, b.x2, b.y2);
        s << ";\n";
        s.endGroup();
        // Comes after the bounds, because the picture is fitted to the size the frame has at that
        // moment.
        s << "myTextFrame.fit(FitOptions.PROPORTIONALLY);\n";
    } else {
        s << "#target indesign\n" << "var myDocument=app.activeDocument;\n";
        if (master) {
            s << "var masterSpread=" << spreadItem(true, p.frame.mp) << ";\n"
              << "var myPlaceGun =myDocument.placeGuns.abortPlaceGun();\n"
              << "var myTextFrame = masterSpread.textFrames.item(\"" << str(p.frame.name) << "\");\n";
        } else {
            s << "var myPlaceGun =myDocument.placeGuns.abortPlaceGun();\n"
              << "var myTextFrame=" << spreadItem(false, p.frame.sp) << ".textFrames.item(\"" << str(p.frame.name)
              << "\");\n";
        }
        // Bounds are read top first but move takes x first: a frame at 50, 20, 150, 220 gives [20,
        // 50]. This must be read before the frame is moved to the origin, or its place is lost.
        s << "var mPlace = [ myTextFrame.geometricBounds[1], myTextFrame.geometricBounds[0] ];\n";
        s.endGroup();
        if (p.freeShape) {
            // Placed where the frame stands, turned and scaled as it is.
            rotationLine(s, b);
            if (b.hasScale) {
                s << "myTextFrame.horizontalScale = " << g6(b.scale) << ";\n";
                s.endGroup();
            }
        } else {
            s << "myTextFrame.move([0,0]);\n";
        }
        // The frame is filled, then moved back to mPlace, with a pause of one second on either
        // side of the placing.
        s << "$.sleep(1000);\n" << raw(place) << str(scriptPathForm(p.path)) << (master ? "\"));" : "\"));\n")
          << "$.sleep(1000);\n"
          << "myTextFrame.move(mPlace);\n";
        s.endGroup();
        if (p.freeShape)
            rotationLine(s, b);
        s << raw(DocumentScripts::embedLines(QStringLiteral("myTextFrame")));
        // The graphic exists once the file is placed, so it cannot be fetched earlier.
        s << "var graphic=myTextFrame.allGraphics[0];\n"
          << "graphic.select(SelectionOptions.REPLACE_WITH);\n";
        s.endGroup();
        // Set on the graphic and not on the frame, so the frame keeps its size and crops what
        // reaches past it.
        s << "graphic.geometricBounds =";
        boundsList(s, b.x1, b.y1, b.x2, b.y2);
        s << ";";
        s.endGroup();
    }

    // The tail.
    if (p.wrap)
        FrameScripts::wrapLines(s, "myTextFrame", *p.wrap);
    // An opacity of 0 stands for none given, the value CreateImage resets to after each image.
    if (p.opacity != 0.0 && within(p.opacity, 0, MaxPercent)) {
        s << "myTextFrame.transparencySettings.blendingSettings.opacity = " << g6(p.opacity) << ";\n";
        s.endGroup();
    }
    s << raw(p.transparency);
    // The menu command acts on the selection, so the frame is selected first. If the command is
    // unavailable the function returns false and the script goes on with the plain frame.
    if (p.button)
        s << "var myButton = convertToButton(myTextFrame);\nfunction convertToButton(obj)\n{\n  app.selection = [obj];\n"
          << "  var maCreateButton = app.menuActions.item('$ID/$$$/Dialog/CmdName/CreateButton'), \n  ret;\n"
          << "  if( !maCreateButton.isValid ) return false;\n  maCreateButton.invoke();\n  ret = app.selection[0];\n"
          << "  return ret;\n}\n";
    if (!p.inBox) {
        s << "myTextFrame.select(SelectionOptions.REMOVE_FROM);\n";
        // A frame that is not a free shape is turned here for the first time, after its graphic
        // has been given its bounds.
        rotationLine(s, b);
    } else {
        s << raw(p.inlineShape);
    }
    return s.text();
}

QString framePagesScript(const QString &answerFile, const QStringList &frames)
{
    Script s(header(Binding::Tight));
    s << "var myAnswers=File(\"" << str(answerFile) << "\");\n"
      << "myAnswers.open(\"w\");\n";
    s.endGroup();
    // Each frame has its own try block, so one that fails does not stop the rest. As its line is
    // then missing, the index k is written out: PlaceImageNotes matches answers by it, not by line
    // order. Frame 2 on the first page, whose documentOffset is 0, answers with 2, its name and 1.
    for (int k = 0; k < frames.size(); ++k) {
        // A frame anchored in text lies on no page of its own to a script
        // that asks it: the page is that of the frame its anchor is in.
        s << "try{\n"
          << "var myFrame=" << raw(pageItemByName(frames.at(k))) << ";\n"
          << "var myPage=myFrame.parentPage;\n"
          << "if (myPage == null)\n"
          << "myPage=myFrame.parent.parentTextFrames[0].parentPage;\n"
          << "myAnswers.writeln(\"" << dec(k) << "\\t\"+myFrame.name+\"\\t\"+(myPage.documentOffset+1));\n"
          << "}catch(myError){}\n";
        s.endGroup();
    }
    s << "myAnswers.close();\n";
    return s.text();
}

} // namespace ImageScripts
