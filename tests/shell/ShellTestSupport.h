#pragma once
// Helpers for driving the shell headless: every modal dialog is answered by
// a script instead of a person, and every test runs in a fresh temporary root
// with its own settings folder.
#include "support/TempRoot.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// One dialog the shell showed.
struct ShownDialog {
    QString kind;   // class name: MessagDialog, StopMsgDialog, QMessageBox, Licence, ...
    QString title;
    QString text;   // the message or question
    bool error = false; // a MessagDialog with the failure picture, a critical QMessageBox
};

// The message box shows all of its text: the text fits its label, the label
// lies inside the box and clear of OK.
::testing::AssertionResult showsWholeText(QDialog *messageBox);

// Answers the shell's dialogs: MessagDialog with OK, StopMsgDialog with the
// next queued answer ("yes"/"no", default "no"), a QMessageBox with the next
// queued answer ("yes", "no", "ok"; default its default button), any other
// dialog by the next queued button object name or callback.
class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    void answer(const QString &a) { m_answers << a; }
    void answerWith(std::function<int(QDialog *)> fn) { m_callbacks << fn; }
    void chooseName(const QString &name) { m_names << name; }
    QList<ShownDialog> shown;
    QStringList chooserKinds;
    QStringList texts() const;

    // The window every dialog and chooser must stay above. Each one that
    // would not (no parent leading to it, or a plain window rather than a
    // dialog, which the window manager lets fall behind) is named in strays.
    void keepAbove(QWidget *window) { m_window = window; }
    QStringList strays;
    // Every message box whose text did not show whole.
    QStringList cutOff;

private:
    int handle(QDialog *d);
    bool keptAbove(QWidget *w, bool chooser) const;
    QPointer<QWidget> m_window;
    QStringList m_answers;
    QList<std::function<int(QDialog *)>> m_callbacks;
    QStringList m_names;
};

// A fresh root, settings folder, resources and run state for one test.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TempRoot root;
    QTemporaryDir settingsDir;
    DialogScript dialogs;
};

void resetRunState();

// Nothing opens an address: every "open" the program asks for fails, as on a
// desktop with no opener or with a browser that is gone; each one's
// arguments are added to tried.
void failEveryOpen(QList<QStringList> &tried);
