// Style names: the one decoding of a name's text runs, and the reader that
// turns a style record id into the style's name for the table of contents
// and the footnote options. That reader creates nothing, decodes no
// attributes and follows no parent.
#include "formatting/StyleNames.h"
#include "reader/ByteReader.h"
#include "formatting/StyleScripts.h"
#include "reader/BlockAccess.h"
#include "reader/IdChainsBlockContent.h"
#include "reader/RecordContent.h"
#include "records/RecordTags.h"
#include "rebuild/DocumentRebuild.h"

using namespace BlockAccess;

namespace StyleNames {

QString readName(QIODevice *d, qint64 count, qint64 end)
{
    QString name;
    while (count > 0 && !bProsStop && IdChains::pos(d) + 2 <= end) {
        const quint8 first = DeviceReader(d).readU8();
        const quint8 second = DeviceReader(d).readU8();
        const quint8 type = bBigEndian ? first : second;
        const quint8 n = bBigEndian ? second : first;
        if (type >= 0x40 && type <= 0x7F) {
            const qint64 chars = qint64(type - 0x40) * 256 + n;
            const qint64 take = qMin(chars, end - IdChains::pos(d));
            QByteArray bytes(int(take), '\0');
            readBytesAt(d, IdChains::pos(d), bytes.data(), take);
            seekTo(d, IdChains::pos(d) + take);
            const int zero = bytes.indexOf('\0');
            name += QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
            count -= chars;
        } else if (type == 0x80) {
            for (int i = 0; i < n && IdChains::pos(d) + 2 <= end; ++i) {
                const quint16 unit = DeviceReader(d).readU16();
                if (unit != 0xFFFC)
                    name += QChar(unit);
            }
            count -= n;
        }
        // Any other type: only its header, and the name goes on after it.
    }
    return name;
}

} // namespace StyleNames

using namespace RecordTags;

// The records of a style that carry its name:
//   0x230  u32 not used, u32 based-on id (not used), 19 bytes (21 in version
//          9.0 documents), u16 character count, the characters as text runs;
//   0x3E05 5 bytes, u16 character count, the characters as text runs.
// Every other record is stepped over by its size. The style is named as the
// style reader names it when it creates it, so a name found here is the name
// the style has in the target document.
QString DocumentRebuild::ReadTOCStyleInfo(int styleId)
{
    if (bProsStop)
        return QString();
    QString name;
    RecordContent::read(*this, styleId, [&](qint64 length) {
        QIODevice *d = device;
        const qint64 start = IdChains::pos(d);
        const qint64 end = start + length;
        for (qint64 offset = 0; length > 8 && offset < length - 8 && !bProsStop;) {
            const IdChains::RecordHeader h = IdChains::recordHeaderAt(d, start + offset);
            const qint64 payloadEnd = qMin(end, start + offset + 8 + qint64(h.size));
            if (h.tag == TagStyleName) {
                IdChains::skip(d, 8 + (bFileVersionIsCS7_0 ? 21 : 19));
                const quint16 count = DeviceReader(d).readU16();
                name = StyleNames::readName(d, count, payloadEnd);
            } else if (h.tag == TagCountedName) {
                IdChains::skip(d, 5);
                const quint16 count = DeviceReader(d).readU16();
                name = StyleNames::readName(d, count, payloadEnd);
            }
            offset += qint64(h.size) + 8;
        }
    });
    // The name the style reader makes the style under (the name rule), or
    // settles now for it: "NormalParagraphStyle" is created as
    // "[Basic Paragraph]".
    if (withoutControlCharacters(name).isEmpty())
        return QString();
    QString made = rebuiltNames.given(RebuiltNames::CharacterStyle, quint32(styleId));
    if (made.isNull())
        made = rebuiltNames.settle(RebuiltNames::ParagraphStyle, quint32(styleId), name,
                                   StyleScripts::DefaultStyleName, &repairNotes);
    return StyleScripts::createdName(made, false);
}
