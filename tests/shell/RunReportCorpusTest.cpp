// Over every supported corpus document: a preview whose rebuild lost
// something (a repair note) or had scripts refused says so in its log. The
// refused scripts are counted before the status line, as many as InDesign
// refused; the status line is followed by the loss line exactly when there
// is something above it to read.
#include "support/CorpusTest.h"
#include "support/HeadlessRepair.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString LossLine = QStringLiteral("Some content could not be rebuilt: see the list above.");
const QString ChangeLine =
    QStringLiteral("Some content was rebuilt otherwise than the document stored it: see the list above.");

class RunReportCorpus : public ::testing::TestWithParam<std::string> {};

// The lines every run writes, whatever it found.
bool ordinary(const QString &line)
{
    static const QRegularExpression re(QStringLiteral(
        "^(File selected for |Repairing started on|Orignal file size: |Total (Master Pages|Spreads|Images): )"));
    return re.match(line).hasMatch();
}

} // namespace

TEST_P(RunReportCorpus, ALossOrARefusedScriptIsSaidInTheLog)
{
    SKIP_WITHOUT_CORPUS();
    const QString doc = CorpusIndex::root() + QLatin1Char('/') + QString::fromStdString(GetParam());
    const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, doc);
    QStringList log;
    for (const QJsonValue &v : r.json.value(QStringLiteral("log")).toArray())
        log << v.toString();
    const std::string all = log.join(QLatin1Char('\n')).toStdString();
    int status = -1;
    for (int i = 0; i < log.size() && status < 0; ++i)
        if (log.at(i).startsWith(QStringLiteral("Status: ")))
            status = i;
    ASSERT_GE(status, 0) << all;

    const int failed = r.json.value(QStringLiteral("failed_scripts")).toInt();
    // The bridge counted every script the stand-in refused, and no other.
    EXPECT_EQ(r.json.value(QStringLiteral("refused_steps")).toInt(), failed) << all;
    const QString counted = QStringLiteral("InDesign refused %1 of ").arg(failed);
    const bool countedBefore = std::any_of(log.begin(), log.begin() + status,
                                           [&](const QString &l) { return l.startsWith(counted); });
    EXPECT_EQ(countedBefore, failed > 0) << all;
    // Anything between the opening lines and the status: notes, refusals.
    const bool listed = std::any_of(log.begin(), log.begin() + status, [](const QString &l) { return !ordinary(l); });
    // The line after the status says what the list above holds: a loss
    // where a note names one or a script was refused, else a change where a
    // note names one; a list of notes that only inform has no such line.
    bool lostNote = false;
    bool changedNote = false;
    for (const QJsonValue &v : r.json.value(QStringLiteral("repair_notes")).toArray()) {
        const QString kind = v.toObject().value(QStringLiteral("kind")).toString();
        lostNote = lostNote || kind == QLatin1String("lost");
        changedNote = changedNote || kind == QLatin1String("changed");
    }
    const QString after = log.value(status + 1);
    if (lostNote || failed > 0)
        EXPECT_EQ(after, LossLine) << all;
    else if (changedNote)
        EXPECT_EQ(after, ChangeLine) << all;
    else
        EXPECT_TRUE(after != LossLine && after != ChangeLine) << all;
    if (after == LossLine || after == ChangeLine)
        EXPECT_TRUE(listed) << all;

    // The report's notes in values are the log's notes, one for one, in the
    // order the log wrote them after its totals.
    QStringList notes;
    for (const QJsonValue &v : r.json.value(QStringLiteral("repair_notes")).toArray()) {
        const QJsonObject note = v.toObject();
        EXPECT_TRUE(QStringList({"lost", "changed", "informs"}).contains(note.value(QStringLiteral("kind")).toString()))
            << all;
        EXPECT_FALSE(note.value(QStringLiteral("what")).toString().isEmpty()) << all;
        notes << note.value(QStringLiteral("text")).toString();
    }
    int first = 0;
    while (first < status && ordinary(log.at(first)))
        ++first;
    // With nothing refused, the notes are all the log lists before its status.
    EXPECT_EQ(log.mid(first, failed == 0 ? status - first : notes.size()), notes) << all;
}

INSTANTIATE_TEST_SUITE_P(Documents, RunReportCorpus, ::testing::ValuesIn(CorpusIndex::params(CorpusIndex::indexedDocumentParams())),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             std::string name = info.param;
                             for (char &c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
