#pragma once
// The one window of the program: frameless, 871 x 609, its own title bar,
// close and minimise buttons, the menus Tools and Help, and three pages
// (start, selection, preview) made by showing and hiding the widgets of one
// designer form.
#include <QMainWindow>
#include <QPointer>
#include <QString>

class QAction;
class QDialog;
class QListWidgetItem;
class QMenu;
class QMenuBar;
class QSize;
class QThread;
class QTimer;
class QTreeWidget;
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

    // Gives the window its fixed size and title, centres it within the
    // desktop's available area and shows it; a form larger than that area
    // scrolls inside a window the size of the area (WindowFit).
    void placeOnDesktop();
    void CreateActions();
    void createContextMenu();
    void CreateVersionPlist();
    void GetDefaultBrowser();
    QString GetBootOSVersion();
    // The start-up volume's name, as `diskutil info /` gives it.
    static QString startupVolumeName();
    // The Finder's query for the installed InDesign (GetInDesignVersion),
    // writing to the scratch file on the named start-up volume.
    static QString versionQueryScript(const QString &volumeName);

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
    // The document list's current row changed (keyboard or mouse): it is
    // the chosen document.
    void onCurrentDocument(QTreeWidgetItem *current);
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
    // Shows the form's widgets in a scroll area, on a page of the form's
    // size, below the drawn title bar, which stays in view across `window`'s
    // width with what it holds.
    void scrollForm(const QSize &form, const QSize &window);
    void showStartPage();
    void returnToSelectionPage();
    void showSelectionPageAgain();
    // Opens the address (with the default browser when inBrowser and one is
    // known); when nothing opens it, says so, naming what it is and giving
    // the address.
    void openLink(const QString &what, const QString &link, bool inBrowser = true);
    void openLinkFromList(const QString &what, const QString &key, const QString &prefix = QString());
    // About, Order or the update check, with the window as parent: a modal
    // dialog without one can drop behind the window, which then ignores
    // every click.
    void runProductDialog(int kind);
    QMenuBar *m_menuBar = nullptr;

    // Run control.
    // The current repair thread has ended, with or without a result signal.
    void onRecoveryThreadFinished();
    void waitForWorkers();
    void discardProgressTimer();
    void newProgressTimer();
    // Waits for the thread to end, deletes it and clears the pointer.
    static void discardThread(QThread *&thread);
    void launchRecoveryThread();
    void startPreviewRun();
    // Enables Repair when an InDesign was found, disables it otherwise.
    void offerRepair();
    void releaseLists();
    void lockLists();
    void endWithoutPreview(const QString &message);
    // What a raw recovery that salvaged nothing tells: "No data found.", or,
    // where the pages hold text it could not read, that it salvaged nothing.
    static QString noDataMessage();
    // The document list: Remove All is offered while it has rows; a
    // document's path is shown with Start beside it; the first row (if any)
    // is selected and its path shown.
    // Widens the list's columns that would cut the row's texts or their
    // headers short.
    static void fitColumns(QTreeWidget *list, QTreeWidgetItem *row);
    void offerRemoveAll();
    void showDocumentPath(const QString &path);
    void selectFirstDocument();
    void restoreIdleControls();
    void reopenSelection();
    void offerRunAgain();
    QPointer<QTimer> m_runTimer;   // the progress timer made for the current run
    bool m_runResultSeen = false;  // a result slot has handled the current run
    bool m_runWasSave = false;     // the current run is a save run
    bool m_runWasRaw = false;      // the current run is a raw-recovery preview
    // The run's thread has ended; what the window still has to do about it.
    void settleEndedRun();
    // Stop's question while it is open; closed when the work it asks about
    // ends first.
    QPointer<QDialog> m_stopQuestion;
    void closeStopQuestion();
    // The search or run has ended, or its end is on the way to the window.
    bool workHasEnded();
    int m_resultSlots = 0;         // result slots running (one may wait in a message)
    bool m_runEndPending = false;  // the thread ended while a result slot ran
    // Marks a result slot: the current run has been answered, and the end of
    // its thread is settled only after the slot has returned.
    struct ResultScope {
        explicit ResultScope(MainWindow *w);
        ~ResultScope();
        MainWindow *window;
    };
    friend struct ResultScope;

    // Preview.
    void showImage(QListWidgetItem *item);
};
