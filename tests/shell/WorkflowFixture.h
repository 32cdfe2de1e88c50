#pragma once
// The real main window on a fresh root with the InDesign stand-in "installed"
// in its Applications folder, driven as a user would: buttons clicked, the
// file dialog and every message answered through the dialog seam, and runs
// and searches waited for in the event loop with a generous bound.
#include "CSearchThread.h"
#include "InDesignStandIn.h"
#include "MainWindow.h"
#include "ShellTestSupport.h"
#include "WorkflowDialogs.h"
#include "platform/Paths.h"
#include "programs/Programs.h"
#include "script/ScriptBridge.h"
#include "records/RunState.h"
#include "support/CorpusTest.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <functional>
#include <memory>

class WorkflowWindow : public ShellTest {
protected:
    // The InDesign the stand-in plays, as its setting names it ("" = its
    // default, CS6; "none"), laid out as the program's start lays it out.
    virtual QString inDesignSetting() const { return QString(); }

    void SetUp() override
    {
        ShellTest::SetUp();
        StandIn::resetAll();
        if (!inDesignSetting().isEmpty())
            Platform::setSetting(QStringLiteral("indesign"), inDesignSetting());
        StandIn::installInDesign();
        window.reset(new MainWindow(nullptr));
        dialogs.shown.clear();
        dialogs.keepAbove(window.get());
    }

    void TearDown() override
    {
        // Whatever still runs is stopped and waited for before the window goes.
        bProsStop = true;
        bthreadStart = false;
        if (m_RecoveryThread)
            m_RecoveryThread->wait(120000);
        if (m_SearchThread)
            m_SearchThread->wait(120000);
        QCoreApplication::processEvents();
        // Whatever the test did, no dialog could drop behind the window, and
        // every message showed its whole text.
        EXPECT_TRUE(dialogs.strays.isEmpty()) << dialogs.strays.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(dialogs.cutOff.isEmpty()) << dialogs.cutOff.join(QStringLiteral(", ")).toStdString();
        ScriptBridge::setRecorder(nullptr);
        CSearchThread::setFoundHook(nullptr);
        window.reset();
        StandIn::resetAll();
        ShellTest::TearDown();
    }

    template <class T> T *w(const char *name)
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    void click(const char *button) { w<QPushButton>(button)->click(); }
    bool shown(const char *name) { return w<QWidget>(name)->isVisible(); }
    bool enabled(const char *name) { return w<QWidget>(name)->isEnabled(); }

    // Runs the event loop until cond holds or ms have passed.
    static bool waitUntil(const std::function<bool()> &cond, int ms = 180000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!cond()) {
            if (clock.elapsed() > ms)
                return false;
            QTest::qWait(10);
        }
        return true;
    }

    static bool threadDone(QThread *t) { return !t || t->isFinished(); }

    // The current run or search has ended and the window has taken in
    // everything it sent (its last log lines, the end of the thread).
    bool waitIdle(int ms = 180000)
    {
        const bool ok = waitUntil([] {
            return threadDone(m_RecoveryThread) && threadDone(m_SearchThread) && !bthreadStart && !bsearchThredStart;
        }, ms);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return ok;
    }

    // Next, then the document chosen through the file dialog.
    void chooseDocument(const QString &path)
    {
        if (shown("btn_Next"))
            click("btn_Next");
        dialogs.chooseName(path);
        click("btn_SelectFile");
    }

    // The texts of the messages and questions shown (other dialogs left out).
    QStringList messages() const
    {
        QStringList t;
        for (const ShownDialog &d : dialogs.shown)
            if (d.kind == QLatin1String("MessagDialog") || d.kind == QLatin1String("StopMsgDialog"))
                t << d.text;
        return t;
    }

    QString log() const { return window->logWindow->plainText(); }

    static QString corpus(const char *relative)
    {
        return QStringLiteral(VK_CORPUS_DIR "/") + QString::fromLatin1(relative);
    }

    QStringList workFolderImages() const
    {
        return QDir(Platform::workFolder()).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    }

    std::unique_ptr<MainWindow> window;
};
