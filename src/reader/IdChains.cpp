// One record of an id chain: a record that names the next record of the
// chain by one of a set of reference tags, or by an explicit next-id record.
// On the way it collects the table-of-contents style record, the objects
// placed inside an object and the graphic an object holds, and it hands image
// data that cannot be parsed as a block to the image writer. The caller
// follows the chain, one call per record, until the answer is 0.
#include "reader/BlockAccess.h"
#include "reader/BlockWalk.h"
#include "reader/DecoderRows.h"
#include "reader/IdChainsBlockContent.h"
#include "records/RecordTags.h"
#include "reader/DocumentReader.h"

using namespace RecordTags;

namespace {

// The tags by which a chain record names the next record: a u32 id (a
// content id after 8 bytes).
const quint32 kChainReferenceTags[] = {
    TagFrameRef, TagRef02AB, TagRef0211, TagRef020F, TagRef0210, TagRef020E,
    TagRefCA24,  TagRefA466, TagImageId, TagRef281A, TagRefB67D, TagContentId,
};

bool chainReferenceTag(quint32 tag)
{
    for (const quint32 t : kChainReferenceTags) {
        if (t == tag)
            return true;
    }
    return false;
}

// Counted strings of the table-of-contents record are kept in a buffer of
// this many bytes; the rest of a longer string is passed over.
constexpr int kCountedStringBuffer = 4095;

QString countedString(BlockWalk &walk, quint16 length)
{
    QByteArray bytes = walk.readBytes(length);
    bytes.truncate(kCountedStringBuffer);
    return text8Bit(bytes);
}

QString unicodeEscape(quint16 unit)
{
    return QStringLiteral("\\u") + QString::number(unit, 16).rightJustified(4, QLatin1Char('0'));
}

// A one-byte separator character as script text: InDesign's metacharacters
// for tab, end nested style, right-indent tab, forced line break and
// non-breaking space; plain printable characters as themselves; anything
// else (quotes and backslashes included) in the escape form, so the text is
// always safe inside a script string.
constexpr DecoderRows::Row<const char *> kMetacharacters[] = {
    {9, "\\^t"}, {3, "\\^h"}, {8, "\\^y"}, {10, "\\^n"}, {0xA0, "\\^S"},
};

QString separatorChar(quint8 c)
{
    if (const char *meta = DecoderRows::decode(kMetacharacters, c))
        return QString::fromLatin1(meta);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\'' && c != '\\')
        return QString(QLatin1Char(char(c)));
    return unicodeEscape(c);
}

// The separator runs of an entry: a count of characters, then runs of a
// character count and a kind (0x40 one-byte, 0x80 two-byte characters).
// The list receives the text built so far after every character.
void readSeparators(BlockWalk &walk, QList<QString> &separators)
{
    quint32 total = walk.readU32();
    QString text;
    while (total != 0 && !bProsStop && walk.remaining > 0 && walk.devicePos() < FileSize) {
        const quint8 n = walk.readU8();
        const quint8 kind = walk.readU8();
        if (kind == 0x40 || kind == 0x80) {
            for (int i = 0; i < n && walk.remaining > 0; ++i) {
                text += kind == 0x40 ? separatorChar(walk.readU8()) : unicodeEscape(walk.readU16());
                separators.append(text);
            }
            total = total > n ? total - n : 0;
        }
    }
}

} // namespace

