#include "exporter/TGXME_Program.h"

#include "exporter/TGXME_Main.h"
#include "exporter/TGXME_Passes.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/Clock.h"
#include "platform/CloseSignals.h"
#include "platform/FileClock.h"
#include "platform/FontSubstitutions.h"
#include "platform/Prompt.h"
#include "platform/WindowRegistry.h"
#include "widgets/TGX_MessageBoxes.h"

#include <QApplication>

int RunExporterProgram(int argc, char** argv)
{
    // Started where no display is reachable, the exporter still runs (its window offscreen).
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();

    const std::unique_ptr<TFileClock> fileClock = InstallFileClockFromEnvironment();
    // The program's messages and questions are boxes of its own (registered so that a script
    // can read and answer them), not lines on the error output.
    TDesktopPrompt prompt(QStringLiteral("TGX Metadata Exporter"));
    SetPrompt(&prompt);
    struct tRestorePrompt
    {
        ~tRestorePrompt() { SetPrompt(nullptr); }
    } restorePrompt;

    // A second start restores the first one's window and ends.
    if (const HWND other = FindOtherInstanceWindow(kExporterWindowClass)) {
        RestoreProgWindow(other);
        return 0;
    }
    const std::unique_ptr<IExporterPasses> passes = CreateExporterPasses();
    TForm1 form(*passes);
    form.FormCreate();
    TWindowEndpoint endpoint(kExporterWindowClass, form.windowTitle());
    if (!endpoint.Listen()) {
        // Two quick starts: the one whose window is registered runs.
        if (const HWND other = FindOtherInstanceWindow(kExporterWindowClass)) {
            RestoreProgWindow(other);
            return 0;
        }
    }
    endpoint.OnRestore = [&form] { form.TrayIcon1DblClick(); };
    endpoint.OnRaise = [&form] { form.TrayIcon1DblClick(); };
    endpoint.OnMinimize = [&form] { form.ApplicationEvents1Minimize(); };
    endpoint.OnClose = [&form] { form.close(); };
    endpoint.OnGrab = [&form] { return form.grab().toImage(); };
    endpoint.OnDescribe = [&form] { return form.Describe(); };
    endpoint.OnClickControl = [&form](const QString& name) { form.ClickControl(name); };
    // SIGTERM and friends: a run in progress is stopped (a request waiting on the API ends at
    // once), then the program ends.
    TCloseSignals closeSignals([](int) {
        TGXME.AbortRequested = true;
        StopMMAPIRequests();
        QCoreApplication::quit();
    });

    form.show(); // FormCreate has queued the minimising when the settings ask for it
    form.Timer_Refresh->start();
    form.Timer_Startup->start();
    const int rc = app.exec();
    SetClock(nullptr);
    return rc;
}
