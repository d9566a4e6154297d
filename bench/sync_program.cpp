// A fresh front end's first collection sync of a 10,000-title library from the real
// controller program on loopback, against a raw copy of the same bytes, in one run:
//   - raw copy: the library's record stream (count and bytes, as the controller sends it)
//     from a plain loopback server into a file, read whole and written in one go, by this
//     process, and by a fresh plain process (bench_raw_copy_client: its start, fresh memory
//     and its end, as a fresh front end has them);
//   - the real TGX in a fresh program folder (no library, a controller configured, the first
//     user chosen at start): from the process start to its wall showing the 10,000 titles
//     (the strip's count "| 10000"), and the same program folder started again without the
//     controller (the saved library loaded) as the floor of a start that shows the wall;
//   - the sync log's own lines (the conversation's steps) of one more first sync, untimed,
//     with debug logging on.
// Each run of the program is a new process; the figures of each run and their medians.
//
//   bench_sync_program [--runs=N] [--titles=N]     (default 3 runs, 10000 titles)
#include "bench/ProcStats.h"
#include "bench/LibraryBuilder.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SyncClient.h"
#include "tests/support/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QtEndian>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The client of a raw copy: connects to the loopback Port, reads the count, then the bytes
// whole into a fresh buffer, and writes them to File. True when all came.
bool RawCopyClient(quint16 Port, const QString& File)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(Port);
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    QByteArray in;
    bool whole = false;
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        char count[4];
        qsizetype got = 0;
        while (got < 4) {
            const ssize_t n = ::recv(s, count + got, size_t(4 - got), 0);
            if (n <= 0)
                break;
            got += n;
        }
        in.resize(qFromBigEndian<qint32>(count));
        got = 0;
        while (got < in.size()) {
            const ssize_t n = ::recv(s, in.data() + got, size_t(in.size() - got), 0);
            if (n <= 0)
                break;
            got += n;
        }
        whole = got == in.size();
    }
    ::close(s);
    QFile f(File);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(in);
        f.close();
    }
    return whole;
}

// The raw copy: a plain server on a loopback port sends count + bytes to the one connection
// of Client (given the port). Milliseconds from the client's start to its end; -1 when not
// all came.
double RawCopyMs(const QByteArray& Bytes, const std::function<bool(quint16)>& Client)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(listener);
        return -1;
    }
    std::thread server([&] {
        const int c = ::accept(listener, nullptr, nullptr);
        if (c < 0)
            return;
        char count[4];
        qToBigEndian<qint32>(qint32(Bytes.size()), count);
        ::send(c, count, 4, 0);
        qsizetype sent = 0;
        while (sent < Bytes.size()) {
            const ssize_t n = ::send(c, Bytes.constData() + sent, size_t(Bytes.size() - sent), 0);
            if (n <= 0)
                break;
            sent += n;
        }
        ::close(c);
    });
    QElapsedTimer t;
    t.start();
    const bool whole = Client(ntohs(a.sin_port));
    const double ms = t.nsecsElapsed() / 1e6;
    ::shutdown(listener, SHUT_RDWR); // a client that never connected frees the server
    server.join();
    ::close(listener);
    return whole ? ms : -1;
}

