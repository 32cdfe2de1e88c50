// Colours and swatches: the colour record behind a colour id (a colour, a
// named swatch, a gradient with its stops) read into colorList. Formatting
// the current colour for a script is the rebuild's (formatting/Colours.cpp).
//
// A colour record is a list of tagged records (tag, size, payload, in the
// document's byte order): the swatch's name, the colour's value in its space,
// a colour name, a gradient's stops. The walk reads each record inside its
// own size and goes on at its end, so one odd record cannot shift the next.
#include "reader/BlockWalk.h"
#include "reader/InputGuard.h"
#include "reader/RecordContent.h"
#include "records/ColourAssignment.h"
#include "records/RecordTags.h"
#include "reader/DocumentReader.h"
#include "script/ScriptWriting.h"

#include <QSet>
#include <cmath>

using namespace RecordTags;

namespace {

constexpr quint32 ColorSpaceRgb = 5;
constexpr quint32 ColorSpaceCmyk = 6;
constexpr quint32 ColorSpaceLab = 7;

// Bytes each gradient stop takes in the payload: its colour id, location
// and midpoint.
constexpr quint32 kStopBytes = 4 + 8 + 8;

// What one read of a colour record may do.
enum class Reading {
    Swatch,    // a colour id a caller asked for: colours and gradients
    StopColour // the colour of a gradient stop: a stop is a colour, never a gradient
};

void readColourRecord(DocumentReader &reader, qint32 colorId, Reading reading, QSet<qint32> &chain);

// The value of a TagColorValue in its space, or false when the space is
// unknown, the payload does not hold every component or a component is not a
// number: nothing can be written for it.
bool readColourValue(BlockWalk &walk, RgbColor &colour)
{
    const quint32 space = walk.readU32();
    int components = 0;
    double factor = 1.0;
    switch (space) {
    case ColorSpaceCmyk:
        components = 4;
        factor = 100.0;
        break;
    case ColorSpaceLab:
        components = 3;
        break;
    case ColorSpaceRgb:
        components = 3;
        factor = 255.0;
        break;
    default:
        return false;
    }
    // A value cut short is damaged: its missing components are not zeros.
    if (walk.remaining < 2 + 8 * quint32(components))
        return false;
    walk.skip(2);
    double v[4] = {colour.colorValue1, colour.colorValue2, colour.colorValue3, colour.colorValue4};
    for (int i = 0; i < components; ++i) {
        v[i] = walk.readF64() * factor;
        if (!std::isfinite(v[i]))
            return false;
    }
    colour.colorValue1 = v[0];
    colour.colorValue2 = v[1];
    colour.colorValue3 = v[2];
    colour.colorValue4 = v[3];
    if (space == ColorSpaceCmyk) {
        colour.fourComponents = true;
        colour.space = ScriptWriting::fourCharCode("CMYK");
        colour.model = ScriptWriting::fourCharCode("prss");
    } else {
        colour.space = ScriptWriting::fourCharCode(space == ColorSpaceLab ? "cLAB" : "cRGB");
    }
    return true;
}

// A name of colour record colorId: u16 length n, then (when n is not 0) two
// bytes and n bytes of 8-bit text, every byte of it; the name rule leaves out
// a zero or another control character inside it rather than cutting the
// name there (the change noted). False when n is 0.
bool readName(DocumentReader &reader, qint32 colorId, BlockWalk &walk, QString &name)
{
    const quint16 n = walk.readU16();
    if (n == 0)
        return false;
    walk.skip(2);
    const QByteArray bytes = walk.readBytes(n);
    name = reader.rebuiltNames.settle(RebuiltNames::Swatch, quint32(colorId),
                                      QString::fromLatin1(bytes.constData(), bytes.size()), QString(),
                                      &reader.repairNotes);
    return true;
}

// The stops of a gradient: their locations and midpoints (× 100), and the
// colour of each stop read from its own record into the colour entries of
// ParaFormating. A stop whose colour cannot be read is left out whole, so
// that the stops and their colour entries stay in step.
void readGradient(DocumentReader &reader, BlockWalk &walk, QSet<qint32> &chain)
{
    bGradient = true;
    reader.gradientStopLocations.clear();
    reader.gradientStopMidpoints.clear();

    // No more stops than the payload holds.
    const quint16 count = walk.readU16();
    const int n = int(qMin<quint32>(count, walk.remaining / kStopBytes));
    QList<quint32> ids;
    QList<double> locations, midpoints;
    for (int i = 0; i < n && !bProsStop; ++i)
        ids << walk.readU32();
    for (int i = 0; i < ids.size() && !bProsStop; ++i)
        locations << walk.readF64() * 100.0;
    for (int i = 0; i < locations.size() && !bProsStop; ++i)
        midpoints << walk.readF64() * 100.0;
    GradientType = 0;
    GradientType = walk.readU32();

    for (int s = 0; s < ids.size() && !bProsStop; ++s) {
        const bool located = s < locations.size() && std::isfinite(locations.at(s));
        if (located) {
            readColourRecord(reader, qint32(ids.at(s)), Reading::StopColour, chain);
        } else {
            reader.colorList.clear();
        }
        if (reader.colorList.isEmpty())
            continue;
        assignColour(ParaFormating.currentColor, reader.colorList.first());
        ParaFormating.colorEntries.append(ParaFormating.currentColor);
        reader.gradientStopLocations << locations.at(s);
        if (s < midpoints.size())
            reader.gradientStopMidpoints << midpoints.at(s);
    }
}

// The walk over one colour record's content (length bytes from the device's
// position). Follows the record's layout: the first known colour value ends
// it; a colour name adds a colour; a gradient reads its stops.
void walkColourRecord(DocumentReader &reader, qint32 colorId, qint64 length, Reading reading, QSet<qint32> &chain)
{
    QIODevice *device = reader.device;
    const qint64 start = device->pos();
    const qint64 end = start + length;
    BlockWalk walk(reader, quint32(qMin<qint64>(length, 0xFFFFFFFF)));
    RgbColor colour;
    reader.colorList.clear();

    for (qint64 pos = start; end - pos >= 8 && !bProsStop;) {
        device->seek(pos);
        const quint32 tag = walk.readHeaderU32();
        const quint32 size = walk.readHeaderU32();
        const qint64 payload = pos + 8;
        const quint32 bounded = quint32(qMin<qint64>(size, end - payload));
        walk.beginRecord(tag, bounded, payload);
        pos = payload + bounded;

        switch (tag) {
        case TagColorValue:
            // The colour as it stands is the record's colour; an unknown
            // space ends the walk with nothing more.
            if (readColourValue(walk, colour))
                reader.colorList.append(colour);
            return;
        case TagSwatchName: {
            // A name of length 0 leaves the name as it was.
            colour.named = true;
            walk.skip(3);
            readName(reader, colorId, walk, colour.name);
            break;
        }
        case TagColorName:
            walk.skip(3);
            if (!readName(reader, colorId, walk, colour.name))
                colour.name.clear();
            reader.colorList.append(colour);
            break;
        case TagGradient:
            if (reading == Reading::Swatch)
                readGradient(reader, walk, chain);
            break;
        default:
            break; // stepped over by its size
        }
    }
}

void readColourRecord(DocumentReader &reader, qint32 colorId, Reading reading, QSet<qint32> &chain)
{
    // A record met again on this chain (a stop that is its own gradient)
    // gives no colour.
    if (chain.contains(colorId)) {
        reader.colorList.clear();
        return;
    }
    chain.insert(colorId);
    const bool read = RecordContent::read(reader, colorId, [&](qint64 length) {
        walkColourRecord(reader, colorId, length, reading, chain);
    });
    chain.remove(colorId);
    // A record that cannot be read leaves no colour: callers take the first
    // entry of a list that is not empty, never the colour read before.
    if (!read)
        reader.colorList.clear();
}

} // namespace

void DocumentReader::ReadColorValue(qint32 colorId)
{
    if (bProsStop)
        return;
    QSet<qint32> chain;
    readColourRecord(*this, colorId, Reading::Swatch, chain);
}
