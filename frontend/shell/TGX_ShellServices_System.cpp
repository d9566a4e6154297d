// The shell's hooks as this system implements them.
#include "TGX_ShellServices.h"

#include "frontend/data/TGX_Languages.h"
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_MusicDB.h"
#include "Network.h"
#include "Processes.h"
#include "SystemInfo.h"
#include "WindowRegistry.h"

#include "frontend/data/TGX_Vars.h"
#include "shared/TGX_Logging.h"
#include "ProgramDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <atomic>

namespace {
std::atomic<bool> languageChooserShown{false};

// The database threads started here (they delete themselves once done).
QMutex g_dbThreadsLock;
QList<QPointer<QThread>> g_dbThreads;

void Track(QThread* thread)
{
    QMutexLocker lock(&g_dbThreadsLock);
    g_dbThreads.removeAll(nullptr);
    g_dbThreads.append(thread);
}
}

bool WaitForDatabaseThreads(int TimeoutMs)
{
    QList<QPointer<QThread>> threads;
    {
        QMutexLocker lock(&g_dbThreadsLock);
        threads = g_dbThreads;
    }
    QElapsedTimer clock;
    clock.start();
    // The movie database keeps count of its own loads and saves.
    bool all = WaitForMovieDBThreads(TimeoutMs);
    if (!all)
        AppendString(ErrorLogFile.isEmpty() ? ProgramDir() + QStringLiteral("TGX_ErrorLog.txt") : ErrorLogFile,
                     QStringLiteral("[WaitForDatabaseThreads] A database thread was still running after ") +
                         QString::number(TimeoutMs) + QStringLiteral(" ms"));
    for (const QPointer<QThread>& t : threads) {
        if (!t)
            continue;
        const qint64 left = std::max<qint64>(0, TimeoutMs - clock.elapsed());
        if (!t->wait(QDeadlineTimer(left))) {
            all = false;
            AppendString(ErrorLogFile.isEmpty() ? ProgramDir() + QStringLiteral("TGX_ErrorLog.txt") : ErrorLogFile,
                         QStringLiteral("[WaitForDatabaseThreads] A database thread was still running after ") +
                             QString::number(TimeoutMs) + QStringLiteral(" ms"));
        }
    }
    return all;
}

void CloseProgNameSafe(const QString& Name)
{
    // Never every window, never for an empty name: only the windows registered by this
    // system's programs whose title holds the name (in any letter case, as window titles
    // are matched on Windows), and processes named exactly so.
    if (Name.trimmed().isEmpty())
        return;
    for (const TWindowInfo& w : EnumProgWindows())
        if (w.ProcessId != QCoreApplication::applicationPid() && w.Title.contains(Name, Qt::CaseInsensitive))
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
    s.StartMusicDBLoader = [] { Track(new BGLoadMusicDB()); };
    s.StartTranslationLoader = [] { LoadTranslations::Start(QString()); };
    s.TerminateApplication = [] { QCoreApplication::quit(); };
    // Placeholder language chooser: the configuration load asks for it on a first run.
    Services().ShowLanguageChooser = [](const QStringList&) {
        Services().Calls << QStringLiteral("ShowLanguageChooser");
        languageChooserShown = true;
    };
    s.LanguageChooserVisible = [] { return languageChooserShown.load(); };
}
