// The music engine: decoding and channel mapping, handles, and the queue transport over
// generated tone files, played through the capture output or a stepped output.
#include "tests/frontend/media/ToneFiles.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Tags.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/media/TGX_AudioDecoder.h"
#include "frontend/media/TGX_AudioEngine.h"
#include "frontend/data/TGX_MainVars.h"
#include "platform/Pump.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/FakeAudioOutput.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Holds the generated files for the whole suite. It is null outside SetUpTestSuite and
// TearDownTestSuite, so Tone may be called only in between.
QTemporaryDir* gDir = nullptr;

// Builds a path without looking whether the file is there; the missing-file cases rely on that.
QString Tone(const QString& name) { return gDir->filePath(name); }

// The files every test may use, written once.
void WriteFiles()
{
    using ToneFiles::WriteTone;
    // These three differ in codec and in pitch, so a recording of them played in a row shows by
    // its frequencies which song came when.
    ASSERT_TRUE(WriteTone(Tone("a440.flac"), "flac", 44100, 2, 440, 1.5));
    ASSERT_TRUE(WriteTone(Tone("b660.m4a"), "aac", 44100, 2, 660, 1.5));
    ASSERT_TRUE(WriteTone(Tone("c880.wav"), "pcm_s16le", 44100, 2, 880, 1.5));
    ASSERT_TRUE(WriteTone(Tone("mono.wav"), "pcm_s16le", 22050, 1, 500, 0.5));
    ASSERT_TRUE(WriteTone(Tone("stereo.flac"), "flac", 48000, 2, 500, 0.5));
    ASSERT_TRUE(WriteTone(Tone("surround51.flac"), "flac", 48000, 6, 500, 0.5));
    ASSERT_TRUE(WriteTone(Tone("surround71.wav"), "pcm_s16le", 48000, 8, 500, 0.5));
    ASSERT_TRUE(WriteTone(Tone("low8k.wav"), "pcm_s16le", 8000, 1, 300, 0.5));
    ASSERT_TRUE(WriteTone(Tone("high192k.flac"), "flac", 192000, 2, 1000, 0.5, 24));
    // A 1 kHz sine at -6 dBFS in every channel of the common layouts, and one recorded 6 dB
    // above full scale in a float file.
    ASSERT_TRUE(WriteTone(Tone("level-mono.flac"), "flac", 48000, 1, 1000, 0.5, 16, 0.5, "mono"));
    ASSERT_TRUE(WriteTone(Tone("level-stereo.flac"), "flac", 48000, 2, 1000, 0.5, 16, 0.5, "stereo"));
    ASSERT_TRUE(WriteTone(Tone("level-5.1.flac"), "flac", 48000, 6, 1000, 0.5, 16, 0.5, "5.1(side)"));
    ASSERT_TRUE(WriteTone(Tone("level-7.1.wav"), "pcm_s16le", 48000, 8, 1000, 0.5, 16, 0.5, "7.1"));
    // A float file can hold an amplitude of 2.0, twice full scale; the integer formats above could
    // not.
    ASSERT_TRUE(WriteTone(Tone("over-5.1.wav"), "pcm_f32le", 48000, 6, 1000, 0.5, 16, 2.0, "5.1(side)"));
    // 13 s leaves room for the 12.5 s case of the Previous test without the song ending first.
    for (const char* n : {"long0.wav", "long1.wav", "long2.wav"})
        ASSERT_TRUE(WriteTone(Tone(n), "pcm_s16le", 8000, 1, 200, 13.0));
    // The temporary QFile creates the file and closes it at the end of the statement, leaving zero
    // bytes.
    QFile(Tone("empty.mp3")).open(QIODevice::WriteOnly);
    QFile text(Tone("notes.ogg"));
    text.open(QIODevice::WriteOnly);
    // Plain text under an audio extension, 46 bytes times 200, so there is enough to probe and
    // none of it is music.
    text.write(QByteArray("These are not the sounds you are looking for.\n").repeated(200));
    text.close();
    // the first half of a FLAC file, and one with a damaged stretch in the middle
    QFile whole(Tone("a440.flac"));
    whole.open(QIODevice::ReadOnly);
    const QByteArray bytes = whole.readAll();
    QFile cut(Tone("truncated.flac"));
    cut.open(QIODevice::WriteOnly);
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    ASSERT_TRUE(WriteTone(Tone("damaged.flac"), "flac", 48000, 2, 500, 3.0));
    QFile damaged(Tone("damaged.flac"));
    // ReadWrite keeps the existing contents; WriteOnly would truncate the file before the seek.
    // The 2000 bytes replace what was there, so the size stays the same.
    damaged.open(QIODevice::ReadWrite);
    damaged.seek(damaged.size() / 2);
    damaged.write(QByteArray(2000, '\x5a'));
}

