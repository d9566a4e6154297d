/*
 * Passes debug text on to AppendString, dropping it while logging is off or the log path is empty.
 */
#include "controller/core/QHB_DebugLog.h"
#include "controller/core/QHB_Vars.h"
#include "shared/TGX_Logging.h"

void WriteDebugLog(const QString& Text)
{
    if (!QHB.DebugLogEnabled || QHB.DebugLogFile.isEmpty()) return;
    AppendString(QHB.DebugLogFile, Text);
}
