#pragma once
// The corpus index (index-expected.json): the documents it lists as indexed,
// i.e. of a supported version and opened by the reader. Shared by the corpus
// tests and the benchmarks, which build with VK_CORPUS_DIR set.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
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

} // namespace CorpusIndex
