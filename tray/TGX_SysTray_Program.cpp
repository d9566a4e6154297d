#include "tray/TGX_SysTray_Program.h"

#include "tray/TGX_ButtonActions.h"
#include "tray/TGX_SysTray_Form.h"
#include "tray/TGX_SysTray_PortGuard.h"
#include "tray/TGX_SysTray_Prompt.h"
#include "tray/TGX_SysTray_State.h"
#include "tray/TGX_XSession.h"
#include "shared/TGX_ProgramWindows.h"
#include "platform/CloseSignals.h"
#include "platform/FontSubstitutions.h"
#include "platform/WindowRegistry.h"

#include <QApplication>

int RunSysTrayProgram(int argc, char** argv)
{
    // Started where no display is reachable (a service session, a remote shell), the service
    // still answers the phone app and the remote: its window is then drawn offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();
    static TGX_SysTray::tTrayPrompt prompt;
    SetPrompt(&prompt);

    // A second start restores the first one's window and ends.
    if (const HWND other = FindOtherInstanceWindow(kSysTrayWindowClass)) {
        RestoreProgWindow(other);
        return 0;
    }
    const QString title = TGX_SysTray::TrayWindowTitle(TGX_SysTray::GetServiceVersion());
    TWindowEndpoint endpoint(kSysTrayWindowClass, title);
    if (!endpoint.Listen()) {
        // Two quick starts: the one whose window is registered runs.
        if (const HWND other = FindOtherInstanceWindow(kSysTrayWindowClass)) {
            RestoreProgWindow(other);
            return 0;
        }
    }

    const auto keys = TGX_SysTray::CreateFrontEndKeyChordSink();
    const auto focusKeys = TGX_SysTray::CreateXTestKeyChordSink();
    const auto starter = TGX_SysTray::CreateProgramStarter();
    const auto ports = TGX_SysTray::CreateLinuxPortGuard();
    TGX_SysTray::tTrayServices services;
    services.Keys = keys.get();
    services.FocusKeys = focusKeys.get();
    services.Starter = starter.get();
    services.Ports = ports.get();
    TGX_SysTray::TForm1 form(services);
    endpoint.OnRestore = [&form] { form.TrayIcon1DblClick(); };
    endpoint.OnRaise = [&form] { form.TrayIcon1DblClick(); };
    endpoint.OnMinimize = [&form] { form.ApplicationEvents1Minimize(); };
    endpoint.OnClose = [&form] { form.close(); };
    endpoint.OnQueryEndSession = [&form] { return form.WMQueryEndSession(); };
    // For a test driving the program from outside: what the window shows, and whether it and
    // the tray icon are shown.
    endpoint.OnGrab = [&form] { return form.grab().toImage(); };
    endpoint.OnDescribe = [&form] { return form.Describe(); };
    TCloseSignals closeSignals([&form](int) { form.EndProgram(); });

    form.FormCreate();
    form.show();
    form.tmr_Startup->start();
    return app.exec();
}
