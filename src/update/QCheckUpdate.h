#pragma once
// The small modal dialog behind Check for Updates: fetches the server's
// version file, compares its first line with the installed version number
// by number, and either says that nothing newer exists or opens the offer
// (QShowUpdate for a minor update, QMajorUpdate for a major release).
#include "ui_CheckUpdate.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class UpdateTransfer;

class QCheckUpdate : public QDialog {
    Q_OBJECT
public:
    explicit QCheckUpdate(QWidget *parent);
    ~QCheckUpdate() override;

    void ConnectSignals();
    void ConnectingServer();
    // True when the line names no version newer than the installed one.
    bool CheckIfCurrentVersionLatest(QString line);

    // What is wrong with a reply to the version file whose first line names
    // no version (an empty reply, a web page such as a network's login page,
    // a file cut short), in words for the user; empty when it names one.
    static QString replyFault(const QByteArray &body);

    // Largest version file read.
    static constexpr qint64 MaxVersionFileSize = 64 * 1024;

public slots:
    void httpRequestFinished();
    void readResponseHeader(int status, const QString &reason);

private:
    void offer(bool major, const QString &rawLine, const QString &line);
    void release();

    Ui_CheckUpdate ui;
    UpdateTransfer *http = nullptr;
    bool requestAborted = false;
    bool responseAccepted = false;
    bool m_holdsSession = false;
};
