#pragma once
// Where the running program keeps its files, and joining of paths below it.
#include <QString>

// Folder of the running executable with a trailing '/'. The environment variable
// TGX_PROGRAM_DIR overrides it (tests and the demo run use that).
QString ProgramDir();
// Forget the cached value (after TGX_PROGRAM_DIR changed).
void ResetProgramDirCache();
// Joins two path pieces with exactly one '/' between them. Backslashes in the
// second piece (program-folder paths written the Windows way) become '/'.
QString PathJoin(const QString& base, const QString& relative);
// ProgramDir() + relative, with the same rules as PathJoin.
QString ProgramPath(const QString& relative);
