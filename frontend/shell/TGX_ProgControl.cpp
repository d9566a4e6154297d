/*
 * Looks for other programs by two routes: a piece of text in a registered window's title, and a
 * process name handed to the platform helpers. Closing and the running check share the length test
 * and the window search, and both report a fault instead of passing it on. The plain process check
 * uses neither, so its faults reach the caller.
 */
#include "frontend/shell/TGX_ProgControl.h"

#include "platform/Exceptions.h"
#include "platform/Processes.h"
#include "platform/WindowRegistry.h"

#include <QCoreApplication>

namespace {

// Our registered windows (not this program's own) whose title holds ProgName.
QList<HWND> MatchingWindows(const QString& ProgName)
{
    QList<HWND> found;
    const qint64 self = QCoreApplication::applicationPid();
    // Only the first 255 characters of a title are searched; a match further along is missed.
    for (const TWindowInfo& w : EnumProgWindows())
        if (w.ProcessId != self && w.Title.left(255).contains(ProgName, Qt::CaseInsensitive))
            found << w.Handle;
    return found;
}

} // namespace

bool ProgNameAccepted(const QString& ProgName) { return ProgName.trimmed().size() >= kMinProgNameChars; }

void CloseProgName(const QString& ProgName)
{
    try {
        if (!ProgNameAccepted(ProgName))
            return;
        for (HWND w : MatchingWindows(ProgName)) {
            MinimizeProgWindow(w);
            CloseProgWindow(w);
        }
        TerminateProcessesByName(ProgName);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("CloseProgName"), e);
    }
}

bool IsProgNameRunning(const QString& ProgName)
{
    bool found = false;
    try {
        if (!ProgNameAccepted(ProgName))
            return false;
        found = !MatchingWindows(ProgName).isEmpty();
        // Processes are listed only when no window matched.
        if (!found)
            found = !FindProcessesByName(ProgName).isEmpty();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("IsProgNameRunning"), e);
    }
    return found;
}

bool ProcessExists(const QString& exeFileName)
{
    for (const TProcessEntry& e : ListProcesses())
        if (ProcessNameMatches(e, exeFileName))
            return true;
    return false;
}
