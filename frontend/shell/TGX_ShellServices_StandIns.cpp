// The note a routine not available on this system writes to the debug log, once per routine.
#include "frontend/shell/TGX_ShellServices_Wiring.h"

#include "frontend/data/TGX_Vars.h"
#include "shared/TGX_Logging.h"

#include <QMutexLocker>

void tNotYetLog::Note(const QString& Routine)
{
    // A call made before the debug log is open is noted at the next call instead.
    if (!DebugLogging || DebugLogFile.isEmpty())
        return;
    {
        QMutexLocker l(&lock_);
        if (logged_.contains(Routine))
            return;
        logged_.insert(Routine);
    }
    DebugLogWrite(Routine + QStringLiteral(" is not available yet"), QString(), false);
}
