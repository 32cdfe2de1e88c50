#include "MainWindow.h"

#include "DialogSeam.h"
#include "ProductDialogs.h"
#include "ShellState.h"
#include "WorkflowDialogs.h"
#include "platform/Paths.h"
#include "platform/WorkFolder.h"
#include "platform/ProgramRunner.h"
#include "widgets/FormScale.h"
#include "widgets/WindowFit.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

static void initShellResources() { Q_INIT_RESOURCE(resources); }

namespace {

// The scroll area of a form larger than the screen. Where the focus leaves a
// widget that a page change hides, the view stays where the user scrolled it
// (the next page's buttons lie where the last one's were); a focus moved by
// the keyboard is brought into view as in any scroll area.
class FormScrollArea : public QScrollArea {
protected:
    bool focusNextPrevChild(bool next) override
    {
        QWidget *leaving = QApplication::focusWidget();
        if (leaving && !leaving->isVisible())
            return QWidget::focusNextPrevChild(next);
        return QScrollArea::focusNextPrevChild(next);
    }
};

// The title bar's picture `width` wide (in the label's units, `scale` of
// the picture's pixels to one): its background (one column of it, the bar
// shading only from top to bottom) across the whole width, and the title it
// carries at its own size, centred in the bar where that keeps clear of what
// lies on the bar's left end up to `left` and right end from `right`, else
// centred between them, and left out where it would not fit between them
// (the desktop still names the window).
QPixmap titleBarPicture(const QImage &picture, int width, qreal scale, int left, int right)
{
    const int high = picture.height();
    const int wide = qRound(width * scale);
    QImage out(wide, high, QImage::Format_ARGB32_Premultiplied);
    QPainter paint(&out);
    paint.drawImage(QRect(0, 0, wide, high), picture, QRect(1, 0, 1, high));
    // The title's columns: those that hold its light type.
    int first = -1;
    int last = -1;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < high; ++y)
            if (qGray(picture.pixel(x, y)) > 170) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    if (first >= 0) {
        const int margin = qRound(8 * scale);
        const QRect text(first - margin, 0, last - first + 1 + 2 * margin, high);
        const int clearLeft = qRound(left * scale);
        const int clearRight = qRound(right * scale);
        int at = (wide - text.width()) / 2;
        if (at < clearLeft || at + text.width() > clearRight)
            at = clearLeft + (clearRight - clearLeft - text.width()) / 2;
        if (at >= clearLeft && at + text.width() <= clearRight)
            paint.drawImage(QPoint(at, 0), picture, text);
    }
    paint.end();
    QPixmap result = QPixmap::fromImage(out);
    result.setDevicePixelRatio(scale);
    return result;
}

const char *const BusyText = "\nApplication running.\nPlease halt the current process.";

// Rest and hover image of each button that changes on hover; `guarded`
// buttons keep their rest image while disabled.
struct HoverIcon {
    const char *button;
    const char *rest;
    const char *hover;
    bool guarded;
};
const HoverIcon HoverIcons[] = {
    {"btn_Back", ":/home.png", ":/Home-Active.png", true},
    {"btn_Return", ":/back.png", ":/Back-Active.png", true},
    {"btn_Next", ":/next.png", ":/Next-Active.png", true},
    {"btn_StartScan", ":/repairorignal.png", ":/RepairOrignal-Active.png", true},
    {"btn_Repaire", ":/save.png", ":/Save-Active.png", true},
    {"btn_Stop", ":/stop.png", ":/Stop-Active.png", true},
    {"btn_SelectFile", ":/selectfile.png", ":/SelectFile-Active.png", true},
    {"btn_RemoveAllFile", ":/referesh.png", ":/Referesh-Active.png", true},
    {"btn_close", ":/close.png", ":/Close-Active.png", false},
    {"btn_Minimize", ":/minimize.png", ":/Minimize-Active.png", false},
    {"btn_About", ":/about.png", ":/About-Activate.png", false},
    {"btn_Help", ":/help.png", ":/Help-Activate.png", false},
    {"btn_log", ":/log.png", ":/Log-Activate.png", false},
};