// Gives every test default settings at 48000 Hz and two speakers, with no output chosen. A test
// calls UseCapture or UseStepped first, then Start, then Queue and PlayNext: the factory has to be
// in place before the engine opens its output.
class AudioTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder comes first because WriteFiles builds its paths from it.
        gDir = new QTemporaryDir;
        WriteFiles();
    }
    static void TearDownTestSuite()
    {
        delete gDir;
        gDir = nullptr;
    }

    void SetUp() override
    {
        Fakes().Reset();
        Settings = tSettings();
        Settings.Frequency = 48000;
        Settings.Speakers = 2;
        Row = RowTop;
    }
    void TearDown() override
    {
        // The engine is freed while the fixture still stands, and then the factory goes, whose
        // lambda may hold this fixture's address.
        FreeBASS();
        SetAudioOutputFactory({});
        Fakes().Reset();
    }

    // The capture output, running faster than real time.
    void UseCapture()
    {
        // A new capture for each call, so a test that loops starts with an empty recording. The
        // test and the output share it, which keeps the samples readable after FreeBASS has closed
        // the output.
        capture = std::make_shared<tAudioCapture>();
        SetAudioOutputFactory([c = capture] { return CreateNullAudioOutput(false, c); });
    }
    // The stepped output.
    void UseStepped()
    {
        SetAudioOutputFactory([this] {
            auto out = std::make_unique<tSteppedAudioOutput>();
            // The engine owns the output; this pointer lasts as long as the engine keeps it open.
            stepped = out.get();
            return out;
        });
    }
    void Start()
    {
        // InitializeBASS may return before the output is open, so the wait has to come before the
        // check.
        InitializeBASS();
        WaitForAudioStartup();
        ASSERT_TRUE(AudioEngine().Loaded());
    }
    // One album of the given files, all of them queued.
    void Queue(const QStringList& files)
    {
        tMusic album;
        // The ampersand here and the two artists below are there for the now-playing text, which
        // joins the artists and doubles each ampersand.
        album.Album = QStringLiteral("Tones & Co");
        for (const QString& f : files) {
            tTracks t;
            t.Location = Tone(f);
            t.Title = f;
            t.Artist = QStringList{QStringLiteral("Sine"), QStringLiteral("Cosine")};
            t.Year = QStringLiteral("2001");
            album.Tracks.append(t);
        }
        // Albums and queue entries are appended, and the entries name the album by its last index.
        // A second call therefore queues its own files after the earlier ones, and a test that
        // wants just one list clears both first.
        MusicDB.Albums.append(album);
        for (int i = 0; i < files.size(); ++i)
            MediaPlayerQueue.append(tQueue{int(MusicDB.Albums.size() - 1), i, false});
    }
    // Processes events until pred holds (at most 20 s).
    bool Until(const std::function<bool()>& pred)
    {
        // The events must be processed here because the advance to the next song waits for the
        // main thread. pred is asked before the time limit is looked at, and it runs on the test's
        // own thread.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::shared_ptr<tAudioCapture> capture;
    tSteppedAudioOutput* stepped = nullptr;
    ScopedScriptedPrompts prompts;
};

// Decoded frames of a file at Rate/Channels, with its tone measured on channel Measure.
struct tDecoded
{
    bool Opened = false;
    // Interleaved, so it holds Frames times the channel count.
    std::vector<float> Samples;
    qint64 Frames = 0;
};

// Runs the decoder alone, without engine or output, and collects all it gives. A file that does
// not open returns with Opened false and no samples.
tDecoded Decode(const QString& file, int rate, int channels)
{
    tDecoded d;
    tAudioDecoder dec;
    QString error;
    bool notAudio = false;
    d.Opened = dec.Open(file, rate, channels, error, notAudio);
    if (!d.Opened)
        return d;
    std::vector<float> block(size_t(4096 * channels));
    // The bound ends the loop even for a decoder that never reports its end.
    for (int guard = 0; guard < 100000; ++guard) {
        const qint64 n = dec.Read(block.data(), 4096);
        if (n == 0)
            break;
        // Read may give fewer frames than asked for, so only the part of the block it filled is
        // copied.
        d.Samples.insert(d.Samples.end(), block.begin(), block.begin() + n * channels);
        d.Frames += n;
    }
    return d;
}

} // namespace

TEST_F(AudioTest, EverySourceLayoutAndRateGivesTheOutputsChannelsAndLength)
{
    struct tCase
    {
        const char* File;
        double Seconds;
        double Hz;
    };
    // Each file is decoded for every speaker count. The length is given in seconds because the
    // frame count follows the output's 48000 Hz and not the source rate: half a second is 24000
    // frames from the 8 kHz file as well as from the 192 kHz one.
    const tCase cases[] = {{"mono.wav", 0.5, 500}, {"stereo.flac", 0.5, 500}, {"surround51.flac", 0.5, 500},
        {"surround71.wav", 0.5, 500}, {"low8k.wav", 0.5, 300}, {"high192k.flac", 0.5, 1000}, {"b660.m4a", 1.5, 660}};
    for (const tCase& c : cases)
        for (int speakers : {1, 2, 4, 6, 8}) {
            SCOPED_TRACE(std::string(c.File) + " at " + std::to_string(speakers) + " speakers");
            const tDecoded d = Decode(Tone(c.File), 48000, speakers);
            ASSERT_TRUE(d.Opened);
            // Within 0.05 s, that is 2400 frames, which leaves room for what codecs and resampling
            // add or drop at the ends.
            EXPECT_NEAR(d.Frames, c.Seconds * 48000, 48000 * 0.05);
            EXPECT_EQ(qint64(d.Samples.size()), d.Frames * speakers);
            // the tone is heard somewhere, at its own pitch
            float loudest = 0;
            int loudestChannel = 0;
            // Which channel carries the tone depends on the source layout and the speaker count,
            // so the pitch is measured on the loudest one; on a tie the first is kept.
            for (int ch = 0; ch < speakers; ++ch) {
                const float p = ToneFiles::Peak(d.Samples, speakers, ch, 0, d.Frames);
                if (p > loudest) {
                    loudest = p;
                    loudestChannel = ch;
                }
            }
            EXPECT_GT(loudest, 0.1f);
            // Leaves out 0.1 s at both ends. For 24000 frames it measures 14400 of them, starting
            // at frame 4800.
            EXPECT_NEAR(ToneFiles::MeasureHz(d.Samples, speakers, loudestChannel, 48000, 4800, d.Frames - 9600), c.Hz, c.Hz * 0.03);
        }
}

