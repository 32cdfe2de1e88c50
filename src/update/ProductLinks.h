#pragma once
// What the About, Order and offer dialogs share: the contact rows and link
// labels filled from the link property list, and the opening of a link.
// A link opens through the program runner, never a shell: "open -a" with
// the default browser and the address as separate arguments, or "open" with
// the address when no browser is known; only http, https and mailto
// addresses are opened.
#include <QString>

class QLabel;
class QObject;
class QWidget;

namespace ProductLinks {

// The link label's rich text: "<a href=\"" + address + "\">" + text + "</>"
// (or "</a>"); address and text are escaped for rich text, which leaves
// ordinary addresses and names as they are.
QString linkText(const QString &address, const QString &text, bool closeWithA = false);

// The address a contact value of the link property list opens: a mail
// address ("sales@example.com") as a mailto: link; a web address, or one
// that already names its scheme, as it stands.
QString contactAddress(const QString &value);

// Whether the address may be opened (http, https or mailto).
bool openable(const QString &address);

// Opens the address with the user's default browser (strDefaultBrowser),
// and with the system's handler when none is known or the browser cannot be
// started. False when the address is refused or `open` fails.
bool open(const QString &address);

// Opens the address; where nothing opens it, tells the user so, as a
// failure, with the address to open by hand ("<what> could not be
// opened.\nIts address:\n<address>"), as the Help menu does.
void openOrTell(QWidget *parent, const QString &what, const QString &address);

// What a link label of the About and Order dialogs opens, as the failure
// names it ("The knowledge base"), by the label's object name; "The link"
// for another.
QString linkName(const QString &labelName);

// Sets the label's text to the value of key in the link property list
// (empty when the key is missing), as plain text.
void fillFromList(QWidget *dialog, const char *labelName, const char *key);

// The six contact rows and the chat row that the About and Order dialogs
// share, by their label names.
void fillContactRows(QWidget *dialog);

// Makes the label open its links through open() (slot: a slot of receiver
// taking one QString).
void wireLink(QLabel *label, QObject *receiver, const char *slot);

} // namespace ProductLinks