void setImage(QLabel *label, const char *resource)
{
    label->setPixmap(QPixmap::fromImage(QImage(QString::fromLatin1(resource))));
}

bool threadRunning(QThread *thread) { return thread && thread->isRunning(); }

// Makes a folder and what it holds readable and writable by every user:
// InDesign writes the rebuilt document and the preview images there.
void openToAll(const QString &folder)
{
    const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QFile::setPermissions(folder, all);
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        if (e.isSymLink())
            continue;
        if (e.isDir())
            openToAll(e.absoluteFilePath());
        else
            QFile::setPermissions(e.absoluteFilePath(), all & ~(QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    }
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(new Ui_MainWindow)
{
    initShellResources();
    ui->setupUi(this);
    // Top-to-bottom flow with wrapping (the designer cannot set it on the
    // strip's own class).
    ui->listWidget->setWrapping(true);
    // An empty scene until the first page is shown, so the large view shows
    // its black background rather than a blank white area.
    ui->graphicsView->setScene(new QGraphicsScene(ui->graphicsView));
    ui->treeWidget->viewport()->setCursor(Qt::PointingHandCursor);
    ui->treeWidget_2->viewport()->setCursor(Qt::PointingHandCursor);

    setWindowFlags(Qt::FramelessWindowHint);
    setWindowIcon(QIcon(QStringLiteral(":/Resource/indesign-icon.png")));

    ui->btn_ClearList->hide();
    ui->btn_Back->hide();
    ui->groupBox->hide();

    setImage(ui->lbl_Titel, ":/Resource/top bar.png");

    ui->btn_close->setIcon(QIcon(QStringLiteral(":/close.png")));
    ui->btn_Minimize->setIcon(QIcon(QStringLiteral(":/minimize.png")));
    ui->btn_Stop->setIcon(QIcon(QStringLiteral(":/stop.png")));
    ui->btn_RemoveAllFile->setIcon(QIcon(QStringLiteral(":/referesh.png")));

    setImage(ui->lbl_StartImg, ":/ZKV.png");
    setImage(ui->lbl_Image, ":/Logo bar.png");

    ui->groupBox->setEnabled(false);
    ui->lineEdit->setReadOnly(true);
    ui->btn_SelectFile->setFlat(false);
    ui->btn_ClearList->setFlat(false);

    ui->lbl_FileSearchMsg->hide();
    ui->btn_Stop->hide();
    ui->graphicsView->hide();
    ui->progressBar->hide();
    ui->listWidget->hide();
    ui->lbl_SelectFilePath->hide();
    ui->lineEdit->hide();
    ui->btn_StartScan->hide();
    ui->btn_ClearList->hide();
    ui->btn_ClearList->setEnabled(false);

    for (QPushButton *b : {ui->btn_Next, ui->btn_StartScan, ui->btn_Back, ui->btn_Repaire, ui->btn_Return,
                           ui->btn_SelectFile, ui->btn_Stop, ui->btn_close, ui->btn_Minimize,
                           ui->btn_RemoveAllFile, ui->btn_Help, ui->btn_About, ui->btn_log})
        b->installEventFilter(this);

    ui->btn_Repaire->hide();
    ui->btn_Return->setIcon(QIcon(QStringLiteral(":/back.png")));
    ui->btn_Return->hide();
    ui->btn_Next->setIcon(QIcon(QStringLiteral(":/next.png")));
    ui->btn_Back->setIcon(QIcon(QStringLiteral(":/home.png")));
    ui->btn_Help->setIcon(QIcon(QStringLiteral(":/help.png")));
    ui->btn_StartScan->setIcon(QIcon(QStringLiteral(":/repairorignal.png")));
    ui->btn_About->setIcon(QIcon(QStringLiteral(":/about.png")));
    ui->btn_log->setIcon(QIcon(QStringLiteral(":/log.png")));
    ui->btn_Repaire->setIcon(QIcon(QStringLiteral(":/save.png")));
    ui->btn_RemoveAllFile->hide();

    connect(ui->btn_Next, SIGNAL(clicked()), this, SLOT(onNext()));
    connect(ui->btn_close, SIGNAL(clicked()), this, SLOT(onClose()));
    connect(ui->btn_Minimize, SIGNAL(clicked()), this, SLOT(onMinimize()));
    connect(ui->treeWidget, SIGNAL(itemClicked(QTreeWidgetItem *, int)), this,
            SLOT(onDriveSelect(QTreeWidgetItem *, int)));
    connect(ui->btn_Back, SIGNAL(clicked()), this, SLOT(onBack()));
    connect(ui->btn_Stop, SIGNAL(clicked()), this, SLOT(onStop()));
    connect(ui->treeWidget_2, SIGNAL(itemClicked(QTreeWidgetItem *, int)), this, SLOT(onTreeItemSelect()));
    connect(ui->treeWidget_2, SIGNAL(currentItemChanged(QTreeWidgetItem *, QTreeWidgetItem *)), this,
            SLOT(onCurrentDocument(QTreeWidgetItem *)));
    connect(ui->btn_StartScan, SIGNAL(clicked()), this, SLOT(onStartScan()));
    connect(ui->btn_SelectFile, SIGNAL(clicked()), this, SLOT(onSelectFile()));
    connect(ui->btn_ClearList, SIGNAL(clicked()), this, SLOT(onClearList()));
    connect(ui->btn_Help, SIGNAL(clicked()), this, SLOT(onHelpBtn()));
    connect(ui->btn_About, SIGNAL(clicked()), this, SLOT(onAboutBtn()));
    connect(ui->btn_log, SIGNAL(clicked()), this, SLOT(onLogBtn()));
    connect(ui->btn_Repaire, SIGNAL(clicked()), this, SLOT(onRepaired()));
    connect(ui->btn_Return, SIGNAL(clicked()), this, SLOT(onReturnBack()));
    connect(ui->btn_RemoveAllFile, SIGNAL(clicked()), this, SLOT(onRemoveAllFile()));

    CreateActions();
    createContextMenu();
    CreateVersionPlist();
    GetDefaultBrowser();

    // The work folder: InDesign saves the rebuilt document and exports the
    // preview images here, so every user may read and write it.
    QDir().mkpath(Platform::workFolder());
    openToAll(Platform::workFolder());
    // Writable by all, as InDesign needs, but sticky: no user can remove or
    // replace what another put there.
    Platform::makeSticky(Platform::workFolder());
    // Named as InDesign sees it: the scripts of a run carry this path. On
    // the Mac both forms are one; elsewhere the InDesign stand-in finds the
    // Mac tree beneath the root.
    TempFilePath = Platform::inDesignPath(Platform::workFolder());

    // The script folder, where each generated script is written for InDesign:
    // the program writes there, InDesign (another user, perhaps) reads.
    QDir().mkpath(Platform::scriptFolder());
    QFile::setPermissions(Platform::scriptFolder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther);
    // InDesign runs as the console user, and root's home folder is closed to
    // other users: the folders between it and the script folder are made
    // passable (search permission only, nothing there becomes listable).
    const QString documents = QFileInfo(Platform::scriptFolder()).path(); // .../root/Documents
    Platform::runProgram(QStringLiteral("chmod"),
                         {QStringLiteral("a+x"), QFileInfo(documents).path(), documents}, 10000);

    strTempPath = TempFilePath;
    strPlistPath = Platform::resourcesFolder() + QStringLiteral("/VelmoraInDesignRepairLink.plist");

    // A dialog of this window, so that it stays above it while it is open.
    logWindow = new logDialog(this);
    logWindow->UpdatelogFile(QString::fromLatin1(LogHeader));

    // On the desktop as the user will see it, at its size, with its title and
    // in the middle of the screen, before anything is asked or said over it:
    // the InDesign lookup below may already show a message.
    FormScale::scale(this);
    placeOnDesktop();

    mndWnd = this;
    pMainWnd = this;

    GetInDesignVersion();

    rawRecoveryAction->setEnabled(false);
}

void MainWindow::placeOnDesktop()
{
    const QSize form = FormScale::size(this, QSize(871, 609));
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setWindowTitle(QString::fromLatin1(ProductTitle));
    const WindowFit::Placement place = WindowFit::place(
        form, WindowFit::availableArea(), style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    if (place.scrolls)
        scrollForm(form, place.frame.size());
    setFixedSize(place.frame.size());
    move(place.frame.topLeft());
    show();
}

void MainWindow::scrollForm(const QSize &form, const QSize &window)
{
    // (Once: a dialog of the window may hold a scroll area of its own.)
    if (centralWidget() && centralWidget()->objectName() == QLatin1String("formFrame"))
        return;
    // The drawn title bar stays where the window opens, whatever is
    // scrolled: it is how the window is closed, moved and reaches its menus.
    // It moves, with the buttons and icons that lie on it, onto a strip of
    // the window's width above the scroll area; the icons at its right end
    // keep their distance from the window's right edge.
    QLabel *title = ui->lbl_Titel;
    const int titleHeight = title->geometry().bottom() + 1;
    const int narrower = form.width() - window.width();
    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("titleStrip"));
    strip->setFixedSize(window.width(), titleHeight);
    const QList<QWidget *> parts = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : parts) {
        if (w->isWindow() || qobject_cast<QMenuBar *>(w))
            continue;
        const QRect at = w->geometry();
        if (w != title && at.top() >= 0 && at.bottom() < titleHeight) {
            const bool hidden = w->isHidden();
            w->setParent(strip);
            w->move(at.center().x() > form.width() / 2 ? at.topLeft() - QPoint(narrower, 0) : at.topLeft());
            w->setVisible(!hidden);
        }
    }
    title->setParent(strip);
    // Its picture as wide as the strip: the title kept whole, clear of the
    // buttons, the menus and the icons.
    const QPixmap picture = title->pixmap(Qt::ReturnByValue);
    const int wasWide = title->width();
    title->setGeometry(title->x(), 0, wasWide - narrower, titleHeight);
    if (!picture.isNull() && wasWide > 0) {
        int left = 0;
        int right = title->width();
        for (QWidget *w : strip->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (w != title) {
                const QRect at = w->geometry().translated(-title->x(), 0);
                if (at.center().x() < right / 2)
                    left = std::max(left, at.right() + 1);
                else
                    right = std::min(right, at.left());
            }
        if (QWidget *menus = title->findChild<QWidget *>(QStringLiteral("menuHolder")))
            left = std::max(left, menus->geometry().right() + 1);
        title->setPixmap(titleBarPicture(picture.toImage(), title->width(), qreal(picture.width()) / wasWide, left, right));
    }
    title->lower();
    title->show();

    // The rest of the form's widgets keep their places on a page of the
    // form's size, seen below the title bar's height: the page lies that
    // much above the top of the body that the scroll area shows.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("formBody"));
    body->setFixedSize(form.width(), form.height() - titleHeight);
    auto *page = new QWidget(body);
    page->setObjectName(QStringLiteral("formPage"));
    page->setGeometry(0, -titleHeight, form.width(), form.height());
    for (QWidget *w : parts) {
        if (w->isWindow() || qobject_cast<QMenuBar *>(w) || w->parentWidget() != this)
            continue;
        const bool hidden = w->isHidden();
        w->setParent(page);
        w->setVisible(!hidden);
    }
    auto *scroll = new FormScrollArea;
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);

    auto *central = new QWidget;
    central->setObjectName(QStringLiteral("formFrame"));
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(strip);
    column->addWidget(scroll, 1);
    setCentralWidget(central);
}

MainWindow::~MainWindow()
{
    if (mndWnd == this)
        mndWnd = nullptr;
    if (pMainWnd == this)
        pMainWnd = nullptr;
    delete logWindow;
    delete ui;
}

void MainWindow::CreateActions()
{
    auto make = [this](const char *text, QAction::MenuRole role, const char *slot) {
        QAction *a = new QAction(tr(text), this);
        a->setMenuRole(role);
        connect(a, SIGNAL(triggered()), this, slot);
        return a;
    };
    quitAction = make("Quit VelmoraKestrinInDesignRepair", QAction::TextHeuristicRole, SLOT(onQuitApplication()));
    logReportAction = make("Log Report", QAction::TextHeuristicRole, SLOT(onLogBtn()));
    helpTopicsAction = make("Help Topics", QAction::TextHeuristicRole, SLOT(onHelpBtn()));
    orderAction = make("Order VelmoraKestrinInDesignRepair", QAction::TextHeuristicRole, SLOT(OnOrder()));
    emailSupportAction = make("Email to Velmora Support ", QAction::TextHeuristicRole, SLOT(OnEmail()));
    viewSupportAction = make("View Support Section", QAction::TextHeuristicRole, SLOT(OnViewSupport()));
    knowledgeBaseAction = make("View Knowledgebase Articles ", QAction::TextHeuristicRole, SLOT(OnViewknowledgeBase()));
    enquiryAction = make("Submit an Enquiry", QAction::TextHeuristicRole, SLOT(OnGenTicket()));
    aboutAction = make("About", QAction::AboutRole, SLOT(onAboutBtn()));
    licenceAgreementAction = make("License Agreement", QAction::ApplicationSpecificRole, SLOT(OnLicenceAgreement()));
    checkUpdatesAction = make("Check for Updates", QAction::ApplicationSpecificRole, SLOT(OnUpdate()));
    rawRecoveryAction = make("Raw Recovery", QAction::TextHeuristicRole, SLOT(onRawRecovery()));
}

QMenuBar *MainWindow::windowMenuBar()
{
    if (Platform::isMac())
        return menuBar();
    // Elsewhere there is no global menu bar: the menus sit inside the drawn
    // title bar, right of the close and minimise buttons, instead of a bar
    // of their own that would cover it.
    if (!m_menuBar) {
        // Held by a small box in the title bar: a menu bar that is a plain
        // child stretches itself to its parent's width.
        auto *holder = new QWidget(ui->lbl_Titel);
        holder->setObjectName(QStringLiteral("menuHolder"));
        holder->setGeometry(60, 6, 150, 27);
        auto *layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        m_menuBar = new QMenuBar(holder);
        m_menuBar->setObjectName(QStringLiteral("menuBar"));
        m_menuBar->setNativeMenuBar(false);
        m_menuBar->setStyleSheet(QStringLiteral(
            "QMenuBar{background:transparent;color:#E6ECF2;}"
            "QMenuBar::item{background:transparent;padding:3px 9px;border-radius:3px;}"
            "QMenuBar::item:selected{background:#3E7FA8;color:white;}"));
        layout->addWidget(m_menuBar);
        holder->show();
    }
    return m_menuBar;
}

void MainWindow::createContextMenu()
{
    QMenuBar *bar = windowMenuBar();
    toolsMenu = bar->addMenu(tr("Tools"));
    toolsMenu->addAction(logReportAction);
    toolsMenu->addSeparator();
    toolsMenu->addAction(aboutAction);
    toolsMenu->addAction(licenceAgreementAction);
    toolsMenu->addAction(checkUpdatesAction);
    toolsMenu->addSeparator();
    toolsMenu->addAction(rawRecoveryAction);

    helpMenu = bar->addMenu(tr("Help"));
    helpMenu->addAction(helpTopicsAction);
    helpMenu->addSeparator();
    helpMenu->addAction(orderAction);
    helpMenu->addSeparator();
    helpMenu->addAction(emailSupportAction);
    helpMenu->addAction(viewSupportAction);
    helpMenu->addAction(knowledgeBaseAction);
    helpMenu->addAction(enquiryAction);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Enter || type == QEvent::Leave) {
        for (const HoverIcon &h : HoverIcons) {
            if (watched->objectName() != QLatin1String(h.button))
                continue;
            auto *button = qobject_cast<QPushButton *>(watched);
            if (!button)
                break;
            if (type == QEvent::Enter) {
                if (!(h.guarded && !button->isEnabled()))
                    button->setIcon(QIcon(QString::fromLatin1(h.hover)));
            } else {
                button->setIcon(QIcon(QString::fromLatin1(h.rest)));
            }
            return false; // the button still receives the event
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        mMoving = true;
        mLastMousePosition = event->pos();
    }
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && mMoving) {
        move(pos() + (event->pos() - mLastMousePosition));
        mLastMousePosition = event->pos();
        mMoving = false;
    }
}

