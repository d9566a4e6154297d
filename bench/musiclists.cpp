// The music lists and queue over a large library: the artists view's album list of 5,000
// albums / 60,000 tracks, playing a 500-line playlist against that library, and an album-art
// cache run over 2,000 albums in which nothing changed.
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/media/TGX_AlbumArtCache.h"
#include "frontend/media/TGX_MusicQueue.h"
#include "frontend/media/TGX_Playlists.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/views/TGX_MusicLists.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir& Root()
{
    static QTemporaryDir dir;
    return dir;
}

// 5,000 albums of 12 tracks; one track in four has a guest artist; every track path lies
// below the temporary folder (the files themselves exist only where a benchmark makes them).
const tAlbums& LargeLibrary()
{
    static tAlbums db;
    if (!db.Albums.isEmpty())
        return db;
    const QString root = Root().path() + QStringLiteral("/Music/");
    for (int a = 0; a < 5000; ++a) {
        tMusic m;
        const QString artist = QStringLiteral("Artist %1").arg(a % 997);
        m.Album = QStringLiteral("Album %1 (Deluxe)").arg(a);
        m.ID = artist.toLower() + QStringLiteral("_album ") + QString::number(a);
        m.AlbumArtist = {artist};
        m.Location = root + artist + QLatin1Char('/') + m.Album + QLatin1Char('/');
        m.AlbumGenres = {QStringLiteral("Rock"), QStringLiteral("Genre %1").arg(a % 40)};
        m.AlbumMappedGenres = m.AlbumGenres;
        for (int t = 0; t < 12; ++t) {
            tTracks tr;
            tr.Title = QStringLiteral("Song %1").arg(t + 1);
            tr.Artist = {artist};
            if (t % 4 == 3)
                tr.Artist.append(QStringLiteral("Guest %1").arg((a + t) % 311));
            tr.Location = m.Location + QStringLiteral("%1 %2.flac").arg(t + 1, 2, 10, QLatin1Char('0')).arg(tr.Title);
            tr.Genres = m.AlbumGenres.mid(t % 2, 1);
            tr.MappedGenres = tr.Genres;
            tr.PlayTime = 200 + t;
            m.Tracks.append(tr);
        }
        db.Albums.append(m);
    }
    return db;
}

void BM_SortedAlbumsArtistsView(benchmark::State& state)
{
    const tAlbums& db = LargeLibrary();
    tAlbumListFilter f;
    f.MenuIndex = 2;
    int entries = 0;
    for (auto _ : state) {
        const tSortedList list = BuildSortedAlbums(db, f);
        entries = list.Count();
        benchmark::DoNotOptimize(list);
    }
    state.counters["entries"] = entries;
}
BENCHMARK(BM_SortedAlbumsArtistsView)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A relative 500-line playlist of tracks spread over the library; their files exist.
void BM_PlayPlaylist500Lines(benchmark::State& state)
{
    MusicDB = LargeLibrary();
    const QString music = Root().path() + QStringLiteral("/Music/");
    QStringList lines{QStringLiteral("#EXTM3U")};
    for (int i = 0; i < 500; ++i) {
        const tTracks& t = MusicDB.Albums.at((i * 9973) % 5000).Tracks.at(i % 12);
        QDir().mkpath(QFileInfo(t.Location).path());
        QFile(t.Location).open(QIODevice::WriteOnly);
        lines << QString() << QStringLiteral("#EXTINF:%1, x - y").arg(t.PlayTime) << t.Location.mid(music.size() - 1);
    }
    const QString list = Root().path() + QStringLiteral("/party.m3u");
    QFile out(list);
    out.open(QIODevice::WriteOnly);
    out.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    out.close();
    MusicDB.Playlists = {list};
    PlaylistIndex = 0;
    ScopedScriptedPrompts prompts; // the engine is not started: its error box is answered
    for (auto _ : state)
        PlayPlaylist();
    state.counters["queued"] = MediaPlayerQueue.size();
    MusicDB = tAlbums();
}
BENCHMARK(BM_PlayPlaylist500Lines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The matching step alone (the same 500 lines).
void BM_MatchPlaylist500Lines(benchmark::State& state)
{
    const tAlbums& db = LargeLibrary();
    const QString music = Root().path() + QStringLiteral("/Music/");
    QStringList entries;
    for (int i = 0; i < 500; ++i)
        entries << db.Albums.at((i * 9973) % 5000).Tracks.at(i % 12).Location.mid(music.size() - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchPlaylistEntries(entries, db));
}
BENCHMARK(BM_MatchPlaylist500Lines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 2,000 album folders with a "Folder.jpg", cached once; each iteration lists the cache and
// runs it with nothing to do.
void BM_AlbumArtCacheUnchanged(benchmark::State& state)
{
    const QString base = Root().path() + QStringLiteral("/Art/");
    tAlbumArtRun run;
    run.CacheDir = Root().path() + QStringLiteral("/AlbumCache/");
    const QByteArray picture = AudioFixtures::FakeJpeg(30000);
    for (int a = 0; a < 2000; ++a) {
        tAlbumArtSource s;
        s.ID = QStringLiteral("artist %1_album %2").arg(a % 300).arg(a);
        s.Location = base + QString::number(a) + QLatin1Char('/');
        QDir().mkpath(s.Location);
        QFile f(s.Location + QStringLiteral("Folder.jpg"));
        f.open(QIODevice::WriteOnly);
        f.write(picture);
        run.Albums.append(s);
    }
    AlbumCacheFiles = ListAlbumCacheFolder(run.CacheDir);
    AlbumCacheDirScanDone = true;
    RunAlbumArtCache(run);
    for (auto _ : state) {
        AlbumCacheFiles = ListAlbumCacheFolder(run.CacheDir);
        AlbumCacheDirScanDone = true;
        RunAlbumArtCache(run);
    }
    state.counters["cache_files"] = QDir(run.CacheDir).entryList(QDir::Files).size();
}
BENCHMARK(BM_AlbumArtCacheUnchanged)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InstallFakeServices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
