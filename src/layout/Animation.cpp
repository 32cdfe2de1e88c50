// Animation: the settings of an animated page item (its TagAnimation record
// and the motion preset that record names), and the script that applies them
// to the text frame made for the item.
#include "reader/ByteReader.h"
#include "layout/MediaScripts.h"
#include "reader/BlockWalk.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>

using namespace RecordTags;

namespace {

constexpr int KeyFrameArea = 40;    // payload offset where the key-frame lists are searched
constexpr quint32 KeyFrameEntry = 16; // 8 bytes not read, then the f64 value

// PresetNameMarker: two u32 in the document's byte order.
constexpr quint32 PresetMarkerFirst = 513;
constexpr quint32 PresetMarkerSecond = 131328;

// One key-frame list from the walk's position (its count): the first two
// values go to first and second; answers the number of entries read. A count
// is signed and never asks for more entries than the payload holds.
int readKeyFrames(BlockWalk &walk, double &first, double &second)
{
    const qint32 count = qint32(walk.readU32());
    const qint64 fitting = qMin<qint64>(count, walk.remaining / KeyFrameEntry);
    int read = 0;
    for (qint64 i = 0; i < fitting && !bProsStop; ++i) {
        walk.skip(8);
        const double v = walk.readF64();
        if (read == 0)
            first = v;
        else if (read == 1)
            second = v;
        ++read;
    }
    return read;
}

bool nameAt(BlockWalk &walk, const char *name, int length)
{
    const QByteArray bytes = walk.readBytes(quint32(length));
    return bytes.size() == length && std::memcmp(bytes.constData(), name, size_t(length)) == 0;
}

quint32 contentU32(const QByteArray &c, int at) { return ByteReader(c).u32(at); }

quint16 contentU16(const QByteArray &c, int at) { return ByteReader(c).u16(at); }

} // namespace

int DocumentRebuild::ReadAnimationInfo(int size)
{
    if (bProsStop || !device)
        return 0;
    BlockWalk walk(*this, quint32(qMax(size, 0)));
    const qint64 start = device->pos();
    walk.beginRecord(TagAnimation, walk.length, start);
    CurrentPos = start;
    if (size <= 4) {
        walk.skip(quint32(qMax(size, 0)));
        return 0;
    }
    walk.skip(4);

    animation a;
    const quint32 presetId = walk.readU32();
    const qint64 afterId = walk.devicePos();
    if (presetId != 0) {
        a.preset = ReadAnimationPresetBlock(presetId);
        walk.returnTo(afterId);
    }

    a.duration = walk.readF64();
    walk.skip(8);
    a.spareValue = walk.readU32();
    a.initiallyHidden = walk.readU16() == 1;
    a.hiddenAfter = walk.readU16() == 1;
    a.plays = walk.readU32();
    a.playsLoop = walk.readU16() != 0;
    // A code without a name writes no ease at all.
    a.easeType = MediaScripts::easeTypeName(walk.readU16());

    // The key-frame search: "Rotation", then "Scale_X" and "Scale_Y" each 6
    // bytes after the list before.
    const int n = size - 48;
    int k = 0;
    while (k < n && !bProsStop) {
        walk.returnTo(start + KeyFrameArea + k);
        if (!nameAt(walk, "Rotation", 8)) {
            ++k;
            continue;
        }
        walk.skip(18);
        const int rotations = readKeyFrames(walk, a.rotationFirst, a.rotationSecond);
        const int after = k + 29 + 16 * rotations;
        walk.skip(6);
        int b = after + 6;
        if (nameAt(walk, "Scale_X", 7)) {
            walk.skip(13);
            b = after + 23 + 16 * readKeyFrames(walk, a.scaleXFirst, a.scaleXSecond);
        }
        walk.skip(6);
        k = b + 6;
        if (nameAt(walk, "Scale_Y", 7)) {
            walk.skip(13);
            k = b + 23 + 16 * readKeyFrames(walk, a.scaleYFirst, a.scaleYSecond);
        }
        ++k;
    }

    animations.append(a);
    const qint64 left = qint64(size) - 47 - k;
    return int(qBound<qint64>(0, left, walk.remaining));
}

QString DocumentRebuild::ReadAnimationPresetBlock(quint32 presetId)
{
    if (bProsStop)
        return QString();
    // The lookup runs in the middle of the dispatcher's walk over an
    // object's record: what that walk holds of its own lookup stays as it is.
    const BlockInfo savedBlock = blockinfo;
    const QVector<BlockInfo> savedPieces = recordPieces;
    const bool savedPresent = bIdPresent;
    const bool savedImageData = bImageData;
    const bool savedSuccess = bSucess;
    const bool savedMovie = bVedioFile;
    const bool savedSound = bAudioFile;

    const QByteArray content = ReadRecordContent(qint32(presetId));

    blockinfo = savedBlock;
    recordPieces = savedPieces;
    bIdPresent = savedPresent;
    bImageData = savedImageData;
    bSucess = savedSuccess;
    bVedioFile = savedMovie;
    bAudioFile = savedSound;
    return AnimationPresetName(content);
}

QString DocumentRebuild::AnimationPresetName(const QByteArray &content)
{
    // The marker, the name length (2 bytes), 2 bytes not read, the name.
    const int L = content.size();
    for (int j = 0; j + 10 <= L && !bProsStop; ++j) {
        if (contentU32(content, j) != PresetMarkerFirst || contentU32(content, j + 4) != PresetMarkerSecond)
            continue;
        const int length = contentU16(content, j + 8);
        const int nameStart = j + 12;
        if (length >= L || nameStart + length > L)
            return QString();
        return text8Bit(content.mid(nameStart, length));
    }
    return QString();
}

void DocumentRebuild::WriteAnimationScript(const animation &settings)
{
    if (bProsStop)
        return;
    const StoryScripts::Frame frame = StoryScripts::currentFrame();
    CreateJSXFile(MediaScripts::animationScript(frame, settings));
}
