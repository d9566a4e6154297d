#include "TGX_Program.h"

#include "TGX_Main.h"
#include "TGX_ShellServices.h"
#include "TGX_SplashForm.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "shared/TGX_Logging.h"
#include "Exceptions.h"
#include "ProgramVersion.h"
#include "Prompt.h"
#include "Pump.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace {

constexpr int VK_F1 = 112;
// How long a start that finds another start still creating its window waits for it.
constexpr int kInstanceWindowWaitMs = 15000;

QString RuntimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

// Brings the running instance to the front and hands it an F1 key press.
void RaiseInstance(HWND handle)
{
    RaiseProgWindow(handle);
    PostKeyToProgWindow(handle, VK_F1);
}

void LogInstanceEvent(const QString& text)
{
    DebugLogWrite(ElapsedPrefix() + text, DebugLogFile.value(), false);
}

} // namespace

void AppVersion()
{
    try {
        TGXVersion = FormatProgramVersion(EmbeddedVersion());
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("AppVersion"), e));
    }
}

QString InstanceLockPath(const QString& windowName)
{
    return RuntimeFolder() + QStringLiteral("/tgx-instance-") + QString(windowName).replace(QLatin1Char(' '), QLatin1Char('_')) +
           QStringLiteral(".lock");
}

int RunTGXProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    WireServices();

    // 1.
    AppVersion();
    TGX_Program::WindowName = MakeWindowName();
    // 2.-3. Another instance of this version: raise it, give it F1, and end.
    TGX_Program::PrevInst = FindProgWindow(kMainWindowClass, TGX_Program::WindowName);
    if (TGX_Program::PrevInst != 0) {
        RaiseInstance(TGX_Program::PrevInst);
        return 0;
    }
    // Two quick starts: the one that holds the lock runs; the other waits (bounded) for the
    // first one's window and raises it.
    QLockFile lock(InstanceLockPath(TGX_Program::WindowName));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        HWND found = 0;
        WaitUntil([&] { return (found = FindProgWindow(kMainWindowClass, TGX_Program::WindowName)) != 0; }, 20,
                  kInstanceWindowWaitMs);
        if (found != 0)
            RaiseInstance(found);
        return 0;
    }

    // 4.2 The splash.
    ShowSplashForm();

    // 4.3 The main form.
    auto* form = new TForm1();
    Form1 = form;
    TWindowEndpoint endpoint(kMainWindowClass, QString());
    endpoint.OnRaise = [form] {
        LogInstanceEvent(QStringLiteral("Raised by another start"));
        form->raise();
        form->activateWindow();
    };
    endpoint.OnRestore = [form] { form->showFullScreen(); };
    endpoint.OnMinimize = [form] { form->showMinimized(); };
    endpoint.OnClose = [form] { form->close(); };
    endpoint.OnKey = [form](int vk) {
        LogInstanceEvent(QStringLiteral("Received key ") + QString::number(vk) +
                         (vk == VK_F1 ? QStringLiteral(" (F1)") : QString()));
        const int key = vk == VK_F1 ? int(Qt::Key_F1) : vk;
        QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    };
    // The window is found under its title once the creation has set it.
    form->OnCaptionSet = [&endpoint](const QString& caption) {
        endpoint.SetTitle(caption);
        if (!endpoint.IsListening())
            endpoint.Listen();
    };
    form->FormCreate(form);
    form->CreateHandle();
    if (!ConfigLoaded) {
        // The configuration could not be read: the fault was shown; nothing to run.
        form->FormDestroy(form);
        delete form;
        return 1;
    }

    // 4.4 The first show happens as the form is shown; then the message loop runs.
    form->FollowScreenSize = true;
    form->ShowFullScreen();
    const int rc = app.exec();

    // 5.
    endpoint.Close();
    form->FormDestroy(form);
    delete form;
    return rc;
}

QString MakeWindowName()
{
    return QStringLiteral("TGX v") + TGXVersion;
}
