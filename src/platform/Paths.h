#pragma once
// Every fixed path of the program comes from here. On macOS a path is exactly
// the fixed one ("/Applications/Inddtmp", ...): the scripts handed to
// InDesign name these folders, so they must be where InDesign looks. On
// other systems the same tree is laid out beneath one root folder (a setting;
// tests set a fresh temporary root), so "/Applications/Inddtmp" becomes
// "<root>/Applications/Inddtmp".
#include <QString>

namespace Platform {

// The folder beneath which the Mac tree is laid out ("" on macOS).
QString root();
// Changes the root for this process (tests, the headless harness) and keeps
// it as the setting when persist is true.
void setRoot(const QString &folder, bool persist = false);

// A value of the platform's own settings, kept beside the root (which
// InDesign the stand-in plays, for one); fallback when it is not set.
QString setting(const QString &key, const QString &fallback = QString());
void setSetting(const QString &key, const QString &value);
// Writes the value unless the setting is there already (a first start
// leaves its defaults in the settings file, for the user to change); the
// value in force either way.
QString keepSetting(const QString &key, const QString &value);

// Maps an absolute path of the Mac tree onto this machine.
QString path(const QString &macPath);
// The reverse: a path of this machine back to the Mac tree ("" if it lies
// outside the root).
QString macPath(const QString &localPath);

// A path as the run state and the scripts name it (InDesign's view: the Mac
// tree, "/Applications/Inddtmp/1.jpg") or one of this machine already, as a
// path of this machine. On the Mac the path itself; "" stays "".
QString localPath(const QString &path);
// The same for a folder, where "" names the work folder.
QString localFolder(const QString &folder);
// A path of this machine as InDesign must be told it: on the Mac the path
// itself; elsewhere its path in the Mac tree when it lies beneath the root,
// otherwise the path unchanged.
QString inDesignPath(const QString &localPath);

// A folder of this machine outside the root that the user chose (a save
// location, the folder of a document picked with Select File). Off the Mac
// InDesign's tree then has it, and the files directly in it, at their own
// paths, as a Mac has the user's folders: a file InDesign saves there lands
// where the user looks for it. Not "/", a folder holding the root or one the
// tree has itself (false then). Until the root changes. On the Mac: true.
bool shareFolder(const QString &localFolder);

QString workFolder();          // "/Applications/Inddtmp"
QString applicationsFolder();  // "/Applications"
QString scriptFolder();        // "/private/var/root/Documents/Adobe Scripts"
QString scriptFile();          // scriptFolder() + "/tmp.jsx"
QString agreementFile();       // "/var/tmp/.VelmoraTemp/.VelmoraKestrinInDesign/.AgreementFile"
QString varTmp(const QString &name = QString()); // "/var/tmp/" + name
QString workFile(const QString &name);           // workFolder() + "/" + name
QString volumesFolder();       // "/Volumes"
QString updateFolder();        // "/var/tmp/Velmora/"
// The application bundle's resources: the executable's folder, one up, then
// "Resources". Elsewhere the build points it at the project's resources.
QString resourcesFolder();
void setResourcesFolder(const QString &folder);

bool isMac();

// The longest file name the file systems of both machines take, in UTF-8
// bytes (APFS, HFS+ and the Linux file systems alike).
constexpr int kMaxFileNameBytes = 255;

// A file name cut so that it takes at most maxBytes bytes in UTF-8, keeping
// its extension (".indd") and never splitting a character; unchanged when it
// fits already.
QString fittedFileName(const QString &name, int maxBytes = kMaxFileNameBytes);

// The name of the repaired document: "Repaired_" and the damaged document's
// file name (what follows its last "/"), fitted as above.
QString repairedFileName(const QString &damagedPath);

// The file a link record names, as the path InDesign opens it by on the Mac.
// A "file:" prefix is taken off when there is one, and what follows it is a
// URL: percent escapes are decoded and "//" or "//localhost" before the path
// dropped. An HFS path ("Macintosh HD:Users:me:a.mov") becomes its POSIX form:
// on the start-up volume from the root ("/Users/me/a.mov"), on any other
// volume beneath "/Volumes". Anything else is kept as it is.
QString linkedFilePath(const QString &stored, const QString &startupVolume);

} // namespace Platform
