#pragma once
// The notice of a major release (see QShowUpdate.h).
#include "ui_ShowMajorVerAvail.h"

#include <QDialog>
#include <QString>

class QMajorUpdate : public QDialog {
    Q_OBJECT
public:
    explicit QMajorUpdate(QWidget *parent);
    ~QMajorUpdate() override;

    void ConnectSignals();
    void SetStyleSheet();

public slots:
    void CancelDownload();
    void OpenUpgradePage(QString link);

private:
    Ui_ShowMajorVerAvail ui;
};
