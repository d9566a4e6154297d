// Tag reading of generated audio files, and save / load of a large music database.
#include "tests/support/AudioFixtures.h"

#include "platform/ProgramDir.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_Tags.h"
#include "frontend/data/TGX_GenreMap.h"

#include <QBuffer>
#include "frontend/data/TGX_Vars.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {
// The 2,000 files are generated on the first call and the same list is handed out afterwards. The
// folder is a static too, so the files last until the program ends.
QStringList& TaggedFiles()
{
    static QTemporaryDir dir;
    static QStringList files;
    if (files.isEmpty()) {
        using namespace AudioFixtures;
        const QList<Format> formats = {Format::Mp3, Format::Flac, Format::OggVorbis, Format::Opus, Format::M4a, Format::Wav};
        for (int i = 0; i < 2000; ++i) {
            // The artist follows i % 37 but the album i / 12, so the tracks of one album lie under
            // several artist folders. File 40 becomes "Artist 3/Album 3/05 Track" with the fifth
            // format, M4a.
            const QString folder = dir.path() + QString("/Artist %1/Album %2/").arg(i % 37).arg(i / 12);
            QDir().mkpath(folder);
            const Format f = formats[i % formats.size()];
            const QString path = folder + QString("%1 Track.").arg(i % 12 + 1, 2, 10, QChar('0')) + Extension(f);
            WriteAudio(path, f, f == Format::Wav ? 1000 : 180000 + i);
            // ARTIST carries two names in a single value, split by a semicolon; file 40 gets
            // "Artist 3; Guest 0", track "5/12" and the date 2000.
            WriteTags(path, {{"ALBUM", {QString("Album %1").arg(i / 12)}}, {"ARTIST", {QString("Artist %1; Guest %2").arg(i % 37).arg(i % 5)}}, {"ALBUMARTIST", {QString("Artist %1").arg(i % 37)}}, {"TITLE", {QString("Song number %1").arg(i)}}, {"TRACKNUMBER", {QString("%1/12").arg(i % 12 + 1)}}, {"DATE", {QString::number(1960 + i % 60)}}, {"GENRE", {"Rock/Pop"}}, {"COMPOSER", {"Someone"}}, {"COMMENT", {"generated"}}});
            // 200 files get a picture. A multiple of ten is even, so with six formats in rotation
            // the pictures fall on Mp3, OggVorbis and M4a files, not on Flac, Opus or Wav.
            if (i % 10 == 0)
                AddPictures(path, {{FakeJpeg(20000), "image/jpeg"}});
            files.append(path);
        }
    }
    return files;
}

