#pragma once
// Puts a new application bundle in place of the installed one so that a
// failed step never leaves the user without an application: the new bundle
// is first staged beside the old one, the old one moved aside, the new one
// moved in, and only then the old one removed; a failure undoes what was
// done before it. On the Mac the bundle is the one that holds the running
// program; elsewhere the same steps run beneath the stand-in root.
#include <QString>
#include <functional>

namespace BundleInstall {

extern const char *const BundleName; // "VelmoraKestrinInDesignRepair.app"

// The bundle that holds the running program (the Mac: two folders above the
// executable's folder; elsewhere "/Applications/VelmoraKestrinInDesignRepair.app"
// beneath the stand-in root). Empty when the program does not run from a
// bundle, and then nothing is installed.
QString runningBundle();

// Where the new bundle goes: beside the running bundle under its own name,
// which replaces the running bundle when that bears the same name.
QString targetFor(const QString &runningBundle);

// The bundle's code signature holds ("codesign --verify --deep --strict").
bool signatureVerified(const QString &bundle);

struct Result {
    bool ok = false;
    QString failedStep; // "stage", "aside" or "move in"
    // After a failed "move in": where the old application is when it could
    // not be put back in its place (empty: it is back where it was).
    QString oldKeptAt;
};

// Moves newBundle to target as described above.
Result install(const QString &newBundle, const QString &target);

// Tests: asked before each step ("stage", "aside", "move in", and "put back"
// after a failed move in); returning
// false makes that step fail as a full disk or a missing right would.
using StepHook = std::function<bool(const QString &step)>;
void setStepHook(StepHook hook);

} // namespace BundleInstall
