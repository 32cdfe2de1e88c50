#include "script/ScriptBridge.h"

#include "platform/Paths.h"
#include "script/ScriptWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ScriptBridge {
namespace {
Recorder g_recorder;
}

void setRecorder(Recorder r) { g_recorder = std::move(r); }
const Recorder &recorder() { return g_recorder; }

QByteArray encodeScript(const QString &script)
{
    QByteArray bytes;
    bytes.resize(2 + script.size() * 2);
    char *out = bytes.data();
    *out++ = char(0xFF);
    *out++ = char(0xFE);
    for (const QChar c : script) {
        const ushort u = c.unicode();
        *out++ = char(u & 0xff);
        *out++ = char(u >> 8);
    }
    return bytes;
}

QString hfsPath(const QString &volumeName, const QString &macPath)
{
    QString colon = macPath;
    colon.replace(QLatin1Char('/'), QLatin1Char(':'));
    return volumeName + colon;
}

QString scriptMacPath()
{
    const QString mac = Platform::macPath(Platform::scriptFile());
    return mac.isEmpty() ? QStringLiteral("/private/var/root/Documents/Adobe Scripts/tmp.jsx") : mac;
}

QString doScriptText(const QString &inDesignName, const QString &scriptHfsPath)
{
    ScriptWriting::Script s;
    s << "tell application \"" << ScriptWriting::appleScriptStr(inDesignName) << "\"\n"
      << "do script alias \"" << ScriptWriting::appleScriptStr(scriptHfsPath) << "\""
      << " language javascript\n"
      << "end tell\n";
    return s.text();
}

bool writeScriptFile(const QString &localPath, const QString &script)
{
    const QFileInfo info(localPath);
    QDir().mkpath(info.absolutePath());
    // Replace, never write through: whatever stands at the name (an earlier
    // script, or a link planted there) is removed and the file is created
    // anew, exclusively.
    if (info.exists() || info.isSymLink())
        QFile::remove(localPath);
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray bytes = encodeScript(script);
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

bool runAppleScriptText(const QString &text, const AppleScriptRunner &run)
{
    const Platform::ProgramResult result =
        run ? run(text, kScriptWaitMs) : Platform::runAppleScript(text, kScriptWaitMs);
    return result.succeeded();
}

bool runScript(const QString &script, const QString &volumeName, const QString &inDesignName,
               const AppleScriptRunner &run)
{
    const QString local = Platform::scriptFile();
    const bool written = writeScriptFile(local, script);
    const QString text = doScriptText(inDesignName, hfsPath(volumeName, scriptMacPath()));
    const bool ran = runAppleScriptText(text, run);
    QFile::remove(local);
    return written && ran;
}

QString createFileScript()
{
    ScriptWriting::Script s(ScriptWriting::header(ScriptWriting::Binding::None));
    s << "var myDocument = app.documents.add();\n"
      << "myDocument.documentPreferences.facingPages =false;";
    return s.text();
}

QString abortPlaceGunScript()
{
    ScriptWriting::Script s(ScriptWriting::header(ScriptWriting::Binding::Tight));
    s << "var myPlaceGun=myDocument.placeGuns;\n"
      << "var myImage =myPlaceGun.images.lastItem();\n"
      << "myImage.remove;\n"
      << "myPlaceGun.abortPlaceGun();\n";
    return s.text();
}

} // namespace ScriptBridge
