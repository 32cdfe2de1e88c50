// The window and its dialogs as a user sees them, drawn with the desktop's
// look: every text present and whole (each text fits its widget by its
// font's metrics, and each widget lies inside the window), and a preview page
// drawn in its own proportions, in the large view and in the thumbnail strip.
// The pictures go to VK_SCREENSHOT_DIR when it names a folder, for a person to
// look at (run under xvfb-run with QT_QPA_PLATFORM=xcb to see them as a
// desktop draws them), else to a temporary folder.
#include "AppStartup.h"
#include "Licence.h"
#include "MainWindow.h"
#include "ShellTestSupport.h"
#include "DialogSeam.h"
#include "widgets/WindowFit.h"
#include "WorkflowDialogs.h"
#include "platform/Paths.h"
#include "records/RunState.h"
#include "shell/ShellState.h"
#include "update/AboutDialog.h"
#include "update/OrderDialog.h"
#include "update/QDownloadApp.h"
#include "update/QMajorUpdate.h"
#include "update/QShowUpdate.h"
#include "update/UpdateSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QGuiApplication>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>
#include <QTextEdit>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

class Screenshots : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        dir = qEnvironmentVariable("VK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            dir = scratch.path();
        QDir().mkpath(dir);
        font = QApplication::font();
        applyDesktopLook();
    }
    void TearDown() override
    {
        QApplication::setFont(font);
        ShellTest::TearDown();
    }

    // Shows the widget, lets it settle (unless told not to), saves its
    // picture and checks what it shows: each of texts in a shown widget, and
    // every text whole.
    QImage shoot(QWidget *w, const QString &name, const QStringList &texts, bool settle = true)
    {
        SCOPED_TRACE(name.toStdString());
        w->show();
        for (int i = 0; settle && i < 5; ++i)
            QApplication::processEvents();
        const QImage picture = w->grab().toImage();
        EXPECT_TRUE(picture.save(dir + "/" + name + ".png"));
        const QStringList shown = shownTexts(w);
        for (const QString &t : texts)
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString &s) { return s.contains(t); }))
                << "not shown: " << t.toStdString();
        expectWholeTexts(w);
        expectWholeColumns(w);
        // A window the desktop gives a title bar shows its whole title there
        // (as far as the screen is wide: the test's screen is small).
        if (w->isWindow() && !(w->windowFlags() & Qt::FramelessWindowHint)) {
            const int screen = w->screen()->availableGeometry().width();
            EXPECT_GE(w->width(), qMin(DialogSeam::titleWidth(*w), screen))
                << "its title \"" << w->windowTitle().toStdString() << "\" is cut short";
        }
        // Measured as the widgets are placed: at a scale of 2 the picture
        // holds two pixels for each of theirs.
        return picture.size() == w->size() ? picture
                                           : picture.scaled(w->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    // The texts of the shown labels, buttons and text boxes, as a person
    // reads them.
    static QStringList shownTexts(QWidget *top)
    {
        QStringList out;
        for (QLabel *l : top->findChildren<QLabel *>())
            if (l->isVisibleTo(top))
                out << plain(l);
        for (QAbstractButton *b : top->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(top))
                out << b->text();
        for (QTreeWidget *list : top->findChildren<QTreeWidget *>())
            if (list->isVisibleTo(top))
                for (int i = 0; i < list->topLevelItemCount(); ++i)
                    for (int c = 0; c < list->columnCount(); ++c)
                        out << list->topLevelItem(i)->text(c);
        for (QTextEdit *e : top->findChildren<QTextEdit *>())
            if (e->isVisibleTo(top))
                out << e->toPlainText();
        for (QPlainTextEdit *e : top->findChildren<QPlainTextEdit *>())
            if (e->isVisibleTo(top))
                out << e->toPlainText();
        return out;
    }
    static bool isPlain(const QLabel *l)
    {
        return l->textFormat() == Qt::PlainText || (l->textFormat() == Qt::AutoText && !Qt::mightBeRichText(l->text()));
    }
    static QString plain(const QLabel *l)
    {
        if (isPlain(l))
            return l->text();
        QTextDocument doc;
        doc.setHtml(l->text());
        return doc.toPlainText();
    }

    // The part of w that its window shows, in w's own coordinates: w's
    // rectangle within every widget that holds it.
    static QRect visiblePart(QWidget *w, QWidget *top)
    {
        QRect r = w->rect();
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            r &= QRect(w->mapFrom(p, QPoint(0, 0)), p->size());
            if (p == top)
                break;
        }
        return r;
    }

    // Where a plain, unwrapped label puts each of its lines, by its font's
    // metrics: the lines stacked in the label's alignment within its
    // contents, each as wide as its advance less the blank its first and
    // last glyphs leave (white space at its end is not seen), and as high as
    // its glyphs' ink above and below the baseline.
    static QList<QRect> linesOf(const QLabel *l)
    {
        const QFontMetrics fm(l->font());
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const QStringList lines = l->text().split(QLatin1Char('\n'));
        const int block = fm.height() * int(lines.size());
        const Qt::Alignment a = l->alignment();
        const int top = a & Qt::AlignTop      ? room.top()
                        : a & Qt::AlignBottom ? room.bottom() + 1 - block
                                              : room.top() + (room.height() - block) / 2;
        QList<QRect> out;
        for (int i = 0; i < lines.size(); ++i) {
            const int width = fm.horizontalAdvance(lines[i]);
            const int left = a & Qt::AlignRight     ? room.right() + 1 - width
                             : a & Qt::AlignHCenter ? room.left() + (room.width() - width) / 2
                                                    : room.left();
            QString seen = lines[i];
            while (!seen.isEmpty() && seen.back().isSpace())
                seen.chop(1);
            if (seen.isEmpty())
                continue;
            // The blank the first and last glyphs leave within their advance.
            const int before = std::max(0, fm.leftBearing(seen.front()));
            const int after = std::max(0, fm.rightBearing(seen.back()));
            const QRect ink = fm.tightBoundingRect(seen);
            out << QRect(left + before, top + i * fm.height() + fm.ascent() + ink.top(),
                         fm.horizontalAdvance(seen) - before - after, ink.height());
        }
        return out;
    }

    // Every shown text is whole by the metrics of its widget's font: a
    // plain label's lines, a rich label's laid-out width, a wrapped
    // label's height for its width, a button's text beside its icon, all
    // within the part of the widget that the window shows.
    static void expectWholeTexts(QWidget *top)
    {
        for (QLabel *l : top->findChildren<QLabel *>()) {
            if (!l->isVisibleTo(top) || l->text().trimmed().isEmpty())
                continue;
            const std::string what = l->objectName().toStdString() + " \"" + plain(l).simplified().toStdString() + "\"";
            const QRect seen = visiblePart(l, top);
            if (l->wordWrap()) {
                EXPECT_GE(seen.height(), l->heightForWidth(l->width())) << what << " is cut at its foot";
                EXPECT_EQ(seen.width(), l->width()) << what << " is cut at its side";
            } else if (isPlain(l)) {
                // (The ink's height is known to the pixel the metrics round to.)
                for (const QRect &line : linesOf(l))
                    EXPECT_TRUE(seen.adjusted(0, -1, 0, 1).contains(line))
                        << what << " is cut: its line " << line.x() << "," << line.y() << " " << line.width() << "x"
                        << line.height() << " in " << seen.x() << "," << seen.y() << " " << seen.width() << "x"
                        << seen.height();
            } else {
                QTextDocument doc;
                doc.setDefaultFont(l->font());
                doc.setDocumentMargin(0);
                doc.setHtml(l->text());
                const QRect room = l->contentsRect() & seen;
                EXPECT_LE(doc.idealWidth(), room.width() + 1) << what << " is cut at its side";
                EXPECT_LE(doc.size().height(), room.height() + 1) << what << " is cut at its foot";
            }
        }
        for (QAbstractButton *b : top->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(top) || b->text().trimmed().isEmpty())
                continue;
            const std::string what = b->objectName().toStdString() + " \"" + b->text().toStdString() + "\"";
            const QFontMetrics fm(b->font());
            const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            EXPECT_LE(fm.horizontalAdvance(b->text().trimmed()) + icon, b->width()) << what << " is cut at its side";
            EXPECT_LE(fm.tightBoundingRect(b->text()).height(), b->height()) << what << " is cut at its foot";
            EXPECT_EQ(visiblePart(b, top), b->rect()) << what << " lies partly outside the window";
        }
    }

    // Every column of a shown list is as wide as its widest text and its
    // header's, as the list itself measures them.
    static void expectWholeColumns(QWidget *top)
    {
        for (QTreeWidget *list : top->findChildren<QTreeWidget *>()) {
            if (!list->isVisibleTo(top))
                continue;
            for (int c = 0; c < list->columnCount(); ++c) {
                const std::string what = list->objectName().toStdString() + " column \""
                    + list->headerItem()->text(c).toStdString() + "\"";
                // (The list's own measure, public on the view it derives from.)
                const int text = static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(c);
                EXPECT_GE(list->columnWidth(c), text) << what << " cuts its text short";
                EXPECT_GE(list->columnWidth(c), list->header()->sectionSizeHint(c)) << what << " cuts its header short";
            }
        }
    }

    // The box of the picture's pixels near colour within area.
    static QRect drawn(const QImage &picture, const QRect &area, const QColor &colour)
    {
        QRect box;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                    && qAbs(c.blue() - colour.blue()) < 40)
                    box |= QRect(x, y, 1, 1);
            }
        return box;
    }

    QString dir;
    QTemporaryDir scratch;
    QFont font;
};

