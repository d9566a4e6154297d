#include "controller/server/QHB_Headless.h"
#include "controller/core/QHB_Console.h"
#include "controller/core/QHB_Main.h"
#include "controller/core/QHB_Upgrade.h"
#include "controller/core/QHB_Vars.h"
#include "controller/server/QHB_Firewall.h"
#include "controller/server/QHB_SyncServer.h"
#include "platform/FileClock.h"
#include "platform/HeadlessPrompt.h"
#include "platform/WindowRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

const QString kWaitForPid = QStringLiteral("--wait-for-pid");

// Whether process Pid still runs (a zombie has ended).
bool running(qint64 Pid)
{
    if (Pid <= 0 || ::kill(pid_t(Pid), 0) != 0) return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = stat.readAll();
    const qsizetype close = s.lastIndexOf(')');
    return close < 0 || close + 2 >= s.size() || s.at(close + 2) != 'Z';
}

// The arguments without a "--wait-for-pid <pid>" pair, and the pid it named (0: none).
QStringList withoutWait(const QStringList& args, qint64& pid)
{
    QStringList out;
    pid = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == kWaitForPid && i + 1 < args.size()) {
            pid = args[++i].toLongLong();
            continue;
        }
        out.append(args[i]);
    }
    return out;
}

// The window log's lines on standard output, as they come (a progress line that is replaced
// stays printed; its replacement follows).
void printLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

QStringList WaitForReplacedProgram(const QStringList& Arguments)
{
    qint64 waitFor = 0;
    const QStringList args = withoutWait(Arguments, waitFor);
    if (waitFor > 0) {
        QElapsedTimer t;
        t.start();
        while (running(waitFor) && t.elapsed() < 10000) QThread::msleep(20);
    }
    return args;
}

TInstanceLock& QHBInstanceLock()
{
    static TInstanceLock lock(kQHBWindowClass);
    return lock;
}

tSyncServerHooks HeadlessServerHooks(TForm1& Form, const QStringList& Arguments)
{
    tSyncServerHooks hooks;
    hooks.EndProcess = [] {
        std::fflush(stdout);
        std::_Exit(0);
    };
    hooks.StartUpgradedProgram = [Arguments] {
        return QProcess::startDetached(UpgradedProgramPath(), Arguments + QStringList{kWaitForPid, QString::number(QCoreApplication::applicationPid())});
    };
    hooks.ClientDisconnected = [&Form](const QString&) {
        // The push runs on the main thread, never on a network thread.
        QMetaObject::invokeMethod(
            &Form, [&Form] { Form.UpdateWatchedFlags(); }, Qt::QueuedConnection);
    };
    return hooks;
}

int RunHeadlessQHB(int argc, char** argv)
{
    // Standard output may be a pipe that is gone (the program an upgrade restarted outlives
    // whoever read its predecessor's output): a write then fails instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    const QStringList args = WaitForReplacedProgram(app.arguments().mid(1));
    // TGX_CLOCK_FILE sets the program's clock (tests), as in the window program.
    const std::unique_ptr<TFileClock> fileClock = InstallFileClockFromEnvironment();
    const auto restoreClock = qScopeGuard([] { SetClock(nullptr); });
    // A copy with a window is restored, as a window start restores it.
    if (const HWND window = FindOtherInstanceWindow(kQHBWindowClass)) {
        RestoreProgWindow(window);
        std::printf("QHB is already running: its window was restored\n");
        std::fflush(stdout);
        return 0;
    }
    if (!QHBInstanceLock().TryTake()) {
        std::printf("QHB is already running\n");
        std::fflush(stdout);
        return 1;
    }

    // Nobody answers a message box here: the text goes to the console, the safe answer is taken.
    THeadlessPrompt prompt([](const QString& text) { ConsoleLine(text); });
    SetPrompt(&prompt);

    TForm1 form;
    QObject::connect(&form.Memo1, &TLogWindow::LineAdded, &printLine);
    QObject::connect(&form.Memo1, &TLogWindow::LastReplaced, [](const QStringList& lines) {
        for (const QString& l : lines) printLine(l);
    });
    form.FormCreate(args);

    TSyncServer server(QHB.AppVersion, HeadlessServerHooks(form, args));
    QString error;
    const quint16 port = TSyncServer::DefaultPort();
    if (!server.Start(port, &error)) {
        ConsoleLine(QStringLiteral("[ERROR]  The sync server cannot listen on port ") + QString::number(port) + QStringLiteral(": ") + error);
        SetPrompt(nullptr);
        return 1;
    }
    OpenSyncPortInFirewall(port, LinuxSyncFirewallTools());
    // The export cycle: the refresh tick (schedule, requested jobs) and the start-up tick
    // (AutoStart).
    form.StartTimers();
    const int code = app.exec();
    server.Stop();
    SetPrompt(nullptr);
    return code;
}
