// The real TGX program stopped or killed at chosen instants over a generated library, then
// started again and counted: a close (SIGTERM or the window) during the first seconds of the
// automatic scan's import, kill -9 between the music library's save and its snapshot, a music
// database cut in half followed by a smart sync, and a path map emptied before the automatic
// scan. Nothing saved before may be lost. The number of runs and the size of the library come
// from TGX_CLOSE_RUNS, TGX_CLOSE_TITLES and TGX_CLOSE_ALBUMS (bench/closekill.sh runs many);
// each run prints one line "[closekill] ..." with its counts.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"

#include "frontend/data/TGX_MusicTypes.h"
#include "library/TGX_MovieDBFile.h"
#include "platform/Pump.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"
#include "shared/TGX_VirtualKeys.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/types.h>

namespace closekill {

int EnvNumber(const char* name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariable(name).toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

void Report(const QString& line)
{
    std::printf("[closekill] %s\n", qPrintable(line));
    std::fflush(stdout);
}

// Titles in a movie library file; -1 when there is none or it cannot be read.
int TitlesInFile(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return -1;
    QTemporaryDir logs;
    tMovieDB db;
    if (!LoadMovieDBFile(file, cMovieDBVersion, db, logs.path() + "/errors.txt", logs.path() + "/debug.txt"))
        return -1;
    return int(db.Title.size());
}

// Tracks in a music library file; -1 when there is none or it cannot be read.
int TracksInFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QByteArray bytes = f.readAll();
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    tAlbums db;
    try {
        if (!TQueltDynamic::ReadFrom(b, db, TypeInfo<tAlbums>(), cMusicDBVersion))
            return -1;
    } catch (const std::exception&) {
        return -1;
    }
    int n = 0;
    for (const tMusic& a : db.Albums)
        n += int(a.Tracks.size());
    return n;
}

// Which version of a file is in place: its inode changes with every replacement (0: none).
quint64 FileIdentity(const QString& file)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// A program folder over a generated library; the runs share it.
struct KillLibrary : TgxProgramRun
{
    bool ready = false;
    int titles = 0; // in the library file after the first whole start

    // The automatic scan (which runs after the first show) has committed its snapshot: the
    // snapshot's file is another than before. A sync error prompt on the way is answered NO.
    bool Synced(quint64 snapshotBefore, HWND window, int timeoutMs = 300000) const
    {
        return WaitUntil(
            [&] {
                if (DescribeProgWindow(window).contains("\nRow\tRowSyncErrorPrompt\n"))
                    PostKeyToProgWindow(window, vk::VK_RETURN);
                return FileIdentity(dir.file("TGX_SmartSync.bin")) != snapshotBefore;
            },
            50, timeoutMs);
    }
    // Clears the logs so that each start writes its own.
    void ClearLogs() const
    {
        for (const QString& f : QDir(dir.file("Logs")).entryList({"*.txt"}, QDir::Files))
            QFile::remove(dir.file("Logs/" + f));
        QFile::remove(dir.file("TGX_ErrorLog.txt"));
    }
    // Starts, lets the automatic scan end (answering its error prompt), closes.
    bool WholeStart()
    {
        ClearLogs();
        const quint64 before = FileIdentity(dir.file("TGX_SmartSync.bin"));
        if (!Start())
            return false;
        const HWND window = Window();
        if (!window || !Synced(before, window))
            return false;
        SettledScreen(window);
        return Stop(window, 60000);
    }
    int TitlesNow() const { return TitlesInFile(dir.file("TGX_MovieDB.bin")); }
};

// Ends the running program the chosen way; true when it ended by itself with code 0.
bool Close(KillLibrary& lib, HWND window, bool sigterm)
{
    if (sigterm)
        ::kill(pid_t(lib.tgx.processId()), SIGTERM);
    else
        CloseProgWindow(window);
    return lib.tgx.waitForFinished(120000) && lib.tgx.exitStatus() == QProcess::NormalExit && lib.tgx.exitCode() == 0;
}

} // namespace closekill

using namespace closekill;

