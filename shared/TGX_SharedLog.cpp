#include "shared/TGX_SharedLog.h"
#include "shared/TGX_Logging.h"
#include <QDebug>

void SharedLogFault(const QString& text)
{
    qWarning().noquote() << text;
    DebugLogWrite(text, QString(), false); // the main debug log, when debug logging is on
}
