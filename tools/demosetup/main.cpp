// demosetup: lays out the demo program folder that ./run.sh starts TGX in, once.
//   demosetup PROGRAM_FOLDER [--titles N] [--media-cache DIR]
// Writes the demo library (tools/fakelibrary's demo form: titles with covers, fan art and
// cast photos, playable clips, four tagged albums, a photo folder) into PROGRAM_FOLDER/Media,
// reached as M:\Movies\, M:\Music\ and M:\Pictures\ through PathMap.ini; the configuration
// (movie and music folders, the automatic scan of the movie folder at start); one slideshow
// of the photo folder; and the first music sync, so that music mode opens on its albums.
// The movie library is scanned by TGX itself at its first start. With --media-cache the
// encoded clips and tracks are taken from (and kept in) that folder (see WriteDemoContent).
#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SlideshowDB.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "frontend/sync/TGX_SyncMusic.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "shared/TGX_Translations.h"
#include "tools/fakelibrary/DemoContent.h"
#include "tools/fakelibrary/FakeLibrary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

namespace {

bool WriteText(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.at(1).startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: demosetup PROGRAM_FOLDER [--titles N] [--media-cache DIR]\n");
        return 2;
    }
    int titles = 24;
    if (const qsizetype t = args.indexOf(QStringLiteral("--titles")); t > 0 && t + 1 < args.size())
        titles = args.at(t + 1).toInt();
    QString mediaCache;
    if (const qsizetype c = args.indexOf(QStringLiteral("--media-cache")); c > 0 && c + 1 < args.size())
        mediaCache = QDir(args.at(c + 1)).absolutePath();
    const QString dir = QDir(args.at(1)).absolutePath() + QLatin1Char('/');
    QDir().mkpath(dir + QStringLiteral("Logs"));
    QElapsedTimer clock;
    clock.start();

    // The library with its pictures, clips, music and photos.
    FakeLibrary::Options o;
    o.out = dir + QStringLiteral("Media");
    o.titles = titles;
    o.music = 4;
    o.noise = false;
    o.locPrefix = QStringLiteral("M:\\");
    o.demo = true;
    o.photos = dir + QStringLiteral("Photos");
    const FakeLibrary::Stats stats = FakeLibrary::Generate(o);
    const FakeLibrary::DemoResult made = FakeLibrary::WriteDemoContent(stats.demo, mediaCache);
    const double madeIn = clock.nsecsElapsed() / 1e9;
    for (const QString& problem : made.problems)
        std::fprintf(stderr, "demosetup: %s\n", qPrintable(problem));

    // The program folder: paths, settings and the slideshow, the way a Windows-made
    // configuration reaches its library (drive letters mapped to local folders).
    const QString media = dir + QStringLiteral("Media/");
    if (!WriteText(dir + QStringLiteral("PathMap.ini"),
            (QStringLiteral("M:\\Movies=") + media + QStringLiteral("Movies\nM:\\Music=") + media + QStringLiteral("Music\nM:\\Pictures=") +
                media + QStringLiteral("Pictures\n"))
                .toUtf8()) ||
        !WriteText(dir + QStringLiteral("TGX.cfg"),
            "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
            "[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n"
            "[Movie Folders]\r\nMovieFolder_1=M:\\Movies\\\r\n\r\n"
            "[Movie Library Scanning]\r\nAutoScan=True\r\nProcessMyMoviesXML=True\r\n\r\n"
            "[Music Folders]\r\nMusicFolder_1=M:\\Music\\\r\n\r\n"
            "[Startup & Logging Options]\r\nDebugLogging=True\r\n\r\n"
            "[Display Settings]\r\nLanguage=English\r\n\r\n")) {
        std::fprintf(stderr, "demosetup: cannot write the configuration into %s\n", qPrintable(dir));
        return 1;
    }
    qputenv("TGX_PROGRAM_DIR", dir.toUtf8());
    ResetProgramDirCache();
    WireServices(); // as the program does before its main form exists
    PathMap::instance().reload();
    Translation.resetToEnglish();
    if (!LoadConfig()) {
        std::fprintf(stderr, "demosetup: the configuration cannot be read back\n");
        return 1;
    }

    const QString trip = QStringLiteral("M:\\Pictures\\Summer Trip\\");
    QStringList photos = QDir(MapPath(trip)).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    SlideshowRecord show;
    show.SetSSType(sstLocal);
    show.SetFolder(trip);
    show.SetName(QStringLiteral("Summer Trip"));
    show.SetLoop(true);
    show.SetDelay(4);
    show.SetTransSpeed(2);
    show.SetBackgroundColor(0xFF000000u);
    show.SetImage(photos.isEmpty() ? QString() : MapPath(trip) + photos.first());
    show.SetItemsCount(qint32(photos.size()));
    SlideshowDB.Slideshows = {show};
    SaveSlideshowDB();

    // The first music sync, as TGX runs it.
    tMusicSyncHost host;
    host.SaveLibrary = [] { SaveMusicDB(); };
    const bool synced = SyncMusic(host);
    std::printf("demo library: %d titles, %d pictures, %d clips, %d tracks (%.1f s), %d albums synced, %.1f s in all\n", titles,
        made.pictures, made.clips, made.tracks, madeIn, int(MusicDB.Albums.size()), clock.nsecsElapsed() / 1e9);
    return synced ? 0 : 1;
}
