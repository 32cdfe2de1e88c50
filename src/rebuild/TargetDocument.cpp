// The target document every run writes into: made in InDesign and saved at
// once in the work folder, before the layout or raw recovery writes a page.
#include "rebuild/DocumentRebuild.h"

#include "platform/Paths.h"
#include "records/RunState.h"
#include "script/DocumentScripts.h"

void DocumentRebuild::MakeTargetDocument()
{
    CreateFile();
    TempFilePath.replace(QLatin1Char(':'), QLatin1Char('/'));
    Repairfilename = Platform::repairedFileName(fileName);
    RepairedFilePath = TempFilePath + QStringLiteral("/") + Repairfilename;
    CreateJSXFile(DocumentScripts::saveAsScript(RepairedFilePath));
}
