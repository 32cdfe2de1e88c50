/*
 * Builds script text for media frames and animations and runs none of it; the callers pass the
 * result on. Each builder first writes the lines that bind myTextFrame (an anchored object's start
 * text takes their place when placing), then appends settings that rely on that variable, so the
 * binding must stay first. Text is closed into groups with endGroup, and a group holding a value
 * that is not a number is left out whole. Optional settings are guarded one by one, so a refused
 * line costs only itself.
 */
#include "layout/MediaScripts.h"
#include "formatting/ColourScripts.h"
#include "layout/FrameScripts.h"
#include "records/ColourAssignment.h"

using namespace ScriptWriting;

namespace MediaScripts {

namespace {

// One line InDesign may refuse, as a group of its own.
void guardedLine(Script &s, const char *line)
{
    s << guarded(raw(QLatin1String(line)));
    // Closing the group here keeps a bad value in a later line from taking this one with it.
    s.endGroup();
}

} // namespace

QString frameUpdateScript(const FrameRef &frame, const block2B16coordinate &b, const RgbColor *fill,
                          const QString &transparency)
{
    Script s(header(Binding::Tight));
    s << frameLookup(frame.onMaster, frame.mp, frame.sp, frame.name, MasterBinding::Tight)
      << "myTextFrame.geometricBounds =[\"" << f6(b.y1) << "\",\"" << f6(b.x1) << "\",\"" << f6(b.y2) << "\",\""
      << f6(b.x2) << "\"];\n";
    s.endGroup();
    // The dropped group held the frame lookup as well as the bounds, so the lines below would have
    // no myTextFrame. PlaceMediaObject takes the empty result as a sign to write no script and
    // leave the frame's recorded bounds alone.
    if (s.droppedGroups() > 0)
        return QString();
    // Clearing the fill first means a null fill, an empty colour line or a refused one leaves the
    // frame unfilled.
    s << "myTextFrame.fillColor = myDocument.swatches.itemByName(\"None\");\n";
    s.endGroup();
    if (fill) {
        // The item's fill goes to its one swatch; Black stays Black.
        ColourScripts::Colour colour;
        assignColour(colour, *fill);
        const Raw line = ColourScripts::colourLine(raw(QStringLiteral("myTextFrame.fillColor")), colour);
        if (!line.text.isEmpty()) {
            // The colour line may call the swatch function, so its definition has to come before
            // it.
            if (ColourScripts::needsSwatchFunction(colour))
                s << ColourScripts::swatchFunction();
            s << guarded(line);
            s.endGroup();
        }
    }
    s << raw(transparency);
    return s.text();
}


QString placeScript(const Placement &p)
{
    Script s;
    if (!p.start.isEmpty()) {
        s << raw(p.start);
    } else if (p.frame.onMaster) {
        s << header(Binding::Tight)
          << frameLookup(true, p.frame.mp, p.frame.sp, p.frame.name, MasterBinding::Spaced);
    } else {
        s << header(Binding::Tight) << "var myDocument=app.activeDocument;\n"
          << frameLookup(false, p.frame.mp, p.frame.sp, p.frame.name);
    }
    // place returns a list, and [0] takes the placed item from it; each option line below works on
    // myMovie.
    s << "var myMovie = myTextFrame.place(File(\"" << str(p.path) << "\"))[0];\n";
    s.endGroup();
    const media &m = p.options;
    if (m.embedInPDF)
        guardedLine(s, "myMovie.embedInPDF = true;\n");
    if (m.showController)
        guardedLine(s, "myMovie.showController = true;\n");
    if (m.playOnPageTurn)
        guardedLine(s, "myMovie.playOnPageTurn = true;\n");
    if (m.stopOnPageTurn)
        guardedLine(s, "myMovie.stopOnPageTurn = true;\n");
    // One loop flag serves both kinds of media but sets a different property for each: movieLoop
    // here, soundLoop further down.
    if (m.loop && p.movie)
        guardedLine(s, "myMovie.movieLoop = true;\n");
    if (!m.controllerSkin.isEmpty()) {
        // guardedLine takes only fixed text, so a line with a value is built in its own Script and
        // its finished text is then guarded.
        Script line;
        line << "myMovie.controllerSkin=\"" << str(m.controllerSkin) << "\";\n";
        s << guarded(raw(line.text()));
        s.endGroup();
    }
    if (m.loop && p.sound)
        guardedLine(s, "myMovie.soundLoop = true;\n");
    if (p.movie)
        guardedLine(s, "myMovie.moviePosterType = 1298558310;\n");
    return s.text();
}

QString easeTypeName(quint32 code)
{
    static const char *const names[] = {
        "AnimationEaseOptions.NO_EASE", "AnimationEaseOptions.EASE_IN", "AnimationEaseOptions.EASE_OUT",
        "AnimationEaseOptions.EASE_IN_OUT", "AnimationEaseOptions.CUSTOM_EASE",
    };
    // The code is unsigned, so one comparison covers the range: 3 gives EASE_IN_OUT, 5 gives an
    // empty string.
    return code < 5 ? QLatin1String(names[code]) : QString();
}

QString animationScript(const FrameRef &frame, const animation &a)
{
    // A value that is not a number counts as set (and its line is then left
    // out by the statement group that holds it).
    const auto set = [](double v) { return v != 0; };
    const auto pair = [](Script &s, const char *property, double first, double second) {
        Script line;
        line << "myTextFrame.animationSettings." << property << "=[[" << g6(first) << "," << g6(second) << "]];\n";
        const QString text = line.text();
        // A value that is not a number leaves the line empty, and no empty guard is written for
        // it.
        if (!text.isEmpty()) {
            s << guarded(raw(text));
            s.endGroup();
        }
    };

    Script s(header(Binding::Tight));
    s << "var myMotionPreset = app.motionPresets.item(\""
      << str(a.preset.isEmpty() ? defaultAnimationPreset() : a.preset) << "\");\n"
      << frameLookup(frame.onMaster, frame.mp, frame.sp, frame.name, MasterBinding::Spaced);
    s.endGroup();
    guardedLine(s, "myTextFrame.select(1919250519);\n");
    guardedLine(s, "myTextFrame.animationSettings.preset=myMotionPreset;\n");
    if (a.playsLoop)
        guardedLine(s, "myTextFrame.animationSettings.playsLoop=true;\n");
    if (a.plays != 0) {
        Script line;
        line << "myTextFrame.animationSettings.plays=" << udec(a.plays) << ";\n";
        s << guarded(raw(line.text()));
        s.endGroup();
    }
    // One nonzero end is enough to write both, so a scale between 0 and 100 is kept. The second
    // value goes first: scaleXFirst 100 with scaleXSecond 50 is written as 50, then 100. Rotation
    // keeps its stored order.
    if (set(a.scaleXFirst) || set(a.scaleXSecond))
        pair(s, "scaleXArray", a.scaleXSecond, a.scaleXFirst);
    if (set(a.scaleYFirst) || set(a.scaleYSecond))
        pair(s, "scaleYArray", a.scaleYSecond, a.scaleYFirst);
    if (set(a.duration)) {
        Script line;
        line << "myTextFrame.animationSettings.duration=" << g6(a.duration) << ";\n";
        const QString text = line.text();
        if (!text.isEmpty()) {
            s << guarded(raw(text));
            s.endGroup();
        }
        if (set(a.rotationFirst) || set(a.rotationSecond))
            pair(s, "rotationArray", a.rotationFirst, a.rotationSecond);
    }
    // Only the five names of the ease codes are script values; InDesign
    // has no custom ease to set, so a custom one eases in.
    if (!a.easeType.isEmpty()) {
        const QString ease = a.easeType == QLatin1String("AnimationEaseOptions.CUSTOM_EASE")
                                 ? QStringLiteral("AnimationEaseOptions.EASE_IN")
                                 : a.easeType;
        // The name goes into the script raw, so it must equal one from easeTypeName; EASE_OUT
        // matches at code 2 and ends the loop, while an unmatched name writes no line.
        bool known = false;
        for (quint32 code = 0; code < 5 && !known; ++code)
            known = easeTypeName(code) == ease;
        if (known)
            s << guarded(raw(QStringLiteral("myTextFrame.animationSettings.easeType=") + ease
                             + QStringLiteral(";\n")));
        s.endGroup();
    }
    if (a.initiallyHidden)
        guardedLine(s, "myTextFrame.animationSettings.initiallyHidden=true;\n");
    if (a.hiddenAfter)
        guardedLine(s, "myTextFrame.animationSettings.hiddenAfter=true;\n");
    return s.text();
}

} // namespace MediaScripts