TEST_F(AudioTest, WavLayoutsReportTheirWholeLengthToTheEngineAndTheTagReader)
{
    // Lengths past 97 s at 44.1 kHz and past 537 s at 8 kHz, where milliseconds times the
    // rate no longer fits 32 bits.
    struct tCase
    {
        int Ms, Rate, Channels, Bits;
    };
    // The last three go past 32 bits: 120000 ms times 44100 is 5,292,000,000, above 4,294,967,296.
    // A length worked out in 32 bits would come out far too short there.
    const tCase cases[] = {{2500, 8000, 1, 16}, {3000, 44100, 2, 16}, {1000, 48000, 2, 24}, {120000, 44100, 2, 16},
        {600000, 8000, 1, 16}, {750000, 8000, 1, 8}};
    for (const tCase& c : cases) {
        const QString file = Tone(QStringLiteral("len-%1-%2-%3-%4.wav").arg(c.Ms).arg(c.Rate).arg(c.Channels).arg(c.Bits));
        SCOPED_TRACE(file.toStdString());
        AudioFixtures::WriteWav(file, c.Ms, c.Rate, c.Channels, c.Bits);
        // 44 bytes of header and then the samples. The first case has 2500 * 8000 / 1000 = 20000
        // frames of 2 bytes, 40044 bytes in all. The cast comes first so that the product is
        // formed in 64 bits.
        EXPECT_EQ(QFileInfo(file).size(), 44 + qint64(c.Ms) * c.Rate / 1000 * c.Channels * (c.Bits / 8));
        tAudioDecoder dec;
        QString error;
        bool notAudio = false;
        ASSERT_TRUE(dec.Open(file, 48000, 2, error, notAudio)) << error.toStdString();
        EXPECT_NEAR(dec.LengthSeconds(), c.Ms / 1000.0, 0.01);
        // The rate and channels of the file are reported, not the 48000 Hz and two channels asked
        // for in Open.
        EXPECT_EQ(dec.SourceRate(), c.Rate);
        EXPECT_EQ(dec.SourceChannels(), c.Channels);
        // The tag reader gives whole seconds, cut off: 2500 ms reads as 2.
        EXPECT_EQ(GetTags(file).Playtime, c.Ms / 1000);
        // The two-minute stereo file alone takes about 21 MB, so each file is removed as soon as
        // it has been checked.
        QFile::remove(file);
    }
}

TEST_F(AudioTest, BadFilesEndOrFailWithoutHanging)
{
    struct tCase
    {
        const char* File;
        bool Opens;
        double MinSeconds, MaxSeconds;
    };
    // Half of the 1.5 s FLAC can give 0.75 s at most. The damaged one is 3 s long and may lose up
    // to a second around the overwritten stretch, but decoding has to go on behind it.
    const tCase cases[] = {
        {"empty.mp3", false, 0, 0},
        {"notes.ogg", false, 0, 0},
        {"missing.flac", false, 0, 0},
        {"truncated.flac", true, 0.05, 0.75},
        {"damaged.flac", true, 2.0, 3.05},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.File);
        const tDecoded d = Decode(Tone(c.File), 44100, 2);
        EXPECT_EQ(d.Opened, c.Opens);
        // For a file that does not open, the refusal is the whole result; there are no frames to
        // count.
        if (c.Opens) {
            EXPECT_GE(d.Frames, qint64(c.MinSeconds * 44100));
            EXPECT_LE(d.Frames, qint64(c.MaxSeconds * 44100));
        }
    }
}

TEST_F(AudioTest, ConfiguredValuesOutsideTheirCyclesFallBackToTheDefaults)
{
    struct tCase
    {
        int Frequency, Speakers, Rate, Channels;
    };
    // The first two numbers are the settings, the last two what the engine must run at. 12345 Hz
    // with 3 speakers, zeros and negative values all end at 44100 Hz and two channels, while
    // values from the cycles are taken as they are.
    const tCase cases[] = {{48000, 6, 48000, 6}, {44100, 1, 44100, 1}, {12345, 3, 44100, 2}, {0, 0, 44100, 2},
        {-1, 99, 44100, 2}, {192000, 8, 192000, 8}};
    UseStepped();
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Frequency);
        Settings.Frequency = c.Frequency;
        Settings.Speakers = c.Speakers;
        Start();
        EXPECT_EQ(AudioEngine().Rate(), c.Rate);
        EXPECT_EQ(AudioEngine().Channels(), c.Channels);
        // Frees the engine so that the next Start opens it with the next settings.
        FreeBASS();
    }
}

TEST_F(AudioTest, CallsOnUnknownOrFreedHandlesAndBeforeStartUpDoNothing)
{
    // before start-up: no mixer, the mixer error box, nothing plays
    Queue({"a440.flac"});
    // PlayNext returns true even though no mixer could be made; the failure shows in the message
    // box and in BASSStream staying 0.
    EXPECT_TRUE(PlayNext(true));
    EXPECT_EQ(BASSStream, 0u);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown[0], "Error Creating BASS Mixer\r\n(Error code: 1)");
    EXPECT_EQ(MusicChannelState(), 0);

    UseStepped();
    Start();
    // Zero and a number that was never given out are treated alike: each call returns its neutral
    // value, and Play leaves aeHandle as the last error.
    for (quint32 h : {0u, 12345u}) {
        EXPECT_EQ(AudioEngine().State(h), asStopped);
        EXPECT_FALSE(AudioEngine().Play(h));
        EXPECT_EQ(AudioEngine().LastError(), aeHandle);
        EXPECT_FALSE(AudioEngine().FreeHandle(h));
        EXPECT_FALSE(AudioEngine().Rewind(h));
        EXPECT_EQ(AudioEngine().Position(h), 0.0);
    }
    // Creates the mixer and starts it in one call, as the next check on its state shows.
    ASSERT_TRUE(CreateBASSMixer(Tone("a440.flac")));
    const quint32 mixer = BASSStream;
    EXPECT_EQ(AudioEngine().State(mixer), asPlaying);
    EXPECT_TRUE(FreeBASS());
    EXPECT_TRUE(FreeBASS());      // close and destroy both call it
    EXPECT_EQ(BASSStream, mixer); // kept, so the queue goes on after it
    // After the free the number is an unknown handle like those above, so it reads as stopped and
    // cannot be played.
    EXPECT_EQ(AudioEngine().State(mixer), asStopped);
    EXPECT_FALSE(AudioEngine().Play(mixer));
}

TEST_F(AudioTest, AMissingFileShowsTheMixerBoxAndStillBecomesThePlayingEntry)
{
    UseStepped();
    Start();
    Queue({"gone.flac", "a440.flac"});
    // The entry counts as played although its file could not be opened. That lets a later PlayNext
    // go on to the second song instead of trying the missing one again.
    EXPECT_TRUE(PlayNext(true));
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown[0], "Error Creating BASS Mixer\r\n(Error code: 2)");
    EXPECT_EQ(PlayingSongIndex, 0);
    EXPECT_TRUE(MediaPlayerQueue[0].Played);
    // No source was made, so there is nothing whose end could move the queue on.
    EXPECT_EQ(BASSSource, 0u);
    EXPECT_EQ(MusicChannelState(), 0);
    // nothing plays, so nothing advances by itself
    stepped->Advance(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(PlayingSongIndex, 0);
}

