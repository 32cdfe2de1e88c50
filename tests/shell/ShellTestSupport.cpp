/*
 * Puts a script in place of the person at the dialogs, and puts process-wide state back around
 * each test. DialogScript hooks into DialogSeam while it lives: a modal dialog is first recorded
 * with its text, then checked for cut-off text and stacking, then answered from queues that are
 * used up in order. ShellTest holds the script as a member, so the hooks are in place before SetUp
 * runs and outlast TearDown. Tests queue their answers before the action that opens the dialog,
 * and read the records afterwards.
 */
#include "ShellTestSupport.h"

#include "widgets/WindowFit.h"

#include "DialogSeam.h"
#include "Licence.h"
#include "ProductDialogs.h"
#include "WorkflowDialogs.h"
#include "platform/Paths.h"
#include "programs/Programs.h"
#include "records/RunState.h"
#include "shell/ShellState.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

DialogScript::DialogScript()
{
    // Both hooks capture this, so the destructor has to take them out again; a dialog opened later
    // would otherwise call into a dead object.
    DialogSeam::setModalHook([this](QDialog *d) { return handle(d); });
    DialogSeam::setChooserHook([this](const QString &kind, const QString &, QWidget *parent) {
        chooserKinds << kind;
        if (m_window && !keptAbove(parent, true))
            strays << QStringLiteral("%1 chooser").arg(kind);
        // With no name queued the chooser gets a null string, the same as Qt's own file chooser
        // gives on cancel.
        return m_names.isEmpty() ? QString() : m_names.takeFirst();
    });
}

DialogScript::~DialogScript()
{
    DialogSeam::setModalHook(nullptr);
    DialogSeam::setChooserHook(nullptr);
}

QStringList DialogScript::texts() const
{
    QStringList t;
    for (const ShownDialog &s : shown)
        t << s.text;
    return t;
}

int DialogScript::handle(QDialog *d)
{
    ShownDialog s;
    s.kind = QString::fromLatin1(d->metaObject()->className());
    s.title = d->windowTitle();
    if (auto *m = qobject_cast<MessagDialog *>(d)) {
        s.text = m->text();
        s.error = m->kind() == MessagDialog::Kind::Error;
        if (!showsWholeText(m))
            cutOff << s.text;
    }
    else if (auto *q = qobject_cast<StopMsgDialog *>(d))
        s.text = q->text();
    else if (auto *b = qobject_cast<QMessageBox *>(d)) {
        s.text = b->text();
        s.error = b->icon() == QMessageBox::Critical;
    }
    // Recorded before it is answered, so a dialog opened by the answer is listed after this one.
    shown << s;
    if (m_window && !keptAbove(d, false))
        strays << QStringLiteral("%1 \"%2\"").arg(s.kind, s.text);

    // A queued callback goes to the very next dialog of whatever kind, ahead of the word answers.
    // It is removed before it runs, so a nested dialog takes the one after it.
    if (!m_callbacks.isEmpty())
        return m_callbacks.takeFirst()(d);
    auto click = [d](const char *name) {
        if (auto *b = d->findChild<QAbstractButton *>(QString::fromLatin1(name)))
            b->click();
        return d->result();
    };
    if (qobject_cast<MessagDialog *>(d))
        return click("OkBtn");
    if (qobject_cast<StopMsgDialog *>(d)) {
        const QString a = m_answers.isEmpty() ? QStringLiteral("no") : m_answers.takeFirst();
        return click(a == QLatin1String("yes") ? "btn_Yes" : "btn_No");
    }
    if (auto *box = qobject_cast<QMessageBox *>(d)) {
        QAbstractButton *button = box->defaultButton();
        if (!m_answers.isEmpty()) {
            const QString a = m_answers.takeFirst();
            // A word other than yes or no means OK. If the box has no such button this is null,
            // and the first button is pressed instead: "ok" to a Yes/No box ends there.
            button = box->button(a == QLatin1String("yes") ? QMessageBox::Yes
                                 : a == QLatin1String("no") ? QMessageBox::No
                                                             : QMessageBox::Ok);
        }
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (button)
            button->click();
        return d->result();
    }
    if (!m_answers.isEmpty())
        return click(m_answers.takeFirst().toLatin1().constData());
    // Nothing queued: the dialog is dismissed as if cancelled, so an unexpected one cannot leave
    // the test waiting.
    d->reject();
    return d->result();
}

