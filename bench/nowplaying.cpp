// The now-playing screens offscreen: the media-timer tick while the screensaver wall scrolls
// (music playing through the real-time null output), the drawing of a full wall of 96 covers
// from the album-art cache (the fade steps left out), and a repaint of the song list over a
// queue of 1,000 entries. Sleeps are off.
#include <benchmark/benchmark.h>

#include "bench/CoverBenchForm.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/MusicScreenSaver.h"
#include "frontend/views/music/NowPlayingControls.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/music/SongListScreen.h"
#include "frontend/data/TGX_MusicLists.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "platform/ui/UiImage.h"
#include "tests/support/AudioFixtures.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int kAlbums = 500;

TForm1* Form()
{
    static char name[] = "bench_nowplaying";
    static TForm1* form = nullptr;
    if (TForm1* started = CoverBench::StartForm(name)) {
        form = started;
        const QString song = CoverBench::Root() + "Media/T/song.wav";
        AudioFixtures::WriteAudio(song, AudioFixtures::Format::Wav, 600000);
        CoverBench::FillCachedAlbums(
            kAlbums, 200000, [](int n) { return n; }, 2, song);
        Settings.Frequency = 44100;
        Settings.Speakers = 2;
        MusicMenuIndex = 1;
        SortMusicList();
        CreateMSSCovers(form->ScaledLayout);
        for (int i = 0; i < 1000; ++i)
            MediaPlayerQueue.append(tQueue{i % kAlbums, i % 2, false});
        qputenv("TGX_AUDIO_OUTPUT", "null");
        InitializeBASS();
        WaitForAudioStartup();
        SongIndex = 3;
        PlaySongIndex(false);
    }
    return form;
}

// One media-timer tick with music playing and the wall shown and scrolling (row moves and
// the periodic rebuild included as they come).
void BM_MediaTimerTickWhileWallScrolls(benchmark::State& state)
{
    TForm1* form = Form();
    MSSCovers.Box->SetVisible(true);
    MSSCovers.Box->SetOpacity(1);
    MSSCovers.Box->SetY(-1926.25);
    Row = RowMusicNowPlaying;
    for (auto _ : state) {
        // keep within one wall cycle: the rebuild is a fill of its own, measured below
        if (MSSCovers.Box->Y() > -600)
            MSSCovers.Box->SetY(-1926.25);
        form->FindScreen<tNowPlayingScreen>()->Timer_MediaPlayerTimer();
    }
    MSSCovers.Box->SetVisible(false);
}
BENCHMARK(BM_MediaTimerTickWhileWallScrolls)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The 96 wall places drawn from the album-art cache.
void BM_WallFill96(benchmark::State& state)
{
    TForm1* form = Form();
    for (auto _ : state)
        form->FindScreen<tNowPlayingScreen>()->FillMusicScreenSaverCovers();
}
BENCHMARK(BM_WallFill96)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The song list's repaint in edit mode on a page in the middle of 1,000 entries.
void BM_SongListRepaint(benchmark::State& state)
{
    TForm1* form = Form();
    Row = RowMusicSongList;
    form->FindScreen<tNowPlayingScreen>()->ShowMusicSongList();
    Row = RowMusicSongListEdit;
    SongIndex = 500;
    for (auto _ : state)
        form->FindScreen<tNowPlayingScreen>()->UpdateMusicSongList();
}
BENCHMARK(BM_SongListRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
