// The music engine: decoding and resampling speed, the time from PlayNext(True) to the
// first frames at the output, and the CPU used while a song plays in real time.
#include "tests/frontend/media/ToneFiles.cpp"

#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/media/TGX_AudioDecoder.h"
#include "frontend/media/TGX_AudioEngine.h"
#include "tests/support/FakeServices.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <sys/resource.h>
#include <thread>

namespace {

constexpr double kSongSeconds = 300;

// A 5-minute 96 kHz 24-bit stereo FLAC, written once.
const QString& LongFlac()
{
    static QTemporaryDir dir;
    static QString file;
    // The static path stays empty only until the first call, so later calls return the same file
    // without encoding it again; the static directory keeps it on disk until the process exits.
    if (file.isEmpty()) {
        file = dir.filePath("five-minutes-96k-24bit.flac");
        if (!ToneFiles::WriteTone(file, "flac", 96000, 2, 440, kSongSeconds, 24))
            qFatal("cannot write %s", qPrintable(file));
    }
    return file;
}

// Each iteration opens a fresh decoder and reads the song to its end, so the cost of opening
// counts in the figure along with decoding and resampling.
void BM_DecodeFlac96k24To48kStereoFloat(benchmark::State& state)
{
    const QString& file = LongFlac();
    std::vector<float> block(4096 * 2);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tAudioDecoder dec;
        QString error;
        bool notAudio = false;
        if (!dec.Open(file, 48000, 2, error, notAudio))
            state.SkipWithError("open failed");
        qint64 frames = 0;
        // Read's result is added up as frames, not samples, which is why the buffer holds 4096 * 2
        // floats for stereo; zero or a negative result ends the loop.
        for (qint64 n; (n = dec.Read(block.data(), 4096)) > 0;)
            frames += n;
        benchmark::DoNotOptimize(frames);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Up to one second may be missing at the end: 300 * 48000 is 14,400,000 frames, and fewer
        // than 14,352,000 counts as a short decode.
        if (frames < qint64(kSongSeconds * 48000) - 48000)
            state.SkipWithError("short decode");
    }
    // Song seconds decoded per second spent: three passes of 300 s in 1.5 s in total would give
    // 600.
    state.counters["times_real_time"] = kSongSeconds * double(state.iterations()) / seconds;
}
BENCHMARK(BM_DecodeFlac96k24To48kStereoFloat)->Unit(benchmark::kMillisecond)->Iterations(3);

// Plays the song through the null output in real time (a capture, to see the first frames).
struct tPlaying
{
    std::shared_ptr<tAudioCapture> Capture = std::make_shared<tAudioCapture>();
    tPlaying()
    {
        // The factory is set before the engine starts, and its lambda shares ownership of the
        // capture with this object.
        SetAudioOutputFactory([c = Capture] { return CreateNullAudioOutput(true, c); });
        Settings.Frequency = 48000;
        Settings.Speakers = 2;
        InitializeBASS();
        WaitForAudioStartup();
        MusicDB = tAlbums();
        tMusic album;
        tTracks t;
        t.Location = LongFlac();
        album.Tracks.append(t);
        MusicDB.Albums.append(album);
        MediaPlayerQueue = {tQueue{0, 0, false}};
        BASSStream = 0;
        PlayingSongIndex = -1;
    }
    ~tPlaying()
    {
        // The engine is shut down first, while the factory it was started with is still installed.
        FreeBASS();
        SetAudioOutputFactory({});
    }
};

void BM_PlayNextToFirstFramesAtTheOutput(benchmark::State& state)
{
    // Writes the song before the loop, so that encoding it falls outside the measured iterations.
    LongFlac();
    double total = 0;
    for (auto _ : state) {
        tPlaying playing;
        const auto start = std::chrono::steady_clock::now();
        PlayNext(true);
        // Polls every 100 microseconds, which bounds the resolution of the result, and has no
        // timeout.
        while (playing.Capture->Frames() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // Unlike the benchmark's own time, this average leaves out building and tearing down tPlaying.
    state.counters["ms_to_first_frames"] = total / double(state.iterations());
}
BENCHMARK(BM_PlayNextToFirstFramesAtTheOutput)->Unit(benchmark::kMillisecond)->Iterations(10);

// User plus system time of the whole process, the threads of the engine included.
double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_CpuWhilePlaying96kFlac(benchmark::State& state)
{
    LongFlac();
    for (auto _ : state) {
        tPlaying playing;
        PlayNext(true);
        // Read after PlayNext returns, so work done inside that call is not counted.
        const double cpu0 = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // CPU time over wall time: 0.25 s used in 5 s gives 5, and several busy threads can exceed
        // 100. Each pass overwrites the counter, which suits the single iteration registered.
        state.counters["cpu_percent_of_one_core"] = 100.0 * (CpuSeconds() - cpu0) / wall;
    }
}
BENCHMARK(BM_CpuWhilePlaying96kFlac)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InstallFakeServices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
