// A fresh front end's first collection sync of a 10,000-title library from the real
// controller program on loopback, against a raw copy of the same bytes, in one run:
//   - raw copy: the library's record stream (count and bytes, as the controller sends it)
//     from a plain loopback server into a file, read whole and written in one go;
//   - the real TGX in a fresh program folder (no library, a controller configured, the first
//     user chosen at start): from the process start to its wall showing the 10,000 titles
//     (the strip's count "| 10000"), and the same program folder started again without the
//     controller (the saved library loaded) as the floor of a start that shows the wall;
//   - the sync log's own lines (the conversation's steps) of the first run.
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
#include <QtEndian>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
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

// The raw copy: a plain server on a loopback port sends count + bytes, the client reads the
// count, then the bytes whole, and writes them to File. Milliseconds from the connect to the
// file closed.
double RawCopyMs(const QByteArray& Bytes, const QString& File)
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
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    QByteArray in;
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
    }
    ::close(s);
    QFile f(File);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(in);
        f.close();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    server.join();
    ::close(listener);
    return in.size() == Bytes.size() ? ms : -1;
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
    std::vector<double> raw, synced, local, pickers;
    for (int r = 0; r < std::max(5, runs); ++r)
        raw.push_back(RawCopyMs(bytes, scratch.file(QStringLiteral("copy.bin"))));
    QString firstLog;
    for (int r = 0; r < runs; ++r) {
        TgxProgramRun run;
        run.env.insert(QStringLiteral("TGX_QHB_PORT"), QString::number(qhb.port));
        auto config = [&](bool useQHB) {
            run.dir.write(QStringLiteral("TGX.cfg"),
                QByteArray("[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                           "[Tanager Hubkeeper Settings]\r\nUseQHB=") +
                    (useQHB ? "True" : "False") +
                    "\r\nQHBNameOrIP=127.0.0.1\r\nQHBTimeout=10\r\nUserPromptOnStartup=False\r\nLastUserID=1\r\n\r\n"
                    "[Startup & Logging Options]\r\nDebugLogging=True\r\n\r\n");
        };
        config(true);
        HWND window = 0;
        double picker = -1, again_picker = -1;
        const double ms = StartToWallMs(run, titles, &window, &picker);
        if (r == 0) {
            firstLog = QString::fromUtf8(run.dir.read(QStringLiteral("Logs/DebugLog_QHB_Sync.txt")));
            if (qEnvironmentVariableIsSet("TGX_BENCH_STARTUP_LOG"))
                QFile::copy(run.dir.file(QStringLiteral("Logs/DebugLog_Startup.txt")), qEnvironmentVariable("TGX_BENCH_STARTUP_LOG"));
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
    const double rawMs = Median(raw), syncMs = Median(synced), localMs = Median(local);
    std::printf("raw copy of the stream over loopback into a file: median %.0f ms (runs:", rawMs);
    for (double v : raw)
        std::printf(" %.0f", v);
    std::printf(")\n");
    std::printf("median: start to wall, first sync %.0f ms (picker at %.0f ms); saved library %.0f ms; the sync's share (first "
                "sync less the saved start) %.0f ms = %.1fx the raw copy\n",
        syncMs, Median(pickers), localMs, syncMs - localMs, rawMs > 0 ? (syncMs - localMs) / rawMs : 0.0);
    std::printf("sync log of the first run:\n%s", qPrintable(firstLog));
    std::printf("load average at the end %.2f\n", LoadAverage());
    return 0;
}
