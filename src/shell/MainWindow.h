#pragma once
// The one window of the program: frameless, 871 x 609, its own title bar,
// close and minimise buttons, the menus Tools and Help, and three pages
// (start, selection, preview) made by showing and hiding the widgets of one
// designer form.
#include <QMainWindow>
#include <QString>

class QAction;
class QListWidgetItem;
class QMenu;
class QMenuBar;
class QTreeWidgetItem;
class Ui_MainWindow;
class logDialog;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    logDialog *logWindow = nullptr;   // the log window; lives as long as the process
    QString searchRoot;               // the folder the document search walks
    QAction *quitAction = nullptr;
    QAction *logReportAction = nullptr;
    QAction *orderAction = nullptr;
    QAction *helpTopicsAction = nullptr;
    QAction *emailSupportAction = nullptr;
    QAction *viewSupportAction = nullptr;
    QAction *knowledgeBaseAction = nullptr;
    QAction *enquiryAction = nullptr;
    QAction *aboutAction = nullptr;
    QAction *licenceAgreementAction = nullptr;
    QAction *checkUpdatesAction = nullptr;
    QAction *rawRecoveryAction = nullptr;
    QMenu *toolsMenu = nullptr;
    QMenu *helpMenu = nullptr;
    Ui_MainWindow *ui = nullptr;
    int progressValue = 0;

    void CreateActions();
    void createContextMenu();
    void CreateVersionPlist();
    void GetDefaultBrowser();
    QString GetBootOSVersion();

    // The preview page's widgets as a preview run leaves them: the strip,
    // the large view, Save and Back (Home stays); the selection page's
    // widgets hidden and the page flags set to the preview. The thumbnails
    // themselves are the preview display's.
    void showPreviewPage();

    // Deletes every file directly inside the work folder (hidden and system
    // files included); sub-folders and their contents stay.
    static void emptyWorkFolder();
    // A search or repair is flagged, or a thread of one is still winding up.
    static bool isBusy();

public slots:
    void VersionNotSupportMsg();
    void onNext();
    void onClose();
    void onMinimize();
    void onDriveSelect(QTreeWidgetItem *item, int column);
    void onBack();
    void onStop();
    void AddInDesignFile(QString path);
    void onTreeItemSelect();
    void onStartScan();
    void showProgressBar();
    void onSelectFile();
    void onClearList();
    void onRawRecovery();
    void onQuitApplication();
    void onHelpBtn();
    void onAboutBtn();
    void onLogBtn();
    void OnUpdateLog(quint16 kind, QString text);
    void OnUpdate();
    void OnOrder();
    void OnViewSupport();
    void OnEmail();
    void OnViewknowledgeBase();
    void OnGenTicket();
    void OnLicenceAgreement();
    void GetInDesignVersion();
    void onRepaired();
    void onReturnBack();
    void SearchFileMsg();
    void StartInDesign();
    void TryRawRecoveryMsg();
    void onRemoveAllFile();
    void NoDataFoundMsg();
    void MessageDlgCall(QString text);
    void onItemSelect(QListWidgetItem *item);
    void ShowPreview();
    void FileNotOpenMsg();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QMenuBar *windowMenuBar();
    void showStartPage();
    void returnToSelectionPage();
    void openLink(const QString &link);
    void openLinkFromList(const QString &key, const QString &prefix = QString());
    void runProductDialog(int kind, QWidget *parent);
    QMenuBar *m_menuBar = nullptr;
};
