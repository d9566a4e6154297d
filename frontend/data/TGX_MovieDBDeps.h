/*
 * Stands in for headers that __has_include cannot find: inline debug logging to a file and a
 * settings object with defaults. A registry header has no substitute here; only its presence is
 * passed on as a macro.
 */
#pragma once
// Temporary: logging, registry and settings until those units are on this branch.
#if __has_include("TGX_Logging.h")
#include "TGX_Logging.h"
#else
#include "ProgramDir.h"
#include <QFile>
#include <QString>
#include <atomic>
inline std::atomic<bool> DebugLogging{false};
inline QString DebugLogFile;
inline void AppendString(const QString& FileName, const QString& S)
{
    QFile f(FileName);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write((S + QStringLiteral("\r\n")).toUtf8());
}
inline void DebugLogWrite(const QString& Str, const QString& FileNm, bool Clear)
{
    // Removal comes before the switch is tested, so a named log is cleared even while DebugLogging
    // is off.
    if (Clear && !FileNm.isEmpty()) QFile::remove(FileNm);
    if (!DebugLogging) return;
    const QString target = FileNm.isEmpty() ? DebugLogFile : FileNm;
    if (!target.isEmpty()) AppendString(target, Str);
}
#endif

#if __has_include("TGX_Registry.h")
#include "TGX_Registry.h"
#define TGX_MOVIEDB_HAVE_REGISTRY 1
#endif

#if __has_include("TGX_Settings.h")
#include "TGX_Settings.h"
#else
#include "DelphiDateTime.h"
struct tMovieDBSettingsStandIn
{
    TDateTime LastQHBSync = -53690.0;
    bool AutoScan = false;
    bool Debug = false;
};
inline tMovieDBSettingsStandIn Settings;
#endif
