#include "TGX_SharedLog.h"
#include <QDebug>

void SharedLogFault(const QString& text)
{
    qWarning().noquote() << text;
}
