#pragma once
// The controller's export state as the controller benchmarks set it up: its program folder
// with Data/ and Logs/, its variables reset, and the fake API's address and key.
#include "controller/core/QHB_Vars.h"
#include "controller/engine/MMAPI_Registry.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "tests/support/TempDir.h"

#include <QDir>

inline void SetUpBenchController(const TestProgramDir& dir)
{
    QDir().mkpath(dir.file(QStringLiteral("Data")));
    QDir().mkpath(dir.file(QStringLiteral("Logs")));
    ResetTGXMEVars();
    ResetQHBVars();
    TGXME.ProgramName = QStringLiteral("QHB");
    TGXME.BaseRegPath = QStringLiteral("Software\\TanagerWorks\\Tanager Hubkeeper");
    TGXME.DataDir = dir.file(QStringLiteral("Data/"));
    TGXME.LogsDir = dir.file(QStringLiteral("Logs/"));
    TGXME.NetShare = dir.file(QStringLiteral("NetShare"));
    TGXME.ExportMsgLogFile = dir.file(QStringLiteral("Logs/QHB Export.log"));
    TGXME.ExportErrLogFile = dir.file(QStringLiteral("Logs/QHB Export Errors.log"));
    TGXME.PCNameIP = QStringLiteral("127.0.0.1");
    TGXME.APIKey = QStringLiteral("bench-key");
}

// The first run of a new controller comes next (no LastRun yet: every title counts as changed),
// a single run (ExportInterval 0) without the full-refresh schedule.
inline void SetUpBenchFirstRun()
{
    TGXME.LastRun = NoLastRun();
    QHB.ExportInterval = 0;
    QHB.FullRefreshFreq = QStringLiteral("Disabled");
    QDir().mkpath(TGXME.NetShare);
    WriteRegDateTime(QString(), QStringLiteral("LastRun"), NoLastRun());
}
