// The About, Order and Check for Updates entries of the menus open the
// program's own dialogs, filled from the link property list.
#include "MainWindow.h"
#include "ProductDialogs.h"
#include "ShellTestSupport.h"
#include "programs/Programs.h"
#include "records/RunState.h"
#include "shell/ShellState.h"
#include "update/QMajorUpdate.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>

namespace {

class ProductDialogsFromMenus : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        window.reset(new MainWindow(nullptr));
        ProductDialogs::useProductDialogs();
        dialogs.shown.clear();
        strDefaultBrowser.clear();
    }
    void TearDown() override
    {
        window.reset();
        ShellTest::TearDown();
    }
    // Opens the dialog through trigger and hands it to inspect before OK.
    void open(const std::function<void()> &trigger, const char *okButton,
              const std::function<void(QDialog *)> &inspect)
    {
        bool seen = false;
        dialogs.answerWith([&](QDialog *d) {
            seen = true;
            inspect(d);
            d->findChild<QPushButton *>(QString::fromLatin1(okButton))->click();
            EXPECT_EQ(d->result(), QDialog::Accepted);
            return d->result();
        });
        trigger();
        EXPECT_TRUE(seen);
    }
    // A product dialog as the menus open it: a dialog of the main window,
    // fixed size (at least its form's: larger where its texts need
    // it), the product's title and no close button.
    static void expectProductWindow(QDialog *d, const char *className, QSize size)
    {
        EXPECT_STREQ(d->metaObject()->className(), className);
        EXPECT_EQ(d->parentWidget(), pMainWnd);
        EXPECT_GE(d->width(), size.width());
        EXPECT_GE(d->height(), size.height());
        EXPECT_EQ(d->minimumSize(), d->maximumSize());
        EXPECT_EQ(d->windowTitle(), "Velmora Kestrin InDesign Repair");
        EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
    }
    static QString text(QDialog *d, const char *label)
    {
        auto *l = d->findChild<QLabel *>(QString::fromLatin1(label));
        EXPECT_TRUE(l) << label;
        return l ? l->text() : QString();
    }
    static void expectTexts(QDialog *d, const QList<QPair<const char *, QString>> &labels)
    {
        for (const auto &l : labels)
            EXPECT_EQ(text(d, l.first), l.second) << l.first;
    }
    // Clicks the link label as a user does, with the mouse where its text is
    // drawn: along its middle, left to right, until the click was answered.
    // False when no click anywhere on the label was.
    static bool clickLink(QLabel *label, const std::function<bool()> &answered)
    {
        label->window()->show();
        QApplication::processEvents();
        const QRect r = label->contentsRect();
        for (int x = r.left() + 1; x < r.right(); x += 2) {
            const QPoint at(x, r.center().y());
            QTest::mouseMove(label, at);
            QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, at);
            if (answered())
                return true;
        }
        return false;
    }
    // Clicks the label's link and gives what the opener was asked to open.
    static QList<QStringList> openedByClick(QLabel *label)
    {
        StandIn::clearOpenRequests();
        clickLink(label, [] { return !StandIn::openRequests().isEmpty(); });
        return StandIn::openRequests();
    }
    // Writes a link property list holding the keys and values given.
    static QString writeList(const QTemporaryDir &dir, const QList<QPair<QString, QString>> &entries)
    {
        const QString plist = dir.filePath("VelmoraInDesignRepairLink.plist");
        QFile f(plist);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
        for (const auto &e : entries)
            xml += "<key>" + e.first.toHtmlEscaped().toUtf8() + "</key><string>" + e.second.toHtmlEscaped().toUtf8()
                + "</string>";
        f.write(xml + "</dict></plist>");
        return plist;
    }
    std::unique_ptr<MainWindow> window;
};

TEST_F(ProductDialogsFromMenus, AboutShowsProductSystemContactsAndLinks)
{
    const QString user = QString::fromUtf8(StandIn::runProgram("users", {}, {}).out).trimmed();
    open([&]() { window->aboutAction->trigger(); }, "OKButton", [&](QDialog *d) {
        expectProductWindow(d, "AboutDialog", QSize(473, 519));
        expectTexts(d, {{"label_6", ": Velmora Kestrin InDesign Repair"},
                        {"label_7", ": v1.0"},
                        {"label_User", ": " + user},
                        {"label_MachineInfo", ""},
                        {"label_USAPRE", "USA / Canada"},
                        {"label_USAPREInfo", "+1-555-0100"},
                        {"label_AUS", "India"},
                        {"label_AUSInfo", "+91-11-5550-0000"},
                        {"label_SkypeID", "velmora.support.example"},
                        {"label_KNOWLEDGE", "<a href=\"https://support.example.com/velmora/knowledgebase/\">Knowledge Base</>"},
                        {"label_VISIT", "<a href=\"https://www.example.com/velmora/\">www.example.com/velmora</>"},
                        {"label_ENQUIRY", "<a href=\"https://support.example.com/velmora/enquiry/\">Submit an Enquiry</>"},
                        {"label_CONTACTUS", "<a href=\"https://sales.example.com/velmora/contact/\">Contact Sales</a>"}});
        EXPECT_TRUE(text(d, "label_OSInfo").startsWith(": "));
        EXPECT_GT(text(d, "label_OSInfo").size(), 2);
        EXPECT_EQ(d->findChild<QLabel *>("label_VISIT")->styleSheet(), "QLabel {\ncolor: blue;\n}");
    });
    // The button opens the same dialog.
    open([&]() { window->findChild<QPushButton *>("btn_About")->click(); }, "OKButton",
         [](QDialog *d) { EXPECT_STREQ(d->metaObject()->className(), "AboutDialog"); });
}

