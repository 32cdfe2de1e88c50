#pragma once
// The formatting of a document's styles, for the document report and the
// corpus tests: every record whose block holds a style name record (0x230)
// is read as a style, its name and based-on id taken, and its attribute list
// (0x23F) decoded by ReadRecords::ReadFormatingBlock into ParaFormating, as
// the style reader does; the decoded attributes are reported by name.
//
// The style reader proper (names with their special cases, based-on parents,
// the style script) is not this walk: it only reaches the attribute lists.
//
// Header-only, like IndexReport.h, so the tool and the tests share it.
#include "reader/BlockAccess.h"
#include "reader/ByteReader.h"
#include "reader/IdChainsBlockContent.h"
#include "reader/InputGuard.h"
#include "records/RecordTags.h"
#include "run/ReadRecords.h"
#include "IndexReport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <optional>

namespace FormattingReport {

using RecordTags::TagStyleAttributes;
using RecordTags::TagStyleName;

struct Style {
    quint32 id = 0;
    quint32 classId = 0;
    QString name;
    quint32 basedOn = 0;
    quint16 attributeCount = 0;
    Paragraphformating formatting;
};

// A style name: text runs (a 2-byte header, count and type, in the order of
// the document's bytes) of 8-bit characters (type 0x40, or 0x41..0x7F for
// longer runs) or UTF-16 units (type 0x80), `characters` in all.
inline QString styleName(QIODevice *d, quint32 characters, qint64 end)
{
    QString name;
    while (characters > 0 && IdChains::pos(d) + 2 <= end) {
        const quint8 first = DeviceReader(d).readU8();
        const quint8 second = DeviceReader(d).readU8();
        const quint8 count = bBigEndian ? second : first;
        const quint8 type = bBigEndian ? first : second;
        if (type >= 0x40 && type < 0x80) {
            const quint32 n = quint32(type - 0x40) * 256 + count;
            name += IdChains::counted8Bit(d, qMin<qint64>(n, end - IdChains::pos(d)), n);
            characters -= qMin(characters, n);
        } else if (type == 0x80) {
            for (quint32 i = 0; i < count && IdChains::pos(d) + 2 <= end; ++i)
                name += QChar(DeviceReader(d).readU16());
            characters -= qMin<quint32>(characters, count);
        }
    }
    return name;
}

// Walks the tagged records of one block content from the device position.
inline std::optional<Style> readStyleContent(ReadRecords &r, qint64 start, qint64 length)
{
    Style style;
    bool isStyle = false;
    const qint64 end = start + length;
    qint64 at = start;
    while (end - at >= 8) {
        const IdChains::RecordHeader header = IdChains::recordHeaderAt(r.device, at);
        const qint64 payload = at + 8;
        if (qint64(header.size) > end - payload)
            break;
        if (header.tag == TagStyleName && header.size >= 31) {
            isStyle = true;
            IdChains::skip(r.device, 4);
            const quint32 basedOn = DeviceReader(r.device).readU32();
            if (basedOn)
                style.basedOn = basedOn;
            IdChains::skip(r.device, bFileVersionIsCS7_0 ? 21 : 19);
            const quint16 characters = DeviceReader(r.device).readU16();
            style.name = styleName(r.device, characters, payload + header.size);
        } else if (header.tag == TagStyleAttributes && header.size >= 2) {
            style.attributeCount = DeviceReader(r.device).readU16();
            r.ReadFormatingBlock(qint32(header.size - 2), qint16(style.attributeCount));
            style.formatting = ParaFormating;
        }
        at = payload + header.size;
    }
    if (!isStyle)
        return std::nullopt;
    return style;
}

// The style held by a record, if it is one.
inline std::optional<Style> readStyle(ReadRecords &r, quint32 id)
{
    r.RefreshFormatingVariable();
    std::optional<Style> style;
    InputGuard::readFromDocument(r, [&] {
        if (r.ReadNextBlockInfo(qint32(id))) {
            if (r.ReadDataBlocks()) {
                const IdChains::BlockContent content(r, blockinfo.slot, blockinfo.length, QStringLiteral("\\idtoctemp"),
                                                     &RedToctempFilePath, nullptr, true);
                style = readStyleContent(r, content.start(), content.length());
            }
            return;
        }
        if (bImageData || r.recordPieces.size() < 2)
            return;
        InputGuard joined(r, InputGuard::JoinedFile{r.ReadMultiplePageData()});
        if (joined.opened())
            style = readStyleContent(r, 0, r.device->size());
    });
    r.RefreshFormatingVariable();
    return style;
}

// Every style of the document, in record-id table order.
inline QList<Style> readStyles(ReadRecords &r)
{
    QList<Style> styles;
    QSet<quint32> seen;
    const QList<RecordIdInfo> ids = r.recordIdTable;
    for (const RecordIdInfo &e : ids) {
        if (bProsStop)
            break;
        if (seen.contains(e.recordId))
            continue;
        seen.insert(e.recordId);
        if (std::optional<Style> s = readStyle(r, e.recordId)) {
            s->id = e.recordId;
            s->classId = e.classId;
            styles.append(*s);
        }
    }
    return styles;
}

// The decoded attributes by name: the measures that are set, every
// attribute text that is set, and the colour entries with the properties
// they feed.
inline QJsonObject attributes(const Paragraphformating &f)
{
    QJsonObject out;
    const std::pair<const char *, double> measures[] = {
        {"leftIndent", f.leftIndent},   {"rightIndent", f.rightIndent}, {"firstLineIndent", f.firstLineIndent},
        {"lastLineIndent", f.lastLineIndent}, {"spaceBefore", f.spaceBefore}, {"spaceAfter", f.spaceAfter},
        {"pointSize", f.pointSize},
    };
    for (const auto &m : measures) {
        if (m.second != 0)
            out.insert(QLatin1String(m.first), m.second);
    }
    if (!f.leading.isEmpty())
        out.insert(QStringLiteral("leading"), f.leading);
#define VK_REPORT_TEXT(field)                                                                                       \
    if (!f.field.isEmpty())                                                                                          \
        out.insert(QStringLiteral(#field), f.field);
    VK_PARAGRAPH_ATTRIBUTE_TEXTS(VK_REPORT_TEXT)
#undef VK_REPORT_TEXT
    QJsonArray colours;
    for (const Paragraphformating::color &c : f.colorEntries) {
        QJsonArray uses;
        const std::pair<const char *, bool> flags[] = {
            {"fillColor", c.fillColor},           {"strokeColor", c.strokeColor},
            {"underlineColor", c.underlineColor}, {"underlineGapColor", c.underlineGapColor},
            {"strikeThroughColor", c.strikeThroughColor}, {"strikeThroughGapColor", c.strikeThroughGapColor},
            {"ruleAboveColor", c.ruleAboveColor}, {"ruleAboveGapColor", c.ruleAboveGapColor},
            {"ruleBelowColor", c.ruleBelowColor}, {"ruleBelowGapColor", c.ruleBelowGapColor},
        };
        for (const auto &flag : flags) {
            if (flag.second)
                uses.append(QLatin1String(flag.first));
        }
        QJsonObject colour;
        colour.insert(QStringLiteral("uses"), uses);
        colour.insert(QStringLiteral("name"), c.name);
        colour.insert(QStringLiteral("values"),
                      QJsonArray{c.colorValue1, c.colorValue2, c.colorValue3, c.colorValue4});
        colours.append(colour);
    }
    if (!colours.isEmpty())
        out.insert(QStringLiteral("colours"), colours);
    return out;
}

inline QJsonObject toJson(const Style &s)
{
    QJsonObject out;
    out.insert(QStringLiteral("id"), double(s.id));
    out.insert(QStringLiteral("class"), IndexReport::hexClass(s.classId));
    out.insert(QStringLiteral("name"), s.name);
    if (s.basedOn)
        out.insert(QStringLiteral("based_on"), double(s.basedOn));
    out.insert(QStringLiteral("attribute_count"), s.attributeCount);
    out.insert(QStringLiteral("attributes"), attributes(s.formatting));
    return out;
}

// The report section: key "formatting", {"styles": [...]}. Reads only
// documents whose page index was read.
inline IndexReport::Section section(QList<Style> *keep = nullptr)
{
    return [keep](const IndexReport::Run &run, QJsonObject &out) {
        if (!run.reader || !run.indexObserved)
            return;
        auto &reader = const_cast<ReadRecords &>(*run.reader);
        const QList<Style> styles = readStyles(reader);
        QJsonArray list;
        for (const Style &s : styles)
            list.append(toJson(s));
        QJsonObject formatting;
        formatting.insert(QStringLiteral("styles"), list);
        out.insert(QStringLiteral("formatting"), formatting);
        if (keep)
            *keep = styles;
    };
}

} // namespace FormattingReport
