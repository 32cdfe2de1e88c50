// What the decoded formatting becomes in InDesign: fonts as InDesign names
// them, a missing one leaving the rest of the formatting; and, on the real
// documents, the styles decoded as their IDML companions hold them, every
// decoded attribute a value InDesign takes.
#include "formatting/FontNames.h"
#include "standins/StandInTestSupport.h"
#include "support/CorpusTest.h"
#include "support/TempRoot.h"
#include "tools/indd-report/FormattingReport.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

using namespace StandInTest;

namespace {

// A document with a text frame, a range of its text and a paragraph style.
const char *const kFixture = "#target indesign\n"
                             "var myDocument = app.documents.add();\n"
                             "var f = myDocument.pages.item(0).textFrames.add();\n"
                             "f.contents = 'Harbour lights';\n"
                             "var myTextObject = f.parentStory.characters.itemByRange(0, 6);\n"
                             "var ps = myDocument.paragraphStyles.add({name: 'Body'});\n";

class FormattingInDesign : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root(QStringLiteral("/Applications/Inddtmp")));
        StandIn::resetAll();
    }
    // Runs the lines after the fixture; the error InDesign reports, if any.
    QString run(const QString &lines)
    {
        if (runScript(QString::fromLatin1(kFixture) + lines).ok)
            return QString();
        return lastEntry().error;
    }
    TempRoot root;
};

} // namespace

TEST_F(FormattingInDesign, FontsAreAppliedAsInDesignNamesThemAndAMissingOneKeepsTheRest)
{
    const struct {
        const char *family;
        const char *style;
        const char *font; // the font the text has afterwards, "Family\tStyle"
    } cases[] = {
        {"Minion Pro", "Bold", "Minion Pro\tBold"},
        {"Myriad Pro", "", "Myriad Pro\tRegular"},
        {"Times New Roman", "Italic", "Times New Roman\tItalic"},
        {"Comic \"Sans\"", "Bold", "Minion Pro\tBold"}, // no such family: the style still applies
        {"", "", "Minion Pro\tRegular"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.family);
        StandIn::resetAll();
        const QString font = QString::fromUtf8(c.font);
        const QString lines =
            FontNames::fontLines("myTextObject", QString::fromUtf8(c.family), QString::fromUtf8(c.style)).text +
            QStringLiteral("myTextObject.pointSize = 14;\n"
                           "var font = myTextObject.appliedFont;\n"
                           "var family = typeof font == 'string' ? font.split('\\t')[0] : font.fontFamily;\n"
                           "var found = [family, myTextObject.fontStyle, myTextObject.pointSize].join('/');\n"
                           "if (found != '%1/%2/14') throw new Error(found);\n")
                .arg(font.section(QLatin1Char('\t'), 0, 0), font.section(QLatin1Char('\t'), 1, 1));
        EXPECT_EQ(run(lines), QString());
    }
    // Without the guard, the missing family is refused and ends the script.
    EXPECT_TRUE(run(QStringLiteral("myTextObject.appliedFont = \"Comic Sans\";\n")).contains(QLatin1String("no Font")));
}

namespace {

struct DocumentStyles {
    QString document;
    QList<FormattingReport::Style> styles;
};

// The supported corpus documents with an IDML companion.
const char *const kDocuments[] = {
    "magazineA-edito",       "article-1photo_imported-xml",     "4-pages",
    "magazineA-bloc-notes",  "4-pages-layers-with-guides",      "magazineA-courrier-des-lecteurs",
    "article-1photo_2012",   "article-1photo-with-attributes",
};

QList<DocumentStyles> corpusStyles()
{
    QList<DocumentStyles> out;
    for (const char *name : kDocuments) {
        DocumentStyles d{QString::fromLatin1(name), {}};
        const QString path = CorpusIndex::root() + QStringLiteral("/Starou-SimpleIDML/") + d.document + QStringLiteral(".indd");
        IndexReport::reportDocument(path, nullptr, {FormattingReport::section(&d.styles)});
        out.append(d);
    }
    return out;
}

const FormattingReport::Style *styleNamed(const DocumentStyles &d, const QString &name)
{
    for (const FormattingReport::Style &s : d.styles) {
        if (s.name == name && s.classId == 0x0205)
            return &s;
    }
    return nullptr;
}

// The property a field's text is written to, and whether the text is a
// string (quoted) or a number, a boolean or an enumeration (written bare).
const QSet<QString> kQuoted = {
    QStringLiteral("appliedFont"),         QStringLiteral("appliedLanguage"),   QStringLiteral("fontStyle"),
    QStringLiteral("kerningMethod"),       QStringLiteral("ruleAboveType"),     QStringLiteral("ruleBelowType"),
    QStringLiteral("underlineType"),       QStringLiteral("strikeThroughType"), QStringLiteral("numberingExpression"),
    QStringLiteral("bulletsTextAfter"),
};

} // namespace