TEST_F(AudioTest, ThreeTonesPlayInOrderThroughTheCaptureAndAdvanceOnTheMainThread)
{
    UseCapture();
    Start();
    Queue({"a440.flac", "b660.m4a", "c880.wav"});
    ASSERT_TRUE(PlayNext(true));
    EXPECT_EQ(MusicChannelState(), asPlaying);
    // Kept because BASSStream changes as soon as the next song starts.
    const quint32 first = BASSStream;
    // the first song ends on the output thread; the advance waits for the main thread
    const auto waitEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits without processing events on purpose. The output thread reaches the end of the song
    // meanwhile, but the index must not move until the main thread runs its events.
    while (AudioEngine().State(first) == asPlaying && std::chrono::steady_clock::now() < waitEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(PlayingSongIndex, 0) << "advanced without the main thread";
    // Both parts are needed: the index is 2 from the start of the last song, and the state is also
    // stopped for a moment between two songs.
    ASSERT_TRUE(Until([] { return PlayingSongIndex == 2 && MusicChannelState() == asStopped; }));
    EXPECT_TRUE(Until([] { return Fakes().Calls.contains("ClearNowPlayingCover"); })); // stopped at the end
    EXPECT_EQ(MusicChannelState(), asStopped);
    // Closes the output before the capture is read, so its thread no longer writes to the samples.
    FreeBASS();

    const int rate = 48000;
    ASSERT_EQ(capture->Channels, 2);
    ASSERT_EQ(capture->Rate, rate);
    const qint64 frames = capture->Frames();
    // Three songs of 1.5 s give 216000 frames. The time in which an advance waited for the main
    // thread is not in the recording, or the count would be higher.
    EXPECT_NEAR(frames, 4.5 * rate, 0.05 * rate);
    const double hz[] = {440, 660, 880};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Song i starts at i * 1.5 s. The window opens 0.2 s later and lasts 1.1 s: for i = 1 it
        // runs from 1.7 s to 2.8 s, well inside 1.5 to 3.0, so small shifts at the joins do not
        // mix two pitches.
        const qint64 from = qint64((i * 1.5 + 0.2) * rate);
        EXPECT_NEAR(ToneFiles::MeasureHz(capture->Samples, 2, 0, rate, from, qint64(1.1 * rate)), hz[i], hz[i] * 0.02);
        EXPECT_NEAR(ToneFiles::MeasureHz(capture->Samples, 2, 1, rate, from, qint64(1.1 * rate)), hz[i], hz[i] * 0.02);
    }
}

TEST_F(AudioTest, WithRepeatOnTheQueueStartsAgain)
{
    UseStepped();
    Start();
    // Has to be on before the last song ends, since that is when the queue either wraps or stops.
    SongListRepeat = true;
    Queue({"mono.wav", "low8k.wav"});
    ASSERT_TRUE(PlayNext(true));
    // Each song lasts 0.5 s, so 0.6 s runs past its end; the event loop then carries out the
    // advance.
    stepped->Advance(0.6);
    QCoreApplication::processEvents();
    EXPECT_EQ(PlayingSongIndex, 1);
    stepped->Advance(0.6);
    QCoreApplication::processEvents();
    EXPECT_EQ(PlayingSongIndex, 0);
    // At the wrap the Played marks are cleared and then the new first song is marked, so only
    // entry 0 is set.
    EXPECT_TRUE(MediaPlayerQueue[0].Played);
    EXPECT_FALSE(MediaPlayerQueue[1].Played);
    EXPECT_EQ(MusicChannelState(), asPlaying);
    // Clearing the cover belongs to the stop at the end of a queue, which must not happen with
    // repeat on.
    EXPECT_FALSE(Fakes().Calls.contains("ClearNowPlayingCover"));
}

TEST_F(AudioTest, PreviousGoesBackBelowTwelveSecondsAndRestartsFromThere)
{
    struct tCase
    {
        double At;
        bool Restarts;
    };
    // Previous goes to the earlier song at 11.4 s and restarts the current one from 11.5 s on.
    // Rounded to whole seconds these are 11 and 12, which is how the limit fits the twelve in the
    // test's name.
    const tCase cases[] = {{11.4, false}, {11.5, true}, {11.6, true}, {12.5, true}};
    UseStepped();
    Start();
    Queue({"long0.wav", "long1.wav", "long2.wav"});
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.At);
        // Puts the queue back to its beginning: no entry marked, no mixer alive and no handle to
        // go on from. The two PlayNext calls below then end on entry 1 in every case.
        for (tQueue& q : MediaPlayerQueue)
            q.Played = false;
        AudioEngine().FreeHandle(BASSStream);
        BASSStream = 0;
        ASSERT_TRUE(PlayNext(true));
        ASSERT_TRUE(PlayNext(true));
        ASSERT_EQ(PlayingSongIndex, 1);
        stepped->Advance(c.At);
        EXPECT_NEAR(AudioEngine().Position(BASSStream), c.At, 0.001);
        // Drops the calls that the two PlayNext made, so what is recorded from here on comes from
        // PlayPrev alone.
        Fakes().Reset();
        EXPECT_TRUE(PlayPrev());
        if (c.Restarts) {
            EXPECT_EQ(PlayingSongIndex, 1);
            EXPECT_TRUE(MediaPlayerQueue[1].Played);
            EXPECT_EQ(AudioEngine().Position(BASSStream), 0.0);
            // A restart keeps the same song, so the now-playing display is not told again.
            EXPECT_TRUE(Fakes().Calls.isEmpty());
        } else {
            EXPECT_EQ(PlayingSongIndex, 0);
            // Going back unmarks the song that was left and keeps the one it returns to marked, so
            // a later PlayNext reaches entry 1 again.
            EXPECT_FALSE(MediaPlayerQueue[1].Played);
            EXPECT_TRUE(MediaPlayerQueue[0].Played);
            EXPECT_EQ(MusicChannelState(), asPlaying);
            ASSERT_EQ(Fakes().Calls.size(), 1);
            // The ampersand that joins the artists and the one in the album title are both
            // doubled. The time is 0:00 because Queue sets no play time on its tracks.
            EXPECT_EQ(Fakes().Calls[0], "ShowNowPlayingSong:0,long0.wav|Sine && Cosine|Tones && Co|0:00|2001");
        }
        // Either way a song runs from its start now, so half a second later the position is 0.5.
        stepped->Advance(0.5);
        EXPECT_NEAR(AudioEngine().Position(BASSStream), 0.5, 0.001);
    }
}

