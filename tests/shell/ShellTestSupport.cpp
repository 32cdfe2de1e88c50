#include "ShellTestSupport.h"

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

DialogScript::DialogScript()
{
    DialogSeam::setModalHook([this](QDialog *d) { return handle(d); });
    DialogSeam::setChooserHook([this](const QString &kind, const QString &) {
        chooserKinds << kind;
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
    if (auto *m = qobject_cast<MessagDialog *>(d))
        s.text = m->text();
    else if (auto *q = qobject_cast<StopMsgDialog *>(d))
        s.text = q->text();
    else if (auto *b = qobject_cast<QMessageBox *>(d))
        s.text = b->text();
    shown << s;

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
    d->reject();
    return d->result();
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
    timer = nullptr;
    m_SearchThread = nullptr;
    m_RecoveryThread = nullptr;
}

void ShellTest::SetUp()
{
    ASSERT_TRUE(root.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    Platform::setResourcesFolder(QStringLiteral(VK_SOURCE_DIR "/src/resources/bundle"));
    StandIn::clearOpenRequests();
    StandIn::setDesktopLaunch(false);
    StandIn::setProgramHook(nullptr);
    ProductDialogs::setFactory(nullptr);
    resetRunState();
}

void ShellTest::TearDown()
{
    StandIn::setProgramHook(nullptr);
    ProductDialogs::setFactory(nullptr);
    resetRunState();
}
