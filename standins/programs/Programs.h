#pragma once
// The stand-ins of the Mac command-line tools the program starts: sw_vers,
// users, defaults, open, lsregister, diskutil, codesign and chmod. Each
// answers in the Mac tool's own text format, from the real state of this
// machine where there is one (the OS version, the current user, the desktop's
// default browser, the mounted file systems).
#include "StandIn.h"

#include <QList>
#include <functional>
#include <QString>
#include <QStringList>

namespace StandIn {

// Whether `open` really hands documents and links to the desktop
// (xdg-open). Off by default, so tests never start a browser; the program
// turns it on at start-up.
void setDesktopLaunch(bool on);

// Tests: while set, the hook sees every tool request first; when it returns
// true, its reply is the tool's answer (a fixed `diskutil list`, another
// system version, ...).
using ProgramHook = std::function<bool(const QString &tool, const QStringList &arguments, Reply *reply)>;
void setProgramHook(ProgramHook hook);

// A tool's answer on success: exit code 0 and this text as its output (what
// a hook answers with, too).
Reply succeeded(const QString &out);

// Every `open` request since the last clear, as its argument list.
QList<QStringList> openRequests();
void clearOpenRequests();

// One mounted file system as diskutil shows it.
struct Volume {
    QString name;        // the volume name ("Volume Name:")
    QString identifier;  // disk identifier, e.g. sda1
    QString mountPoint;  // where this machine has it mounted
    QString type;        // partition type column
    QString fileSystem;  // file system type
    qint64 bytes = 0;    // total size
};
// The volumes of this machine: the root file system first, then every other
// file system mounted from a device.
QList<Volume> volumes();

// The start-up disk's name: the volume name `diskutil info /` gives and the
// disk an HFS path of the start-up disk begins with ("Macintosh HD:..."). By
// default the root file system's own name; a test or harness may call this
// machine's start-up disk otherwise (an empty name: its own again).
QString startupDiskName();
void setStartupDiskName(const QString &name);

// Sizes as diskutil prints them: decimal units with one decimal ("499.2 GB").
QString diskutilSize(qint64 bytes);

} // namespace StandIn