TEST_F(AudioTest, PreviousOnTheFirstEntryRestartsAndNextOnAnEmptyQueueStops)
{
    UseStepped();
    Start();
    Queue({"long0.wav", "long1.wav"});
    // nothing played yet: nothing happens
    EXPECT_TRUE(PlayPrev());
    EXPECT_EQ(BASSStream, 0u);
    ASSERT_TRUE(PlayNext(true));
    // 3 s would normally lead back a song, but there is none before entry 0, so it restarts and
    // goes on playing.
    stepped->Advance(3.0);
    EXPECT_TRUE(PlayPrev());
    EXPECT_EQ(PlayingSongIndex, 0);
    EXPECT_EQ(AudioEngine().Position(BASSStream), 0.0);
    EXPECT_EQ(MusicChannelState(), asPlaying);

    // Emptied while a song plays. PlayNext then stops the music, hides the now-playing screen and
    // clears the cover, in that order, and still returns true.
    MediaPlayerQueue.clear();
    Fakes().Reset();
    Row = RowMusicNowPlaying;
    EXPECT_TRUE(PlayNext(true));
    EXPECT_EQ(MusicChannelState(), asStopped);
    EXPECT_EQ(Fakes().Calls, QStringList({"HideMusicNowPlaying", "ClearNowPlayingCover"}));
}

TEST_F(AudioTest, SpeakersSixFromStereoAndOneFromSurround)
{
    struct tCase
    {
        int Speakers;
        const char* File;
        int Loud; // channels carrying the tone
    };
    // Stereo on six speakers stays on two channels and is not spread over the others; six channels
    // on one speaker are mixed into that one.
    const tCase cases[] = {{6, "stereo.flac", 2}, {1, "surround51.flac", 1}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Speakers);
        UseCapture();
        Settings.Speakers = c.Speakers;
        Start();
        // Queue appends, so the songs and albums of the case before have to go first.
        MediaPlayerQueue.clear();
        MusicDB.Albums.clear();
        BASSStream = 0; // a fresh queue
        PlayingSongIndex = -1;
        Queue({c.File});
        ASSERT_TRUE(PlayNext(true));
        ASSERT_TRUE(Until([] { return MusicChannelState() == asStopped; }));
        FreeBASS();
        EXPECT_EQ(capture->Channels, c.Speakers);
        EXPECT_NEAR(capture->Frames(), 0.5 * 48000, 48000 * 0.05);
        int loud = 0;
        // A channel counts as loud from a peak of 0.1, well below the tone and well above silence.
        for (int ch = 0; ch < c.Speakers; ++ch)
            if (ToneFiles::Peak(capture->Samples, c.Speakers, ch, 0, capture->Frames()) > 0.1f)
                ++loud;
        EXPECT_EQ(loud, c.Loud);
    }
}

// Levels through the decoder: every output channel that carries the tone plays it at
// -6 dBFS (mono on the front pair at its own level, downmixes scaled so that in-phase
// channels never add up beyond the source level), the others are silent.
TEST_F(AudioTest, EachSourceLayoutPlaysAtItsOwnLevelOnTwoSixAndEightSpeakers)
{
    // 20 * log10(0.5) = -6.0206.
    constexpr double kSource = -6.0206; // 0.5 of full scale
    // A mark for a channel that must be silent, not a level to be met. It is compared with ==,
    // which works because the table holds this very constant.
    constexpr double kSilent = -1000;
    struct tCase
    {
        const char* File;
        int Speakers;
        // The 5.1 source has side channels. On eight speakers they go to SL and SR and leave BL
        // and BR silent; on six, which have no side pair, they are heard on BL and BR. The 7.1
        // source on six has to fold four surround channels into two without getting louder.
        std::vector<double> Levels; // per output channel in the output's order
    };
    const double S = kSource, Q = kSilent;
    // Outputs: 2 = FL FR; 6 = FL FR FC LFE BL BR; 8 = FL FR FC LFE BL BR SL SR.
    const tCase cases[] = {
        {"level-mono.flac", 2, {S, S}},
        {"level-mono.flac", 6, {S, S, Q, Q, Q, Q}},
        {"level-mono.flac", 8, {S, S, Q, Q, Q, Q, Q, Q}},
        {"level-stereo.flac", 2, {S, S}},
        {"level-stereo.flac", 6, {S, S, Q, Q, Q, Q}},
        {"level-stereo.flac", 8, {S, S, Q, Q, Q, Q, Q, Q}},
        {"level-5.1.flac", 2, {S, S}},
        {"level-5.1.flac", 6, {S, S, S, S, S, S}},
        {"level-5.1.flac", 8, {S, S, S, S, Q, Q, S, S}},
        {"level-7.1.wav", 2, {S, S}},
        {"level-7.1.wav", 6, {S, S, S, S, S, S}},
        {"level-7.1.wav", 8, {S, S, S, S, S, S, S, S}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " at " + std::to_string(c.Speakers) + " speakers");
        const tDecoded d = Decode(Tone(c.File), 48000, c.Speakers);
        ASSERT_TRUE(d.Opened);
        ASSERT_EQ(int(c.Levels.size()), c.Speakers);
        for (int ch = 0; ch < c.Speakers; ++ch) {
            // Leaves out 2400 frames, 0.05 s, at both ends so that the edges of the tone do not
            // change the level.
            const double level = ToneFiles::SineLevelDb(d.Samples, c.Speakers, ch, 2400, d.Frames - 4800);
            if (c.Levels[size_t(ch)] == kSilent)
                EXPECT_LT(level, -90) << "channel " << ch;
            else
                EXPECT_NEAR(level, c.Levels[size_t(ch)], 0.1) << "channel " << ch;
            // Looks at every frame, the ends included, which the level measurement leaves out.
            EXPECT_LE(ToneFiles::Peak(d.Samples, c.Speakers, ch, 0, d.Frames), 1.0f) << "channel " << ch;
        }
    }
}

