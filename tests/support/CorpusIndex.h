#pragma once
// The corpus index (index-expected.json): the documents it lists as indexed,
// i.e. of a supported version and opened by the reader. Shared by the corpus
// tests and the benchmarks, which build with VK_CORPUS_DIR set.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QList>
#include <QMap>
#include <QStringList>
#include <cstring>
#include <string>
#include <vector>

namespace CorpusIndex {

inline QString root() { return QStringLiteral(VK_CORPUS_DIR); }

// Paths relative to the corpus, in the index's order; empty when the index
// cannot be read.
inline QStringList indexedDocuments()
{
    QFile f(root() + QStringLiteral("/index-expected.json"));
    QStringList out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QJsonObject all = QJsonDocument::fromJson(f.readAll()).object();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        if (it.value().toObject().value(QStringLiteral("outcome")).toString() == QLatin1String("indexed"))
            out << it.key();
    }
    return out;
}

// The same as test parameters (::testing::ValuesIn).
inline std::vector<std::string> indexedDocumentParams()
{
    std::vector<std::string> out;
    for (const QString &d : indexedDocuments())
        out.push_back(d.toStdString());
    return out;
}

// Companions made from another revision of their document than the one in
// the corpus, and what shows it: nothing is compared against them (failed
// scripts, the record-id table and raw recovery still judge the repair).
inline const QMap<QString, QString> &otherRevisions()
{
    static const QMap<QString, QString> known{
        {QStringLiteral("liber145-CV/CV_PhD.indd"),
         QStringLiteral("its IDML is of an earlier revision: the document's record-id table holds 3 spreads and 10 "
                        "tables (the IDML 2 and 5), and its text holds sections the IDML lacks (\"Exam Scores\", "
                        "\"Course Projects\")")},
        {QStringLiteral("liber145-CV/cv.indd"),
         QStringLiteral("its PDF is of a later revision: the PDF's sections \"Exam Scores\" and \"TOEFL\" are "
                        "nowhere in the document, not even in raw recovery's salvage")},
    };
    return known;
}

// PDF companions exported as spreads: one PDF page per spread (the truth
// gives the size of the first, a single page), the facing pages of a
// spread's text on one PDF page.
inline bool pdfOfSpreads(const QString &document)
{
    return document == QLatin1String("lesliechiri-graphic-design/mymag2.indd")
        || document == QLatin1String("njugunairene-PYTHONASSIGNMENT/my_mag.indd");
}

// A document of a version the repair supports (7.5, 8.0, 9.0) with its truth
// file, in folder and name order.
struct Truth {
    QString document;  // path relative to the corpus
    QString version;
    QJsonObject truth; // the whole truth file
};

inline QList<Truth> supportedTruths()
{
    QList<Truth> out;
    QDir top(root());
    for (const QString &folder : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QDir dir(top.filePath(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.truth.json")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            Truth t;
            t.truth = QJsonDocument::fromJson(f.readAll()).object();
            t.version = t.truth.value(QStringLiteral("version")).toString();
            if (t.version != QLatin1String("7.5") && t.version != QLatin1String("8.0")
                && t.version != QLatin1String("9.0"))
                continue;
            t.document = folder + QLatin1Char('/') + t.truth.value(QStringLiteral("document")).toString();
            if (!QFile::exists(top.filePath(t.document)))
                t.document = folder + QLatin1Char('/') + name.chopped(int(strlen(".truth.json"))) + ".indd";
            if (otherRevisions().contains(t.document))
                t.truth.remove(QStringLiteral("companions"));
            out << t;
        }
    }
    return out;
}

// The companion of one kind ("idml", "pdf") in a corpus document's truth
// file (the document's path relative to the corpus), or an empty object.
inline QJsonObject companion(const QString &document, const QString &kind)
{
    if (otherRevisions().contains(document))
        return QJsonObject();
    QString truthPath = root() + QLatin1Char('/') + document;
    if (truthPath.endsWith(QLatin1String(".indd")))
        truthPath.chop(int(std::strlen(".indd")));
    QFile f(truthPath + QStringLiteral(".truth.json"));
    if (!f.open(QIODevice::ReadOnly))
        return QJsonObject();
    for (const QJsonValue &c : QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("companions")).toArray())
        if (c.toObject().value(QStringLiteral("kind")).toString() == kind)
            return c.toObject();
    return QJsonObject();
}

} // namespace CorpusIndex
