// The settings, the library database (which can hold the controller's share password) and
// the snapshot are written owner-only under the usual umask 022, also over files an earlier
// version left readable to everyone.
#include <gtest/gtest.h>
#include "tests/support/FakeServices.h"
#include "tests/support/FakePrompt.h"
#include "platform/Prompt.h"
#include "tests/support/TempDir.h"
#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_SyncErrors.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "frontend/sync/TGX_SyncMusic.h"
#include "frontend/media/TGX_AlbumArtCache.h"
#include "platform/ProgramDir.h"
#include "library/TGX_SmartSyncFile.h"
#include "shared/TGX_Logging.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

namespace {

struct ScopedUmask
{
    explicit ScopedUmask(mode_t mask) : old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old); }
    mode_t old;
};

unsigned modeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0xFFFF;
    return st.st_mode & 07777;
}

class FileModes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oldPath_ = qgetenv("PATH");
        qputenv("PATH", emptyBin_.path().toUtf8());
        Settings = tSettings();
        BackupSettings = tSettings();
        MovieDB = tMovieDB();
        SelUser = -1;
        Fakes().Reset();
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath_);
        Settings = tSettings();
        BackupSettings = tSettings();
        MovieDB = tMovieDB();
        Fakes().Reset();
    }

    ScopedUmask mask_{022};
    TestProgramDir dir_;
    QTemporaryDir emptyBin_;
    QByteArray oldPath_;
    ScopedScriptedPrompts prompts_;
};

} // namespace

TEST_F(FileModes, SettingsDatabaseSnapshotAndLogsAreOwnerOnly)
{
    // First run (in a folder with its language files): the new configuration file.
    dir_.write("Languages/English.json", "{}");
    ASSERT_TRUE(LoadConfig());
    ASSERT_TRUE(QFile::exists(dir_.file("TGX.cfg")));
    EXPECT_EQ(modeOf(dir_.file("TGX.cfg")), 0600u);

    // The library with the controller's share credentials and a user's PIN.
    MovieDB.ShareUsername = "media";
    MovieDB.SharePassword = "s3cret";
    tUserAccount user;
    user.UserID = 1000;
    user.UserName = "Kim";
    user.PIN = "1234";
    MovieDB.UserDB.Users.append(user);
    Settings.Debug = true; // the XML copy is written too
    ASSERT_TRUE(SaveLocalMovieDB());
    EXPECT_EQ(modeOf(dir_.file("TGX_MovieDB.bin")), 0600u);
    EXPECT_EQ(modeOf(dir_.file("TGX_MovieDB.xml")), 0600u);

    SaveSmartSyncFile(dir_.file("TGX_SmartSync.bin"), tDirectories());
    EXPECT_EQ(modeOf(dir_.file("TGX_SmartSync.bin")), 0600u);

    QDir().mkpath(dir_.file("Logs"));
    AppendString(dir_.file("Logs/DebugLog_Startup.txt"), "started");
    EXPECT_EQ(modeOf(dir_.file("Logs/DebugLog_Startup.txt")), 0600u);
    EXPECT_EQ(modeOf(dir_.file("Logs")), 0700u);
    EXPECT_TRUE(prompts_->shown.isEmpty()) << prompts_->shown.join('\n').toStdString();
}

TEST_F(FileModes, FilesLeftReadableByAnEarlierVersionAreClosedOnRewrite)
{
    const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    dir_.write("TGX.cfg", "[Display Settings]\r\nCDRows=5\r\n");
    dir_.write("TGX_MovieDB.bin", "old");
    QFile::setPermissions(dir_.file("TGX.cfg"), readable);
    QFile::setPermissions(dir_.file("TGX_MovieDB.bin"), readable);
    ASSERT_EQ(modeOf(dir_.file("TGX.cfg")), 0644u);

    ASSERT_TRUE(LoadConfig());
    SaveConfig();
    EXPECT_EQ(modeOf(dir_.file("TGX.cfg")), 0600u);
    ASSERT_TRUE(SaveLocalMovieDB());
    EXPECT_EQ(modeOf(dir_.file("TGX_MovieDB.bin")), 0600u);
    // And keep so on every later rewrite.
    SaveConfig();
    ASSERT_TRUE(SaveLocalMovieDB());
    EXPECT_EQ(modeOf(dir_.file("TGX.cfg")), 0600u);
    EXPECT_EQ(modeOf(dir_.file("TGX_MovieDB.bin")), 0600u);
}

// Every writer of the program's logs and reports makes the Logs folder it creates
// owner-only, and writes its file owner-only.
TEST_F(FileModes, LogsAndReportsOfTheSyncAreOwnerOnly)
{
    const struct
    {
        const char* file;
        std::function<void()> write;
    } writers[] = {
        {"Logs/TGX Sync Error Log.txt", [] { RotateAndWriteErrorLog({"[ERROR] one"}); }},
        {"Logs/TGX Out of Sync Titles Report.txt", [] { WriteReport("Logs/TGX Out of Sync Titles Report.txt", {"Heat"}); }},
        {"Logs/Albums sorted by Album Artist Report.txt",
            [] { WriteReport("Logs/Albums sorted by Album Artist Report.txt", {"Blue"}); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.file);
        QDir(dir_.file("Logs")).removeRecursively();
        w.write();
        ASSERT_TRUE(QFile::exists(dir_.file(w.file)));
        EXPECT_EQ(modeOf(dir_.file("Logs")), 0700u);
        EXPECT_EQ(modeOf(dir_.file(w.file)), 0600u);
    }
    EXPECT_TRUE(prompts_->shown.isEmpty()) << prompts_->shown.join('\n').toStdString();
}

// The music sync's error log and the album-art cache folder are owner-only like the rest of
// the program folder.
TEST_F(FileModes, MusicSyncErrorLogAndAlbumCacheAreOwnerOnly)
{
    QTemporaryDir music;
    QFile(music.path() + "/a.mp3").open(QIODevice::WriteOnly); // no tags: a line of the error log
    Settings.MusicFolders = {tScannedFolders{music.path() + "/", false}};
    MusicSyncFile = dir_.file("TGX_MusicSync.bin");
    tMusicSyncHost host;
    host.SaveLibrary = [] { SaveMusicDB(); };
    ASSERT_TRUE(SyncMusic(host));
    ASSERT_TRUE(QFile::exists(dir_.file("Logs/Music_Sync_Errors.txt")));
    EXPECT_EQ(modeOf(dir_.file("Logs/Music_Sync_Errors.txt")), 0600u);
    EXPECT_EQ(modeOf(dir_.file("Logs")), 0700u);
    EXPECT_EQ(modeOf(dir_.file("TGX_MusicDB.bin")), 0600u);
    EXPECT_EQ(modeOf(dir_.file("TGX_MusicSync.bin")), 0600u);

    tAlbumArtRun run;
    run.CacheDir = ProgramPath("AlbumCache/");
    run.LogFile = ProgramPath("Logs/Debug_Album_Art_Cache_Log.txt");
    AlbumCacheDirScanDone = true;
    RunAlbumArtCache(run);
    EXPECT_EQ(modeOf(dir_.file("AlbumCache")), 0700u);
    MusicSyncFile.clear();
}
