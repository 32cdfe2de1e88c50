/*
 * Keeps one recorder for the whole process, empty until setRecorder replaces it.
 */
#include "reader/ScriptBridge.h"

namespace ScriptBridge {
namespace {
Recorder g_recorder;
}

void setRecorder(Recorder r) { g_recorder = std::move(r); }
const Recorder &recorder() { return g_recorder; }

} // namespace ScriptBridge
