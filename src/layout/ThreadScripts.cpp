/*
 * Builds the script that links one text frame after another, finding both by name and guarding
 * only the assignment that joins them.
 */
#include "layout/ThreadScripts.h"

#include "script/ScriptWriting.h"

namespace ThreadScripts {

using namespace ScriptWriting;

QString threadScript(const textframeinfo &previous, const textframeinfo &current)
{
    Script s(header(Binding::Tight));
    // A master frame is looked up through masterIndex and a document frame through spreadIndex;
    // the current frame below makes the same choice for itself.
    if (previous.onMasterSpread) {
        s << "var masterSpread=" << spreadItem(true, previous.masterIndex) << ";\n"
          << "var myPreviousTextFrame = masterSpread.textFrames.item(\"" << str(previous.frameName) << "\");\n";
    } else {
        s << "var myPreviousTextFrame=" << spreadItem(false, previous.spreadIndex) << ".textFrames.item(\""
          << str(previous.frameName) << "\");\n";
    }
    s << "var myCurentTextFrame="
      << spreadItem(current.onMasterSpread, current.onMasterSpread ? current.masterIndex : current.spreadIndex)
      << ".textFrames.item(\"" << str(current.frameName) << "\");\n";
    s << guarded(raw(QStringLiteral("myCurentTextFrame.previousTextFrame = myPreviousTextFrame;\n")));
    return s.text();
}

} // namespace ThreadScripts
