// The phone app's remote keys: the real tray service is started over a mapping whose global
// profile gives "Ok" the Enter key, its phone-app servers on free ports; a stand-in of the
// front end's window channel in this process records each chord. 1,000 "sendkey" round trips
// on 127.0.0.1 (connect, request, reply, close, chord arrived), then 200 pings answered while
// 15 idle connections (one below the cap) are held open. Prints medians, 99th percentiles and
// the extremes.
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
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Runs this thread's event loop until done() holds, which lets OnKey fire during the wait. done()
// is tested before the clock, so a condition that already holds succeeds at once.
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

quint16 FreePort()
{
    // Port 0 lets the system choose; the listener closes on return, which leaves the number for
    // the tray to bind.
    QTcpServer s;
    s.listen(QHostAddress::Any, 0);
    return s.serverPort();
}

// One request; true when a whole reply came back.
bool Request(quint16 port, const QByteArray& query)
{
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!s.waitForConnected(10000)) return false;
    s.write("GET /?" + query + " HTTP/1.1\r\n\r\n");
    // The server's closing of the connection marks the end of the reply. A silence of 10 s also
    // ends the loop, and the check of the last bytes then tells a whole reply from a cut one.
    QByteArray reply;
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(10000)) reply += s.readAll();
    // Bytes that came together with the close are still buffered once the state has left
    // ConnectedState.
    reply += s.readAll();
    return reply.endsWith("</Response>\r\n");
}

void Report(const char* what, std::vector<double>& ms)
{
    std::sort(ms.begin(), ms.end());
    // ms must hold at least one value. With 1,000 sorted values at(0.5) is ms[500] and at(0.99) is
    // ms[990]; std::min keeps q = 1 inside the list.
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
    std::printf("  %s: median %.2f ms, p99 %.2f ms, min %.2f ms, max %.2f ms\n", what, at(0.5), at(0.99), ms.front(), ms.back());
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root, runtime;
    // Set before QApplication is built and before the environment is copied for the tray, so both
    // processes get the same temporary runtime directory and the offscreen platform.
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
    // The Ok action sits in the first mode, beside the Global profile; the mode for "TGX v" has no
    // buttons, so the chord has to come from the global mapping.
    rc.Mode = {{QString(), false, {ok}}, {}, {QStringLiteral("TGX v"), false, {}}};
    if (!WriteRemoteConfig(handler, rc, version)) return 1;
    QFile title(root.path() + QStringLiteral("/title.txt"));
    if (!title.open(QIODevice::WriteOnly)) return 1;
    title.write(("TGX v" + version).toUtf8());
    title.close();

    // Raised on the main thread by OnKey and read by the request thread, hence atomic.
    std::atomic<int> arrived{0};
    TWindowEndpoint frontEnd(kTGXWindowClass, QStringLiteral("TGX v") + version);
    frontEnd.OnKey = [&](int, int) { ++arrived; };
    if (!frontEnd.Listen()) return 1;

    const quint16 wmc = FreePort(), mm = FreePort();
    QProcess tray;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TGX_PROGRAM_DIR"), handler);
    env.insert(QStringLiteral("TGX_ACTIVE_TITLE_FILE"), title.fileName());
    env.insert(QStringLiteral("TGX_TSS_WMC_PORT"), QString::number(wmc));
    env.insert(QStringLiteral("TGX_TSS_MM_PORT"), QString::number(mm));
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

    // The requests run on a thread of their own; this thread serves the front end's channel.
    auto timed = [&](const std::function<bool()>& body, std::vector<double>& ms, int count) {
        std::atomic<bool> done{false}, failed{false};
        // Until the join, ms belongs to this thread alone. A failed pass still records its time
        // and then ends the loop; done is set last.
        std::thread t([&] {
            for (int i = 0; i < count && !failed; ++i) {
                QElapsedTimer c;
                c.start();
                if (!body()) failed = true;
                ms.push_back(c.nsecsElapsed() / 1e6);
            }
            done = true;
        });
        // Joining at once would stop event handling here: no chord would be counted and the
        // sendkey passes would fail.
        WaitFor([&] { return done.load(); }, 600000);
        t.join();
        return !failed;
    };
    std::vector<double> keys, pings;
    const bool keysOk = timed(
        [&] {
            // Taken before the request, since the chord may arrive ahead of the reply. The
            // measured time ends with the later of the two.
            const int before = arrived.load();
            if (!Request(wmc, "command=sendkey&key=ok")) return false;
            // The main thread does the counting, so yielding is enough here; the bound turns a
            // lost chord into a failure instead of a hang.
            for (int spin = 0; arrived.load() == before && spin < 100000; ++spin) std::this_thread::yield();
            return arrived.load() > before;
        },
        keys, 1020);
    if (!keysOk) {
        std::fprintf(stderr, "a sendkey round trip failed\n");
        return 1;
    }
    // Drops the 20 warm-up passes, leaving 1,000. This must come before Report, whose sort would
    // put the 20 fastest passes first.
    keys.erase(keys.begin(), keys.begin() + 20);
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    // With these 15 open, each ping's own connection is the sixteenth, which fills the cap.
    for (int i = 0; i < 15; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QStringLiteral("127.0.0.1"), wmc);
        if (!idle.back()->waitForConnected(10000)) return 1;
    }
    if (!timed([&] { return Request(wmc, "command=ping"); }, pings, 200)) {
        std::fprintf(stderr, "a ping failed beside 15 idle connections\n");
        return 1;
    }
    std::printf("tray: phone-app requests on 127.0.0.1 (load %s)\n", qPrintable(LoadAverage()));
    Report("sendkey round trip with the chord arrived, 1,000", keys);
    Report("ping beside 15 idle connections, 200", pings);

    idle.clear();
    for (const TWindowInfo& w : EnumProgWindows())
        if (w.ClassName == kSysTrayWindowClass) QueryEndSessionProgWindow(w.Handle);
    // Gives the tray time to end before the temporary directories are removed on return.
    tray.waitForFinished(10000);
    return 0;
}
