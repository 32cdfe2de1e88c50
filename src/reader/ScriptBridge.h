#pragma once
// Test seam of the script bridge: while a recorder is set, every script that
// ReadRecords::CreateJSXFile would write and have InDesign run is handed to
// the recorder instead, and the recorder's answer is the run's outcome.
#include <QString>
#include <functional>

namespace ScriptBridge {
using Recorder = std::function<bool(const QString &script)>;
void setRecorder(Recorder recorder);
const Recorder &recorder();
}
