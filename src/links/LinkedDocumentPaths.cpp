// The paths of the other documents that links and bookmarks go to: each
// stored path read by its own form, pointed to the file of its name beside
// the document when it names no file here (a book's chapters travel
// together), and told in the log once the document is made when a made
// link or bookmark goes to it.
#include "links/LinkedDocuments.h"
#include "rebuild/DocumentRebuild.h"

#include <QStringList>
#include <algorithm>

QString DocumentRebuild::LinkedDocumentPath(const QString &stored)
{
    const LinkedDocuments::Stored read = LinkedDocuments::read(stored);
    if (read.form == LinkedDocuments::Form::None)
        return QString();
    auto it = linkedDocuments.find(stored);
    if (it == linkedDocuments.end()) {
        const LinkedDocuments::Resolved where = LinkedDocuments::resolve(read, fileName);
        LinkedDocument entry;
        entry.path = where.path;
        entry.found = where.found;
        entry.beside = where.beside;
        entry.order = linkedDocuments.size();
        it = linkedDocuments.insert(stored, entry);
    }
    return it->path;
}

void DocumentRebuild::LinkedDocumentUsed(const QString &path)
{
    if (path.isEmpty())
        return;
    for (LinkedDocument &d : linkedDocuments)
        if (d.path == path)
            d.used = true;
}

void DocumentRebuild::NoteLinkedDocuments()
{
    QList<QString> stored = linkedDocuments.keys();
    std::sort(stored.begin(), stored.end(), [&](const QString &a, const QString &b) {
        return linkedDocuments.value(a).order < linkedDocuments.value(b).order;
    });
    for (const QString &path : qAsConst(stored)) {
        const LinkedDocument &d = linkedDocuments.value(path);
        if (!d.used)
            continue;
        if (d.beside)
            repairNotes.addOnce(RepairNote::changed("linked document").withText(
                QStringLiteral("The links and bookmarks to \"%1\" go to \"%2\": the stored path names no file here, "
                               "and the file of its name stands beside the document.")
                    .arg(shownName(path), shownName(d.path))));
        else if (!d.found)
            repairNotes.addOnce(RepairNote::informs("linked document").withText(
                QStringLiteral("The links and bookmarks to \"%1\" keep that path as stored: it names no file here, "
                               "nor does a file of its name stand beside the document.")
                    .arg(shownName(path))));
    }
    linkedDocuments.clear();
}
