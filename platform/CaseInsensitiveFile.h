#pragma once
// Finding fixed file and folder names (mymovies.xml, VIDEO_TS, BDMV, folder.jpg) the way
// Windows does: without regard to case.
#include <QString>

// The entry of `dir` whose name equals `name` without regard to case: its full path,
// the exact-case match preferred; empty when none.
QString FindCaseInsensitive(const QString& dir, const QString& name);
// The entry `name` of `dir` as FindCaseInsensitive finds it, or dir/name when there is none.
QString CaseInsensitiveChild(const QString& dir, const QString& name);
// Resolves every component of `path` below an existing prefix without regard to case;
// returns the existing path, or `path` unchanged when some component cannot be found.
QString ResolveCaseInsensitive(const QString& path);
// FileExists / DirectoryExists that ignore case in every component.
bool FileExistsCI(const QString& path);
bool DirectoryExistsCI(const QString& path);
