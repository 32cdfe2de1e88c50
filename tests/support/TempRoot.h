#pragma once
// A fresh temporary root for the Mac tree: every test that touches a fixed
// path of the program makes one, so nothing is written outside it.
#include <QTemporaryDir>
#include <QString>

class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    QString path() const { return m_dir.path(); }
    // The local path of a path of the Mac tree, beneath this root.
    QString operator()(const QString &macPath) const;
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};
