// The movie artwork cache: a library of --titles=N titles (default 10,000) with six artwork files
// each (--kb=K kilobytes each, default 8) in a local folder standing in for the controller's share.
// Prints the time of `cp -r` of the same files, the first UpdateMovieArt into an empty cache (the
// listing first), and a second run with nothing changed; --repeat=R does all three R times on the
// same library (the copies removed between) and prints the medians; --seconds=S times the run with
// nothing changed S times in each round. The load average is printed beside every figure.
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_MovieArtCache.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Keeps the first three fields: "0.52 0.58 0.59 1/389 4242" becomes "0.52 0.58 0.59". If the file
// cannot be opened the result is "?", so the figures still print.
QByteArray LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    return f.readAll().split(' ').mid(0, 3).join(' ');
}

// Sorts its own copy, so the caller's vector stays in run order. An even count averages the middle
// pair: 10, 20, 30, 40 gives 25. No values give 0.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

// Makes a new run object on each call. The time includes that and the listing, but is taken before
// any error is printed; only the first error is shown.
qint64 TimedRun(const QList<tTitle>& Library)
{
    QElapsedTimer t;
    t.start();
    auto run = NewArtCacheRun();
    GetSubDirectoryInfo(*run);
    UpdateMovieArt(*run, ArtTitles(Library), {});
    const qint64 ms = t.elapsed();
    if (!run->Errors().isEmpty())
        std::printf("errors: %s\n", qPrintable(run->Errors().first()));
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    int titles = 10000, kb = 8, repeat = 1, seconds = 1;
    // Each offset is the length of its prefix. atoi gives 0 for text that is not a number and max
    // raises it to 1, so --titles=abc means one title. Unknown arguments are ignored.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--titles=", 9) == 0)
            titles = std::max(1, std::atoi(argv[i] + 9));
        if (std::strncmp(argv[i], "--kb=", 5) == 0)
            kb = std::max(1, std::atoi(argv[i] + 5));
        if (std::strncmp(argv[i], "--repeat=", 9) == 0)
            repeat = std::max(1, std::atoi(argv[i] + 9));
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            seconds = std::max(1, std::atoi(argv[i] + 10));
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as it comes
    QCoreApplication app(argc, argv);
    SetSleepsDisabled(true);
    TestProgramDir program;
    QTemporaryDir share;
    QDir().mkpath(program.file(QStringLiteral("Logs")));
    const QString art = share.path() + QStringLiteral("/MovieCache/");
    const QByteArray bytes(kb * 1024, 'x');
    QList<tTitle> library;
    const char* names[] = {"folder.jpg", "boxset.png", "fanart.jpg", "Front.jpg", "Back.jpg", "movie-poster.jpg"};
    for (int n = 0; n < titles; ++n) {
        tTitle t;
        // The ID is also the title's folder name under art, so it must be unique: n = 42 gives
        // T00042.
        t.ID = QStringLiteral("T%1").arg(n, 5, 10, QLatin1Char('0'));
        t.Title = QStringLiteral("Title %1").arg(n);
        t.ImgFolder = QStringLiteral("folder.jpg");
        // Names the file that is written below as VIDEO_TS/fanart.jpg.
        t.ImgFanArt = QStringLiteral("VIDEO_TS\\fanart.jpg");
        t.ImgCoverFront = QStringLiteral("Front.jpg");
        t.ImgCoverBack = QStringLiteral("Back.jpg");
        library.append(t);
        QDir().mkpath(art + t.ID + QStringLiteral("/VIDEO_TS"));
        for (const char* name : names) {
            QFile f(art + t.ID + QLatin1Char('/') + (std::strcmp(name, "fanart.jpg") == 0 ? QStringLiteral("VIDEO_TS/") : QString()) +
                QLatin1String(name));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
    }
    std::printf("library: %d titles, 6 files of %d KB each (%.0f MB)\n", titles, kb, titles * 6.0 * kb / 1024);

    Settings.UseQHB = true;
    Settings.QHBNameOrIP = QStringLiteral("benchhost");
    Settings.Debug = false;
    DebugLogging = false;
    QHBShareDir = QStringLiteral("\\\\benchhost\\QHB\\MovieCache\\");
    ArtCacheDir = program.path() + QStringLiteral("MovieCache/");
    PathMap::instance().clear();
    // Ties the network prefix to the temporary share, so that QHBShareDir leads to the files
    // written under art. It must be in place before the first TimedRun.
    PathMap::instance().add(QStringLiteral("\\\\benchhost\\QHB"), share.path());

    std::vector<double> cpMs, firstMs, secondMs;
    for (int r = 0; r < repeat; ++r) {
        // Each round starts without either copy. If CpCopy were still there, cp -r would put its
        // copy in a folder inside it.
        QDir(program.file(QStringLiteral("CpCopy"))).removeRecursively();
        QDir(ArtCacheDir).removeRecursively();
        // Flushes pending writes before the clock starts, so that writing the library or clearing
        // old copies is not charged to cp. The same is done after cp for the next timing.
        QProcess::execute(QStringLiteral("sync"), {});
        QElapsedTimer t;
        t.start();
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), art, program.file(QStringLiteral("CpCopy"))});
        cpMs.push_back(t.elapsed());
        std::printf("round %d: cp -r %.0f ms (load %s)\n", r + 1, cpMs.back(), LoadAverage().constData());
        QProcess::execute(QStringLiteral("sync"), {});
        firstMs.push_back(TimedRun(library));
        // A cp that takes under 1 ms is recorded as 0, and the floor of 1.0 keeps the division
        // finite.
        std::printf("round %d: first UpdateMovieArt %.0f ms, %.2f x cp (load %s)\n", r + 1, firstMs.back(), firstMs.back() / std::max(1.0, cpMs.back()),
            LoadAverage().constData());
        // These runs rely on the cache filled by the first run of the same round. With --repeat=3
        // --seconds=4, secondMs ends up with 12 values.
        for (int s = 0; s < seconds; ++s) {
            secondMs.push_back(TimedRun(library));
            std::printf("round %d: UpdateMovieArt with nothing changed %.0f ms (load %s)\n", r + 1, secondMs.back(), LoadAverage().constData());
        }
        std::fflush(stdout);
    }
    // The final ratio divides one median by the other; it is not the median of the round ratios.
    // The targets are only printed: the exit code is 0 even when they are missed.
    const double cp = Median(cpMs), first = Median(firstMs), second = Median(secondMs);
    std::printf("median of %d: cp -r: %.0f ms; first UpdateMovieArt: %.0f ms (%.2f x cp, target <= 1.5); second, nothing changed: %.0f ms (target < 2000) "
                "(load %s)\n",
        repeat, cp, first, first / std::max(1.0, cp), second, LoadAverage().constData());
    return 0;
}
