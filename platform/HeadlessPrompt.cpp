/*
 * Logs when log_ is set and answers without waiting; mrOk is the fallback.
 */
#include "platform/HeadlessPrompt.h"

int THeadlessPrompt::Show(const QString& text, TMsgDlgType, unsigned buttons)
{
    if (log_) log_(text);
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbNo) return mrNo;
    return mrOk;
}