// A close during the first seconds of the automatic scan's import, by SIGTERM and by the
// window in turn, over a library being imported afresh (no snapshot): the program ends
// cleanly, the library file it leaves is the old one whole, the snapshot is not committed,
// and the next start imports what was not.
TEST(TGXProgramCloseDuringImport, SigtermOrWindowCloseNeverSavesAPartialLibrary)
{
    const int runs = EnvNumber("TGX_CLOSE_RUNS", 4);
    const int size = EnvNumber("TGX_CLOSE_TITLES", 300);
    KillLibrary lib;
    ASSERT_TRUE(lib.GenerateLibrary(size));
    lib.WriteConfig(TgxProgramRun::LibraryConfig());
    ASSERT_TRUE(lib.WholeStart()) << lib.AllLogs().toStdString();
    lib.titles = lib.TitlesNow();
    ASSERT_GT(lib.titles, size / 2) << lib.FileSize("TGX_MovieDB.bin") << " bytes\n"
                                    << lib.AllLogs().right(3000).toStdString();

    QRandomGenerator rng(20240531);
    int kept = 0;
    for (int run = 0; run < runs; ++run) {
        const bool sigterm = run % 2 == 0;
        SCOPED_TRACE(QString("run %1 (%2)").arg(run).arg(sigterm ? "SIGTERM" : "window close").toStdString());
        // Afresh: the whole library is imported again, the library in memory is emptied first.
        QFile::remove(lib.dir.file("TGX_SmartSync.bin"));
        lib.ClearLogs();
        ASSERT_TRUE(lib.Start());
        const HWND window = lib.Window();
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(WaitUntil([&] { return lib.SyncLog().contains("Adding New/Updated Discs and Titles"); }, 1, 120000))
            << lib.AllLogs().toStdString();
        const int delayMs = int(rng.bounded(EnvNumber("TGX_CLOSE_DELAY_MS", 300)));
        QThread::msleep(ulong(delayMs));
        ASSERT_TRUE(Close(lib, window, sigterm)) << "exit status " << lib.tgx.exitStatus() << " code " << lib.tgx.exitCode()
                                                 << "\n"
                                                 << lib.tgx.readAllStandardError().toStdString();
        const QByteArray stderrText = lib.tgx.readAllStandardError();
        EXPECT_FALSE(stderrText.contains("destroying locked mutex")) << stderrText.toStdString();
        const int after = lib.TitlesNow();
        const bool committed = QFileInfo::exists(lib.dir.file("TGX_SmartSync.bin"));
        const bool stopped = lib.SyncLog().contains("Import stopped: the program is closing");
        Report(QString("import close run=%1 by=%2 delay=%3ms import=%9 titles=%4 before=%5 after=%6 snapshot=%7 stderr=%8")
                   .arg(run)
                   .arg(sigterm ? "SIGTERM" : "window")
                   .arg(delayMs)
                   .arg(size)
                   .arg(lib.titles)
                   .arg(after)
                   .arg(committed ? "committed" : "kept")
                   .arg(stderrText.contains("destroying locked mutex") ? "mutex" : "clean")
                   .arg(stopped ? "stopped" : "finished"));
        EXPECT_FALSE(stopped && committed) << "a stopped import committed its snapshot";
        // The old library whole, or (a close after the import and its save) the new one whole;
        // a committed snapshot only beside a whole library.
        EXPECT_EQ(after, lib.titles) << "a partial library replaced the saved one"
                                     << (committed ? " and its snapshot was committed" : "");
        kept += after == lib.titles;
    }
    // The next start brings everything in.
    ASSERT_TRUE(lib.WholeStart()) << lib.AllLogs().toStdString();
    EXPECT_EQ(lib.TitlesNow(), lib.titles);
    Report(QString("import close runs=%1 kept=%2 final=%3 of %4").arg(runs).arg(kept).arg(lib.TitlesNow()).arg(lib.titles));
}

