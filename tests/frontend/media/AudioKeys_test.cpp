// The music transport through the main form's key dispatch, offscreen, with this system's
// services wired as the program wires them and the engine on a stepped output.
#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/media/TGX_AudioEngine.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "tests/frontend/media/ToneFiles.h"
#include "tests/support/FakeAudioOutput.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Each test gets a real TForm1, three 13 s tones queued as one album, and an engine on a stepped
// output. Keys go into the form; what they did is read back from the globals PlayingSongIndex,
// MediaPlayerQueue and BASSStream and from the engine. Song time passes when a test calls Advance,
// so positions can be compared almost exactly.
class AudioKeys : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        files = new QTemporaryDir;
        for (const char* n : {"01.flac", "02.flac", "03.flac"})
            ASSERT_TRUE(ToneFiles::WriteTone(files->filePath(n), "flac", 8000, 1, 300, 13.0));
        ASSERT_TRUE(ToneFiles::WriteTone(shortFile(), "flac", 44100, 2, 440, 0.4));
    }
    static void TearDownTestSuite()
    {
        delete files;
        files = nullptr;
    }

    void SetUp() override
    {
        // The program's own services replace the fakes for this fixture; TearDown installs the
        // fakes again so that the wiring does not carry over to the next test.
        WireServices();
        Settings = tSettings();
        Settings.Frequency = 48000;
        TGXMode = Music;
        Row = RowA;
        RowCount = 4;
        // Runs at each engine start. It keeps a raw pointer to the output that the engine then
        // owns, and counts the opens so that a restart can be told from an engine that kept
        // running.
        SetAudioOutputFactory([this] {
            auto out = std::make_unique<tSteppedAudioOutput>();
            ++outputs;
            stepped = out.get();
            return out;
        });
        form = new TForm1;
        // as the form's creation starts it
        Audio().InitializeBASS();
        // The start may still be under way when InitializeBASS returns. Neither Loaded() nor
        // stepped means anything before this wait.
        WaitForAudioStartup();
        ASSERT_TRUE(AudioEngine().Loaded());
        tMusic album;
        album.Album = QStringLiteral("Three Tones");
        for (const char* n : {"01.flac", "02.flac", "03.flac"}) {
            tTracks t;
            t.Location = files->filePath(n);
            t.Title = QString::fromLatin1(n);
            album.Tracks.append(t);
        }
        // The queue entries below name album 0, so this album has to be the first one in MusicDB.
        MusicDB.Albums.append(album);
        for (int i = 0; i < 3; ++i)
            MediaPlayerQueue.append(tQueue{0, i, false});
    }
    void TearDown() override
    {
        // The engine is freed before the factory is cleared, and the factory must go because its
        // lambda holds this fixture's address.
        delete form;
        FreeBASS();
        SetAudioOutputFactory({});
        InstallFakeServices();
    }

    // Delivers the key straight to the form, then runs the event loop once so that work the key
    // has posted is done before the test looks at the result.
    void Press(int qtKey)
    {
        QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QCoreApplication::sendEvent(form, &e);
        QCoreApplication::processEvents();
    }
    // Reads BASSStream anew at each call, so it follows the song that is current then.
    double Position() const { return AudioEngine().Position(BASSStream); }
    static QString shortFile() { return files->filePath("short.flac"); }

    static inline QTemporaryDir* files = nullptr;
    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    // Owned by the engine, valid until that output is freed; a restart sets it to the new one.
    tSteppedAudioOutput* stepped = nullptr;
    int outputs = 0; // outputs the engine opened
    TForm1* form = nullptr;
};

} // namespace

TEST_F(AudioKeys, AnAlbumPlaysThroughTheTransportKeys)
{
    ASSERT_TRUE(PlayNext(true)); // the album's play action
    EXPECT_EQ(Audio().AudioChannelState(), 1);
    stepped->Advance(2.0);

    Press(Qt::Key_MediaNext);
    EXPECT_EQ(PlayingSongIndex, 1);
    EXPECT_EQ(Audio().AudioChannelState(), 1);
    EXPECT_EQ(Position(), 0.0);
    stepped->Advance(3.0);

    // Song 1 stands at 3 s, early enough that Previous goes back a song instead of restarting. The
    // entry left behind loses its Played mark, so the queue will come to it again.
    Press(Qt::Key_MediaPrevious);
    EXPECT_EQ(PlayingSongIndex, 0);
    EXPECT_FALSE(MediaPlayerQueue[1].Played);
    stepped->Advance(1.0);

    // The song has played 1 s. The second that passes while paused adds nothing, and the one after
    // resuming brings the position to 2 s. Both keys used here toggle the same pause.
    Press(Qt::Key_MediaTogglePlayPause);
    EXPECT_EQ(Audio().AudioChannelState(), 3);
    stepped->Advance(1.0);
    EXPECT_NEAR(Position(), 1.0, 0.001) << "paused: time stands";
    Press(Qt::Key_Pause);
    EXPECT_EQ(Audio().AudioChannelState(), 1);
    stepped->Advance(1.0);
    EXPECT_NEAR(Position(), 2.0, 0.001);

    Press(Qt::Key_MediaStop);
    EXPECT_EQ(Audio().AudioChannelState(), 0);
    Press(Qt::Key_MediaNext); // only while playing
    EXPECT_EQ(PlayingSongIndex, 0);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('\n').toStdString();
}

