#pragma once
// The sales-contact dialog of the Help menu: a link to buy online, the
// contact rows, a link that writes an e-mail to sales, and OK.
#include <QDialog>
#include <QString>

class Ui_OrderDialog;

class OrderDialog : public QDialog {
    Q_OBJECT
public:
    explicit OrderDialog(QWidget *parent = nullptr);
    ~OrderDialog() override;

    void Init();
    void ConnectLink();

public slots:
    void on_OkButton_clicked();
    void BrowseForAbout(QString strLink);

private:
    // Lays the form's widgets out so that every text is whole (DialogLayout).
    void arrange();
    Ui_OrderDialog *ui;
};