::testing::AssertionResult showsWholeText(QDialog *box)
{
    auto *label = box->findChild<QLabel *>(QStringLiteral("textLabel"));
    auto *ok = box->findChild<QPushButton *>(QStringLiteral("OkBtn"));
    if (!label || !ok)
        return ::testing::AssertionFailure() << "not a message box";
    // Applies the style and font first, since the size hints below depend on them.
    label->ensurePolished();
    // What the text needs: its widest unbreakable piece and the height it
    // takes at the label's width, or without wrapping one line each.
    const QSize need = label->wordWrap()
        ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
        : label->sizeHint();
    // Geometry is relative to the parent, so this suits children placed directly on the box. In a
    // box 300 wide, a label at x 10 may be 290 wide (last pixel 299), but not 291.
    const QRect inside(QPoint(0, 0), box->size());
    if (need.width() > label->width() || need.height() > label->height())
        return ::testing::AssertionFailure() << "the text needs " << need.width() << "x" << need.height()
                                             << ", its label is " << label->width() << "x" << label->height();
    if (!inside.contains(label->geometry()) || !inside.contains(ok->geometry()))
        return ::testing::AssertionFailure() << "the label or OK lies outside the box";
    if (label->geometry().intersects(ok->geometry()))
        return ::testing::AssertionFailure() << "OK covers the text";
    return ::testing::AssertionSuccess();
}

bool DialogScript::keptAbove(QWidget *w, bool chooser) const
{
    if (chooser) {
        // The standard chooser is a dialog of the parent it is given.
        while (w && w != m_window)
            w = w->parentWidget();
        return w != nullptr;
    }
    // What the window manager is told: a dialog window, transient for the
    // window (directly or through the dialog that opened it).
    if (w->windowType() != Qt::Dialog)
        return false;
    // Asking for the id forces the native window into being; until then windowHandle() may be
    // null.
    w->winId();
    const QWindow *above = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
    const QWindow *target = m_window->windowHandle();
    while (above && above != target)
        above = above->transientParent();
    return above != nullptr;
}

void resetRunState()
{
    bthreadStart = false;
    bsearchThredStart = false;
    bProsStop = false;
    bYes = false;
    bDlgFalse = false;
    bInDesignPresent = false;
    bBackBtnStageOne = false;
    bBackbtnStagetwo = false;
    bRawRecovery = false;
    LicenceOkBtn = false;
    mMoving = true;
    mLastMousePosition = QPoint();
    SaveUserFilePath.clear();
    strDefaultBrowser.clear();
    InDesignVersionName.clear();
    TempFilePath.clear();
    // Only the pointers are cleared: nothing is deleted, and a running thread is not stopped.
    timer = nullptr;
    m_SearchThread = nullptr;
    m_RecoveryThread = nullptr;
}

void ShellTest::SetUp()
{
    ASSERT_TRUE(root.isValid());
    // The path is kept per format and affects only QSettings objects made afterwards, so both are
    // set before the test creates one.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    Platform::setResourcesFolder(QStringLiteral(VK_SOURCE_DIR "/src/resources/bundle"));
    StandIn::clearOpenRequests();
    StandIn::setDesktopLaunch(false);
    StandIn::setProgramHook(nullptr);
    ProductDialogs::setFactory(nullptr);
    // A desktop larger than any window of the tests: the window is laid out
    // as the program lays it out, whatever the test machine's screen (the
    // headless one is 800 by 600).
    WindowFit::setAreaHook([] { return QRect(0, 0, 4000, 3000); });
    resetRunState();
}

void ShellTest::TearDown()
{
    WindowFit::setAreaHook(nullptr);
    StandIn::setProgramHook(nullptr);
    ProductDialogs::setFactory(nullptr);
    resetRunState();
}

void failEveryOpen(QList<QStringList> &tried)
{
    // The hook keeps a reference to tried, so the list must live until the hook is replaced or
    // TearDown removes it.
    StandIn::setProgramHook([&tried](const QString &tool, const QStringList &args, StandIn::Reply *reply) {
        if (tool != "open")
            return false;
        tried << args;
        reply->ok = false;
        reply->exitCode = 1;
        reply->err = "No application knows how to open " + args.last().toUtf8() + ".\n";
        return true;
    });
}
