// The window-message hook of the main form. On this desktop the messages it handles
// arrive as Qt events and signals; the hook is the switch that routes them to
// WndProcSubClassed while it is installed.
#include "frontend/shell/TGX_Main.h"

#include "platform/Exceptions.h"
#include "platform/Prompt.h"

void TForm1::SubClass()
{
    try {
        if (FWndProcPrevious)
            return;
        FWndProcPrevious = this;
        FWndProcInstanceStub = this;
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("SubClass"), e));
    }
}

void TForm1::UnsubClass()
{
    try {
        if (!FWndProcPrevious)
            return;
        FWndProcPrevious = nullptr;
        FWndProcInstanceStub = nullptr;
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("UnsubClass"), e));
    }
}

// WndProcSubClassed: TGX_Main_WndProc.cpp.