// kill -9 while a first import's new snapshot waits beside its library (TGX_SmartSync.bin.tmp
// written, not yet committed): the next start removes it before anything else (a start without
// the automatic scan shows it gone), and the start after that imports the whole library and
// leaves no temporary snapshot behind.
TEST(TGXProgramKillDuringImport, TheSnapshotAKillLeftGoesAtTheNextStart)
{
    KillLibrary lib;
    ASSERT_TRUE(lib.GenerateLibrary(EnvNumber("TGX_CLOSE_TITLES", 300)));
    lib.WriteConfig(TgxProgramRun::LibraryConfig());
    const QString pending = lib.dir.file("TGX_SmartSync.bin.tmp");
    bool left = false;
    for (int attempt = 0; attempt < 5 && !left; ++attempt) {
        // A first import: no library, no snapshot.
        for (const char* f : {"TGX_MovieDB.bin", "TGX_SmartSync.bin", "TGX_SmartSync.bin.tmp"})
            QFile::remove(lib.dir.file(f));
        lib.ClearLogs();
        ASSERT_TRUE(lib.Start());
        WaitUntil([&] { return QFileInfo::exists(pending) || lib.tgx.state() == QProcess::NotRunning; }, 0, 300000);
        ::kill(pid_t(lib.tgx.processId()), SIGKILL);
        lib.tgx.waitForFinished(30000);
        left = QFileInfo::exists(pending);
        Report(QString("snapshot kill attempt=%1 left=%2").arg(attempt).arg(left ? "yes" : "no"));
    }
    ASSERT_TRUE(left) << "no kill caught the new snapshot before its commit";
    const quint64 leftIdentity = FileIdentity(pending);

    // The next start, without the automatic scan.
    QByteArray noScan = TgxProgramRun::LibraryConfig();
    noScan.replace("AutoScan=True", "AutoScan=False");
    lib.WriteConfig(noScan);
    lib.ClearLogs();
    ASSERT_TRUE(lib.Start());
    const HWND window = lib.Window();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil([&] { return lib.AllLogs().contains("END OF STARTUP DEBUG LOG"); }, 20, 120000)) << lib.AllLogs().toStdString();
    EXPECT_FALSE(QFileInfo::exists(pending)) << (FileIdentity(pending) == leftIdentity ? "the one the kill left" : "another one");
    EXPECT_FALSE(QFileInfo::exists(lib.dir.file("TGX_SmartSync.bin")));
    ASSERT_TRUE(lib.Stop(window));

    lib.WriteConfig(TgxProgramRun::LibraryConfig());
    ASSERT_TRUE(lib.WholeStart()) << lib.AllLogs().toStdString();
    EXPECT_GT(lib.TitlesNow(), 0);
    EXPECT_TRUE(QFileInfo::exists(lib.dir.file("TGX_SmartSync.bin")));
    EXPECT_FALSE(QFileInfo::exists(pending));
}

namespace closekill {

// A program folder over generated albums (4 tracks each) in M:\Music, no movie folder.
struct KillMusicLibrary : KillLibrary
{
    explicit KillMusicLibrary(int albums)
    {
        if (!GenerateLibrary(1, {"--music", QString::number(albums)}))
            return;
        dir.write("PathMap.ini", ("M:\\Music=" + dir.file("Media/Music") + "\n").toUtf8());
        WriteConfig("[Music Folders]\r\nMusicFolder_1=M:\\Music\\\r\n\r\n");
        ready = true;
    }
    // The audio files the scan takes: a folder holding "tgx.dna" is skipped.
    int AudioFiles() const { return ScannedAudioFiles(dir.file("Media/Music")); }
    int TracksNow() const { return TracksInFile(dir.file("TGX_MusicDB.bin")); }
    // Starts in music mode and asks for a smart sync (Alt+S); the window, or 0.
    HWND StartSync()
    {
        ClearLogs();
        const HWND window = StartInMusicMenu(*this);
        if (!window)
            return 0;
        const QString received = "Received key 83 with modifiers " + QString::number(kKeyAlt);
        return PostKeyToProgWindow(window, 'S', kKeyAlt) && WaitUntil([&] { return AllLogs().contains(received); }, 5, 10000)
            ? window
            : 0;
    }
    // A whole smart sync: started, its error prompt answered, the program closed.
    bool WholeSync()
    {
        const quint64 before = FileIdentity(dir.file("TGX_MusicSync.bin"));
        const HWND window = StartSync();
        if (!window)
            return false;
        // The generated tracks carry no tags: the prompt of the error log comes at the end.
        if (!WaitUntil([&] { return FileIdentity(dir.file("TGX_MusicSync.bin")) != before; }, 20, 300000))
            return false;
        // The prompt follows the snapshot by a moment.
        WaitUntil([&] { return DescribeProgWindow(window).contains("\nRow\tRowSyncErrorPrompt\n"); }, 20, 60000);
        PressKey(*this, window, vk::VK_RETURN);
        return Stop(window, 60000);
    }
};

} // namespace closekill

