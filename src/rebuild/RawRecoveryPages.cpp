// Raw recovery's pages in the target document: what the salvage walk
// (reader/RawRecovery.cpp) salvages, each onto a page of its own as it is
// salvaged, then the clean-up and the preview; or, with nothing salvaged,
// the target document given up.
#include "rebuild/DocumentRebuild.h"

#include "platform/Paths.h"
#include "records/RunState.h"
#include "script/DocumentScripts.h"
#include "script/ScriptWriting.h"

#include <QFile>

namespace {
const QString CcVersionName = QStringLiteral("Adobe InDesign CC");
}

void DocumentRebuild::WriteSalvagedStoryPage(const QString &text)
{
    // The text first, then (where it may not fit one page) the pages its
    // overset flows onto: a stop or a refusal of either says what it left
    // undone. A text that was not written has no overset to flow.
    if (CreateJSXFile(DocumentScripts::storyPageScript(text)) && DocumentScripts::storyPagesNeeded(text.size()) > 1)
        CreateJSXFile(DocumentScripts::storyOversetScript(text.size()));
}

void DocumentRebuild::WriteSalvagedImagePage(const QString &inDesignPath)
{
    // Embedded before the file goes, so the document keeps the picture.
    CreateJSXFile(DocumentScripts::imagePageScript(ScriptWriting::scriptPathForm(inDesignPath))
                  + DocumentScripts::embedLines(QStringLiteral("myFrame")));
}

void DocumentRebuild::GiveUpRawTarget()
{
    if (InDesignVersionName == CcVersionName) {
        // Twice, as the CC start leaves a second document; both runs
        // address the target by its name only.
        for (int i = 0; i < 2; ++i)
            CreateJSXFile(DocumentScripts::closeTargetWithoutSavingScript(Repairfilename));
        QFile::remove(Platform::localPath(RepairedFilePath));
    }
}

void DocumentRebuild::FinishRawTarget()
{
    CreateJSXFile(DocumentScripts::removeEmptyFramesScript());
    CreateJSXFile(DocumentScripts::removeEmptyPagesScript());
    CreateJSXFile(DocumentScripts::previewExportScript(QStringLiteral("/") + ScriptWriting::scriptPathForm(TempFilePath)));
}
