#include "controller/ui/QHB_WindowProgram.h"

#include "controller/core/QHB_Console.h"
#include "controller/core/QHB_HandOver.h"
#include "controller/core/QHB_Main.h"
#include "controller/core/QHB_Vars.h"
#include "controller/server/QHB_Headless.h"
#include "controller/server/QHB_Firewall.h"
#include "controller/server/QHB_SyncServer.h"
#include "controller/ui/QHB_MainWindow.h"
#include "controller/ui/QHB_Prompt.h"
#include "platform/CloseSignals.h"
#include "platform/FileClock.h"
#include "platform/FontSubstitutions.h"
#include "platform/Prompt.h"
#include "platform/WindowRegistry.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
// How long a start that took over from a windowless copy waits for that copy to end.
constexpr int kHandOverEndMs = 10000;
} // namespace

bool QHBWantsWindow(const QStringList& Arguments)
{
    if (Arguments.contains(QStringLiteral("--headless"))) return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

int RunQHBWithWindow(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();
    // SIGTERM and SIGINT end the program at once, also while a start-up question is open.
    bool looping = false;
    TCloseSignals closeSignals([&looping](int) {
        if (looping) {
            QCoreApplication::exit(0);
            return;
        }
        std::fflush(stdout);
        std::_Exit(0);
    });
    const QStringList args = WaitForReplacedProgram(app.arguments().mid(1));
    const std::unique_ptr<TFileClock> fileClock = InstallFileClockFromEnvironment();
    TQHBPrompt prompt;
    SetPrompt(&prompt);
    struct tRestorePrompt
    {
        ~tRestorePrompt()
        {
            SetPrompt(nullptr);
            SetClock(nullptr);
        }
    } restore;

    // The single-instance rule: a copy with a window is restored; a copy without one (the
    // boot task's) is asked to close first.
    if (const HWND other = FindOtherInstanceWindow(kQHBWindowClass)) {
        RestoreProgWindow(other);
        return 0;
    }
    if (!QHBInstanceLock().TryTake()) {
        if (!HandOverFromBackgroundCopy(TSyncServer::DefaultPort())) return 1;
        // The copy said it closes: its lock is free once it has ended.
        if (!QHBInstanceLock().TryTake(kHandOverEndMs)) {
            ShowMessage(QStringLiteral("[ERROR] QHB Background Service failed to close"));
            return 1;
        }
    }

    TForm1 form;
    form.KeepConsole();
    form.FormCreate(args);
    TQHBWindow window(form);
    window.FormCreate();

    TWindowEndpoint endpoint(kQHBWindowClass, window.windowTitle());
    if (!endpoint.Listen()) {
        // Two quick starts: the one whose window is registered runs.
        if (const HWND other = FindOtherInstanceWindow(kQHBWindowClass)) {
            RestoreProgWindow(other);
            return 0;
        }
    }
    endpoint.OnRestore = [&window] { window.TrayIcon1DblClick(); };
    endpoint.OnRaise = [&window] { window.TrayIcon1DblClick(); };
    endpoint.OnMinimize = [&window] { window.ApplicationEvents1Minimize(); };
    endpoint.OnClose = [&window] { window.close(); };
    endpoint.OnQueryEndSession = [] {
        // The session ends: the program ends at once, without asking.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return 1;
    };
    endpoint.OnGrab = [&window] { return window.Grab(); };
    endpoint.OnDescribe = [&window] { return window.Describe(); };
    endpoint.OnClickControl = [&window](const QString& name) { window.ClickControl(name); };

    TSyncServer server(QHB.AppVersion, HeadlessServerHooks(form, args));
    QString error;
    const quint16 port = TSyncServer::DefaultPort();
    if (!server.Start(port, &error))
        ShowMessage(QStringLiteral("[ERROR]  The sync server cannot listen on port ") + QString::number(port) + QStringLiteral(": ") + error);
    else
        OpenSyncPortInFirewall(port, LinuxSyncFirewallTools());

    window.show(); // FormCreate has queued the minimising when the settings ask for it
    form.StartTimers();
    looping = true;
    const int code = app.exec();
    server.Stop();
    return code;
}