TEST_F(ProductDialogsFromMenus, OrderShowsTheShopTheContactsAndTheSalesAddress)
{
    open([&]() { window->orderAction->trigger(); }, "OkButton", [&](QDialog *d) {
        expectProductWindow(d, "OrderDialog", QSize(412, 486));
        expectTexts(d, {{"label_Buy", "<a href=\"https://sales.example.com/velmora/buy/indesign-repair/\">Buy Online</>"},
                        {"label_EmailInfo", "<a href=\"mailto:sales@example.com\">sales@example.com</a>"},
                        {"label_5", "If you are unable to purchase online contact us at:"},
                        {"label_Email", "Email sales"},
                        {"label_UK", "Australia"},
                        {"label_UKInfo", "+61-2-5550-0000"},
                        {"label_SKYPEINfo", "skype:velmora.support.example?call"}});
    });
}

// Whatever the fonts here, every text is whole, the links stand apart, and
// a row whose value is empty is not shown.
TEST_F(ProductDialogsFromMenus, NoTextIsCutOffAndEmptyValuesAreLeftOut)
{
    for (const char *entry : {"about", "order"}) {
        const bool about = QLatin1String(entry) == QLatin1String("about");
        open([&]() { (about ? window->aboutAction : window->orderAction)->trigger(); }, about ? "OKButton" : "OkButton",
             [&](QDialog *d) {
                 d->layout()->activate();
                 const QRect inside = d->rect();
                 QList<QRect> links;
                 for (QLabel *l : d->findChildren<QLabel *>()) {
                     if (l->isHidden() || !l->pixmap(Qt::ReturnByValue).isNull())
                         continue;
                     const std::string name = l->objectName().toStdString();
                     const QRect g = l->geometry();
                     EXPECT_TRUE(inside.contains(g)) << entry << " " << name;
                     if (l->wordWrap())
                         EXPECT_GE(g.height(), l->heightForWidth(g.width())) << entry << " " << name;
                     else
                         EXPECT_GE(g.width(), l->sizeHint().width()) << entry << " " << name;
                     EXPECT_GE(g.height(), l->minimumSizeHint().height()) << entry << " " << name;
                     if (l->styleSheet().contains("blue"))
                         links << g;
                 }
                 for (int i = 0; i < links.size(); ++i)
                     for (int j = i + 1; j < links.size(); ++j)
                         EXPECT_FALSE(links[i].intersects(links[j])) << entry << " links " << i << ", " << j;
                 auto *ok = d->findChild<QPushButton *>(about ? "OKButton" : "OkButton");
                 EXPECT_TRUE(inside.contains(ok->geometry())) << entry;
                 EXPECT_NEAR(ok->geometry().center().x(), inside.center().x(), 2) << entry;
                 if (about) {
                     // No machine name is known: the row is left out.
                     EXPECT_TRUE(d->findChild<QLabel *>("label_MachineInfo")->isHidden());
                     EXPECT_TRUE(d->findChild<QLabel *>("label_Machine")->isHidden());
                 }
             });
    }
}

TEST_F(ProductDialogsFromMenus, AMissingKeyLeavesItsLabelEmpty)
{
    QTemporaryDir dir;
    const QString plist = dir.filePath("VelmoraInDesignRepairLink.plist");
    QFile f(plist);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
            "<key>ReachUsNo3</key><string>+44 1</string><key>KBLink</key><string>https://kb.example.com/</string>"
            "<key>ReachUsName4</key><string>&lt;b&gt;bold?&lt;/b&gt;</string></dict></plist>");
    f.close();
    strPlistPath = plist;
    for (const char *entry : {"about", "order"}) {
        const bool about = QLatin1String(entry) == QLatin1String("about");
        open([&]() { (about ? window->aboutAction : window->orderAction)->trigger(); }, about ? "OKButton" : "OkButton",
             [&](QDialog *d) {
                 EXPECT_EQ(text(d, "label_UK"), "") << entry;          // not the design text
                 EXPECT_EQ(text(d, "label_UKInfo"), "+44 1") << entry;
                 EXPECT_EQ(text(d, "label_SkypeID"), "") << entry;
                 auto *row4 = d->findChild<QLabel *>("label_NETHER");
                 EXPECT_EQ(row4->textFormat(), Qt::PlainText) << entry; // shown as written
                 if (about) {
                     EXPECT_EQ(text(d, "label_KNOWLEDGE"), "<a href=\"https://kb.example.com/\"></>");
                 }
             });
    }
}