// A source above full scale, downmixed and played through the engine: nothing handed to the
// output lies outside [-1, 1].
TEST_F(AudioTest, WhatReachesTheOutputNeverExceedsFullScale)
{
    UseCapture();
    Start();
    // Six channels at twice full scale go into two, so the mix has far more level than the output
    // can take.
    Queue({"over-5.1.wav"});
    ASSERT_TRUE(PlayNext(true));
    ASSERT_TRUE(Until([] { return MusicChannelState() == asStopped; }));
    // Ends the output's writing before the samples are read.
    FreeBASS();
    ASSERT_EQ(capture->Channels, 2);
    ASSERT_NEAR(capture->Frames(), 0.5 * 48000, 48000 * 0.05);
    float peak = 0;
    for (float v : capture->Samples) {
        // Checked by itself because std::max would pass over it: a comparison with NaN is false,
        // so the old peak would be kept.
        ASSERT_FALSE(std::isnan(v));
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_EQ(peak, 1.0f); // clipped, not scaled down
}

TEST_F(AudioTest, TheFadeSlidesToSilenceStopsAndRestoresTheGain)
{
    UseStepped();
    Start();
    Queue({"long0.wav"});
    // FadeOutMusic takes the waiting as a function. With nothing playing it returns false and must
    // not call it.
    EXPECT_FALSE(FadeOutMusic([] { ADD_FAILURE() << "no music, no wait"; }));
    ASSERT_TRUE(PlayNext(true));
    // A gain other than full, so that putting it back can be told from a reset to 1.
    AudioEngine().SetGain(0.8f);
    bool waited = false;
    // The wait is replaced by stepping the output: after 2.0 s the gain is still sliding, after
    // 4.1 s it has arrived. The song is 13 s long, so the stop checked below comes from the fade
    // and not from the song's end.
    EXPECT_TRUE(FadeOutMusic([&] {
        waited = true;
        stepped->Advance(2.0);
        EXPECT_TRUE(AudioEngine().Sliding(BASSStream));
        stepped->Advance(2.1);
        EXPECT_FALSE(AudioEngine().Sliding(BASSStream));
    }));
    EXPECT_TRUE(waited);
    EXPECT_EQ(MusicChannelState(), asStopped);
    // The slide took the gain down; the next song must not start silent.
    EXPECT_FLOAT_EQ(AudioEngine().Gain(), 0.8f);
}

TEST_F(AudioTest, DeviceInfoOfAnHdmiOutput)
{
    tAudioDeviceInfo hdmi;
    hdmi.Exists = true;
    hdmi.IsDefault = true;
    hdmi.Id = "alsa_output.pci-0000_01_00.1.hdmi-stereo";
    hdmi.Description = "GA104 High Definition Audio Controller Digital Stereo (HDMI)";
    hdmi.MinRate = 8000;
    hdmi.MaxRate = 192000;
    hdmi.PreferredRate = 48000;
    hdmi.PreferredChannels = 2;
    EXPECT_EQ(AudioDeviceInfoText(hdmi, 0, true),
        "Speakers=2     <--Set TGX to the same value\r\n"
        "Frequency=48000     <--Set TGX to the same value\r\n"
        "\r\n"
        "Memory=0\r\nFree Memory=0\r\nMin Sample Rate=8000\r\nMax Sample Rate=192000\r\n"
        "EAX Present and Enabled: False\r\nMin Buffer=0\r\nDirectSound version=0\r\nLatency=0\r\nInitFlags=0\r\n"
        "\r\n"
        "Device Name=GA104 High Definition Audio Controller Digital Stereo (HDMI)\r\n"
        "  Driver=alsa_output.pci-0000_01_00.1.hdmi-stereo\r\n"
        "  Device Enabled: True\r\n  Default Device: True\r\n  Device Initialized: True\r\n"
        "  Supported Device Types:\r\n    * HDMI\r\n");
    // Only the Id changes, and the description still says HDMI, yet the type becomes unknown: the
    // device type is read from the Id.
    tAudioDeviceInfo plain = hdmi;
    plain.Id = "alsa_output.usb-0d8c_0014.analog-stereo";
    EXPECT_TRUE(AudioDeviceInfoText(plain, 0, false).endsWith("  Device Initialized: False\r\n  Device Types: Unknown\r\n"));

    tFakeAudioDevices devices;
    devices.Device = hdmi;
    // The fake is a local object that is only lent, so it is taken out again before the test ends.
    SetAudioDevices(&devices);
    ShowAudioDeviceInfo();
    SetAudioDevices(nullptr);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown[0].count("    * "), 1);
    // The engine was not started in this test, and the text says so.
    EXPECT_TRUE(prompts->shown[0].contains("  Device Initialized: False"));
}

namespace {
// An output whose open fails with a fixed reason, so a test can follow that text through the
// engine's start to the error log. The other methods have nothing to undo.
class tRefusingOutput final : public IAudioOutput
{
public:
    bool Open(int, int, tAudioPull, QString& Error) override
    {
        Error = QStringLiteral("device busy");
        return false;
    }
    void Close() override {}
    void SetActive(bool) override {}
    qint64 LatencyFrames() const override { return 0; }
    QString Name() const override { return QStringLiteral("refusing"); }
};
} // namespace