// kill -9 at the moment the music library's file or the snapshot is replaced, in a first
// sync and in a sync that adds new tracks: the next start and smart sync hold every track.
TEST(TGXProgramMusicSaveOrder, KillBetweenTheLibrarySaveAndTheSnapshotLosesNoTrack)
{
    const int runs = EnvNumber("TGX_CLOSE_RUNS", 2);
    KillMusicLibrary lib(EnvNumber("TGX_CLOSE_ALBUMS", 20));
    ASSERT_TRUE(lib.ready);
    const int tracks = lib.AudioFiles();
    ASSERT_GT(tracks, 0);
    const QString library = lib.dir.file("TGX_MusicDB.bin"), snapshot = lib.dir.file("TGX_MusicSync.bin");

    // One sync killed as the chosen file is replaced; how the two files stood at that moment.
    auto killedSync = [&](bool atLibrary, int expectTracks, int run, const char* kind) {
        const quint64 libBefore = FileIdentity(library), snapBefore = FileIdentity(snapshot);
        ASSERT_NE(lib.StartSync(), 0u);
        const QString watched = atLibrary ? library : snapshot;
        const quint64 watchedBefore = atLibrary ? libBefore : snapBefore;
        ASSERT_TRUE(WaitUntil([&] { return FileIdentity(watched) != watchedBefore || lib.tgx.state() == QProcess::NotRunning; }, 0, 300000));
        ::kill(pid_t(lib.tgx.processId()), SIGKILL);
        const bool newLibrary = FileIdentity(library) != libBefore, newSnapshot = FileIdentity(snapshot) != snapBefore;
        lib.tgx.waitForFinished(30000);
        const int saved = lib.TracksNow();
        ASSERT_TRUE(lib.WholeSync()) << lib.AllLogs().toStdString();
        const int after = lib.TracksNow();
        Report(QString("music kill run=%1 sync=%2 at=%3 library=%4 snapshot=%5 saved=%6 after-resync=%7 of %8")
                   .arg(run)
                   .arg(kind)
                   .arg(atLibrary ? "library" : "snapshot")
                   .arg(newLibrary ? "new" : "old")
                   .arg(newSnapshot ? "new" : "old")
                   .arg(saved)
                   .arg(after)
                   .arg(expectTracks));
        EXPECT_FALSE(newSnapshot && !newLibrary) << "the snapshot went ahead of its library";
        EXPECT_EQ(after, expectTracks);
    };

    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        const bool atLibrary = run % 2 == 0;
        // A first sync: no library, no snapshot.
        for (const char* f : {"TGX_MusicDB.bin", "TGX_MusicDB.xml", "TGX_MusicSync.bin"})
            QFile::remove(lib.dir.file(f));
        killedSync(atLibrary, tracks, run, "first");
    }
    // New tracks in a new album folder: a sync killed as it saves; the next sync takes them in.
    int total = tracks;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        const QString from = lib.dir.file("Media/Music/Artist 0/Album 0");
        const QString to = lib.dir.file(QString("Media/Music/Artist 0/Album New %1").arg(run));
        ASSERT_TRUE(QDir().mkpath(to));
        for (const QString& f : QDir(from).entryList({"*.mp3", "*.flac"}, QDir::Files)) {
            ASSERT_TRUE(QFile::copy(from + "/" + f, to + "/" + f));
            ++total;
        }
        killedSync(run % 2 == 0, total, run, "new tracks");
    }
}

