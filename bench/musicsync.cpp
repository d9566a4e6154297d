// The music library sync over a generated library of tagged MP3 files (warm cache):
//   - full sync from an empty library and no snapshot,
//   - smart sync right after, nothing changed,
//   - smart sync after re-tagging the files of one album.
// Each step is one timed call of SyncMusic; the tag-reading rate is that of the full sync.
//   bench_musicsync [--albums=N] [--tracks=T]
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Tags.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_SyncMusic.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

// The artist is a parameter so that an album can be re-tagged with nothing but ARTIST changed.
// Album 41 gets "Genre 1" and the date 2001. The track total stays 12 whatever --tracks says.
AudioFixtures::Fields TrackFields(int album, int track, const QString& artist)
{
    return {{"ALBUM", {QStringLiteral("Album %1").arg(album)}},
        {"ARTIST", {artist}},
        {"TITLE", {QStringLiteral("Track %1 of %2").arg(track).arg(album)}},
        {"TRACKNUMBER", {QStringLiteral("%1/12").arg(track)}},
        {"GENRE", {QStringLiteral("Genre %1").arg(album % 40)}},
        {"DATE", {QStringLiteral("%1").arg(1960 + album % 60)}}};
}

// Returns the seconds until SyncMusic comes back. Saving is left to the host's callback, so any
// save made during the sync is part of the time.
double TimedSync()
{
    tMusicSyncHost host;
    host.SaveLibrary = [] { SaveMusicDB(); };
    QElapsedTimer t;
    t.start();
    SyncMusic(host);
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int albums = 1000, tracks = 12;
    for (int k = 1; k < argc; ++k) {
        // 9 is the length of the prefix, so the number starts right after it: "--albums=50" gives
        // 50. Arguments that match neither prefix are ignored.
        if (std::strncmp(argv[k], "--albums=", 9) == 0) albums = std::atoi(argv[k] + 9);
        if (std::strncmp(argv[k], "--tracks=", 9) == 0) tracks = std::atoi(argv[k] + 9);
    }
    TestProgramDir program;
    QDir().mkpath(program.path() + QStringLiteral("Logs"));
    QTemporaryDir music;
    const QString root = music.path() + QLatin1Char('/');
    const QString tmpl = root + QStringLiteral("template.mp3");
    // The audio is written once and copied for every track; only the tags are written per file.
    AudioFixtures::WriteAudio(tmpl, AudioFixtures::Format::Mp3, 300);
    QElapsedTimer gen;
    gen.start();
    for (int a = 0; a < albums; ++a) {
        const QString dir = root + QStringLiteral("Artist %1/Album %2/").arg(a % 300).arg(a);
        QDir().mkpath(dir);
        for (int t = 1; t <= tracks; ++t) {
            const QString file = dir + QStringLiteral("%1.mp3").arg(t, 2, 10, QLatin1Char('0'));
            QFile::copy(tmpl, file);
            AudioFixtures::WriteTags(file, TrackFields(a, t, QStringLiteral("Artist %1").arg(a % 300)));
        }
    }
    // The template lies inside the scanned root and would otherwise be found as one more track.
    QFile::remove(tmpl);
    std::printf("generated %d albums / %d tracks in %.1f s\n", albums, albums * tracks, gen.nsecsElapsed() / 1e9);

    MusicSyncFile = program.file(QStringLiteral("TGX_MusicSync.bin"));
    Settings.MusicFolders = {tScannedFolders{root, false}};
    TimedSync(); // warms the file cache
    // The warming sync left a snapshot and a filled library. Both must go, or the next call would
    // not be a full sync.
    QFile::remove(MusicSyncFile);
    MusicDB = {};
    const double full = TimedSync();
    const int count = MusicDB.TrackCount;
    // Relies on the snapshot and MusicDB just as the full sync left them, so nothing may touch
    // either in between.
    const double unchanged = TimedSync();
    const QString dir = root + QStringLiteral("Artist 0/Album 0/");
    // Rewrites every file of album 0 with the same fields except the artist.
    for (int t = 1; t <= tracks; ++t)
        AudioFixtures::WriteTags(dir + QStringLiteral("%1.mp3").arg(t, 2, 10, QLatin1Char('0')), TrackFields(0, t, QStringLiteral("Someone Else")));
    const double oneAlbum = TimedSync();

    QStringList files;
    // At most 100 albums, 1,200 files by default. The paths repeat the generator's formula, a %
    // 300 included, and must change along with it.
    for (int a = 0; a < std::min(albums, 100); ++a)
        for (int t = 1; t <= tracks; ++t)
            files << root + QStringLiteral("Artist %1/Album %2/%3.mp3").arg(a % 300).arg(a).arg(t, 2, 10, QLatin1Char('0'));
    QElapsedTimer tags;
    tags.start();
    for (const QString& f : files) GetTags(f);
    // Measured by reading the files one after another on this thread, apart from the overall rate
    // of the full sync, which is count / full.
    const double oneThread = files.size() / (tags.nsecsElapsed() / 1e9);

    std::printf("tracks in library: %d\n", count);
    // The targets are only printed; a slow run still returns 0.
    std::printf("full sync:        %.3f s (target < 8 s), %.0f tracks/s overall\n", full, count / full);
    std::printf("unchanged sync:   %.3f s (target < 1 s)\n", unchanged);
    std::printf("one album synced: %.3f s (target < 1.5 s)\n", oneAlbum);
    std::printf("tag reading, one thread: %.0f files/s\n", oneThread);
    return 0;
}