TEST_F(AudioTest, AnOutputThatCannotOpenLeavesTheEngineUnloadedAndLogsTheFault)
{
    QTemporaryDir logs;
    // Sends the log into a folder of this test, so the comparison below can take the whole file.
    ErrorLogFile = logs.filePath("TGX_ErrorLog.txt");
    SetAudioOutputFactory([] { return std::make_unique<tRefusingOutput>(); });
    InitializeBASS();
    WaitForAudioStartup();
    EXPECT_FALSE(AudioEngine().Loaded());
    QFile log(ErrorLogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The whole log is compared, so the fault is written exactly once, with the output's reason
    // and the rate and channels that were tried.
    EXPECT_EQ(QString::fromUtf8(log.readAll()), "[InitializeBASS] EAudioError: device busy (48000 Hz, 2 channels; error code 5)\r\n");
    // music does not play, nothing crashes
    Queue({"a440.flac"});
    // PlayNext still returns true; that nothing plays shows only in the state.
    EXPECT_TRUE(PlayNext(true));
    EXPECT_EQ(MusicChannelState(), 0);
    EXPECT_TRUE(FreeBASS());
}

TEST_F(AudioTest, AnEndNoticeOfASkippedSongAdvancesNothingAndTheEndedMixerIsFreed)
{
    UseStepped();
    Start();
    Queue({"mono.wav", "low8k.wav", "a440.flac"});
    ASSERT_TRUE(PlayNext(true));
    const quint32 first = BASSStream;
    stepped->Advance(0.6);       // the first song ends; its notice waits for the main thread
    ASSERT_TRUE(PlayNext(true)); // the next key, before the notice runs
    EXPECT_EQ(PlayingSongIndex, 1);
    // Delivers the late notice of the first song. Another mixer is current by now, so it has to be
    // ignored; otherwise the index would go to 2 and the second song would be cut off.
    QCoreApplication::processEvents();
    EXPECT_EQ(PlayingSongIndex, 1) << "the notice of a song no longer playing skipped one";
    EXPECT_FALSE(MediaPlayerQueue[2].Played);

    // the song that ends by itself leaves no mixer behind when the next one starts
    const quint32 second = BASSStream;
    // This time nothing comes between the end and its notice, so the queue advances by itself.
    stepped->Advance(0.6);
    QCoreApplication::processEvents();
    EXPECT_EQ(PlayingSongIndex, 2);
    // False means that the handle is no longer known, so the mixer has been freed: the second one
    // by the advance, the first one by the PlayNext that skipped it.
    EXPECT_FALSE(AudioEngine().FreeHandle(second));
    EXPECT_FALSE(AudioEngine().FreeHandle(first));
}

namespace {
// The real-time null output, capturing, as a sound card with 100 ms of latency would be
// told (SoundCardLatency), or with its own: the frames it asked for and its pulls are
// counted, so a test sees when and how often it pulls; OnPull runs on the output's thread as
// each pull starts, before the source counts it.
class tCountingOutput final : public IAudioOutput
{
public:
    // Asked must be given, since each pull adds to it; Pulls and OnPull may be left out. The inner
    // output is the null output in real-time mode.
    tCountingOutput(std::shared_ptr<tAudioCapture> Capture, std::shared_ptr<std::atomic<qint64>> Asked,
        std::shared_ptr<std::atomic<qint64>> Pulls = nullptr, bool SoundCardLatency = true,
        std::function<void(qint64 Frames)> OnPull = {})
        : inner_(CreateNullAudioOutput(true, std::move(Capture))), asked_(std::move(Asked)), pulls_(std::move(Pulls)),
          soundCard_(SoundCardLatency), onPull_(std::move(OnPull))
    {
    }
    bool Open(int Rate, int Channels, tAudioPull Pull, QString& Error) override
    {
        // A tenth of a second in frames, 4800 at 48000 Hz.
        latency_ = Rate / 10;
        // The pull handed on is wrapped. The lambda holds copies of the shared counters and of the
        // hook, so they stay alive as long as the inner output may call it.
        return inner_->Open(
            Rate, Channels,
            [a = asked_, p = pulls_, on = onPull_, Pull = std::move(Pull)](float* Out, qint64 Frames) {
                if (on)
                    on(Frames);
                *a += Frames;
                if (p)
                    ++*p;
                return Pull(Out, Frames);
            },
            Error);
    }
    void Close() override { inner_->Close(); }
    void SetActive(bool Active) override { inner_->SetActive(Active); }
    qint64 LatencyFrames() const override { return soundCard_ ? latency_ : inner_->LatencyFrames(); }
    // The interface has a default for this, as tRefusingOutput gets by without it. Left out here,
    // the class would still compile, but the inner output would not hear that its pull was
    // counted.
    void PullCounted() override { inner_->PullCounted(); }
    QString Name() const override { return inner_->Name(); }

private:
    std::unique_ptr<IAudioOutput> inner_;
    std::shared_ptr<std::atomic<qint64>> asked_, pulls_;
    const bool soundCard_;
    const std::function<void(qint64)> onPull_;
    // Zero until Open has been called, as the rate is not known before.
    qint64 latency_ = 0;
};
} // namespace

TEST_F(AudioTest, TheNullOutputPullsTenTimesASecondAndThePositionFollowsTheClockBetweenPulls)
{
    capture = std::make_shared<tAudioCapture>();
    auto asked = std::make_shared<std::atomic<qint64>>(0);
    auto pulls = std::make_shared<std::atomic<qint64>>(0);
    // As each pull starts everything given before it has been heard (the output slept until
    // then): the position read there, on the output's thread, is every frame of the song given
    // so far, whenever the thread woke.
    struct tPullStart
    {
        qint64 Frames = 0;
        // Both in seconds: what the engine reports, and what the capture holds divided by the
        // rate.
        double Position = 0, Given = 0;
    };
    struct tPullStarts
    {
        // Guards Mixer and Seen, which the test's thread and the output's thread both use.
        std::mutex Lock;
        quint32 Mixer = 0; // read while set
        std::vector<tPullStart> Seen;
    };
    // Shared, because the output keeps the hook until TearDown frees the engine, after this test's
    // locals are gone.
    auto starts = std::make_shared<tPullStarts>();
    const auto onPull = [starts, c = capture](qint64 Frames) {
        std::lock_guard l(starts->Lock);
        // Zero means not recording: pulls before the song and after the measurement leave no
        // entry.
        if (starts->Mixer)
            starts->Seen.push_back({Frames, AudioEngine().Position(starts->Mixer), double(c->Frames()) / AudioEngine().Rate()});
    };
    SetAudioOutputFactory([c = capture, asked, pulls, onPull] {
        return std::make_unique<tCountingOutput>(c, asked, pulls, false, onPull);
    });
    using namespace std::chrono;
    // Read before the engine starts, so the elapsed time covers every pull the output can have
    // made.
    const auto opened = steady_clock::now();
    Start();
    const int rate = AudioEngine().Rate();
    quint32 source = 0;
    // Uses the engine directly, without the queue. A source of 0 would mean that the file could
    // not be opened.
    const quint32 mixer = AudioEngine().CreateMixer(Tone("long0.wav"), {}, source);
    ASSERT_NE(source, 0u);
    {
        std::lock_guard l(starts->Lock);
        // Set before Play, so the song's first pull is recorded too.
        starts->Mixer = mixer;
    }
    ASSERT_TRUE(AudioEngine().Play(mixer));

    // A dozen pulls into the song, the position read as often as the test runs never goes back.
    double last = 0;
    bool backwards = false;
    const auto seen = [&] {
        std::lock_guard l(starts->Lock);
        return starts->Seen.size();
    };
    ASSERT_TRUE(Until([&] {
        const double p = AudioEngine().Position(mixer);
        backwards = backwards || p < last;
        last = p;
        return seen() >= 12;
    })) << "the null output stopped pulling";
    // Read before the clock. A pull that comes in between can then only widen the limit and not
    // break it.
    const qint64 pulled = *pulls;
    const double elapsed = duration<double>(steady_clock::now() - opened).count();
    EXPECT_FALSE(backwards) << "the position went back";
    // Ten pulls a second at most (one more after its rest before the song): a pull's block is
    // heard before the next one is asked for.
    EXPECT_LE(pulled, qint64(elapsed * 10) + 2) << "the null output pulls faster than it plays";
    {
        std::lock_guard l(starts->Lock);
        // Ends the recording, and the lock is held while the list is walked.
        starts->Mixer = 0;
        for (const tPullStart& s : starts->Seen) {
            EXPECT_EQ(s.Frames, rate / 10) << "the null output pulls in blocks of a tenth of a second";
            // Within half a frame: what the engine reports and what was given must agree on the
            // exact frame.
            EXPECT_NEAR(s.Position, s.Given, 0.5 / rate) << "the position as a pull starts is not what was heard";
        }
    }

    // Between two pulls the position moves on with the clock (a reading while the output's
    // thread is late for its next pull holds at what it was given: another pair is taken).
    EXPECT_TRUE(Until([&] {
        // The pair counts only if no pull came between the readings. Then no new block can explain
        // the step, only the clock; 10 ms fits easily into the 100 ms from one pull to the next.
        const qint64 before = *pulls;
        const double p1 = AudioEngine().Position(mixer);
        std::this_thread::sleep_for(milliseconds(10));
        const double p2 = AudioEngine().Position(mixer);
        return *pulls == before && p2 > p1;
    })) << "the position holds still between pulls";
    ASSERT_TRUE(AudioEngine().Stop(mixer));
}

TEST_F(AudioTest, TheOutputRestsWhileNothingPlaysOrWhilePausedAndResumesAtTheNextFrame)
{
    capture = std::make_shared<tAudioCapture>();
    auto asked = std::make_shared<std::atomic<qint64>>(0);
    // With the latency of a sound card, 100 ms or 4800 frames, which decides how long the output
    // has to go on after a pause.
    SetAudioOutputFactory([c = capture, asked] { return std::make_unique<tCountingOutput>(c, asked); });
    Start();
    const int rate = 48000;
    // At rest: the output (10 ms blocks in real time) asks for nothing over half a second.
    const auto rests = [&] {
        // Tried again until a half second passes without a request, since the output may still be
        // running out its latency at the first try.
        return Until([&] {
            const qint64 before = *asked;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return *asked == before;
        });
    };
    ASSERT_TRUE(rests()) << "the output keeps pulling while nothing plays";

    quint32 source = 0;
    const quint32 mixer = AudioEngine().CreateMixer(Tone("long0.wav"), {}, source);
    ASSERT_NE(source, 0u);
    ASSERT_TRUE(AudioEngine().Play(mixer));
    ASSERT_TRUE(Until([&] { return capture->Frames() >= rate / 2; })) << "no music after the output rested";

    ASSERT_TRUE(AudioEngine().Pause(mixer));
    // Taken right after the pause, so the difference later is what the output asked for while the
    // song was already held.
    const qint64 askedAtPause = *asked;
    const qint64 heard = capture->Frames();
    ASSERT_TRUE(rests()) << "the output keeps pulling while paused";
    // it rested only once the song's last frames had passed its latency
    EXPECT_GE(*asked - askedAtPause, rate / 10);
    // Those later requests brought no song frames: the capture has not grown since the pause.
    EXPECT_EQ(capture->Frames(), heard);
    EXPECT_EQ(AudioEngine().State(mixer), asPaused);
    // Once the latency has run out everything given has been heard, so the position equals the
    // captured frames divided by the rate.
    EXPECT_DOUBLE_EQ(AudioEngine().Position(mixer), double(heard) / rate);

    ASSERT_TRUE(AudioEngine().Play(mixer));
    // Another half second beyond the pause, so the comparison below has enough frames on both
    // sides of it.
    ASSERT_TRUE(Until([&] { return capture->Frames() >= heard + rate / 2; })) << "the paused song did not resume";
    ASSERT_TRUE(AudioEngine().Stop(mixer));
    ASSERT_TRUE(rests()) << "the output keeps pulling after the song stopped";
    // The output must be closed before its samples are compared.
    FreeBASS();

    // What reached the output is the song from its start without a gap, a repeat or a
    // jump: the frames after the pause follow the last frame before it.
    const tDecoded song = Decode(Tone("long0.wav"), rate, 2);
    ASSERT_TRUE(song.Opened);
    const std::vector<float>& out = capture->Samples;
    // The recording has to reach past the pause, or the comparison would say nothing about
    // resuming. heard counts frames, hence the factor 2 for the channels.
    ASSERT_GT(out.size(), size_t(heard * 2));
    // Also keeps the index into the decoded song within its bounds in the loop below.
    ASSERT_LE(out.size(), song.Samples.size());
    // The size stands for no difference. The loop compares the floats exactly, so even one frame
    // dropped or repeated at the pause shows up; halving the index turns a sample into its frame.
    size_t firstDiff = out.size();
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != song.Samples[i]) {
            firstDiff = i;
            break;
        }
    EXPECT_EQ(firstDiff, out.size()) << "the output differs from the song at frame " << firstDiff / 2 << " (paused at " << heard << ")";
}
