#include "links/LinkedDocuments.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace LinkedDocuments {

namespace {

bool windowsDrive(const QString &path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return drive.match(path).hasMatch();
}

bool windowsShare(const QString &path)
{
    return path.startsWith(QLatin1String("\\\\"));
}

// The last element after any of `separators`.
QString lastOf(const QString &path, const QString &separators)
{
    int at = -1;
    for (const QChar c : separators)
        at = qMax(at, path.lastIndexOf(c));
    return path.mid(at + 1);
}

// A file URL's path: its scheme and an empty or local host taken off.
QString urlPath(const QString &stored)
{
    QString rest = QUrl::fromPercentEncoding(stored.mid(5).toUtf8());
    if (rest.startsWith(QLatin1String("//"))) {
        const int slash = rest.indexOf(QLatin1Char('/'), 2);
        const QString host = rest.mid(2, slash < 0 ? -1 : slash - 2);
        if (host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            rest = slash < 0 ? QString() : rest.mid(slash);
        else
            return QStringLiteral("//") + rest.mid(2); // a share on another machine
    }
    // "/C:/dir/a.indd" is a drive's path.
    if (rest.size() > 3 && rest.at(0) == QLatin1Char('/') && windowsDrive(rest.mid(1)))
        rest = rest.mid(1);
    return rest;
}

} // namespace

Stored read(const QString &stored)
{
    Stored out;
    if (stored.isEmpty())
        return out;
    if (stored.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        out.form = Form::Url;
        out.path = urlPath(stored);
        out.name = lastOf(out.path, QStringLiteral("/\\"));
    } else if (windowsDrive(stored) || windowsShare(stored)) {
        out.form = Form::Windows;
        out.path = stored;
        out.name = lastOf(stored, QStringLiteral("/\\"));
    } else if (stored.startsWith(QLatin1Char('/'))) {
        out.form = Form::Posix;
        out.path = stored;
        out.name = lastOf(stored, QStringLiteral("/"));
    } else if (stored.contains(QLatin1Char(':'))) {
        out.form = Form::Mac;
        out.path = stored;
        out.name = lastOf(stored, QStringLiteral(":"));
        out.name.replace(QLatin1Char('/'), QLatin1Char(':'));
    } else {
        out.form = Form::Name;
        out.path = stored;
        out.name = lastOf(stored, QStringLiteral("/\\"));
    }
    return out;
}

Resolved resolve(const Stored &stored, const QString &documentPath)
{
    Resolved out;
    out.path = stored.path;
    if (stored.form == Form::None)
        return out;
    // A Mac path names no file on any system that could check it here, and a
    // bare name is looked for beside the document.
    const bool checkable = stored.form != Form::Mac && stored.form != Form::Name;
    if (checkable && QFileInfo(stored.path).isFile()) {
        out.found = true;
        return out;
    }
    // A name that is no single element ("..", "", one holding a separator)
    // names nothing beside the document.
    const QString name = stored.name;
    if (documentPath.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return out;
    const QFileInfo beside(QFileInfo(documentPath).absoluteDir(), name);
    if (beside.isFile()) {
        out.path = beside.absoluteFilePath();
        out.found = true;
        out.beside = true;
    }
    return out;
}

} // namespace LinkedDocuments