TEST_F(Screenshots, WindowPagesAndDialogs)
{
    // At the size the window gives itself at this font resolution.
    MainWindow window(nullptr);
    shoot(&window, "1-start", {"Velmora Kestrin InDesign Repair"});

    window.findChild<QPushButton *>("btn_Next")->click();
    // A listed document whose dates are written out in full.
    const QString listed = scratch.filePath("Spring catalogue, final version for the printer.indd");
    {
        QFile f(listed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
        const QDateTime wednesday(QDate(2026, 12, 16), QTime(17, 23, 45));
        ASSERT_TRUE(f.setFileTime(wednesday, QFileDevice::FileModificationTime));
        ASSERT_TRUE(f.setFileTime(wednesday, QFileDevice::FileAccessTime));
    }
    window.AddInDesignFile(listed);
    shoot(&window, "2-selection", {"Spring catalogue", "17:23:45"});
    // Hover look of the Repair button.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(window.findChild<QPushButton *>("btn_StartScan"), &enter);
    shoot(&window, "3-selection-hover", {});

    // A portrait page, 3 by 4, as the stand-in exports it: in the large
    // view and in the strip it keeps its proportions.
    const QColor page(200, 40, 40);
    QImage pageImage(600, 800, QImage::Format_RGB32);
    pageImage.fill(page);
    ASSERT_TRUE(pageImage.save(Platform::workFile("1.jpg"), "JPG"));
    bthreadStart = true; // a preview run has just ended
    bRepair = false;
    window.ShowPreview();
    const QImage preview = shoot(&window, "3b-preview", {});
    for (const char *name : {"graphicsView", "listWidget"}) {
        SCOPED_TRACE(name);
        QWidget *view = window.findChild<QWidget *>(name);
        ASSERT_TRUE(view && view->isVisible());
        const QRect area(view->mapTo(&window, QPoint(0, 0)), view->size());
        const QRect box = drawn(preview, area & preview.rect(), page);
        ASSERT_FALSE(box.isEmpty()) << "no page drawn";
        EXPECT_NEAR(double(box.width()) / box.height(), 0.75, 0.03) << box.width() << "x" << box.height();
        EXPECT_GE(box.height(), area.height() / 4) << box.width() << "x" << box.height();
    }

    window.logWindow->UpdatelogFile("Status: Process aborted, user intervention.");
    shoot(window.logWindow, "4-log", {});
    // Save Log, and the box that says it was saved.
    dialogs.chooseName(scratch.path());
    bool saidSaved = false;
    dialogs.answerWith([&](QDialog *box) {
        saidSaved = true;
        shoot(box, "4b-log-saved", {"File saved sucessfully."});
        box->accept();
        return box->result();
    });
    window.logWindow->on_SaveLogButton_clicked();
    EXPECT_TRUE(saidSaved);
    MessagDialog message(&window, "\nApplication running.\nPlease halt the current process.");
    message.setWindowTitle(QString::fromLatin1(ProductTitle));
    shoot(&message, "5-message", {"Application running.", "Please halt the current process."});
    StopMsgDialog question(&window, "\nDo you want to stop the process ?");
    shoot(&question, "6-question", {"Do you want to stop the process ?"});
    SaveDialog save(&window);
    shoot(&save, "7-destination", {});
    Licence licence(nullptr);
    shoot(&licence, "8-licence", {});
    window.logWindow->hide();
}

// On a screen smaller than the window (a 1600 x 1000 screen with a panel,
// a 1024 x 600 one; at a scale of 2 half as many pixels to lay out in) the
// window keeps within the available area: its title bar, with its close
// button and menus, on the screen where it opens, and every control within
// reach of the scroll bars.
TEST_F(Screenshots, TheWindowKeepsWithinASmallScreen)
{
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    const struct {
        const char *name;
        QRect device; // the available area in the screen's own pixels
    } screens[] = {
        {"1600x1000", {0, 28, 1600, 972}},
        {"1024x600", {0, 24, 1024, 576}},
    };
    for (const auto &screen : screens) {
        SCOPED_TRACE(screen.name);
        const QRect area(QPoint(int(screen.device.x() / ratio), int(screen.device.y() / ratio)),
                         QSize(int(screen.device.width() / ratio), int(screen.device.height() / ratio)));
        WindowFit::setAreaHook([area] { return area; });
        MainWindow window(nullptr);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(area.contains(window.frameGeometry()))
            << window.frameGeometry().x() << "," << window.frameGeometry().y() << " " << window.width() << "x"
            << window.height() << " in " << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
        const QImage opened = window.grab().toImage();
        EXPECT_TRUE(opened.save(dir + "/14-small-screen-" + screen.name + ".png"));

        // As it opens: the title bar whole, with what it holds.
        auto *scroll = window.findChild<QScrollArea *>("formScroll");
        {
            // (The form sets the bar 2 pixels left of the window's edge.)
            QWidget *bar = window.findChild<QWidget *>("lbl_Titel");
            ASSERT_TRUE(bar);
            const QRect seen = visiblePart(bar, &window);
            EXPECT_EQ(seen.height(), bar->height()) << "the title bar is cut";
            EXPECT_EQ(bar->mapTo(&window, seen.topLeft()).y(), 0) << "the title bar is not at the window's top";
        }
        // The title bar and what it holds (close, minimise, the menus, and
        // the ?, i and log icons at its right end), whole at the window's top
        // wherever the form is scrolled.
        const auto titleBarInView = [&](const char *when) {
            QWidget *bar = window.findChild<QWidget *>("lbl_Titel");
            ASSERT_TRUE(bar);
            const QRect seen = visiblePart(bar, &window);
            EXPECT_EQ(seen.height(), bar->height()) << "the title bar is cut " << when;
            EXPECT_EQ(bar->mapTo(&window, seen.topLeft()).y(), 0) << "the title bar is not at the window's top " << when;
            for (const char *name : {"btn_close", "btn_Minimize", "menuHolder", "btn_Help", "btn_About", "btn_log"}) {
                QWidget *w = window.findChild<QWidget *>(name);
                ASSERT_TRUE(w) << name;
                EXPECT_EQ(visiblePart(w, &window), w->rect()) << name << " is not whole " << when;
                EXPECT_LT(w->mapTo(&window, QPoint(0, 0)).y(), bar->height()) << name << " is off the title bar " << when;
            }
        };
        titleBarInView("where the window opens");
        // Every control a scroll away, on each page.
        const auto reachable = [&](const char *name) {
            QWidget *w = window.findChild<QWidget *>(name);
            ASSERT_TRUE(w) << name;
            if (scroll)
                scroll->ensureWidgetVisible(w, 0, 0);
            QApplication::processEvents();
            // Whole, or (a list larger than the window) as much of it as the
            // window can show.
            const QSize room = scroll ? scroll->viewport()->size() : window.size();
            const QRect seen = visiblePart(w, &window);
            EXPECT_GE(seen.width(), qMin(w->width(), room.width())) << name << " cannot be reached";
            EXPECT_GE(seen.height(), qMin(w->height(), room.height())) << name << " cannot be reached";
        };
        // Whole in view as the window shows it now, without a scroll.
        const auto inView = [&](const char *name, const char *when) {
            QWidget *w = window.findChild<QWidget *>(name);
            ASSERT_TRUE(w) << name;
            EXPECT_TRUE(w->isVisible()) << name << " " << when;
            EXPECT_EQ(visiblePart(w, &window), w->rect()) << name << " is not in view " << when;
        };
        reachable("btn_Next");
        titleBarInView("with Next scrolled into view");
        const QPoint scrolledTo = scroll ? QPoint(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value())
                                         : QPoint();
        window.findChild<QPushButton *>("btn_Next")->setFocus();
        QTest::mouseClick(window.findChild<QPushButton *>("btn_Next"), Qt::LeftButton);
        QApplication::processEvents();
        // The page changes under the view the user scrolled to: Repair lies
        // where Next was, and the title bar has not moved.
        if (scroll) {
            EXPECT_EQ(QPoint(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value()), scrolledTo);
        }
        inView("btn_StartScan", "after Next");
        titleBarInView("after Next");
        EXPECT_TRUE(window.grab().toImage().save(dir + "/15-small-screen-selection-" + screen.name + ".png"));
        for (const char *name : {"btn_Back", "btn_StartScan", "btn_SelectFile", "treeWidget", "treeWidget_2"})
            reachable(name);
        titleBarInView("with the lists scrolled into view");
        // Back, and Next again, from wherever the form was scrolled.
        reachable("btn_Back");
        window.findChild<QPushButton *>("btn_Back")->click();
        QApplication::processEvents();
        reachable("btn_Next");
        window.findChild<QPushButton *>("btn_Next")->click();
        QApplication::processEvents();
        reachable("btn_StartScan");
        titleBarInView("on the selection page again");
    }
    WindowFit::setAreaHook([] { return QRect(0, 0, 4000, 3000); });
}

// On the same small screens every dialog of the window keeps its frame within
// the available area and its buttons whole in view where it opens (Agree and
// Disagree of the first start's licence among them); what does not fit above
// them scrolls.
TEST_F(Screenshots, TheDialogsKeepTheirButtonsInViewOnASmallScreen)
{
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    const struct {
        const char *name;
        QRect device;
    } screens[] = {
        {"1600x1000", {0, 28, 1600, 972}},
        {"1024x600", {0, 24, 1024, 576}},
    };
    MainWindow window(nullptr);
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Velmora", "KestrinInDesignRepair.update")
        .setValue("address", "https://127.0.0.1:1/");
    for (const auto &screen : screens) {
        SCOPED_TRACE(screen.name);
        const QRect area(QPoint(int(screen.device.x() / ratio), int(screen.device.y() / ratio)),
                         QSize(int(screen.device.width() / ratio), int(screen.device.height() / ratio)));
        WindowFit::setAreaHook([area] { return area; });
        const struct {
            const char *name;
            std::function<QDialog *()> make;
            QStringList buttons;
        } dialogs[] = {
            {"licence", [] { return new Licence(nullptr); }, {"Agree", "DisAgree"}},
            {"about", [] { return new AboutDialog(nullptr); }, {"OKButton"}},
            {"order", [] { return new OrderDialog(nullptr); }, {"OkButton"}},
            {"log", [&] { return new logDialog(&window); }, {"savelog", "clearlog", "close"}},
            {"message", [&] { return new MessagDialog(&window, "\nApplication running.\nPlease halt the current process."); },
             {"OkBtn"}},
            {"question", [&] { return new StopMsgDialog(&window, "\nDo you want to stop the process ?"); }, {"btn_Yes", "btn_No"}},
            {"destination", [&] { return new SaveDialog(&window); }, {"okBtn", "cancelBtn"}},
            {"update-offer", [&] { return new QShowUpdate(&window); }, {"UpdateButton", "CancelButton"}},
            {"major-release", [&] { return new QMajorUpdate(&window); }, {"CancelButton"}},
            {"download", [&] { return new QDownloadApp(&window); }, {"OkButton"}},
        };
        for (const auto &entry : dialogs) {
            SCOPED_TRACE(entry.name);
            UpdateSession::reset();
            UpdateSession::setPendingLine("1.0.1.0");
            std::unique_ptr<QDialog> d(entry.make());
            d->setAttribute(Qt::WA_DeleteOnClose, false);
            d->show();
            if (qobject_cast<QDownloadApp *>(d.get()))
                ASSERT_TRUE(QTest::qWaitFor([&] { return d->findChild<QPushButton *>("OkButton")->isVisible(); }, 60000));
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            // Its place is its frame's, here as large as the room a desktop's
            // frame may take.
            const QRect frame(d->pos(), d->size().grownBy(WindowFit::frameAllowance()));
            EXPECT_LE(frame.width(), area.width()) << d->width() << "x" << d->height();
            EXPECT_LE(frame.height(), area.height()) << d->width() << "x" << d->height();
            if (d->findChild<QScrollArea *>("bodyScroll")) {
                EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                                  << frame.height();
            }
            for (const QString &name : entry.buttons) {
                QWidget *b = d->findChild<QPushButton *>(name);
                ASSERT_TRUE(b) << name.toStdString();
                EXPECT_TRUE(b->isVisible()) << name.toStdString();
                EXPECT_EQ(visiblePart(b, d.get()), b->rect()) << name.toStdString() << " is not in view";
            }
            EXPECT_TRUE(d->grab().toImage().save(dir + "/16-small-screen-" + entry.name + "-" + screen.name + ".png"));
            d->close();
        }
    }
    UpdateSession::reset();
    WindowFit::setAreaHook([] { return QRect(0, 0, 4000, 3000); });
}

TEST_F(Screenshots, ProductDialogs)
{
    MainWindow window(nullptr);
    AboutDialog about(nullptr);
    shoot(&about, "9-about", {"Velmora Kestrin InDesign Repair", "Contact Sales", "Knowledge Base"});
    OrderDialog order(nullptr);
    shoot(&order, "10-order", {"Buy Online", "sales@example.com"});
    UpdateSession::setPendingLine("1.0.1.0");
    QShowUpdate minor(&window);
    minor.setAttribute(Qt::WA_DeleteOnClose, false);
    shoot(&minor, "11-update-offer", {"1.0.1.0"});
    QMajorUpdate major(&window);
    major.setAttribute(Qt::WA_DeleteOnClose, false);
    shoot(&major, "12-major-release", {});
    // Nothing listens there; the picture is taken before the transfer is
    // even tried.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Velmora", "KestrinInDesignRepair.update")
        .setValue("address", "https://127.0.0.1:1/");
    QDownloadApp download(&window);
    download.setAttribute(Qt::WA_DeleteOnClose, false);
    download.updateDataReadProgress(5242880, 10485760);
    shoot(&download, "13-download", {}, false);
    // Its end when the download fails: what failed, and OK to close it.
    auto *ok = download.findChild<QPushButton *>("OkButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isVisibleTo(&download); }, 60000));
    shoot(&download, "13b-download-failed",
          {"The update's manifest (VelmoraKestrinInDesignRepair.manifest) could not be downloaded: the update server "
           "refused the connection.",
           "OK"});
    UpdateSession::reset();
}

// The offers' side picture keeps the share of the form the form gives it, at
// the user's resolution as at the forms' own: a picture grown more than its
// form stands its dark panel under the text beside it.
TEST_F(Screenshots, TheOffersPictureKeepsItsShareOfTheForm)
{
    MainWindow window(nullptr);
    UpdateSession::setPendingLine("1.0.1.0");
    const struct {
        const char *name;
        std::function<QDialog *()> make;
        std::function<void(QDialog *)> design;
    } offers[] = {
        {"update offer", [&] { return new QShowUpdate(&window); }, [](QDialog *d) { Ui_ShowUpdateAvail().setupUi(d); }},
        {"major release", [&] { return new QMajorUpdate(&window); },
         [](QDialog *d) { Ui_ShowMajorVerAvail().setupUi(d); }},
    };
    for (const auto &offer : offers) {
        SCOPED_TRACE(offer.name);
        // The form as it is drawn: its own sizes, nothing grown.
        QDialog designed;
        offer.design(&designed);
        const QSize form = designed.size();
        const QRect asked = designed.findChild<QLabel *>("label_2")->geometry();

        std::unique_ptr<QDialog> d(offer.make());
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->show();
        QApplication::processEvents();
        ASSERT_FALSE(d->findChild<QScrollArea *>("bodyScroll")) << "the screen holds the whole offer";
        const QRect shown = d->findChild<QLabel *>("label_2")->geometry();
        // Each side grown as much as the dialog's own side (to a pixel, as
        // both are rounded).
        const double across = double(d->width()) / form.width(), down = double(d->height()) / form.height();
        EXPECT_NEAR(shown.x(), asked.x() * across, 1.0);
        EXPECT_NEAR(shown.y(), asked.y() * down, 1.0);
        EXPECT_NEAR(shown.width(), asked.width() * across, 1.0) << "the dialog is " << d->width() << " across";
        EXPECT_NEAR(shown.height(), asked.height() * down, 1.0) << "the dialog is " << d->height() << " high";
        d->close();
    }
    UpdateSession::reset();
}

// The same pictures and checks at a user's resolution and scale: this
// program again, its screens set up as the program sets them up on such a
// desktop (96 and 120 dpi, a scale of 2, and both of the latter kinds
// together), whatever the desktop the tests run on says.
TEST(ScreenSettings, TheWindowAndItsDialogsAtOtherResolutionsAndScales)
{
    const char *const screenVariables[] = {
        "QT_FONT_DPI",          "QT_SCALE_FACTOR",        "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
        "QT_ENABLE_HIGHDPI_SCALING", "QT_DEVICE_PIXEL_RATIO", "QT_USE_PHYSICAL_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY",
    };
    const struct {
        const char *what;
        QList<QPair<QString, QString>> set;
    } settings[] = {
        {"96 dpi", {{"QT_FONT_DPI", "96"}}},
        {"120 dpi", {{"QT_FONT_DPI", "120"}}},
        {"a scale of 2", {{"QT_SCALE_FACTOR", "2"}}},
        {"96 dpi and a scale of 2", {{"QT_FONT_DPI", "96"}, {"QT_SCALE_FACTOR", "2"}}},
    };
    for (const auto &setting : settings) {
        SCOPED_TRACE(setting.what);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : screenVariables)
            env.remove(QString::fromLatin1(name));
        for (const auto &v : setting.set)
            env.insert(v.first, v.second);
        env.insert("VK_SCREEN_AS_SET", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Screenshots.*"});
        ASSERT_TRUE(run.waitForFinished(300000));
        const QString out = QString::fromLocal8Bit(run.readAll());
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ]")) << out.toStdString();
    }
}

} // namespace
