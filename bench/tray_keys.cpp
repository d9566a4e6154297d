// Remote button to front-end key: the real tray service is started over a mapping whose
// global profile gives "Ok" the Enter key; a stand-in of the front end's window channel in
// this process records when each chord arrives. 1,000 presses, each sent to the tray's
// mailslot as the infrared program sends it ("Ok,0" from MCEIR_1) once the one before has
// arrived, so every press also meets the 10 ms the tray holds the key before its release.
// Prints the median, the 99th percentile and the extremes.
#include "tray/TGX_SysTray_Form.h"

#include "ipc/IPC.h"
#include "shared/TGX_ProgramWindows.h"
#include "shared/TGX_Types_RemoteControl.h"
#include "platform/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

QString LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2) : QStringLiteral("?");
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root, runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString version = TGX_SysTray::GetServiceVersion();
    const QString handler = root.path() + QStringLiteral("/TGX Remote Handler/");

    TRemoteControl rc;
    rc.Profiles = {{"Global", "", "", "Global.rcp", true}, {"Second", "", "", "Second.rcp", false}, {"TGX", "", "TGX v", "TGX.rcp", true}};
    TButtonAction ok;
    ok.Name = QStringLiteral("Ok");
    ok.ShrtPress.Action = rcaCustomHotKey;
    ok.ShrtPress.HotKey.Key = vkReturn;
    rc.Mode = {{QString(), false, {ok}}, {}, {QStringLiteral("TGX v"), false, {}}};
    if (!WriteRemoteConfig(handler, rc, version)) return 1;
    QFile title(root.path() + QStringLiteral("/title.txt"));
    if (!title.open(QIODevice::WriteOnly)) return 1;
    title.write(("TGX v" + version).toUtf8());
    title.close();

    // The front end's window channel.
    int arrived = 0;
    qint64 arrivedAt = 0;
    QElapsedTimer clock;
    clock.start();
    TWindowEndpoint frontEnd(kTGXWindowClass, QStringLiteral("TGX v") + version);
    frontEnd.OnKey = [&](int, int) {
        arrivedAt = clock.nsecsElapsed();
        ++arrived;
    };
    if (!frontEnd.Listen()) return 1;

    QProcess tray;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TGX_PROGRAM_DIR"), handler);
    env.insert(QStringLiteral("TGX_ACTIVE_TITLE_FILE"), title.fileName());
    env.remove(QStringLiteral("DISPLAY"));
    tray.setProcessEnvironment(env);
    tray.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../programs/TGX_SysTrayService"), {});
    const QString log = root.path() + QStringLiteral("/Logs/DebugLog_TGX_SysTrayService.txt");
    auto logHas = [&](const char* text) {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(text);
    };
    if (!tray.waitForStarted(10000) || !WaitFor([&] { return logHas("    Monitoring..."); }, 60000)) {
        std::fprintf(stderr, "the tray service did not start\n");
        return 1;
    }

    TIPCClient ir;
    if (!ir.CreateClient(QStringLiteral("MCEIR_1"))) return 1;
    TMessageData press{};
    SetWideText(press.WideText, QStringLiteral("Ok,0"));
    constexpr int kWarmUp = 20, kPresses = 1000;
    std::vector<double> ms;
    for (int i = 0; i < kWarmUp + kPresses; ++i) {
        const int before = arrived;
        const qint64 sent = clock.nsecsElapsed();
        void* none = nullptr;
        if (!ir.SendIpcData(QStringLiteral("TGXSysTrayIPCServer"), &press, sizeof press, false, 0, none) ||
            !WaitFor([&] { return arrived > before; }, 10000)) {
            std::fprintf(stderr, "press %d did not arrive\n", i);
            return 1;
        }
        if (i >= kWarmUp) ms.push_back((arrivedAt - sent) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
    std::printf("tray: mailslot button -> chord at the front end's channel, %d presses (load %s)\n", kPresses, qPrintable(LoadAverage()));
    std::printf("  median %.2f ms, p99 %.2f ms, min %.2f ms, max %.2f ms\n", at(0.5), at(0.99), ms.front(), ms.back());

    for (const TWindowInfo& w : EnumProgWindows())
        if (w.ClassName == kSysTrayWindowClass) QueryEndSessionProgWindow(w.Handle);
    tray.waitForFinished(10000);
    return 0;
}
