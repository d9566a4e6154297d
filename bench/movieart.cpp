// The movie artwork cache: a library of --titles=N titles (default 10,000) with six artwork files
// each (--kb=K kilobytes each, default 8) in a local folder standing in for the controller's share.
// Prints the time of `cp -r` of the same files, the first UpdateMovieArt into an empty cache (the
// listing first), and a second run with nothing changed.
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
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    int titles = 10000, kb = 8;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--titles=", 9) == 0)
            titles = std::max(1, std::atoi(argv[i] + 9));
        if (std::strncmp(argv[i], "--kb=", 5) == 0)
            kb = std::max(1, std::atoi(argv[i] + 5));
    }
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
        t.ID = QStringLiteral("T%1").arg(n, 5, 10, QLatin1Char('0'));
        t.Title = QStringLiteral("Title %1").arg(n);
        t.ImgFolder = QStringLiteral("folder.jpg");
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

    QProcess::execute(QStringLiteral("sync"), {});
    QElapsedTimer t;
    t.start();
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), art, program.file(QStringLiteral("CpCopy"))});
    const qint64 cpMs = t.elapsed();

    Settings.UseQHB = true;
    Settings.QHBNameOrIP = QStringLiteral("benchhost");
    Settings.Debug = false;
    DebugLogging = false;
    QHBShareDir = QStringLiteral("\\\\benchhost\\QHB\\MovieCache\\");
    ArtCacheDir = program.path() + QStringLiteral("MovieCache/");
    PathMap::instance().clear();
    PathMap::instance().add(QStringLiteral("\\\\benchhost\\QHB"), share.path());

    qint64 runMs[2] = {0, 0};
    for (int r = 0; r < 2; ++r) {
        t.restart();
        auto run = NewArtCacheRun();
        GetSubDirectoryInfo(*run);
        UpdateMovieArt(*run, library, {});
        runMs[r] = t.elapsed();
        if (!run->Errors().isEmpty())
            std::printf("errors: %s\n", qPrintable(run->Errors().first()));
    }
    std::printf("cp -r: %lld ms; first UpdateMovieArt: %lld ms (%.2f x cp, target <= 1.5); second, nothing changed: %lld ms (target < 2000)\n",
        static_cast<long long>(cpMs), static_cast<long long>(runMs[0]), double(runMs[0]) / std::max<qint64>(1, cpMs),
        static_cast<long long>(runMs[1]));
    return 0;
}
