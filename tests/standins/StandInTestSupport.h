#pragma once
// Helpers of the InDesign stand-in's tests: scripts handed over exactly as
// the script bridge hands them (its script file, its "do script" AppleScript).
#include "InDesignStandIn.h"
#include "StandIn.h"
#include "platform/Paths.h"
#include "programs/Programs.h"
#include "script/ScriptBridge.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

namespace StandInTest {

// The AppleScript the bridge sends for the script file on the stand-in's
// start-up disk.
inline QString doScriptText(const QString &application)
{
    return ScriptBridge::doScriptText(application,
                                      ScriptBridge::hfsPath(StandIn::startupDiskName(), ScriptBridge::scriptMacPath()));
}

// Writes the script file as the bridge does and runs it through "do script".
inline StandIn::Reply runScript(const QString &script)
{
    const QString local = Platform::scriptFile();
    ScriptBridge::writeScriptFile(local, script);
    const StandIn::Reply r = StandIn::runAppleScript(doScriptText(QStringLiteral("Adobe InDesign CS6.0")));
    QFile::remove(local);
    return r;
}

inline StandIn::JournalEntry lastEntry()
{
    const auto j = StandIn::journal();
    return j.isEmpty() ? StandIn::JournalEntry() : j.last();
}

inline QJsonObject activeDocument()
{
    return QJsonDocument::fromJson(StandIn::documentJson()).object();
}

// A fresh stand-in on a private root that has the work folder.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
        StandIn::resetAll();
    }
    void TearDown() override { StandIn::resetAll(); }
    TempRoot root;
};

} // namespace StandInTest
