#pragma once
// The window endpoint of a program that the test started. Its main thread answers the
// lookup, and on a busy machine it may be late (a start-up scan, drawing): ask again until
// it answers or the time is up.
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QString>

inline HWND WaitForProgWindow(const QString& ClassName, const QString& Title, int timeoutMs = 60000)
{
    HWND window = 0;
    WaitUntil([&] { return (window = FindProgWindow(ClassName, Title)) != 0; }, 50, timeoutMs);
    return window;
}