quint32 DocumentReader::ReadSingleIdBlock(quint16 slot, quint16 length)
{
    Q_UNUSED(length); // the block header's own length counts
    if (bProsStop)
        return 0;
    IdChains::NestingGuard nesting;
    if (!nesting.allowed() || !device)
        return 0;

    NewPosSix = device->pos();
    const quint32 blockRecord = blockinfo.recordId; // the lookups below change blockinfo
    quint32 next = NextId; // callers set it to 0 before the call
    IdChains::BlockContent block(*this, slot, 0, QStringLiteral("\\SinIdTemp"), &SingleIdtempFilePath, nullptr,
                                 /*alwaysSlotted=*/true);
    const qint64 contentLength = block.length();

    // Looks a record id up and locates its data page while the document is
    // the input; true when the record was found.
    auto locate = [&](quint32 id, bool placeImageData) {
        bool found = false;
        block.readElsewhere([&] {
            bIdPresent = ReadNextBlockInfo(qint32(id));
            if (!bIdPresent) {
                if (placeImageData && bImageData)
                    this->found->imageFound();
                return;
            }
            bSucess = ReadDataBlocks();
            found = bSucess;
        });
        return found;
    };

    qint64 c = 0;
    bool ended = false;
    while (c < contentLength && !bProsStop && !ended) {
        const qint64 recordStart = block.start() + c;
        const IdChains::RecordHeader header = IdChains::recordHeaderAt(device, recordStart);
        const quint32 tag = header.tag;
        quint32 size = header.size;
        if (qint64(size) > contentLength - c - 8) {
            // A size that carries the walk beyond the content ends it; in a
            // story's or a table's block a reference is still read from what
            // is left (BlockWalk.h).
            if (contentLength - c < 8)
                break; // not even a record's header
            const qint64 left = contentLength - c - 8;
            const QString owner = cutRecordOwner(*this, blockRecord);
            const bool readRest = !owner.isEmpty() && chainReferenceTag(tag);
            noteCutRecord(*this, owner, blockRecord, tag, size, quint64(left), readRest);
            if (!readRest)
                break;
            size = quint32(left);
        }
        c += 8 + qint64(size);

        BlockWalk walk(*this, quint32(contentLength));
        walk.beginRecord(tag, size, recordStart + 8);

        if (chainReferenceTag(tag)) {
            if (tag == TagContentId)
                walk.skip(8);
            const quint32 id = walk.readU32();
            if (id == 0)
                continue;
            if (tag == TagImageId)
                bImage = true; // several pieces then count as image data
            next = id;
            NextId = next;
            if (locate(id, /*placeImageData=*/true))
                ended = true;
            continue;
        }

        switch (tag) {
        case TagChainNext:
            next = walk.readU32();
            ended = true;
            break;
        case TagTocStyle: {
            TocProp = tocproperty();
            const quint8 kind = walk.readU8();
            walk.skip(2);
            const quint16 nameLength = walk.readU16();
            walk.skip(2);
            const QString name = countedString(walk, nameLength);
            if (kind == 2)
                TocProp.name = name;
            TocProp.includeHidden = walk.readU32() == 1;
            TocProp.createBookmarks = walk.readU16() == 1;
            walk.skip(2);

            // A style id is turned into the style's name on the document; the
            // walk then goes on right after the id.
            auto styleName = [&](quint32 styleId) {
                const qint64 afterId = walk.devicePos();
                QString styleText;
                block.readElsewhere([&] { styleText = found->styleNameOf(int(styleId)); });
                walk.returnTo(afterId);
                return styleText;
            };

            const quint32 titleStyleId = walk.readU32();
            if (titleStyleId != 0)
                TocProp.titleStyle = styleName(titleStyleId);
            walk.skip(3);
            const quint16 titleLength = walk.readU16();
            walk.skip(2);
            const QString title = countedString(walk, titleLength);
            if (titleStyleId != 0)
                TocProp.title = title;
            walk.skip(7);
            TocProp.numberedParagraphs = walk.readU16();

            const quint16 count = walk.readU16();
            // An entry takes at least 38 bytes: no more entries are read than
            // the rest of the record can hold.
            for (quint32 i = 0; i < count && !bProsStop && walk.remaining > 0; ++i) {
                TocProp.currentEntry = tocproperty::paragraphstyle();
                tocproperty::paragraphstyle &entry = TocProp.currentEntry;
                walk.skip(3);
                const quint16 styleLength = walk.readU16();
                walk.skip(2);
                entry.name = countedString(walk, styleLength);
                walk.skip(3);
                const quint16 secondLength = walk.readU16();
                walk.skip(quint64(secondLength) + 2);
                const quint32 formatStyleId = walk.readU32();
                if (formatStyleId != 0)
                    entry.formatStyle = styleName(formatStyleId);
                entry.level = walk.readU16();
                entry.sortAlphabet = walk.readU16() == 1;
                entry.pageNumberPosition = walk.readU16();
                const quint32 pageNumberStyleId = walk.readU32();
                if (pageNumberStyleId != 0)
                    entry.pageNumberStyle = styleName(pageNumberStyleId);
                readSeparators(walk, entry.separators);
                const quint32 separatorStyleId = walk.readU32();
                if (separatorStyleId != 0)
                    entry.separatorStyle = styleName(separatorStyleId);
                entry.runIn = walk.readU16() == 1;
                walk.skip(10);
                TocProp.entries.append(TocProp.currentEntry);
            }
            TocProp.spreadIndex = Sp;
            TocProp.frameNumber = tf;
            TocProp.frameName = TextFrameName;
            tocStyles.append(TocProp);
            next = 0;
            break;
        }
        case TagChildRecords: {
            walk.skip(22);
            const quint32 id = walk.readU32();
            if (id != 0) {
                next = id;
                NextId = next;
                if (locate(id, /*placeImageData=*/false))
                    ended = true;
            }
            break;
        }
        case TagIdList0223:
            next = 0;
            ended = true;
            break;
        case TagChildIds:
            next = 0;
            break;
        case TagImageInBoxIds: {
            next = 0;
            walk.skip(8);
            const quint32 n = qMin(walk.readU32(), walk.remaining / 4);
            imageInBoxIds.clear();
            for (quint32 i = 0; i < n && !bProsStop; ++i) {
                const quint32 id = walk.readU32();
                if (id != 0)
                    imageInBoxIds.append(int(id));
            }
            break;
        }
        case TagRef170D:
            next = 0;
            placedGraphicIds.clear();
            placedGraphicIds.append(int(walk.readU32()));
            break;
        default:
            break;
        }
        NextId = next;
    }

    block.finish();
    NextId = next;
    return next;
}
