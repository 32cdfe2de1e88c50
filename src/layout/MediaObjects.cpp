// Movies and sounds: the playing options of a placed movie or sound (its
// media-options record), and the scripts that place its linked file into the
// frame made for it.
//
// Options belong to the media object whose record holds them: the options
// record is read before the object's link path (the link is a record of its
// own that the object refers to), so the entry read last and not yet placed
// is the object's. A page-level object takes it when it is placed; an object
// in a frame or in text keeps it beside its link (mediaLinkOptions) for the
// story writer, which names the link by its index (Eq).
#include "layout/FrameScripts.h"
#include "layout/ImageScripts.h"
#include "layout/MediaScripts.h"
#include "platform/Paths.h"
#include "reader/BlockWalk.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"
#include "records/RunState.h"

#include <QIODevice>

using namespace RecordTags;

namespace {

// The smallest size of a list entry, so that no count asks for more
// entries than the payload holds.
constexpr quint32 FlagEntrySize = 6;
constexpr quint32 TextEntryMinSize = 11;
constexpr quint32 NavigationPointMinSize = 11;

// The flag each option record sets by being there.
struct MediaFlag {
    quint32 tag;
    bool media::*field;
};
const MediaFlag kMediaFlags[] = {
    {MediaOptPlayOnPageTurn, &media::playOnPageTurn},
    {MediaOptLoop, &media::loop},
    {MediaOptShowController, &media::showController},
    {MediaOptEmbedInPdf, &media::embedInPDF},
    {MediaOptNavigationPoints, &media::hasNavigationPoints},
    {MediaOptStopOnPageTurn, &media::stopOnPageTurn},
};

quint32 fittingCount(const BlockWalk &walk, quint32 count, quint32 entrySize)
{
    return qMin(count, walk.remaining / entrySize);
}

} // namespace

quint32 DocumentRebuild::ReadAudioMediaFileOption(quint32 size)
{
    if (bProsStop || !device)
        return 0;
    // Every read stays inside the payload: past its end a value reads as 0
    // and nothing more is consumed, so no count can walk into the next
    // record.
    BlockWalk walk(*this, size);
    walk.beginRecord(TagMediaOptions, size, device->pos());
    media m;

    const quint32 flags = fittingCount(walk, walk.readU32(), FlagEntrySize);
    for (quint32 i = 0; i < flags && !bProsStop; ++i) {
        const quint32 tag = walk.readU32();
        walk.skip(2);
        for (const MediaFlag &flag : kMediaFlags) {
            if (flag.tag == tag)
                m.*flag.field = true;
        }
    }

    const quint32 selector = walk.readU32();
    if (selector == 2)
        walk.skip(32);
    else if (selector == 1)
        walk.skip(24);

    const quint32 texts = fittingCount(walk, walk.readU32(), TextEntryMinSize);
    for (quint32 i = 0; i < texts && !bProsStop && walk.remaining > 0; ++i) {
        const quint32 tag = walk.readU32();
        walk.skip(3);
        const quint16 n = walk.readU16();
        walk.skip(2);
        if (tag == MediaOptControllerSkin)
            m.controllerSkin = text8Bit(walk.readBytes(n));
        else if (tag == MediaOpt14002)
            m.optionText = text8Bit(walk.readBytes(n));
        else
            walk.skip(n);
    }

    if (m.hasNavigationPoints) {
        walk.skip(4);
        if (walk.readU32() == MediaOptNavigationPointList) {
            const quint32 c = walk.readU32();
            walk.skip(12);
            const quint32 points = fittingCount(walk, c > 0 ? c - 1 : 0, NavigationPointMinSize);
            for (quint32 i = 0; i < points && !bProsStop && walk.remaining > 0; ++i) {
                walk.skip(3);
                const quint16 n = walk.readU16();
                walk.skip(2);
                media::Navigationpoint point;
                point.name = text8Bit(walk.readBytes(n));
                point.time = walk.readU32();
                m.pointName = point.name;
                m.pointTime = point.time;
                m.navigationPoints.append(point);
            }
        }
    }

    mediaOptions.append(m);
    pendingMediaOptions = mediaOptions.size() - 1;
    // A read that did not fit used the payload up without moving the input:
    // the input stands where what is left begins.
    walk.returnTo(walk.payloadStart + qint64(size) - qint64(walk.remaining));
    return walk.remaining;
}

bool DocumentRebuild::PlaceMediaObject(QString path)
{
    if (bProsStop)
        return false;
    // Only a movie or a sound is placed here: the link path of a placed
    // image or document names a file that its own placer handles.
    if (!bVedioFile && !bAudioFile)
        return false;

    if (!bImageInBox) {
        const unsigned shapes = (bRounded ? FrameScripts::Rounded : 0u) | (bPolygon ? FrameScripts::Polygon : 0u)
            | (bInverseRounded ? FrameScripts::InverseRounded : 0u) | (bBevel ? FrameScripts::Bevel : 0u)
            | (bTriangle ? FrameScripts::Triangle : 0u) | (bEllipse ? FrameScripts::Ellipse : 0u);
        if (!frameBounds.isEmpty() && !bBlankTxtFrame && shapes == 0 && !bLine) {
            const StoryScripts::Frame frame = StoryScripts::currentFrame();
            const QString script = MediaScripts::frameUpdateScript(
                frame, frameBounds.first(), colorList.isEmpty() ? nullptr : &colorList.first(),
                TransparencyBlock(QStringLiteral("myTextFrame")));
            if (!script.isEmpty() && CreateJSXFile(script))
                frameOnItsBounds(frame.onMaster, frame.sp, frame.mp, frame.name);
            colorList.clear();
        } else if (shapes != 0) {
            CreateJSXFile(ImageScripts::shapeConversionScript(StoryScripts::currentFrame(), shapes));
            bPolygon = bRounded = bInverseRounded = bBevel = bTriangle = bEllipse = false;
        }
    }
    if (bProsStop)
        return false;

    // The object's own options: for a page-level object those read with it,
    // for one in a frame or in text those kept beside its link.
    MediaScripts::Placement p;
    int options = -1;
    if (bImageInBox) {
        if (Eq >= 0 && Eq < mediaLinkOptions.size())
            options = mediaLinkOptions.at(Eq);
    } else {
        options = pendingMediaOptions;
        pendingMediaOptions = -1;
    }
    if (options >= 0 && options < mediaOptions.size())
        p.options = mediaOptions.at(options);
    p.movie = bVedioFile;
    p.sound = bAudioFile;
    p.path = Platform::linkedFilePath(path, VolumeName);
    if (bImageInBox)
        p.start = ImgScript;
    else
        p.frame = StoryScripts::currentFrame();

    bMediaPlaceFalse = false;
    // The object loop consumes the geometry entries of this object as it
    // goes on; emptying them here would take the frames of the group's
    // other members.
    return CreateJSXFile(MediaScripts::placeScript(p));
}