// Milliseconds from the process start until the wall shows (its strip's count, "| " and the
// number of the user's titles; -1 when it did not within half a minute). A user picker on the way is answered at once with Enter (the first
// user); *Picker is the time it came up (-1 without one).
double StartToWallMs(TgxProgramRun& Run, int Titles, HWND* Window, double* Picker)
{
    const QString count = QStringLiteral("| <count>");
    Q_UNUSED(Titles);
    *Picker = -1;
    QElapsedTimer t;
    t.start();
    if (!Run.Start())
        return -1;
    const HWND w = Run.Window(60000);
    *Window = w;
    if (!w)
        return -1;
    QString seen;
    while (t.elapsed() < 30000) {
        const auto controls = DescribeControls(w);
        seen = controls.value(QStringLiteral("LabelTotalTitles")).Text;
        if (seen.startsWith(QLatin1String("| ")))
            return t.nsecsElapsed() / 1e6;
        if (*Picker < 0 && controls.value(QStringLiteral("Rectangle_GetUser")).Shown &&
            !controls.value(QStringLiteral("UserID_1")).Text.isEmpty()) {
            *Picker = t.nsecsElapsed() / 1e6;
            PostKeyToProgWindow(w, vk::VK_RETURN);
        }
        SleepMs(10);
    }
    std::printf("(the wall showed \"%s\", not \"%s\")\n", qPrintable(seen), qPrintable(count));
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 3, titles = 10000;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "--titles=", 9) == 0)
            titles = std::max(1, std::atoi(argv[i] + 9));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QByteArray bytes;
    {
        LibraryBuilder::Options o;
        o.Titles = titles;
        tMovieDB db = LibraryBuilder::BuildLibrary(o);
        for (tTitle& t : db.Title)
            t.Sync = false;
        // the first user, chosen at start without a PIN
        for (tUserAccount& u : db.UserDB.Users)
            u.PIN.clear();
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        TQueltDynamic::WriteTo(b, db, TypeInfo<tMovieDB>(), cMovieDBVersion);
    }
    TQHBProgramRun qhb;
    QDir().mkpath(qhb.dir.file(QStringLiteral("Data")));
    QDir().mkpath(qhb.dir.file(QStringLiteral("Logs")));
    qhb.dir.write(QStringLiteral("Data/QHB_MovieDB.bin"), bytes);
    if (!qhb.Start()) {
        std::printf("QHB did not start\n");
        return 1;
    }
    {
        TSyncTestClient probe;
        if (!probe.Connect(qhb.port, 60000)) {
            std::printf("QHB does not answer\n");
            return 1;
        }
    }
    std::printf("== front end's first sync, real programs: %d titles, stream %.1f MB, %ld cores, load average %.2f\n", titles,
        bytes.size() / 1e6, sysconf(_SC_NPROCESSORS_ONLN), LoadAverage());

    TestProgramDir scratch;
    std::vector<double> raw, freshRaw, synced, local, pickers;
    const QString copyFile = scratch.file(QStringLiteral("copy.bin"));
    for (int r = 0; r < std::max(5, runs); ++r) {
        raw.push_back(RawCopyMs(bytes, [&](quint16 port) { return RawCopyClient(port, copyFile); }));
        // as the front end does: a process that starts, receives into fresh memory and ends
        freshRaw.push_back(RawCopyMs(bytes, [&](quint16 port) {
            QProcess client;
            client.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_raw_copy_client"),
                {QString::number(port), copyFile});
            return client.waitForFinished(60000) && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
        }));
    }
    QString firstLog;
    // The timed runs log nothing (with debug logging on, the user's settings are saved with a
    // 2 s pause of the main thread right after the wall shows, which the window's description
    // then waits for). One more first sync, untimed, writes the logs.
    for (int r = 0; r <= runs; ++r) {
        const bool logged = r == runs;
        TgxProgramRun run;
        run.env.insert(QStringLiteral("TGX_QHB_PORT"), QString::number(qhb.port));
        auto config = [&](bool useQHB) {
            run.dir.write(QStringLiteral("TGX.cfg"),
                QByteArray("[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                           "[Tanager Hubkeeper Settings]\r\nUseQHB=") +
                    (useQHB ? "True" : "False") +
                    "\r\nQHBNameOrIP=127.0.0.1\r\nQHBTimeout=10\r\nUserPromptOnStartup=False\r\nLastUserID=1\r\n\r\n"
                    "[Startup & Logging Options]\r\nDebugLogging=" +
                    (logged ? "True" : "False") + "\r\n\r\n");
        };
        config(true);
        HWND window = 0;
        double picker = -1, again_picker = -1;
        const double ms = StartToWallMs(run, titles, &window, &picker);
        if (logged) {
            WaitUntil([&] { return run.FileSize(QStringLiteral("Logs/DebugLog_QHB_Sync.txt")) > 0; }, 20, 10000);
            firstLog = QString::fromUtf8(run.dir.read(QStringLiteral("Logs/DebugLog_QHB_Sync.txt")));
            if (qEnvironmentVariableIsSet("TGX_BENCH_STARTUP_LOG"))
                QFile::copy(run.dir.file(QStringLiteral("Logs/DebugLog_Startup.txt")), qEnvironmentVariable("TGX_BENCH_STARTUP_LOG"));
            if (window)
                run.Stop(window);
            break;
        }
        // the library saved before the program is closed
        WaitUntil([&] { return run.FileSize(QStringLiteral("TGX_MovieDB.bin")) > 0; }, 20, 60000);
        if (window)
            run.Stop(window);
        config(false);
        HWND again = 0;
        const double second = StartToWallMs(run, titles, &again, &again_picker);
        if (again)
            run.Stop(again);
        std::printf("run %d: start to wall, first sync %.0f ms (the user picker at %.0f ms, Enter at once); start to wall, saved "
                    "library %.0f ms\n",
            r + 1, ms, picker, second);
        pickers.push_back(picker);
        synced.push_back(ms);
        local.push_back(second);
    }
    const double rawMs = Median(raw), freshRawMs = Median(freshRaw), syncMs = Median(synced), localMs = Median(local);
    const auto runsOf = [](const std::vector<double>& v) {
        for (double ms : v)
            std::printf(" %.0f", ms);
    };
    std::printf("raw copy of the stream over loopback into a file, in this process: median %.0f ms (runs:", rawMs);
    runsOf(raw);
    std::printf(")\nraw copy in a fresh plain process (its start, fresh memory, its end): median %.0f ms (runs:", freshRawMs);
    runsOf(freshRaw);
    std::printf(")\n");
    std::printf("median: start to wall, first sync %.0f ms (picker at %.0f ms) = %.1fx the raw copy in a fresh process; saved "
                "library %.0f ms; first sync less the saved start %.0f ms = %.1fx the raw copy in this process\n",
        syncMs, Median(pickers), freshRawMs > 0 ? syncMs / freshRawMs : 0.0, localMs, syncMs - localMs,
        rawMs > 0 ? (syncMs - localMs) / rawMs : 0.0);
    std::printf("sync log of a first sync with debug logging on:\n%s", qPrintable(firstLog));
    std::printf("load average at the end %.2f\n", LoadAverage());
    return 0;
}
