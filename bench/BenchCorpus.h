#pragma once
// The corpus document every benchmark measures: the largest one the corpus
// index lists as indexed, so that the benchmarks' numbers can be read side
// by side.
#include "../tests/support/CorpusIndex.h"

#include <QFileInfo>

namespace BenchCorpus {

inline QString largestSupportedDocument()
{
    QString best;
    qint64 bestSize = -1;
    for (const QString &document : CorpusIndex::indexedDocuments()) {
        const QString path = CorpusIndex::root() + QLatin1Char('/') + document;
        const qint64 size = QFileInfo(path).size();
        if (size > bestSize) {
            bestSize = size;
            best = path;
        }
    }
    return best;
}

} // namespace BenchCorpus
