// The album-art cache: the listing of the cache folder, copies made once with the source's
// time, renamed albums, pictures from the tags, odd "Folder.jpg" entries, a cache folder that
// cannot be made, the debug log, and the thread's end on the main thread.
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/media/TGX_AlbumArtCache.h"
#include "frontend/data/TGX_MainVars.h"
#include "platform/DelphiDateTime.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Each test gets a new temporary root, so files never carry over. The listing and its done flag
// are globals, though, and a test that calls the run must set them, mostly through Sync.
class AlbumArtCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Fakes().Reset();
        // The slash at the end is needed because file names are appended directly. The folder
        // itself is not made here; that is left to the listing or the run.
        cache = root.filePath("AlbumCache/");
        log = root.filePath("Logs/Debug_Album_Art_Cache_Log.txt");
        QDir(root.path()).mkpath("Logs");
    }

    // An album folder with a "Folder.jpg" (any letter case) of Bytes, dated When.
    QString AlbumFolder(const QString& name, const QString& pictureName, const QByteArray& bytes, const QDateTime& when)
    {
        QDir(root.path()).mkpath(name);
        const QString folder = root.filePath(name) + QLatin1Char('/');
        // An empty picture name gives an album folder without a picture.
        if (!pictureName.isEmpty()) {
            QFile f(folder + pictureName);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            f.close();
            // The time is set after the written data is closed, since a later write would change
            // it again. ReadWrite keeps the content, where WriteOnly would cut the file to
            // nothing.
            f.open(QIODevice::ReadWrite);
            f.setFileTime(when, QFileDevice::FileModificationTime);
        }
        return folder;
    }

    // Debug is on by default because most tests read the log to see what the run did.
    tAlbumArtRun Run(const QList<tAlbumArtSource>& albums, bool debug = true)
    {
        tAlbumArtRun r;
        r.CacheDir = cache;
        r.LogFile = log;
        r.Debug = debug;
        r.Albums = albums;
        return r;
    }

    // A listing, then a cache run, as after a music sync.
    void Sync(const tAlbumArtRun& run)
    {
        // The listing has to be renewed before every run, as a run uses it up and leaves it empty.
        AlbumCacheFiles = ListAlbumCacheFolder(cache);
        // The listing above is already complete, so the flag is set by hand; without it the run
        // would wait for a scan that nobody started.
        AlbumCacheDirScanDone = true;
        RunAlbumArtCache(run);
    }

    // A log that cannot be opened reads as no lines. The text ends with a line break, so "a" and
    // "b" split into three parts, and the empty last one is dropped.
    QStringList LogLines() const
    {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    QStringList CacheFiles() const { return QDir(cache).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir root;
    QString cache, log;
    // The 250 milliseconds make a copy that keeps only whole seconds fail the comparison of times.
    const QDateTime when = QDateTime(QDate(2021, 6, 5), QTime(14, 30, 12, 250));
};

} // namespace

TEST_F(AlbumArtCacheTest, CopiesOnceWithTheSourcesTimeThenNothing)
{
    const QByteArray picture = AudioFixtures::FakeJpeg(300);
    // The picture is found in any letter case, while the log lines expected below spell it
    // "Folder.jpg".
    const QString folder = AlbumFolder("Blue", "folder.JPG", picture, when);
    const tAlbumArtRun run = Run({{"miles_blue", folder, {}}});
    Sync(run);
    const QString dest = cache + "miles_blue_Folder.jpg";
    QFile copy(dest);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), picture);
    EXPECT_EQ(QFileInfo(dest).lastModified(), when);
    EXPECT_EQ(LogLines(), QStringList{"  Copying Art Files:  " + folder + "Folder.jpg  TO  " + dest});
    EXPECT_TRUE(AlbumCacheFiles.isEmpty());

    // unchanged: no copy; a changed size or time: copied again
    Sync(run);
    // Each run starts its log anew, so the copy line of the first run is gone and later counts
    // cover one run only.
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_EQ(CacheFiles(), QStringList{"miles_blue_Folder.jpg"});
    // The same bytes with a time 60 seconds later: the time alone is enough for a new copy.
    AlbumFolder("Blue", "folder.JPG", picture, when.addSecs(60));
    Sync(run);
    EXPECT_EQ(LogLines().size(), 1);
    EXPECT_EQ(QFileInfo(dest).lastModified(), when.addSecs(60));
    // Now the time stays and the picture is one byte longer, so only the size can trigger the
    // copy.
    AlbumFolder("Blue", "folder.JPG", picture + "x", when.addSecs(60));
    Sync(run);
    EXPECT_EQ(LogLines().size(), 1);
    EXPECT_EQ(QFileInfo(dest).size(), picture.size() + 1);
}

