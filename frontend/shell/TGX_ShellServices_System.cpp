// The shell's hooks as this system implements them.
#include "TGX_ShellServices.h"

#include "frontend/data/TGX_Languages.h"
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_MusicDB.h"
#include "Network.h"
#include "Processes.h"
#include "SystemInfo.h"
#include "WindowRegistry.h"

#include <QCoreApplication>
#include <atomic>

namespace {
std::atomic<bool> languageChooserShown{false};
}

void CloseProgNameSafe(const QString& Name)
{
    // Never every window, never for an empty name: only the windows registered by this
    // system's programs whose title holds the name, and processes named exactly so.
    if (Name.trimmed().isEmpty())
        return;
    for (const TWindowInfo& w : EnumProgWindows())
        if (w.ProcessId != QCoreApplication::applicationPid() && w.Title.contains(Name))
            CloseProgWindow(w.Handle);
    TerminateProcessesByName(Name);
}

void InstallSystemShellServices()
{
    tShellServices& s = ShellServices();
    s.CloseProgName = CloseProgNameSafe;
    s.ExecNewProcess = [](const QString& program, const QString& command) {
        return ::ExecNewProcess(program, command, false, false, true);
    };
    s.KeepPCAwake = [](bool keep) { return ::KeepPCAwake(keep); };
    s.NetShareDisconnect = [](const QString& path) { return ::NetShareDisconnect(path); };
    s.StartMovieDBLoader = [] { new BGLoadMovieDB(); };
    Services().UpdateLocalMovieDB = [] { new UpdateLocalMovieDB(); };
    s.StartMusicDBLoader = [] { new BGLoadMusicDB(); };
    s.StartTranslationLoader = [] { LoadTranslations::Start(QString()); };
    s.TerminateApplication = [] { QCoreApplication::quit(); };
    // Placeholder language chooser: the configuration load asks for it on a first run.
    Services().ShowLanguageChooser = [](const QStringList&) {
        Services().Calls << QStringLiteral("ShowLanguageChooser");
        languageChooserShown = true;
    };
    s.LanguageChooserVisible = [] { return languageChooserShown.load(); };
}
