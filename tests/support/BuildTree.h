#pragma once
// Files the build writes beside the test programs: the programs, the tools and the
// program-files folder. The test programs depend on them in CMake, so one that is
// missing fails the running test rather than skipping it.
#include <QString>

// Path of RELATIVE under the build folder; a failure of the running test when it is missing.
QString BuildTreeFile(const QString& relative);

// The helper program the process tests start (it answers by its arguments).
inline QString ProcHelper() { return BuildTreeFile(QStringLiteral("tools/proc-helper/proc-helper")); }
