#pragma once
// Stands in for the main window as the receiver of the reader's messages.
#include <QObject>
#include <QStringList>

class MessageReceiver : public QObject
{
    Q_OBJECT
public:
    QStringList received;
public slots:
    void MessageDlgCall(QString text) { received << text; }
};