void BM_GetTags2000Files(benchmark::State& state)
{
    const QStringList& files = TaggedFiles();
    // Generating the files and this first pass over them both stay outside the timed loop.
    for (const QString& f : files) // warm cache
        benchmark::DoNotOptimize(GetTags(f));
    qint64 read = 0;
    for (auto _ : state) {
        for (const QString& f : files) {
            tTagsRecord r = GetTags(f);
            benchmark::DoNotOptimize(r);
            if (r.UnreadableTags)
                state.SkipWithError("a generated file was unreadable");
        }
        read += files.size();
    }
    // kIsRate divides the total by the elapsed time, which UseRealTime below makes wall-clock
    // time.
    state.counters["files_per_second"] = benchmark::Counter(static_cast<double>(read), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetTags2000Files)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Builds the library in memory alone; no file exists at the locations it names. Albums are filled
// whole, so pass a multiple of ten: 25 tracks would give two albums and a TrackCount of 20.
tAlbums LargeLibrary(int tracks)
{
    tAlbums db;
    const int perAlbum = 10;
    for (int a = 0; a < tracks / perAlbum; ++a) {
        tMusic m;
        // Artists repeat after 500 albums, but the album number keeps each ID distinct: album 501
        // is "artist 1_album title 501".
        m.ID = QString("artist %1_album title %2").arg(a % 500).arg(a);
        m.Album = QString("Album Title %1").arg(a);
        m.AlbumArtist = {QString("Artist %1").arg(a % 500)};
        m.AlbumYear = QString::number(1960 + a % 60);
        m.Location = QString("/srv/music/Artist %1/Album Title %2/").arg(a % 500).arg(a);
        m.AlbumGenres = {"Rock", "Pop"};
        m.AlbumMappedGenres = {"Rock", "Pop"};
        for (int t = 0; t < perAlbum; ++t) {
            tTracks tr;
            tr.Location = m.Location + QString("%1 Some Song Title.flac").arg(t + 1, 2, 10, QChar('0'));
            tr.Artist = m.AlbumArtist;
            tr.Title = QString("Some Song Title %1").arg(t);
            tr.Genres = m.AlbumGenres;
            tr.MappedGenres = m.AlbumGenres;
            tr.Year = m.AlbumYear;
            tr.Composers = {"Composer"};
            tr.TrackNumber = QString("%1/%2").arg(t + 1).arg(perAlbum);
            tr.PlayTime = 200 + t;
            m.Tracks.append(tr);
            // The album's time is the sum of its tracks, 200 to 209, which makes 2045.
            m.PlayTime += tr.PlayTime;
        }
        db.Albums.append(m);
        db.TrackCount += perAlbum;
    }
    db.Genres = {"Rock", "Pop"};
    // The list has 500 names whatever the track count; 50,000 tracks make 5,000 albums, ten for
    // each name.
    for (int i = 0; i < 500; ++i)
        db.Artists.append(QString("Artist %1").arg(i));
    db.AlbumArtists = db.Artists;
    return db;
}

struct ProgramFolder
{
    QTemporaryDir dir;
    ProgramFolder()
    {
        // The variable has to be set before the cached folder is dropped, so that the next lookup
        // finds the temporary one. Saves then land there.
        qputenv("TGX_PROGRAM_DIR", QFile::encodeName(dir.path() + "/"));
        ResetProgramDirCache();
        TGXVersion = "4.0.2026.0001";
    }
};

void BM_SaveMusicDB50000Tracks(benchmark::State& state)
{
    // Static, because the library may call this function several times to reach MinTime; the
    // folder is set up once and removed at exit.
    static ProgramFolder folder;
    MusicDB = LargeLibrary(50000);
    for (auto _ : state)
        if (!SaveMusicDB())
            state.SkipWithError("save failed");
    // The sizes are those of the files the last save left behind.
    state.counters["bin_bytes"] = static_cast<double>(QFileInfo(ProgramPath(MusicDBFileName)).size());
    state.counters["xml_bytes"] = static_cast<double>(QFileInfo(ProgramPath(MusicDBXmlFileName)).size());
}
BENCHMARK(BM_SaveMusicDB50000Tracks)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_LoadMusicDB50000Tracks(benchmark::State& state)
{
    static ProgramFolder folder;
    MusicDB = LargeLibrary(50000);
    // Writes the file that the loop loads, so it must come after the program folder is set.
    SaveMusicDB();
    for (auto _ : state) {
        state.PauseTiming(); // a start-up load meets an empty library
        // This also frees the library of the previous iteration while the clock is stopped.
        MusicDB = tAlbums();
        state.ResumeTiming();
        LoadMusicDB();
        // The loop doesn't reset MusicLoaded, so the track count is the stronger check: MusicDB
        // was just emptied, and 50,000 tracks can only come from this load.
        if (!MusicLoaded || MusicDB.TrackCount != 50000)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadMusicDB50000Tracks)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
} // namespace

// The benchmarks defined below main run as well, since BENCHMARK registers them during static
// initialisation, before main starts.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

namespace {
void BM_DecodeOnly50000Tracks(benchmark::State& state)
{
    QByteArray bytes = TGX_MusicDB::EncodeMusicDB(LargeLibrary(50000));
    for (auto _ : state) {
        // A new buffer for each iteration starts reading at position 0; it works on bytes directly
        // and makes no copy.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        tAlbums db;
        TQueltDynamic::ReadFrom(buffer, db, TypeInfo<tAlbums>(), cMusicDBVersion);
        state.PauseTiming();
        {
            // The decoded library is destroyed at the closing brace, before timing resumes, so
            // freeing 50,000 tracks isn't counted as decoding.
            tAlbums gone = std::move(db);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DecodeOnly50000Tracks)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_MapGenresOnly50000Tracks(benchmark::State& state)
{
    MusicDB = LargeLibrary(50000);
    for (auto _ : state)
        UpdateMappedTrackGenres();
}
BENCHMARK(BM_MapGenresOnly50000Tracks)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_MapGenresWith200Mappings50000Tracks(benchmark::State& state)
{
    MusicDB = LargeLibrary(50000);
    // None of these 200 names is in the library, whose genres are Rock and Pop; they only lengthen
    // the map.
    for (int i = 0; i < 200; ++i)
        GenreMap.Map.append(tGenreMap{QString("Genre %1").arg(i), "Mapped"});
    // Spelled in lower case while the library has "Rock", so it applies only where the lookup
    // ignores case.
    GenreMap.Map.append(tGenreMap{"rock", "Guitar"});
    for (auto _ : state)
        UpdateMappedTrackGenres();
    // GenreMap is global and this function can be called more than once; without the clear, a
    // second call would measure 402 entries instead of 201.
    GenreMap.Map.clear();
}
BENCHMARK(BM_MapGenresWith200Mappings50000Tracks)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
} // namespace

namespace {
void BM_EncodeOnly50000Tracks(benchmark::State& state)
{
    // Built once outside the loop and const, so each iteration encodes the same data, with no file
    // written.
    const tAlbums db = LargeLibrary(50000);
    for (auto _ : state)
        benchmark::DoNotOptimize(TGX_MusicDB::EncodeMusicDB(db));
}
BENCHMARK(BM_EncodeOnly50000Tracks)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_XmlOnly50000Tracks(benchmark::State& state)
{
    const tAlbums db = LargeLibrary(50000);
    // The version is passed in, so this needs no ProgramFolder.
    for (auto _ : state)
        benchmark::DoNotOptimize(TGX_MusicDB::BuildMusicDBXml(db, "4.0.2026.0001"));
}
BENCHMARK(BM_XmlOnly50000Tracks)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
} // namespace