void MainWindow::onMinimize() { showMinimized(); }

void MainWindow::onLogBtn() { DialogSeam::runModal(logWindow); }

void MainWindow::runProductDialog(int kind)
{
    // The dialogs come from the product-information library; without its
    // factory the entry opens nothing.
    QDialog *dialog = ProductDialogs::create(static_cast<ProductDialogs::Kind>(kind), this);
    if (!dialog)
        return;
    DialogSeam::runModal(dialog);
    delete dialog;
}

void MainWindow::onAboutBtn() { runProductDialog(int(ProductDialogs::Kind::About)); }
void MainWindow::OnOrder() { runProductDialog(int(ProductDialogs::Kind::Order)); }
void MainWindow::OnUpdate() { runProductDialog(int(ProductDialogs::Kind::CheckUpdate)); }

bool MainWindow::isBusy()
{
    // A thread that was told to stop clears the flags at once but may still
    // be winding up (closing documents in InDesign); it counts as busy so
    // that the window never discards a running thread.
    return bthreadStart || bsearchThredStart || threadRunning(m_SearchThread) || threadRunning(m_RecoveryThread);
}

void MainWindow::onClose()
{
    if (isBusy()) {
        showMessage(this, QString::fromLatin1(BusyText));
        return;
    }
    if (!askYesNo(this, QStringLiteral("Do you want to close application?")))
        return;
    emptyWorkFolder();
    close();
}

