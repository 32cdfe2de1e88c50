#pragma once
// The end-user agreement: shown at start-up until it has been accepted once
// on this machine. Agree accepts and sets LicenceOkBtn; Disagree rejects and
// clears it.
#include <QDialog>

class Ui_Licence;

class Licence : public QDialog {
    Q_OBJECT
public:
    explicit Licence(QWidget *parent = nullptr);
    ~Licence() override;
    void GetLicenseEntry();
public slots:
    void OnLicenceAgree();
    void OnLicenceDisAgree();
private:
    Ui_Licence *ui;
};