// A contact link opens a mail address as mail and a web address as a web
// page, in both dialogs, whatever the list holds.
TEST_F(ProductDialogsFromMenus, ContactLinksAreMailOnlyForAMailAddress)
{
    const struct {
        const char *value, *opens;
    } rows[] = {
        {"sales@example.com", "mailto:sales@example.com"},
        {"https://sales.example.com/contact/", "https://sales.example.com/contact/"},
        {"mailto:sales@example.com", "mailto:sales@example.com"},
    };
    QTemporaryDir dir;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.value);
        const QString plist = dir.filePath("VelmoraInDesignRepairLink.plist");
        QFile f(plist);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ContactSalesLink</key><string>")
                + r.value + "</string><key>ContactSalesName</key><string>Contact Sales</string>"
                   "<key>EmailSalesLink</key><string>" + r.value + "</string></dict></plist>");
        f.close();
        strPlistPath = plist;
        for (const char *entry : {"about", "order"}) {
            const bool about = QLatin1String(entry) == QLatin1String("about");
            open([&]() { (about ? window->aboutAction : window->orderAction)->trigger(); },
                 about ? "OKButton" : "OkButton", [&](QDialog *d) {
                     auto *link = d->findChild<QLabel *>(about ? "label_CONTACTUS" : "label_EmailInfo");
                     ASSERT_TRUE(link) << entry;
                     EXPECT_EQ(openedByClick(link), QList<QStringList>({{QString::fromLatin1(r.opens)}})) << entry;
                 });
        }
    }
}

// Every link label opens its address when clicked, as the list holds it: one
// that ends in "/" (unquoted, "/>" would close the tag and leave no link) and
// one with "&" and a quote in it.
TEST_F(ProductDialogsFromMenus, ClickingALinkOpensItsAddress)
{
    const struct {
        const char *dialog, *label, *addressKey, *nameKey;
    } links[] = {
        {"about", "label_KNOWLEDGE", "KBLink", "KBName"},
        {"about", "label_VISIT", "WebsiteLink", "WebsiteName"},
        {"about", "label_ENQUIRY", "SubmitEnquiryLink", "SubmitEnquiryName"},
        {"about", "label_CONTACTUS", "ContactSalesLink", "ContactSalesName"},
        {"order", "label_Buy", "BuyOnlineLink", "BuyOnlineName"},
        {"major", "Upgrade_Link", "BuyOnlineLink", nullptr},
    };
    const QString addresses[] = {"https://www.example.com/velmora/",
                                 "https://shop.example.com/buy?item=repair&lang=en&note='x'"};
    QTemporaryDir dir;
    for (const QString &address : addresses) {
        for (const auto &l : links) {
            SCOPED_TRACE(std::string(l.label) + " " + address.toStdString());
            QList<QPair<QString, QString>> entries{qMakePair(QString::fromLatin1(l.addressKey), address)};
            if (l.nameKey)
                entries.append(qMakePair(QString::fromLatin1(l.nameKey), QStringLiteral("Where it leads")));
            strPlistPath = writeList(dir, entries);
            auto expectOpens = [&](QDialog *d) {
                auto *label = d->findChild<QLabel *>(QString::fromLatin1(l.label));
                ASSERT_TRUE(label);
                EXPECT_EQ(openedByClick(label), QList<QStringList>({{address}}));
            };
            const QLatin1String dialog(l.dialog);
            if (dialog == QLatin1String("major")) {
                QMajorUpdate major(window.get());
                major.setAttribute(Qt::WA_DeleteOnClose, false);
                expectOpens(&major);
                major.hide();
            } else {
                const bool about = dialog == QLatin1String("about");
                open([&]() { (about ? window->aboutAction : window->orderAction)->trigger(); },
                     about ? "OKButton" : "OkButton", expectOpens);
            }
        }
    }
}

