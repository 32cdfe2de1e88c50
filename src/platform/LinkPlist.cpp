/*
 * Looks up one string in a property list, returning an empty string when nothing is found. On the
 * Mac, QSettings does the reading; elsewhere the XML is streamed once, each key is paired with the
 * element after it, and the first match ends the search.
 */
#include "platform/LinkPlist.h"

#include "platform/Paths.h"

#include <QFile>
#include <QSettings>
#include <QXmlStreamReader>

namespace LinkPlist {

QString value(const QString &plistPath, const QString &key)
{
    if (Platform::isMac()) {
        QSettings settings(plistPath, QSettings::NativeFormat);
        return settings.value(key).toString();
    }
    QFile file(plistPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // <plist><dict><key>K</key><string>V</string>...</dict></plist>: only the
    // top-level dictionary's string values count.
    QXmlStreamReader xml(&file);
    int depth = 0;
    QString pendingKey;
    bool haveKey = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QStringRef tag = xml.name();
            if (depth == 3 && tag == QLatin1String("key")) {
                pendingKey = xml.readElementText();
                haveKey = true;
                // readElementText() has already consumed the closing tag, so no end element will
                // arrive to lower depth; without this, depth would drift to 4 and later keys would
                // be missed.
                --depth;
            } else if (depth == 3 && haveKey) {
                haveKey = false;
                if (tag == QLatin1String("string")) {
                    const QString text = xml.readElementText();
                    --depth;
                    if (pendingKey == key)
                        return text;
                }
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return QString();
}

} // namespace LinkPlist
