/*
 * Turns a caught fault into text in layers: FaultText gives class and message, FormatFault puts
 * the routine in front, and ReportError also shows the result.
 */
#include "platform/Exceptions.h"
#include "platform/Prompt.h"

QString FaultText(const std::exception& e)
{
    // The dynamic type decides: an EReadError caught as std::exception still reports its own name.
    if (auto* ex = dynamic_cast<const Exception*>(&e))
        return ex->ClassName() + QStringLiteral(": ") + ex->Message();
    return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
}

QString FormatFault(const QString& routine, const std::exception& e)
{
    return QStringLiteral("[") + routine + QStringLiteral("] ") + FaultText(e);
}

QString ReportError(const QString& routine, const std::exception& e)
{
    const QString text = FormatFault(routine, e);
    ShowMessage(text);
    return text;
}
