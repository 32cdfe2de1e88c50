#pragma once
// The InDesign stand-in as the judge of script lines: a table of rows (a
// script, and whether InDesign accepts it or refuses it with a message),
// each row run after a prelude that makes what it works on. Stand-in
// behaviour tests, and writers' tests that pin what InDesign refuses, state
// their rules as such tables and hand them to one Judge.
#include <QString>

#include <cstddef>
#include <vector>

namespace StandInJudge {

// One row of a table.
struct Line {
    // Refused with a message that contains `refused`, on the row's first
    // line; nullptr: accepted.
    Line(const char *script, const char *refused);
    // Accepted, or refused anywhere with any message.
    Line(const char *script, bool accepted);
    Line(const char *name, const char *script, bool accepted);
    Line(const QString &name, const QString &script, bool accepted);

    QString name;    // what the row shows, for the failure's trace (empty: the script)
    QString script;  // runs after the prelude
    bool accepted;
    QString refused; // when refused: a part of InDesign's message ("" takes any)
};

// How the script reaches the stand-in.
enum class Path {
    Bridge, // as the repair hands it over: the script file and its "do script"
            // (the test's root needs the work folder)
    Direct  // StandIn::runExtendScript, no file and no AppleScript
};

struct Judge {
    QString prelude;         // runs before each row, in the same script
    bool freshStandIn = true; // a new stand-in session before each row; false:
                             // the rows run one after another on what the
                             // earlier ones left
    Path path = Path::Bridge;

    // Runs every row and checks its verdict (gtest expectations, one trace
    // per row). A refusal with a message must fall on the row's first line:
    // the line after the prelude.
    void operator()(const Line *lines, std::size_t count) const;
    void operator()(const std::vector<Line> &lines) const { (*this)(lines.data(), lines.size()); }
    template <std::size_t N>
    void operator()(const Line (&lines)[N]) const { (*this)(lines, N); }
};

} // namespace StandInJudge
