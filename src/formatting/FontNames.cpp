// The name a font-family record or a language record holds, and the script
// lines that apply a font.
#include "formatting/FontNames.h"
#include "reader/ByteReader.h"

#include "reader/IdChainsBlockContent.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"

// The two records that carry a name: 5 or 3 unused bytes, then a counted
// string (u16 n, 2 unused bytes, n bytes of Latin-1 text).
using RecordTags::TagCountedName;
using RecordTags::TagLanguageName;

QString DocumentRebuild::ReadFontNameAndLanguage(qint32 recordId)
{
    if (bProsStop)
        return QString();
    bIdPresent = ReadNextBlockInfo(recordId);
    if (!bIdPresent)
        return QString();
    bSucess = ReadDataBlocks();
    if (!bSucess)
        return QString();

    // A block split over two data pages is joined in memory while it is read;
    // the input is the document again when `content` ends.
    const IdChains::BlockContent content(*this, blockinfo.slot, blockinfo.length, QStringLiteral("\\FontNameidtemp"),
                                         &RedToctempFilePath, nullptr, true);
    const qint64 end = content.start() + content.length();
    QString name;
    qint64 at = content.start();
    while (end - at >= 8 && !bProsStop) {
        const IdChains::RecordHeader header = IdChains::recordHeaderAt(device, at);
        const qint64 payload = at + 8;
        if (header.tag == TagCountedName || header.tag == TagLanguageName) {
            IdChains::skip(device, header.tag == TagCountedName ? 5 : 3);
            Length = DeviceReader(device).readU16();
            IdChains::skip(device, 2);
            if (qint64(Length) > end - IdChains::pos(device))
                break; // a name longer than the record: the one read before stays
            name = IdChains::counted8Bit(device, Length, Length);
        }
        // Every record is passed over by its size, a name record included (a
        // language record holds further texts after its name).
        if (qint64(header.size) > end - payload)
            break;
        at = payload + header.size;
    }
    return name;
}

namespace FontNames {

using namespace ScriptWriting;

Raw fontLines(const char *target, const QString &family, const QString &style)
{
    Script s;
    if (!family.isEmpty())
        s << guarded(raw((Script() << target << ".appliedFont = \"" << str(family) << "\";\n").text()));
    if (!style.isEmpty())
        s << guarded(raw((Script() << target << ".fontStyle=\"" << str(style) << "\";\n").text()));
    return raw(s.text());
}

} // namespace FontNames
