#pragma once
// Files the build writes beside the test programs: the programs, the tools and the
// program-files folder. The test programs depend on them in CMake, so one that is
// missing fails the running test rather than skipping it.
#include <QString>

// Path of RELATIVE under the build folder; a failure of the running test when it is missing.
QString BuildTreeFile(const QString& relative);

// The helper program the process tests start (it answers by its arguments).
inline QString ProcHelper() { return BuildTreeFile(QStringLiteral("tools/proc-helper/proc-helper")); }

// How many times slower the programs of this build run than those of a plain build: the
// sanitizer build's are instrumented. Waits and delays that a test sizes by how fast a program
// goes are stretched by it.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kBuildSlowdown = 3;
#else
constexpr int kBuildSlowdown = 1;
#endif