void MainWindow::onQuitApplication()
{
    if (isBusy()) {
        showMessage(this, QStringLiteral("\nFirst stop currently running process."));
        return;
    }
    if (!askYesNo(this, QStringLiteral("Do you want to close application?")))
        return;
    emptyWorkFolder();
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (isBusy()) {
        event->ignore();
        showMessage(this, QString::fromLatin1(BusyText));
        return;
    }
    if (bYes) {
        event->accept();
        return;
    }
    if (!askYesNo(this, QStringLiteral("Exit Velmora Kestrin InDesign."))) {
        event->ignore();
        return;
    }
    if (timer) {
        delete timer;
        timer = nullptr;
    }
    // Neither thread runs here (isBusy above), so discarding them is safe.
    if (m_SearchThread) {
        delete m_SearchThread;
        m_SearchThread = nullptr;
    }
    if (m_RecoveryThread) {
        delete m_RecoveryThread;
        m_RecoveryThread = nullptr;
    }
    emptyWorkFolder();
    event->accept();
}

void MainWindow::emptyWorkFolder()
{
    if (QString(TempFilePath).isEmpty())
        return;
    QDir dir(Platform::localFolder(TempFilePath));
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::AllDirs | QDir::NoDotAndDotDot, QDir::DirsFirst);
    for (const QFileInfo &e : entries) {
        if (e.isDir() && !e.isSymLink())
            continue;
        QFile::remove(e.absoluteFilePath());
    }
}
