#pragma once
// Files the build writes beside the test programs: the programs, the tools and the
// program-files folder. The test programs depend on them in CMake, so one that is
// missing fails the running test rather than skipping it.
#include <QString>

// Path of RELATIVE under the build folder; a failure of the running test when it is missing.
QString BuildTreeFile(const QString& relative);

// The helper program the process tests start (it answers by its arguments).
inline QString ProcHelper() { return BuildTreeFile(QStringLiteral("tools/proc-helper/proc-helper")); }

// kBuildSlowdown: how many times slower the programs of this build run than those of a plain
// build: the sanitizer build's are instrumented. Waits and delays that a test sizes by how fast
// a program goes are stretched by it.
// kBuildMemoryAsPlain: whether the programs' resident memory is what a plain build's is: in the
// sanitizer build the shadow memory, the quarantine that holds freed blocks and the redzones
// around every block inflate it (a 12 MiB reply's peak more than six times), so a bound on it
// holds in a plain build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kBuildSlowdown = 3;
constexpr bool kBuildMemoryAsPlain = false;
#else
constexpr int kBuildSlowdown = 1;
constexpr bool kBuildMemoryAsPlain = true;
#endif
