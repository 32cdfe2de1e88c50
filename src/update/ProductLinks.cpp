#include "ProductLinks.h"

#include "platform/LinkPlist.h"
#include "platform/ProgramRunner.h"
#include "update/ProductHost.h"
#include "update/UpdateState.h"

#include <QLabel>
#include <QUrl>

namespace ProductLinks {

QString linkText(const QString &address, const QString &text, bool closeWithA)
{
    // Quoted: unquoted, an address ending in "/" would close the tag ("/>")
    // and leave the label with no link at all; escaped, an "&" or a quote in
    // it reaches the opener as written.
    return QStringLiteral("<a href=\"") + address.toHtmlEscaped() + QStringLiteral("\">") + text.toHtmlEscaped()
        + (closeWithA ? QStringLiteral("</a>") : QStringLiteral("</>"));
}

QString contactAddress(const QString &value)
{
    // A scheme ("https:", "mailto:") says what the address is; a bare value
    // with an @ is a mail address.
    const bool mail = value.contains(QLatin1Char('@')) && !value.contains(QLatin1Char(':'));
    return mail ? QStringLiteral("mailto:") + value : value;
}

bool openable(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool open(const QString &address)
{
    if (!openable(address))
        return false;
    // Browser and address are separate arguments: neither can change what
    // the command does, whatever characters they hold.
    const QString browser = strDefaultBrowser;
    auto opened = [](const QStringList &args) {
        return Platform::runProgram(QStringLiteral("open"), args, 30000).succeeded();
    };
    // A browser that cannot be started leaves the address to the system's
    // own handler.
    if (!browser.isEmpty() && opened({QStringLiteral("-a"), browser, address}))
        return true;
    return opened({address});
}

void openOrTell(QWidget *parent, const QString &what, const QString &address)
{
    if (open(address))
        return;
    ProductHost::tellFailure(parent, QStringLiteral("%1 could not be opened.\nIts address:\n%2").arg(what, address));
}

QString linkName(const QString &labelName)
{
    static const struct {
        const char *label;
        const char *name;
    } names[] = {
        {"label_KNOWLEDGE", "The knowledge base"},    {"label_CONTACTUS", "The sales contact page"},
        {"label_VISIT", "The website"},               {"label_ENQUIRY", "The enquiry form"},
        {"label_Buy", "The online shop"},             {"label_EmailInfo", "The e-mail to sales"},
    };
    for (const auto &n : names)
        if (labelName == QLatin1String(n.label))
            return QString::fromLatin1(n.name);
    return QStringLiteral("The link");
}

void fillFromList(QWidget *dialog, const char *labelName, const char *key)
{
    if (auto *label = dialog->findChild<QLabel *>(QString::fromLatin1(labelName))) {
        label->setTextFormat(Qt::PlainText);
        label->setText(LinkPlist::value(strPlistPath, QString::fromLatin1(key)));
    }
}

void fillContactRows(QWidget *dialog)
{
    static const char *const captions[] = {"label_USAPRE", "label_USPOST", "label_UK",
                                           "label_NETHER", "label_WORLD", "label_AUS"};
    static const char *const values[] = {"label_USAPREInfo", "label_USAPOSTInfo", "label_UKInfo",
                                         "label_NETHERInfo", "label_WORLDInfo", "label_AUSInfo"};
    for (int i = 0; i < 6; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        fillFromList(dialog, captions[i], QByteArray("ReachUsName" + n).constData());
        fillFromList(dialog, values[i], QByteArray("ReachUsNo" + n).constData());
    }
    fillFromList(dialog, "label_SkypeID", "SkypeID");
    fillFromList(dialog, "label_SKYPEINfo", "SkypeLink");
}

void wireLink(QLabel *label, QObject *receiver, const char *slot)
{
    // Always through open(): the label never hands a link to the desktop
    // by itself.
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QObject::connect(label, SIGNAL(linkActivated(QString)), receiver, slot);
}

} // namespace ProductLinks