// A music database cut in half: the start keeps a copy, drops the snapshot and says so in the
// error log; the next smart sync rebuilds every track instead of saving an empty library.
TEST(TGXProgramDamagedMusicDB, HalfADatabaseFollowedByASmartSyncLosesNoTrack)
{
    const int runs = EnvNumber("TGX_CLOSE_RUNS", 1);
    KillMusicLibrary lib(EnvNumber("TGX_CLOSE_ALBUMS", 20));
    ASSERT_TRUE(lib.ready);
    const int tracks = lib.AudioFiles();
    ASSERT_TRUE(lib.WholeSync()) << lib.AllLogs().toStdString();
    ASSERT_EQ(lib.TracksNow(), tracks);

    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        const QByteArray whole = lib.dir.read("TGX_MusicDB.bin");
        lib.dir.write("TGX_MusicDB.bin", whole.left(whole.size() / 2));
        ASSERT_TRUE(lib.WholeSync()) << lib.AllLogs().toStdString();
        const QString errors = QString::fromUtf8(lib.dir.read("TGX_ErrorLog.txt"));
        EXPECT_TRUE(errors.startsWith("[LoadMusicDB] EReadError: ")) << errors.toStdString();
        EXPECT_TRUE(errors.contains(lib.dir.file("TGX_MusicDB.bin") + " is kept as " + lib.dir.file("TGX_MusicDB.bin.damaged")))
            << errors.toStdString();
        EXPECT_EQ(lib.dir.read("TGX_MusicDB.bin.damaged"), whole.left(whole.size() / 2));
        Report(QString("damaged music db run=%1 after-resync=%2 of %3").arg(run).arg(lib.TracksNow()).arg(tracks));
        EXPECT_EQ(lib.TracksNow(), tracks);
    }
}

// PathMap.ini emptied or garbled before the automatic scan: every title stays, the sync
// error log names the folder, and once the map is back nothing is imported again.
TEST(TGXProgramPathMap, EmptiedPathMapBeforeTheAutomaticScanKeepsEveryTitle)
{
    const int size = EnvNumber("TGX_CLOSE_TITLES", 240);
    KillLibrary lib;
    ASSERT_TRUE(lib.GenerateLibrary(size));
    lib.WriteConfig(TgxProgramRun::LibraryConfig());
    ASSERT_TRUE(lib.WholeStart()) << lib.AllLogs().toStdString();
    lib.titles = lib.TitlesNow();
    ASSERT_GT(lib.titles, size / 2);
    const QByteArray map = lib.dir.read("PathMap.ini");
    const QByteArray snapshot = lib.dir.read("TGX_SmartSync.bin");

    const struct
    {
        const char* name;
        QByteArray text;
    } rows[] = {{"emptied", QByteArray()}, {"garbled", QByteArray("\x01\xfe=\xff\nM:\\Movies\n=/\n", 17)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        lib.dir.write("PathMap.ini", row.text);
        lib.ClearLogs();
        ASSERT_TRUE(lib.Start());
        const HWND window = lib.Window();
        ASSERT_NE(window, 0u);
        // The unreachable folder is an error of the sync: its prompt comes up; NO closes it.
        ASSERT_TRUE(WaitUntil([&] { return lib.FileSize("Logs/TGX Sync Error Log.txt") > 0; }, 50, 120000)) << lib.AllLogs().toStdString();
        const QString errors = QString::fromUtf8(lib.dir.read("Logs/TGX Sync Error Log.txt"));
        EXPECT_TRUE(errors.contains("[ERROR] Library folder could not be reached, its titles are kept: M:\\Movies\\")) << errors.toStdString();
        KeepScreenshot(SettledScreen(window), QString("pathmap-%1-prompt").arg(row.name));
        PressKey(lib, window, vk::VK_RETURN);
        ASSERT_TRUE(lib.Stop(window, 60000));
        Report(QString("path map %1 titles=%2 after=%3").arg(row.name).arg(lib.titles).arg(lib.TitlesNow()));
        EXPECT_EQ(lib.TitlesNow(), lib.titles);
        EXPECT_EQ(lib.dir.read("TGX_SmartSync.bin"), snapshot) << "the folder's records are kept";
    }
    // The map back: everything is there without an import.
    lib.dir.write("PathMap.ini", map);
    ASSERT_TRUE(lib.WholeStart()) << lib.AllLogs().toStdString();
    EXPECT_EQ(lib.TitlesNow(), lib.titles);
    EXPECT_EQ(lib.dir.read("TGX_SmartSync.bin"), snapshot);
}
