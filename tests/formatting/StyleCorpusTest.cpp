// Real documents through a headless preview repair: every paragraph and
// character style the IDML companion lists is in the rebuilt document,
// based on its parent, and no script fails. Prints the table of results.
//
// The truth names InDesign's own styles by their "$ID/" names: the roots
// "[No paragraph style]" and "[No character style]" are the target
// document's "[No Paragraph Style]" and "[None]", "NormalParagraphStyle"
// is its "[Basic Paragraph]". The companions of the corpus base every style
// on its kind's root (their Styles.xml), which is what the parent is
// checked against.
#include "formatting/StyleScripts.h"
#include "standins/StandInTestSupport.h"
#include "support/CorpusIndex.h"
#include "support/CorpusTest.h"
#include "support/HeadlessRepair.h"
#include "support/TempRoot.h"
#include "tools/indd-report/FormattingReport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const QString kCorpus = QStringLiteral(VK_CORPUS_DIR);

struct StyleTruth {
    QString document;
    QStringList paragraph;
    QStringList character;
};

// The name a style of the truth has in the target document.
QString targetName(QString name, bool character)
{
    if (name.startsWith(QLatin1String("$ID/")))
        name = name.mid(4);
    if (name == QLatin1String("[No paragraph style]"))
        return QStringLiteral("[No Paragraph Style]");
    if (name == QLatin1String("[No character style]"))
        return QStringLiteral("[None]");
    if (!character && name == QLatin1String("NormalParagraphStyle"))
        return QStringLiteral("[Basic Paragraph]");
    return name;
}

QList<StyleTruth> supportedDocumentsWithIdml()
{
    QList<StyleTruth> out;
    for (const CorpusIndex::Truth &t : CorpusIndex::supportedTruths()) {
        for (const QJsonValue &c : t.truth.value(QStringLiteral("companions")).toArray()) {
            const QJsonObject idml = c.toObject();
            if (!idml.contains(QStringLiteral("paragraph_style_names")))
                continue;
            StyleTruth s;
            s.document = t.document;
            for (const QJsonValue &n : idml.value(QStringLiteral("paragraph_style_names")).toArray())
                s.paragraph << n.toString();
            for (const QJsonValue &n : idml.value(QStringLiteral("character_style_names")).toArray())
                s.character << n.toString();
            out << s;
        }
    }
    return out;
}

QString shortList(const QStringList &names) { return names.isEmpty() ? QStringLiteral("-") : names.join(QStringLiteral(", ")); }

} // namespace

TEST(StyleCorpus, EveryStyleOfTheTruthIsRebuiltWithItsParent)
{
    SKIP_WITHOUT_CORPUS();
    const QList<StyleTruth> documents = supportedDocumentsWithIdml();
    ASSERT_FALSE(documents.isEmpty());

    std::printf("| document | styles of the truth | rebuilt with their parent | missing or other parent |\n|---|---|---|---|\n");
    for (const StyleTruth &d : documents) {
        SCOPED_TRACE(qPrintable(d.document));
        const HeadlessRepair::Report r = HeadlessRepair::repair(RepairRun::Mode::Preview, QDir(kCorpus).filePath(d.document));
        EXPECT_EQ(r.json.value(QStringLiteral("failed_scripts")).toInt(-1), 0);
        const QJsonArray list = r.json.value(QStringLiteral("document")).toObject().value(QStringLiteral("style_list")).toArray();
        QMap<QString, QString> parentOf; // "kind/name" -> based_on
        for (const QJsonValue &v : list) {
            const QJsonObject s = v.toObject();
            parentOf.insert(s.value(QStringLiteral("kind")).toString() + QLatin1Char('/') + s.value(QStringLiteral("name")).toString(),
                            s.value(QStringLiteral("based_on")).toString());
        }
        QStringList good, bad;
        auto check = [&](const QStringList &names, bool character) {
            const QString kind = QLatin1String(character ? "character" : "paragraph");
            const QString root = character ? QStringLiteral("[None]") : QStringLiteral("[No Paragraph Style]");
            for (const QString &truthName : names) {
                const QString name = targetName(truthName, character);
                const QString key = kind + QLatin1Char('/') + name;
                const bool isRoot = name == root;
                if (parentOf.contains(key) && (isRoot || parentOf.value(key) == root))
                    good << name;
                else
                    bad << name + (parentOf.contains(key) ? QStringLiteral(" (based on ") + parentOf.value(key) + QLatin1Char(')')
                                                          : QStringLiteral(" (missing)"));
            }
        };
        check(d.paragraph, false);
        check(d.character, true);
        EXPECT_TRUE(bad.isEmpty()) << qPrintable(bad.join(QStringLiteral(", ")));
        std::printf("| %s | %d | %s | %s |\n", qPrintable(d.document), int(d.paragraph.size() + d.character.size()),
                    qPrintable(shortList(good)), qPrintable(shortList(bad)));
    }
}

// Every style the real decoder reads from the corpus, written as a
// paragraph and as a character style: every attribute it decoded has its
// line (none is dropped as not a value the script takes: automatic leading
// and the numbering style are enumerations, written bare), and InDesign
// takes the whole script.
TEST(StyleCorpus, EveryDecodedStyleIsWrittenWholeAndTaken)
{
    SKIP_WITHOUT_CORPUS();
    TempRoot root;
    QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
    int written = 0;
    for (const StyleTruth &d : supportedDocumentsWithIdml()) {
        SCOPED_TRACE(qPrintable(d.document));
        QList<FormattingReport::Style> styles;
        IndexReport::reportDocument(QDir(kCorpus).filePath(d.document), nullptr, {FormattingReport::section(&styles)});
        for (const FormattingReport::Style &style : styles) {
            if (style.classId != 0x0205 || style.attributeCount == 0)
                continue;
            SCOPED_TRACE(qPrintable(style.name));
            const QJsonObject attributes = FormattingReport::attributes(style.formatting);
            for (const bool character : {false, true}) {
                const QString script = StyleScripts::styleScript(style.formatting, QStringLiteral("Probe"), character,
                                                                 [](const Paragraphformating::color &) { return QString(); });
                if (!character) {
                    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
                        const QString property = it.key() == QLatin1String("bulletCharCharacterValue")
                                                     ? QStringLiteral("bulletChar.characterValue")
                                                     : it.key();
                        // Colours wait for their reader; the kerning value is not a style's.
                        if (it.key() == QLatin1String("colours") || it.key() == QLatin1String("kerningValue"))
                            continue;
                        EXPECT_TRUE(script.contains(QStringLiteral("myTextObject.") + property)) << qPrintable(property);
                    }
                }
                StandIn::resetAll();
                ASSERT_TRUE(StandInTest::runScript(QStringLiteral("#target indesign\napp.documents.add();\n")).ok);
                StandInTest::runScript(script);
                const StandIn::JournalEntry result = StandInTest::lastEntry();
                EXPECT_TRUE(result.ok) << qPrintable(result.error) << " at line " << result.line;
                ++written;
            }
        }
    }
    EXPECT_GT(written, 0);
    StandIn::resetAll();
}
