// The container reader over the real documents of the corpus: the outcome,
// header and index counts of an independent reading (index-expected.json),
// the tables' consistency, and cut or wiped copies of every document.
#include "support/BuiltProgram.h"
#include "support/ContainerRun.h"
#include "support/CorpusTest.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kCorpus = QStringLiteral(VK_CORPUS_DIR);

// Parses the file anew on each call. A missing file or invalid JSON gives an empty object, so
// documents() then has no names to offer and expected() is empty.
QJsonObject expectations()
{
    QFile f(kCorpus + QStringLiteral("/index-expected.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The top-level keys of the expectations are document paths relative to kCorpus; they become the
// test parameters after passing through CorpusIndex::params.
std::vector<std::string> documents()
{
    std::vector<std::string> out;
    for (const QString &k : expectations().keys())
        out.push_back(k.toStdString());
    return CorpusIndex::params(out);
}

// Any outcome other than "indexed" makes both tests below expect the refusal message instead of
// tables.
bool supported(const QJsonObject &e)
{
    return e.value("outcome").toString() == "indexed";
}

// A file that cannot be opened reads as empty, which the caller has to check for.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The parameter serves twice: as the path below kCorpus and as the key of the document's entry in
// the expectations.
class CorpusDocument : public ::testing::TestWithParam<std::string> {
protected:
    QString name() const { return QString::fromStdString(GetParam()); }
    QString path() const { return kCorpus + "/" + name(); }
    QJsonObject expected() const { return expectations().value(name()).toObject(); }
};

TEST_P(CorpusDocument, HeaderAndIndexCountsMatchTheIndependentReading)
{
    SKIP_WITHOUT_CORPUS();
    const QJsonObject e = expected();
    // Without this stop, a name with no entry would count as unsupported and be tested for the
    // wrong outcome.
    ASSERT_FALSE(e.isEmpty());
    const ContainerRun r = openContainerPath(path());
    // An entry need not hold every key; only those it has are compared.
    for (const QString &key : QStringList{"outcome", "version", "byte_order", "header_base", "root_page"}) {
        if (e.contains(key)) {
            EXPECT_EQ(r.report.value(key), e.value(key)) << key.toStdString();
        }
    }
    if (!supported(e)) {
        EXPECT_EQ(r.run.messages, QStringList{"Selected File Version is not supported."});
        EXPECT_TRUE(r.run.scripts.isEmpty());
        return;
    }
    EXPECT_EQ(r.report.value("counts").toObject(), e.value("counts").toObject());
    EXPECT_TRUE(r.run.messages.isEmpty());
    EXPECT_TRUE(r.run.layoutHandOver);
    // The index stage's two scripts; the styles the stories name follow.
    int styleScripts = 0;
    // The number of style scripts varies with the document, so they are counted and taken off
    // before the fixed two are checked.
    for (const QString &script : r.run.scripts)
        styleScripts += script.contains(QLatin1String("Styles.add({name: \"")) ? 1 : 0;
    EXPECT_EQ(r.run.scripts.size() - styleScripts, 2);
    EXPECT_FALSE(r.recordIdTable.isEmpty());
    EXPECT_FALSE(r.blockInfoTable.isEmpty());
    EXPECT_GE(r.masterSpreads.size(), 1);
    EXPECT_GE(r.spreadIds.size(), 1);

    // Every block info names a data page that was found (or, for a
    // whole-page length, a page of the file).
    const qint64 size = QFileInfo(path()).size();
    QSet<quint32> keys;
    for (const PageTypeInfo &p : r.dataPages)
        keys.insert(p.key);
    int unresolved = 0;
    for (const BlockInfo &bi : r.blockInfoTable) {
        // The length decides how the page key is read. Up to 2500 it must be among the data pages'
        // keys; from 2501 to 3952 it is a page number, so key 10 with length 3000 needs a file of
        // at least 10 * 4096 + 3000 = 43960 bytes. Zero and anything above 3952 count as
        // unresolved.
        if (bi.length >= 1 && bi.length <= 2500)
            unresolved += !keys.contains(bi.pageKey);
        else if (bi.length > 2500 && bi.length <= 3952)
            unresolved += qint64(bi.pageKey) * 4096 + bi.length > size;
        else
            ++unresolved;
    }
    EXPECT_EQ(unresolved, 0);
}

TEST_P(CorpusDocument, DamagedCopiesOpenWithTheMessageOrProposalTheyShould)
{
    SKIP_WITHOUT_CORPUS();
    const QJsonObject e = expected();
    const QByteArray whole = readAll(path());
    ASSERT_FALSE(whole.isEmpty());
    const bool ok = supported(e);
    const QString notSupported = QStringLiteral("Selected File Version is not supported.");

    {
        SCOPED_TRACE("10 bytes");
        // Ten bytes give the same answer for every document, supported or not.
        const ContainerRun r = openContainer(whole.left(10));
        EXPECT_EQ(r.outcome(), "wrong_format");
        EXPECT_EQ(r.run.messages, QStringList{"Wrong File Format."});
    }
    {
        // The header is whole, the root index page lies past the end.
        SCOPED_TRACE("4096 bytes");
        const ContainerRun r = openContainer(whole.left(4096));
        if (ok) {
            EXPECT_EQ(r.outcome(), "raw_recovery_proposed");
            EXPECT_TRUE(r.run.scripts.isEmpty());
            EXPECT_TRUE(r.run.messages.isEmpty());
        } else {
            EXPECT_EQ(r.run.messages, QStringList{notSupported});
        }
    }
    {
        SCOPED_TRACE("half");
        // Whether the pages the index needs lie in the first half depends on the document, so
        // either outcome passes; master spreads must be present exactly when it is indexed.
        const ContainerRun r = openContainer(whole.left(whole.size() / 2));
        if (ok) {
            EXPECT_TRUE(r.outcome() == "indexed" || r.outcome() == "raw_recovery_proposed") << r.outcome().toStdString();
            EXPECT_TRUE(r.run.messages.isEmpty());
            EXPECT_EQ(r.outcome() == "indexed", !r.masterSpreads.isEmpty());
        } else {
            EXPECT_EQ(r.run.messages, QStringList{notSupported});
        }
    }
    {
        // The copy on page 1 carries the same version and, with its 0 -> 1
        // rule, names the same root page: the document reads as before.
        SCOPED_TRACE("first page zeroed");
        QByteArray wiped = whole;
        // The replacement has the same length, so all later pages keep their offsets.
        wiped.replace(0, 4096, QByteArray(4096, '\0'));
        const ContainerRun r = openContainer(wiped);
        // 4096 shows that the header was taken from the second page.
        EXPECT_EQ(r.report.value("header_base").toInt(), 4096);
        EXPECT_EQ(r.report.value("outcome"), e.value("outcome"));
        if (ok) {
            EXPECT_EQ(r.report.value("root_page"), e.value("root_page"));
            EXPECT_EQ(r.report.value("counts").toObject(), e.value("counts").toObject());
        } else {
            EXPECT_EQ(r.run.messages, QStringList{notSupported});
        }
    }
}

// GoogleTest allows only letters, digits and underscores here: "a-b/4.indd" becomes "a_b_4_indd".
// Names must also be unique, so paths differing only in punctuation would clash.
std::string testName(const ::testing::TestParamInfo<std::string> &info)
{
    std::string out;
    // The cast matters because std::isalnum is undefined for negative values, which bytes of
    // non-ASCII names can be.
    for (char c : info.param)
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusDocument, ::testing::ValuesIn(documents()), testName);

TEST(CorpusReport, ToolPrintsOneJsonObject)
{
    SKIP_WITHOUT_CORPUS();
    const QString tool = QStringLiteral(VK_BINARY_DIR) + "/tests/indd-report";
    SKIP_WITHOUT_PROGRAM(tool);
    QProcess p;
    p.start(tool, {kCorpus + "/Starou-SimpleIDML/4-pages.indd"});
    // Also false when the tool fails to start, not only after 60 seconds.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    // The whole output is parsed at once, so stray text around the object leaves it empty and the
    // checks below fail.
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    EXPECT_EQ(o.value("outcome").toString(), "indexed");
    // These counts belong to this one document and change if another is used.
    EXPECT_EQ(o.value("counts").toObject().value("record_ids").toInt(), 335);
    EXPECT_EQ(o.value("classes").toObject().value("0x1401").toInt(), 1);
}

} // namespace
