// The run's script bridge methods: thin wrappers over ScriptBridge that
// bring in the run state (start-up volume, InDesign's name, work folder, stop).
#include "rebuild/DocumentRebuild.h"

#include "platform/Paths.h"
#include "platform/WorkFolder.h"
#include "script/ScriptBridge.h"
#include "records/RunState.h"

#include <QFile>

bool DocumentRebuild::CreateJSXFile(const QString &script)
{
    return ScriptBridge::send(script, VolumeName, InDesignVersionName);
}

QList<QByteArray> DocumentRebuild::AnswersOf(const QString &fileName,
                                             const std::function<QString(const QString &)> &scriptFor, int count)
{
    const QString answers = Platform::workFile(fileName);
    QFile::remove(answers);
    CreateJSXFile(scriptFor(Platform::inDesignPath(answers)));
    QFile file(answers);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QList<QByteArray> lines = file.read(qint64(qMax(0, count)) * 512).split('\n');
    file.close();
    QFile::remove(answers);
    return lines;
}

bool DocumentRebuild::RunScriptCommand(const QString &appleScript)
{
    return ScriptBridge::runAppleScriptText(appleScript);
}

bool DocumentRebuild::CreateFile()
{
    return CreateJSXFile(ScriptBridge::createFileScript());
}

bool DocumentRebuild::AbortPlaceGun()
{
    if (bProsStop)
        return false;
    // The extracted images have been placed: none may be left for the next
    // placement or the preview to pick up.
    const bool cleared = Platform::removeJpegFiles(strTempPath, &bProsStop);
    const bool ran = CreateJSXFile(ScriptBridge::abortPlaceGunScript());
    return cleared && ran;
}