TEST_F(AudioKeys, TheAlbumRunsToItsEndAndStops)
{
    ASSERT_TRUE(PlayNext(true));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(PlayingSongIndex, i);
        // 13.1 s runs past the 13 s song. Its end is acted on in processEvents, which starts the
        // next one: the index goes 0, 1, 2 and then stays.
        stepped->Advance(13.1);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(PlayingSongIndex, 2);
    EXPECT_EQ(Audio().AudioChannelState(), 0);
    EXPECT_TRUE(Audio().AudioStreamExists());
}

TEST_F(AudioKeys, AKeyAfterAPlayerRestartsTheEngine)
{
    ASSERT_TRUE(PlayNext(true));
    const quint32 before = BASSStream;
    const int opened = outputs;
    // Set by hand, as no player runs here. The next key press, even a plain Down, clears it and
    // starts the engine again.
    TakingABreak = true;
    Press(Qt::Key_Down);
    WaitForAudioStartup();
    EXPECT_FALSE(TakingABreak);
    EXPECT_TRUE(AudioEngine().Loaded());
    EXPECT_EQ(outputs, opened + 1) << "a new output";
    // The old handle value outlives the restart although nothing plays under it. PlayNext relies
    // on it to go on to entry 1 instead of beginning at 0.
    EXPECT_EQ(BASSStream, before);
    EXPECT_EQ(Audio().AudioChannelState(), 0);
    // the queue goes on after the song that played
    ASSERT_TRUE(PlayNext(true));
    EXPECT_EQ(PlayingSongIndex, 1);
    EXPECT_EQ(Audio().AudioChannelState(), 1);
}

TEST_F(AudioKeys, SavingNewSpeakersWhilePlayingRestartsTheEngine)
{
    ASSERT_TRUE(PlayNext(true));
    // The copy is taken before the change, so the speakers are the one difference between the two
    // when SaveConfig runs.
    BackupSettings = Settings;
    Settings.Speakers = 6;
    Row = RowMusicNowPlaying;
    SaveConfig();
    WaitForAudioStartup();
    EXPECT_TRUE(AudioEngine().Loaded());
    EXPECT_EQ(AudioEngine().Channels(), 6);
    // The restart does not resume the song; the next PlayNext moves on to entry 1.
    EXPECT_EQ(Audio().AudioChannelState(), 0);
    ASSERT_TRUE(PlayNext(true));
    EXPECT_EQ(PlayingSongIndex, 1);
    EXPECT_EQ(Audio().AudioChannelState(), 1);
}

TEST_F(AudioKeys, WithTheNullOutputTheAlbumPlaysInRealTime)
{
    // as the program starts the engine with TGX_AUDIO_OUTPUT=null
    FreeBASS();
    SetAudioOutputFactory({});
    qputenv("TGX_AUDIO_OUTPUT", "null");
    Audio().InitializeBASS();
    WaitForAudioStartup();
    ASSERT_EQ(AudioEngine().OutputName(), "null");
    for (tTracks& t : MusicDB.Albums[0].Tracks)
        t.Location = shortFile();
    ASSERT_TRUE(PlayNext(true));
    const auto start = std::chrono::steady_clock::now();
    // Keeps the event loop turning, since the advance to the next song runs there. The last call
    // of pred decides, so a condition met just at the deadline still counts.
    auto until = [](const std::function<bool()>& pred) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return pred();
    };
    ASSERT_TRUE(until([] { return PlayingSongIndex == 1; }));
    // The clock was read after PlayNext returned, when the song was already running, so slightly
    // less than 0.4 s may be measured.
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.35) << "a 0.4 s song";
    Press(Qt::Key_MediaNext);
    EXPECT_EQ(PlayingSongIndex, 2);
    Press(Qt::Key_MediaPrevious);
    EXPECT_EQ(PlayingSongIndex, 1);
    // The index alone would be true as soon as the last song starts; the state shows that it has
    // also ended.
    ASSERT_TRUE(until([] { return PlayingSongIndex == 2 && Audio().AudioChannelState() == 0; }));
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('\n').toStdString();
}
