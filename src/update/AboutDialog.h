#pragma once
// The About box: product name and version, the users logged in, the
// system's name and version, the contact rows and four links from the link
// property list, and OK.
#include <QDialog>
#include <QString>

class Ui_AboutDialog;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

    void Init();
    void ConnectLink();

    // The value sw_vers prints for key ("ProductName", "ProductVersion"):
    // what follows the colon of the first line naming the key, without the
    // blanks around it; the whole line when the colon ends it or there is
    // none; empty when no line names the key.
    static QString swVersValue(const QString &swVersOutput, const QString &key);

public slots:
    void on_OKButton_clicked();
    void BrowseForAbout(QString link);

private:
    // Lays the form's widgets out so that every text is whole (DialogLayout).
    void arrange();
    Ui_AboutDialog *ui;
};