TEST_F(ProductDialogsFromMenus, LinksOpenThroughOpenWithSeparateArguments)
{
    QLabel *visit = nullptr;
    QDialog *dialog = nullptr;
    auto activate = [&](const QString &link) {
        StandIn::clearOpenRequests();
        emit visit->linkActivated(link);
        return StandIn::openRequests();
    };
    open([&]() { window->aboutAction->trigger(); }, "OKButton", [&](QDialog *d) {
        dialog = d;
        visit = d->findChild<QLabel *>("label_VISIT");
        EXPECT_FALSE(visit->openExternalLinks());

        // A browser name with quotes stays one argument.
        strDefaultBrowser = "Bob's \"Browser\"; rm -rf ~";
        const QString site = "https://www.example.com/velmora/?a='x';b=1";
        EXPECT_EQ(activate(site), QList<QStringList>({{"-a", strDefaultBrowser, site}}));
        EXPECT_EQ(activate("mailto:sales@example.com"),
                  QList<QStringList>({{"-a", strDefaultBrowser, "mailto:sales@example.com"}}));

        // No browser known: the system's handler, still through `open`.
        strDefaultBrowser.clear();
        EXPECT_EQ(activate("https://www.example.com/"), QList<QStringList>({{"https://www.example.com/"}}));

        // Only http, https and mailto addresses are opened at all.
        for (const char *refused : {"file:///etc/passwd", "javascript:alert(1)", "-a", "/Applications/Calculator.app",
                                    "skype:velmora.support.example?call", "http://", ""})
            EXPECT_TRUE(activate(QString::fromLatin1(refused)).isEmpty()) << refused;
    });
    EXPECT_TRUE(dialog);
}

TEST_F(ProductDialogsFromMenus, CheckForUpdatesOpensTheCheckWithTheWindowAsParent)
{
    // Nothing listens there: the check ends with the one message that says so.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Velmora", "KestrinInDesignRepair.update")
        .setValue("address", "https://127.0.0.1:1/");
    bool seen = false;
    dialogs.answerWith([&](QDialog *d) {
        seen = true;
        EXPECT_STREQ(d->metaObject()->className(), "QCheckUpdate");
        EXPECT_EQ(d->parent(), window.get());
        EXPECT_EQ(d->size(), QSize(365, 136));
        EXPECT_EQ(d->findChild<QLabel *>("label")->text(), "Checking for updates...");
        return d->exec();
    });
    window->checkUpdatesAction->trigger();
    EXPECT_TRUE(seen);
    ASSERT_EQ(dialogs.shown.size(), 2); // the check, then why it failed
    EXPECT_EQ(dialogs.shown.at(1).text, "The check for updates failed: the update server refused the connection.");
}

// Where nothing opens an address (no desktop opener, a browser that is gone),
// a link of About or Order says so, as a failure, and gives the address to
// open by hand, as the Help menu does; a named browser that fails leaves the
// address to the system's handler first.
TEST_F(ProductDialogsFromMenus, ALinkNothingOpensSaysSoAndGivesTheAddress)
{
    QList<QStringList> tried;
    failEveryOpen(tried);
    strDefaultBrowser = "Firefox";
    const struct {
        bool about;
        const char *label;
        QString text;
    } cases[] = {
        {true, "label_KNOWLEDGE",
         "The knowledge base could not be opened.\nIts address:\nhttps://support.example.com/velmora/knowledgebase/"},
        {true, "label_CONTACTUS",
         "The sales contact page could not be opened.\nIts address:\nhttps://sales.example.com/velmora/contact/"},
        {true, "label_VISIT", "The website could not be opened.\nIts address:\nhttps://www.example.com/velmora/"},
        {true, "label_ENQUIRY",
         "The enquiry form could not be opened.\nIts address:\nhttps://support.example.com/velmora/enquiry/"},
        {false, "label_Buy",
         "The online shop could not be opened.\nIts address:\nhttps://sales.example.com/velmora/buy/indesign-repair/"},
        {false, "label_EmailInfo", "The e-mail to sales could not be opened.\nIts address:\nmailto:sales@example.com"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        dialogs.shown.clear();
        tried.clear();
        const QString address = c.text.section('\n', 2);
        open([&]() { (c.about ? window->aboutAction : window->orderAction)->trigger(); },
             c.about ? "OKButton" : "OkButton", [&](QDialog *d) {
                 auto *link = d->findChild<QLabel *>(QString::fromLatin1(c.label));
                 ASSERT_TRUE(link);
                 EXPECT_TRUE(clickLink(link, [&] { return dialogs.shown.size() > 1; }));
             });
        ASSERT_EQ(dialogs.shown.size(), 2);
        EXPECT_EQ(dialogs.shown[1].text, c.text);
        EXPECT_TRUE(dialogs.shown[1].error);
        EXPECT_EQ(tried, QList<QStringList>({{"-a", "Firefox", address}, {address}}));
    }
}

} // namespace