// Agreement with Styles.xml of each document's IDML: font, size, leading,
// indents, spaces and justification (the values below are the IDML's).
TEST(FormattingCorpus, StylesAgreeWithTheirIdml)
{
    SKIP_WITHOUT_CORPUS();
    for (const DocumentStyles &d : corpusStyles()) {
        SCOPED_TRACE(d.document.toStdString());
        const FormattingReport::Style *base = styleNamed(d, QStringLiteral("[No paragraph style]"));
        ASSERT_NE(base, nullptr);
        const Paragraphformating &f = base->formatting;
        EXPECT_EQ(f.appliedFont, QStringLiteral("Minion Pro"));
        EXPECT_EQ(f.fontStyle, QStringLiteral("Regular"));
        EXPECT_DOUBLE_EQ(f.pointSize, 12);
        EXPECT_EQ(f.leading, QStringLiteral("Leading.AUTO"));
        EXPECT_EQ(f.autoLeading, QStringLiteral("120"));
        for (const double length : {f.leftIndent, f.rightIndent, f.firstLineIndent, f.lastLineIndent, f.spaceBefore,
                                    f.spaceAfter})
            EXPECT_EQ(length, 0);
        EXPECT_EQ(f.justification, QStringLiteral("1818584692"));            // LeftAlign
        EXPECT_EQ(f.singleWordJustification, QStringLiteral("1718971500")); // FullyJustified
        EXPECT_EQ(f.kerningMethod, QStringLiteral("Metrics"));
        EXPECT_EQ(f.appliedLanguage, QStringLiteral("English: UK"));
        EXPECT_EQ(f.hyphenationZone, QStringLiteral("36"));
        EXPECT_EQ(f.splitColumnInsideGutter, QStringLiteral("6"));
        EXPECT_EQ(f.numberingFormat, QStringLiteral("NumberingStyle.ARABIC"));
        EXPECT_EQ(f.numberingExpression, QStringLiteral("^#.^t"));
        EXPECT_EQ(f.bulletsTextAfter, QStringLiteral("^t"));
        EXPECT_TRUE(f.kerningValue.isEmpty());
        ASSERT_NE(styleNamed(d, QStringLiteral("NormalParagraphStyle")), nullptr);
        ASSERT_NE(styleNamed(d, QStringLiteral("[No character style]")), nullptr);
        if (d.document == QLatin1String("article-1photo_imported-xml")) {
            for (const auto &c : {std::make_pair("bold", "Bold"), std::make_pair("italique", "Italic")}) {
                const FormattingReport::Style *s = styleNamed(d, QString::fromLatin1(c.first));
                ASSERT_NE(s, nullptr) << c.first;
                EXPECT_EQ(s->formatting.fontStyle, QString::fromLatin1(c.second));
                EXPECT_EQ(s->attributeCount, 1);
            }
        }
    }
}

// Every attribute decoded from a real style, set on a paragraph style: none
// is refused (each line is guarded only to list every refusal at once).
TEST_F(FormattingInDesign, EveryDecodedAttributeOfARealStyleIsTaken)
{
    SKIP_WITHOUT_CORPUS();
    const QList<DocumentStyles> documents = corpusStyles();
    for (const DocumentStyles &d : documents) {
        SCOPED_TRACE(d.document.toStdString());
        for (const FormattingReport::Style &s : d.styles) {
            if (s.classId != 0x0205 || s.attributeCount == 0)
                continue;
            const QJsonObject attributes = FormattingReport::attributes(s.formatting);
            ScriptWriting::Script lines;
            lines << "var refused = [];\n";
            int written = 0;
            for (auto it = attributes.begin(); it != attributes.end(); ++it) {
                if (!it.value().isString())
                    continue; // colours, and the number fields
                const QString property = it.key() == QLatin1String("bulletCharCharacterValue")
                                             ? QStringLiteral("bulletChar.characterValue")
                                             : it.key();
                lines << "try { ps." << ScriptWriting::str(property) << " = ";
                if (kQuoted.contains(it.key()))
                    lines << "\"" << ScriptWriting::str(it.value().toString()) << "\"";
                else
                    lines << ScriptWriting::str(it.value().toString());
                lines << "; } catch (e) { refused.push('" << ScriptWriting::str(it.key())
                      << ": ' + e); }\n";
                ++written;
            }
            lines << "if (refused.length) throw new Error(refused.join(' | '));\n";
            EXPECT_GT(written, 0) << s.name.toStdString();
            StandIn::resetAll();
            EXPECT_EQ(run(lines.text()), QString()) << s.name.toStdString();
        }
    }
}
