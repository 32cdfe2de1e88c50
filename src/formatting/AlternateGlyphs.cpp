/*
 * Puts plain characters back where a story's stored text has U+FFFD, judging each by the alternate
 * glyph its formatting run names. A glyph name becomes a code through a fixed table or, failing
 * that, through its uniXXXX or uXXXX form. The restoring pass edits the text in place, keeps
 * characters past U+FFFF aside by position and counts what was and was not given a character.
 * Those counts then become the notes on the story, so the notes are built from the result of the
 * restoring pass.
 */
#include "formatting/AlternateGlyphs.h"

#include "reader/RawRecoveryText.h"

#include <QHash>
#include <QRegularExpression>
#include <QVector>

#include <set>

namespace AlternateGlyphs {

namespace {

// Both the mark that restore looks for and a code that codeOf refuses: a name leading to it would
// otherwise count as a restored character while the text stayed the same.
constexpr ushort kReplacement = 0xFFFD;

// Glyph names of Adobe's glyph list for the characters documents set most:
// ASCII, Latin-1, the Latin extras of Windows' code page and typographic
// punctuation, and the f ligatures.
const QHash<QString, ushort> &names()
{
    // Built once, on the first call, and only read afterwards, so callers can hold references and
    // iterators into it.
    static const QHash<QString, ushort> table = [] {
        QHash<QString, ushort> t;
        const struct {
            const char *name;
            ushort code;
        } rows[] = {
            {"space", 0x20}, {"exclam", 0x21}, {"quotedbl", 0x22}, {"numbersign", 0x23}, {"dollar", 0x24},
            {"percent", 0x25}, {"ampersand", 0x26}, {"quotesingle", 0x27}, {"parenleft", 0x28}, {"parenright", 0x29},
            {"asterisk", 0x2A}, {"plus", 0x2B}, {"comma", 0x2C}, {"hyphen", 0x2D}, {"period", 0x2E}, {"slash", 0x2F},
            {"zero", 0x30}, {"one", 0x31}, {"two", 0x32}, {"three", 0x33}, {"four", 0x34}, {"five", 0x35},
            {"six", 0x36}, {"seven", 0x37}, {"eight", 0x38}, {"nine", 0x39}, {"colon", 0x3A}, {"semicolon", 0x3B},
            {"less", 0x3C}, {"equal", 0x3D}, {"greater", 0x3E}, {"question", 0x3F}, {"at", 0x40},
            {"bracketleft", 0x5B}, {"backslash", 0x5C}, {"bracketright", 0x5D}, {"asciicircum", 0x5E},
            {"underscore", 0x5F}, {"grave", 0x60}, {"braceleft", 0x7B}, {"bar", 0x7C}, {"braceright", 0x7D},
            {"asciitilde", 0x7E},
            {"exclamdown", 0xA1}, {"cent", 0xA2}, {"sterling", 0xA3}, {"currency", 0xA4}, {"yen", 0xA5},
            {"brokenbar", 0xA6}, {"section", 0xA7}, {"dieresis", 0xA8}, {"copyright", 0xA9}, {"ordfeminine", 0xAA},
            {"guillemotleft", 0xAB}, {"logicalnot", 0xAC}, {"registered", 0xAE}, {"macron", 0xAF}, {"degree", 0xB0},
            {"plusminus", 0xB1}, {"twosuperior", 0xB2}, {"threesuperior", 0xB3}, {"acute", 0xB4}, {"mu", 0xB5},
            {"paragraph", 0xB6}, {"periodcentered", 0xB7}, {"cedilla", 0xB8}, {"onesuperior", 0xB9},
            {"ordmasculine", 0xBA}, {"guillemotright", 0xBB}, {"onequarter", 0xBC}, {"onehalf", 0xBD},
            {"threequarters", 0xBE}, {"questiondown", 0xBF}, {"Agrave", 0xC0}, {"Aacute", 0xC1},
            {"Acircumflex", 0xC2}, {"Atilde", 0xC3}, {"Adieresis", 0xC4}, {"Aring", 0xC5}, {"AE", 0xC6},
            {"Ccedilla", 0xC7}, {"Egrave", 0xC8}, {"Eacute", 0xC9}, {"Ecircumflex", 0xCA}, {"Edieresis", 0xCB},
            {"Igrave", 0xCC}, {"Iacute", 0xCD}, {"Icircumflex", 0xCE}, {"Idieresis", 0xCF}, {"Eth", 0xD0},
            {"Ntilde", 0xD1}, {"Ograve", 0xD2}, {"Oacute", 0xD3}, {"Ocircumflex", 0xD4}, {"Otilde", 0xD5},
            {"Odieresis", 0xD6}, {"multiply", 0xD7}, {"Oslash", 0xD8}, {"Ugrave", 0xD9}, {"Uacute", 0xDA},
            {"Ucircumflex", 0xDB}, {"Udieresis", 0xDC}, {"Yacute", 0xDD}, {"Thorn", 0xDE}, {"germandbls", 0xDF},
            {"agrave", 0xE0}, {"aacute", 0xE1}, {"acircumflex", 0xE2}, {"atilde", 0xE3}, {"adieresis", 0xE4},
            {"aring", 0xE5}, {"ae", 0xE6}, {"ccedilla", 0xE7}, {"egrave", 0xE8}, {"eacute", 0xE9},
            {"ecircumflex", 0xEA}, {"edieresis", 0xEB}, {"igrave", 0xEC}, {"iacute", 0xED}, {"icircumflex", 0xEE},
            {"idieresis", 0xEF}, {"eth", 0xF0}, {"ntilde", 0xF1}, {"ograve", 0xF2}, {"oacute", 0xF3},
            {"ocircumflex", 0xF4}, {"otilde", 0xF5}, {"odieresis", 0xF6}, {"divide", 0xF7}, {"oslash", 0xF8},
            {"ugrave", 0xF9}, {"uacute", 0xFA}, {"ucircumflex", 0xFB}, {"udieresis", 0xFC}, {"yacute", 0xFD},
            {"thorn", 0xFE}, {"ydieresis", 0xFF},
            {"dotlessi", 0x131}, {"Lslash", 0x141}, {"lslash", 0x142}, {"OE", 0x152}, {"oe", 0x153},
            {"Scaron", 0x160}, {"scaron", 0x161}, {"Ydieresis", 0x178}, {"Zcaron", 0x17D}, {"zcaron", 0x17E},
            {"florin", 0x192}, {"circumflex", 0x2C6}, {"caron", 0x2C7}, {"tilde", 0x2DC}, {"endash", 0x2013},
            {"emdash", 0x2014}, {"quoteleft", 0x2018}, {"quoteright", 0x2019}, {"quotesinglbase", 0x201A},
            {"quotedblleft", 0x201C}, {"quotedblright", 0x201D}, {"quotedblbase", 0x201E}, {"dagger", 0x2020},
            {"daggerdbl", 0x2021}, {"bullet", 0x2022}, {"ellipsis", 0x2026}, {"perthousand", 0x2030},
            {"guilsinglleft", 0x2039}, {"guilsinglright", 0x203A}, {"Euro", 0x20AC}, {"trademark", 0x2122},
            {"ff", 0xFB00}, {"fi", 0xFB01}, {"fl", 0xFB02}, {"ffi", 0xFB03}, {"ffl", 0xFB04},
            {"f_f", 0xFB00}, {"f_i", 0xFB01}, {"f_l", 0xFB02}, {"f_f_i", 0xFB03}, {"f_f_l", 0xFB04},
        };
        for (const auto &r : rows)
            t.insert(QLatin1String(r.name), r.code);
        // The names of the basic letters are the letters themselves, so a loop adds them: for 'C'
        // it adds "C" as 0x43 and "c" as 0x43 - 0x41 + 0x61 = 0x63.
        for (char c = 'A'; c <= 'Z'; ++c) {
            t.insert(QString(QLatin1Char(c)), ushort(c));
            t.insert(QString(QLatin1Char(char(c - 'A' + 'a'))), ushort(c - 'A' + 'a'));
        }
        return t;
    }();
    return table;
}

// Gives the count with its noun, so that the notes read properly for one character as well as for
// several.
QString countedCharacters(int n)
{
    return n == 1 ? QStringLiteral("1 character") : QStringLiteral("%1 characters").arg(n);
}

} // namespace

// Returns the Unicode value a glyph name stands for, or 0 when none is known; callers must test
// for 0 before setting anything.
uint codeOf(const QString &glyphName)
{
    // The part from the first full stop on tells only the variant: "a.alt" is looked up as "a" and
    // gives 0x61. A name that starts with a full stop, such as ".notdef", leaves an empty base and
    // ends as 0.
    const QString base = glyphName.section(QLatin1Char('.'), 0, 0);
    const auto known = names().constFind(base);
    if (known != names().constEnd())
        return *known;
    // Only upper-case digits match, and "uni" takes exactly four, so a name of several characters
    // such as "uni00410042" gives 0 rather than its first character.
    static const QRegularExpression code(QStringLiteral("^(?:uni([0-9A-F]{4})|u([0-9A-F]{4,6}))$"));
    const QRegularExpressionMatch m = code.match(base);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    // Just one of the two groups holds digits: "uni0041" fills the first, "u1F600" the second.
    const uint value = (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toUInt(&ok, 16);
    // A surrogate, U+FFFD itself, a control character or a value past
    // Unicode is no character to set.
    if (!ok || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) || value == kReplacement || value < 0x20)
        return 0;
    return value;
}

QChar characterOf(const QString &glyphName)
{
    // One UTF-16 unit.
    const uint code = codeOf(glyphName);
    // A code past U+FFFF gives the null QChar, as an unknown name does; use codeOf where the two
    // must be told apart.
    return code <= 0xFFFF ? QChar(ushort(code)) : QChar();
}

// Changes `stored` in place but never its size, so unit offsets held by the caller stay good. Only
// the first `length` characters are looked at; a U+FFFD after them is neither replaced nor
// counted.
Restored restore(QString &stored, const QList<Paragraphformating> &runs, qint64 length)
{
    Restored out;
    // Runs count stored characters; a character past U+FFFF is two units of
    // the text (reader/StoryText.h). unitOf: the unit of each stored position.
    QVector<int> unitOf;
    // A low surrogate right after a high one belongs to the character already listed. For "a", a
    // surrogate pair and U+FFFD the list is 0, 1, 3, so stored position 2 is unit 3.
    for (int i = 0; i < stored.size() && unitOf.size() < length; ++i) {
        if (i > 0 && stored.at(i).isLowSurrogate() && stored.at(i - 1).isHighSurrogate())
            continue;
        unitOf.append(i);
    }
    const int end = unitOf.size();
    std::set<int> waiting; // the U+FFFD positions not yet given a character
    for (int i = 0; i < end; ++i)
        if (stored.at(unitOf.at(i)).unicode() == kReplacement)
            waiting.insert(i);
    for (const Paragraphformating &run : runs) {
        if (waiting.empty())
            break;
        // A run without a glyph name, or with one that gives no code, leaves its positions
        // waiting, so a later run over the same place can still fill them.
        if (run.alternateGlyph.isEmpty())
            continue;
        const uint code = codeOf(run.alternateGlyph);
        if (code == 0)
            continue;
        // Both ends are inclusive and held within the text: a start of 5 and a length of 3 give 5
        // to 7. A length of 0 puts the last before the first, so nothing is touched. The sum is
        // made in 64 bits so that large values cannot overflow.
        const int first = int(qBound<qint64>(0, run.runStart, end));
        const int last = int(qBound<qint64>(-1, qint64(run.runStart) + run.runLength - 1, end - 1));
        // Starts at the first waiting position in the run, so the cost follows the characters
        // still to be filled and not the run's length.
        for (auto at = waiting.lower_bound(first); at != waiting.end() && *at <= last;) {
            // A character past U+FFFF needs two units, and inserting them would shift every later
            // entry of unitOf. It is kept in `wide` under its stored character position, not its
            // unit, and the text still holds U+FFFD there.
            if (code > 0xFFFF)
                out.wide.insert(*at, code);
            else
                stored[unitOf.at(*at)] = QChar(ushort(code));
            ++out.restored;
            // Taking the position out means the first run to give it a character wins where runs
            // overlap, and it is counted once; erase returns the next position to go on from.
            at = waiting.erase(at);
        }
    }
    out.left = int(waiting.size());
    return out;
}

// Adds a note only for a count above zero, so a story with nothing to restore gives an empty list.
// Characters kept in `wide` are part of the restored count.
QStringList notes(const Restored &restored, const QString &text)
{
    QStringList out;
    if (restored.restored > 0)
        out << QStringLiteral("%1 of the story \"%2\" came back as the plain characters of their glyphs: the document "
                              "sets them in alternate glyphs of their font, which InDesign's scripting cannot choose.")
                   .arg(countedCharacters(restored.restored), RawRecoveryText::firstWords(text));
    if (restored.left > 0)
        out << QStringLiteral("%1 of the story \"%2\" came back as \"\uFFFD\": the document holds their glyphs apart "
                              "from the text, and no character InDesign's scripting can set is known for them.")
                   .arg(countedCharacters(restored.left), RawRecoveryText::firstWords(text));
    return out;
}

} // namespace AlternateGlyphs