TEST_F(AlbumArtCacheTest, ARenamedAlbumsOldFileIsDeleted)
{
    const QString folder = AlbumFolder("Blue", "Folder.jpg", AudioFixtures::FakeJpeg(), when);
    Sync(Run({{"miles_blue", folder, {}}}));
    ASSERT_EQ(CacheFiles(), QStringList{"miles_blue_Folder.jpg"});
    // The folder is the same and only the ID differs. The file under the old ID is in the listing
    // but belongs to no album of this run, so it is deleted, and the picture is copied under the
    // new name.
    Sync(Run({{"miles davis_blue", folder, {}}}));
    EXPECT_EQ(CacheFiles(), QStringList{"miles davis_blue_Folder.jpg"});
}

TEST_F(AlbumArtCacheTest, TagPicturesWhenTheFolderHasNone)
{
    QDir(root.path()).mkpath("Tagged");
    const QString folder = root.filePath("Tagged") + QLatin1Char('/');
    const QString plain = folder + "01.flac", jpegTagged = folder + "02.flac", pngTagged = folder + "03.flac";
    for (const QString& f : {plain, jpegTagged, pngTagged})
        AudioFixtures::WriteAudio(f, AudioFixtures::Format::Flac, 500);
    const QByteArray jpeg = AudioFixtures::FakeJpeg(), png = AudioFixtures::FakePng();
    ASSERT_TRUE(AudioFixtures::AddPictures(jpegTagged, {{jpeg, "image/jpeg"}}));
    ASSERT_TRUE(AudioFixtures::AddPictures(pngTagged, {{png, "image/png"}}));

    // the first track with a picture gives it; later runs keep the listed jpg
    Sync(Run({{"a_jpeg", folder, {plain, jpegTagged, pngTagged}}, {"a_png", folder, {plain, pngTagged}}}));
    // The tracks are tried in order and the picture's type gives the extension: a_jpeg passes over
    // the plain track and stops at the second, so the PNG in the third is not used.
    EXPECT_EQ(CacheFiles(), (QStringList{"a_jpeg_Folder.jpg", "a_png_Folder.png"}));
    QFile f(cache + "a_jpeg_Folder.jpg");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), jpeg);
    EXPECT_TRUE(LogLines().isEmpty());

    Sync(Run({{"a_jpeg", folder, {plain, jpegTagged}}, {"a_png", folder, {plain, pngTagged}}}));
    EXPECT_EQ(CacheFiles(), (QStringList{"a_jpeg_Folder.jpg", "a_png_Folder.png"}));
    EXPECT_EQ(LogLines(), QStringList{"  [!] Folder.jpg not found:  " + folder + "Folder.jpg"});

    // no picture anywhere
    Sync(Run({{"b_none", folder, {plain}}}));
    EXPECT_EQ(LogLines(), QStringList{"  [!] Folder.jpg not found:  " + folder + "Folder.jpg"});
    // Neither earlier album is part of this run, so the listed jpg of a_jpeg is removed, and
    // b_none gets no file.
    EXPECT_EQ(CacheFiles(), QStringList{"a_png_Folder.png"}); // the png is never listed, never deleted
}

