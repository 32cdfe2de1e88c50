#pragma once
// Tests that start a program the build makes (the repair program itself,
// indd-report, standin-run, record-stdin). Where the program is missing they
// report themselves skipped, naming it; where VK_REQUIRE_BUILD or
// VK_REQUIRE_CORPUS is set (CI sets both) a missing program is a broken build
// target and fails them instead.
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

namespace BuiltProgram {

inline bool required()
{
    return !qEnvironmentVariableIsEmpty("VK_REQUIRE_BUILD") || !qEnvironmentVariableIsEmpty("VK_REQUIRE_CORPUS");
}

inline std::string absence(const QString &path)
{
    return QFileInfo(path).fileName().toStdString() + " not built at " + path.toStdString();
}

} // namespace BuiltProgram

// First thing in a test (or its SetUp) that starts the program at path.
#define SKIP_WITHOUT_PROGRAM(path)                                                                 \
    do {                                                                                           \
        if (!QFileInfo(path).isExecutable()) {                                                     \
            if (BuiltProgram::required())                                                          \
                FAIL() << BuiltProgram::absence(path);                                             \
            GTEST_SKIP() << BuiltProgram::absence(path);                                           \
        }                                                                                          \
    } while (0)
