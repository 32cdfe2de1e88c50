#pragma once
// The path of another document that a link or a bookmark goes to, as the
// document stored it, read by its own form and never rebuilt from its pieces:
//
//   a URL         "file:F:/2023/book/chapter2.indd", "file:///Users/ann/a.indd"
//                 (its scheme and host taken off, its %-escapes decoded)
//   a Windows one "F:/2023/book/chapter2.indd", "F:\book\a.indd", "\\server\share\a.indd"
//   a POSIX one   "/Users/ann/a.indd"
//   a Mac one     "Disk:Users:ann:a.indd" (a '/' inside a name is a ':' of the name)
//
// The path written is the one stored in that form (ExtendScript's File takes
// each of them on its own system). A book's chapters travel together: when
// the stored path names no file on this machine and a file of the same name
// stands beside the document being repaired, that file is the one linked.
#include <QString>

namespace LinkedDocuments {

enum class Form { None, Url, Windows, Posix, Mac, Name };

struct Stored {
    Form form = Form::None;
    QString path; // the path in its own form, a URL's scheme taken off ("" for none)
    QString name; // the file's name, its last element by that form
};

// The stored path read by its form.
Stored read(const QString &stored);

// Where the path leads from a document at `documentPath` on this machine:
// the stored path itself when it names a file here, else the file of its
// name beside the document when there is one (`beside` set), else the
// stored path itself (`found` clear).
struct Resolved {
    QString path;
    bool found = false;
    bool beside = false;
};
Resolved resolve(const Stored &stored, const QString &documentPath);

} // namespace LinkedDocuments