TEST_F(AlbumArtCacheTest, OddFolderPicturesAndAlbumIDs)
{
    // an empty picture is copied as it is; one that is a folder is no picture
    const QString empty = AlbumFolder("Empty", "Folder.jpg", QByteArray(), when);
    const QString dirPic = AlbumFolder("DirPic", QString(), QByteArray(), when);
    // A folder by the picture's name exists, so a check for existence alone would take it for a
    // picture.
    QDir(dirPic).mkpath("Folder.jpg");
    const QString good = AlbumFolder("Good", "Folder.jpg", AudioFixtures::FakeJpeg(), when);
    Sync(Run({{"x_empty", empty, {}}, {"x_dir", dirPic, {}}, {"", good, {}}, {"../x_escape", good, {}},
        {"x\\back", good, {}}}));
    // The last three albums point to a good picture, so only their IDs can keep them out: an empty
    // one, and two with a path separator.
    EXPECT_EQ(CacheFiles(), QStringList{"x_empty_Folder.jpg"});
    EXPECT_EQ(QFileInfo(cache + "x_empty_Folder.jpg").size(), 0);
    // One line is the copy for x_empty, the other the missing picture of x_dir. The albums with
    // unusable IDs are passed over without a line.
    EXPECT_EQ(LogLines().size(), 2);
    EXPECT_EQ(LogLines().value(1), "  [!] Folder.jpg not found:  " + dirPic + "Folder.jpg");
    // Appended to the cache path, "../x_escape" would lead one level up, into the root.
    EXPECT_FALSE(QFileInfo::exists(root.filePath("x_escape_Folder.jpg")));
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList{});
}

TEST_F(AlbumArtCacheTest, AnUnreadableFolderPictureIsLoggedAndTheRunGoesOn)
{
    // a picture whose reading fails part way (the memory file of this process fails at once)
    const QString bad = AlbumFolder("Bad", QString(), QByteArray(), when);
    // The link can be found and opened like a picture, but reading it fails, which an ordinary
    // file would not do on demand. The path exists on Linux.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), bad + "Folder.jpg"));
    const QString good = AlbumFolder("Good", "Folder.jpg", AudioFixtures::FakeJpeg(), when);
    Sync(Run({{"x_bad", bad, {}}, {"x_good", good, {}}}));
    const QStringList lines = LogLines();
    // The copy line is written before the copy is tried, so the bad album gives two lines and the
    // good one a third.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0), "  Copying Art Files:  " + bad + "Folder.jpg  TO  " + cache + "x_bad_Folder.jpg");
    EXPECT_TRUE(lines.at(1).startsWith("      [!]  Error executing copyFile ")) << lines.at(1).toStdString();
    // The failed copy leaves no partial file behind under the album's name.
    EXPECT_EQ(CacheFiles(), QStringList{"x_good_Folder.jpg"});
}

TEST_F(AlbumArtCacheTest, AListingThatNeverEndsIsGivenUpWithItsLogLine)
{
    const QString folder = AlbumFolder("Blue", "Folder.jpg", AudioFixtures::FakeJpeg(), when);
    tAlbumArtRun run = Run({{"miles_blue", folder, {}}});
    // A wait of 0 runs out at once, so the test need not sit through the normal waiting time.
    run.ScanWaitMs = 0;
    AlbumCacheDirScanDone = false;
    // Called directly, because Sync would set the done flag. The timeout is logged, but the run
    // goes on: it makes the missing cache folder and copies the picture.
    RunAlbumArtCache(run);
    EXPECT_EQ(LogLines(), (QStringList{"[ERROR] Artwork Cache Directory Scan Timeout (30 Minutes)", "  Copying Art Files:  " + folder + "Folder.jpg  TO  " + cache + "miles_blue_Folder.jpg"}));
    EXPECT_EQ(CacheFiles(), QStringList{"miles_blue_Folder.jpg"});
}

