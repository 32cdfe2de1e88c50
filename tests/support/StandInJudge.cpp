#include "support/StandInJudge.h"

#include "standins/StandInTestSupport.h"

#include <gtest/gtest.h>

namespace StandInJudge {

Line::Line(const char *script, const char *refused)
    : script(QString::fromUtf8(script)), accepted(refused == nullptr), refused(QString::fromUtf8(refused))
{
}

Line::Line(const char *script, bool accepted) : script(QString::fromUtf8(script)), accepted(accepted) {}

Line::Line(const char *name, const char *script, bool accepted)
    : name(QString::fromUtf8(name)), script(QString::fromUtf8(script)), accepted(accepted)
{
}

Line::Line(const QString &name, const QString &script, bool accepted) : name(name), script(script), accepted(accepted)
{
}

void Judge::operator()(const Line *lines, std::size_t count) const
{
    const int preludeLines = prelude.count(QLatin1Char('\n'));
    for (std::size_t i = 0; i < count; ++i) {
        const Line &l = lines[i];
        SCOPED_TRACE((l.name.isEmpty() ? l.script : l.name).toStdString());
        if (freshStandIn)
            StandIn::resetAll();
        const QString script = prelude + l.script;
        const bool ok = path == Path::Bridge ? StandInTest::runScript(script + QLatin1Char('\n')).ok
                                             : StandIn::runExtendScript(script);
        const StandIn::JournalEntry e = StandInTest::lastEntry();
        if (l.accepted) {
            EXPECT_TRUE(ok) << "refused at line " << e.line << ": " << e.error.toStdString();
            continue;
        }
        EXPECT_FALSE(ok) << "accepted";
        if (l.refused.isEmpty())
            continue;
        EXPECT_EQ(e.line, preludeLines + 1) << e.error.toStdString();
        EXPECT_TRUE(e.error.contains(l.refused)) << e.error.toStdString();
    }
}

} // namespace StandInJudge
