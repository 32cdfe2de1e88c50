#pragma once
// Tests over the corpus of real documents (../shared/corpus beside the
// checkout): on a clone without it they report themselves skipped, saying
// where the corpus is looked for; where VK_REQUIRE_CORPUS is set (CI) a
// missing corpus fails them instead, so that every corpus test still runs.
#include "support/CorpusIndex.h"

#include <QDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace CorpusIndex {

// The corpus is there when its index is.
inline bool present() { return QFile::exists(root() + QStringLiteral("/index-expected.json")); }

inline bool required() { return !qEnvironmentVariableIsEmpty("VK_REQUIRE_CORPUS"); }

inline std::string absence()
{
    return "no corpus at " + QDir::cleanPath(root()).toStdString()
        + ": the real-document tests run when the corpus folder is present beside the checkout";
}

// A suite's parameters: the documents, or, without the corpus, one
// placeholder case that skips (an uninstantiated suite would fail).
inline std::vector<std::string> params(std::vector<std::string> documents)
{
    if (!present())
        return {"no corpus"};
    return documents;
}

} // namespace CorpusIndex

// First thing in a test that needs the corpus.
#define SKIP_WITHOUT_CORPUS()                                                                      \
    do {                                                                                           \
        if (!CorpusIndex::present()) {                                                             \
            if (CorpusIndex::required())                                                           \
                FAIL() << CorpusIndex::absence();                                                  \
            GTEST_SKIP() << CorpusIndex::absence();                                                \
        }                                                                                          \
    } while (0)