TEST_F(AlbumArtCacheTest, ACacheFolderThatCannotBeMadeEndsTheRunWithItsLogLine)
{
    // A plain file takes the name of the cache folder, so the folder cannot be made.
    QFile blocker(root.filePath("AlbumCache"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AlbumArtSyncInProgress = true;
    // The thread takes its cache folder and debug setting from these globals, not from a
    // tAlbumArtRun made by the test.
    AlbumCacheDir = cache;
    Settings.Debug = true;
    TestProgramDir program;
    QDir(program.path()).mkpath("Logs");
    AlbumCacheDirScanDone = true;
    new UpdateAlbumArt(); // frees itself
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The end of the thread is handled on the main thread, so events must be processed here or the
    // flag would never clear. The 20 seconds keep a failure from hanging the tests.
    while (AlbumArtSyncInProgress && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(AlbumArtSyncInProgress);
    const QByteArray text = program.read("Logs/Debug_Album_Art_Cache_Log.txt");
    EXPECT_TRUE(text.startsWith("[ERROR in UpdateAlbumArt] EInOutError: ")) << text.toStdString();
    // A run that ended with an error does not repaint the icon bar.
    EXPECT_FALSE(Fakes().Calls.contains("UpdateIcons"));
}

TEST_F(AlbumArtCacheTest, TheThreadRunsOnTheLibraryAndRepaintsTheIconBarWhenDone)
{
    TestProgramDir program;
    const QString folder = AlbumFolder("Blue", "Folder.jpg", AudioFixtures::FakeJpeg(), when);
    tMusic album;
    album.ID = QStringLiteral("miles_blue");
    album.Location = folder;
    album.Tracks.append(tTracks{});
    MusicDB.Albums = {album};
    AlbumCacheDir = cache;
    Settings.Debug = false;
    // An old log is planted so that its removal can be seen at the end; with debug off, a missing
    // file would otherwise prove nothing.
    QFile stale(program.file("Logs/Debug_Album_Art_Cache_Log.txt"));
    QDir(program.path()).mkpath("Logs");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    // The listing starts first because the update works from its result.
    new GetAlbumCacheDirectoryInfo();
    new UpdateAlbumArt();
    // The flag is already set when the constructor returns. If it were set later by the thread,
    // the loop below could end before the work began.
    EXPECT_TRUE(AlbumArtSyncInProgress);
    MusicDB.Albums.clear(); // the run has its own copy
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (AlbumArtSyncInProgress && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(AlbumArtSyncInProgress);
    EXPECT_EQ(Fakes().Calls, QStringList{"UpdateIcons"});
    EXPECT_EQ(CacheFiles(), QStringList{"miles_blue_Folder.jpg"});
    // debug logging off: the old log is gone and no new one is written
    EXPECT_FALSE(QFileInfo::exists(program.file("Logs/Debug_Album_Art_Cache_Log.txt")));
}

TEST_F(AlbumArtCacheTest, TheListingHoldsTheJpgFilesOnly)
{
    // A folder with a matching name must not be listed. Making it also makes the cache folder for
    // the files below.
    QDir().mkpath(cache + "sub.jpg");
    for (const char* name : {"a_Folder.jpg", "b_Folder.png", "c_Folder.JPG", "notes.txt"}) {
        QFile f(cache + name);
        f.open(QIODevice::WriteOnly);
        // Five bytes, checked as FileSize below. The file is closed when f goes out of scope, so
        // the bytes are on disk before the listing.
        f.write("12345");
    }
    const QList<tArtCacheFileRec> list = ListAlbumCacheFolder(cache);
    QStringList names;
    for (const tArtCacheFileRec& r : list) {
        names.append(QFileInfo(r.FileName).fileName());
        // Every listed file starts marked for deletion, and a run has to clear the mark for files
        // it keeps; that is how files of renamed albums disappear.
        EXPECT_TRUE(r.Delete);
        EXPECT_EQ(r.FileSize, 5);
        // The file's time is kept as a Delphi date value, so both sides must go through the same
        // conversion to be equal.
        EXPECT_EQ(r.FileDate, QDateTimeToDelphi(QFileInfo(r.FileName).lastModified()));
    }
    // The extension matches in any letter case; the png, the text file and the folder are left
    // out.
    EXPECT_EQ(names, (QStringList{"a_Folder.jpg", "c_Folder.JPG"}));
    // a missing folder is made
    const QString fresh = root.filePath("Fresh/");
    EXPECT_TRUE(ListAlbumCacheFolder(fresh).isEmpty());
    EXPECT_TRUE(QFileInfo(fresh).isDir());
}
