// The fill, stroke and gradient lines of the page item a frame script is
// writing (a text frame, or a rectangle made into a line), from the colour
// entries the appearance record left in ParaFormating. The entries are used
// up here, so that they never reach the next item.
//
// Every colour line goes to the colour's one swatch (formatting/
// ColourScripts.h), and a gradient to the document's gradient of the same
// stops when it has one; each is guarded: a colour InDesign refuses leaves
// the item without that colour, and the rest of its script runs.
#include "formatting/ColourScripts.h"
#include "rebuild/DocumentRebuild.h"
#include "script/ScriptWriting.h"

#include <cmath>

using namespace ScriptWriting;
using ColourScripts::Colour;

namespace {

// Where a gradient stop may lie, and where the midpoint between it and the
// stop before it (InDesign's ranges).
bool validLocation(double v) { return v >= 0.0 && v <= 100.0; }
bool validMidpoint(double v) { return v >= 13.0 && v <= 87.0; }

// The lines of one frame, the swatch function ahead of them when they
// call it.
class FrameColourScript {
public:
    explicit FrameColourScript(const char *item) : m_item(QString::fromLatin1(item)) {}

    // "<item>.<property> = <the colour's swatch>", guarded.
    void colour(const char *property, const Colour &c)
    {
        colourTo(raw(m_item + QLatin1Char('.') + QLatin1String(property)), c);
    }
    void colourTo(const Raw &target, const Colour &c)
    {
        const Raw line = ColourScripts::colourLine(target, c);
        if (line.text.isEmpty())
            return;
        m_usesFunction = m_usesFunction || ColourScripts::needsSwatchFunction(c);
        m_body << guarded(line);
        m_body.endGroup();
    }
    Script &body() { return m_body; }
    const QString &item() const { return m_item; }

    QString text() const
    {
        QString functions;
        if (m_usesFunction)
            functions += ColourScripts::swatchFunction().text;
        if (m_usesGradientFunction)
            functions += ColourScripts::sameGradientFunction().text;
        return functions + m_body.text();
    }

    bool m_usesFunction = false;
    bool m_usesGradientFunction = false;

private:
    QString m_item;
    Script m_body;
};

} // namespace

QString DocumentRebuild::FrameColorLines()
{
    const QList<Colour> entries = ParaFormating.colorEntries;
    FrameColourScript out(bLine ? "myRectangle" : "myTextFrame");
    Colour &current = ParaFormating.currentColor;

    // An entry's fill and stroke lines, fill first.
    const auto fillAndStroke = [&](const Colour &entry) {
        current = entry;
        if (current.fillColor)
            out.colour("fillColor", current);
        if (current.strokeColor) {
            colorList.clear();
            out.colour("strokeColor", current);
        }
    };

    if (!entries.isEmpty() && !bProsStop) {
        if (!bGradient) {
            for (const Colour &entry : entries)
                fillAndStroke(entry);
        } else {
            // The entries before the stops are colours of their own (a
            // stroke read before the gradient fill).
            const int n = entries.size();
            const int stops = gradientStopLocations.size();
            const int k = stops < n ? n - stops : 0;
            for (int j = 0; j < k; ++j)
                fillAndStroke(entries.at(j));

            // The gradient: one block, so that a refused line leaves the
            // item without the gradient and nothing else.
            FrameColourScript gradient(bLine ? "myRectangle" : "myTextFrame");
            Script &g = gradient.body();
            g << "var myGrdient=myDocument.gradients.add();\n";
            if (GradientType == 1)
                g << "myGrdient.type= " << fourCharEnum("axlg") << ";\n";
            else if (GradientType == 2)
                g << "myGrdient.type= " << fourCharEnum("radg") << ";\n";
            g.endGroup();
            for (int s = 0; s < stops; ++s) {
                g << (s == 0   ? "var myGrdientStop = myGrdient.gradientStops.firstItem();\n"
                      : s == 1 ? "var myGrdientStop = myGrdient.gradientStops.lastItem();\n"
                               : "var myGrdientStop=myGrdient.gradientStops.add();\n");
                g.endGroup();
                const double location = gradientStopLocations.at(s);
                if (validLocation(location)) {
                    g << "myGrdientStop.location= " << g6(location) << ";\n";
                    g.endGroup();
                }
                // The midpoint lies between a stop and the one before it:
                // the first stop has none.
                if (s >= 1 && s < gradientStopMidpoints.size() && validMidpoint(gradientStopMidpoints.at(s))) {
                    g << "myGrdientStop.midpoint= " << g6(gradientStopMidpoints.at(s)) << ";\n";
                    g.endGroup();
                }
                if (k + s < n) {
                    current = entries.at(k + s);
                    if (current.fillColor)
                        gradient.colourTo(raw(QStringLiteral("myGrdientStop.stopColor")), current);
                    if (current.strokeColor) {
                        colorList.clear();
                        gradient.colour("strokeColor", current);
                    }
                }
            }
            // A gradient the document holds already is used again.
            g << "myGrdient = mySameGradient(myGrdient);\n";
            g << raw(gradient.item()) << ".fillColor = myGrdient;\n";
            out.m_usesGradientFunction = true;
            out.m_usesFunction = out.m_usesFunction || gradient.m_usesFunction;
            out.body() << guarded(raw(g.text()));
            out.body().endGroup();
        }
        bGradient = false;
        current.fillColor = false;
        current.strokeColor = false;
    }
    ParaFormating.colorEntries.clear();
    return out.text();
}
