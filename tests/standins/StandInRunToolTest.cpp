// standin-run, the tool that judges script files against a fresh stand-in:
// one line per file, OK or the error with its line, each file run after a
// restart (nothing of one script is left for the next), the exit code.
#include "support/BuiltProgram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(StandInRunTool, PrintsOneVerdictPerFileAfterAFreshStart)
{
    const QString tool = QStringLiteral(VK_BINARY_DIR "/tests/standin-run");
    SKIP_WITHOUT_PROGRAM(tool);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString made = dir.filePath(QStringLiteral("made.jsx"));
    const QString wide = dir.filePath(QStringLiteral("wide.jsx"));
    const QString bad = dir.filePath(QStringLiteral("bad.jsx"));
    writeFile(made, "#target indesign\nvar d = app.documents.add();\nd.textFrames.add().contents = 'x';\n");
    // As the bridge writes it: UTF-16LE with its mark. No document is open
    // any more, as after a restart of InDesign.
    const QString second = QStringLiteral("#target indesign\nif (app.documents.length != 0) throw new Error('left over');\n");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char *>(second.utf16()), second.size() * 2);
    writeFile(wide, utf16);
    writeFile(bad, "#target indesign\nvar d = app.documents.add();\n\nd.paragraphStyles.add().pointSize = 2000;\n");

    QProcess p;
    p.start(tool, {made, wide, bad, dir.filePath(QStringLiteral("missing.jsx"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], made + QStringLiteral("\tOK"));
    EXPECT_EQ(lines[1], wide + QStringLiteral("\tOK"));
    EXPECT_TRUE(lines[2].startsWith(bad + QStringLiteral("\tERROR line 4: Invalid value for set property 'pointSize'")))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(dir.filePath(QStringLiteral("missing.jsx")) + QStringLiteral("\tERROR line 0:")));

    p.start(tool, {made});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    p.start(tool, QStringList());
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
}

} // namespace
