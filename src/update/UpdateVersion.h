#pragma once
// Version texts of this program and of the update server ("1.0.1.0"):
// compared number by number, never character by character, so "10.0.0.0"
// is newer than "9.1.0.0" and "11.0.0.0" is not "1.0.0.0".
#include <QString>
#include <QVector>

namespace UpdateVersion {

// The version of this build.
extern const char *const Current;

// Up to four dot-separated decimal numbers, each at most nine digits; a
// missing field counts as 0. False for anything else (letters, blanks
// inside, empty fields, more than four fields).
bool parse(const QString &text, QVector<int> *fields);

// -1, 0 or 1 as a is older than, the same as or newer than b; both must
// have parsed.
int compare(const QVector<int> &a, const QVector<int> &b);

enum class Offer { None, Minor, Major, Unreadable };

// What the server's version line offers against the installed version,
// which is the newer of this build's version and the recorded one
// (`recorded` may be empty or unparsable and then does not count). A newer
// first number is a major release, any other newer version a minor update.
// A line that is no version (a web page, a cut-off file) is Unreadable: the
// check failed, which is not the same as "nothing newer".
Offer classify(const QString &serverLine, const QString &recorded);

// The installed version as classify() sees it.
QVector<int> installed(const QString &recorded);

} // namespace UpdateVersion
