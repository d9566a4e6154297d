/*
 * Plays the music queue one song at a time through the audio engine and keeps the screens in step.
 * A transport call picks a queue entry, resolves its file, frees the previous mixer and has
 * CreateBASSMixer build and start a new one. When that mixer ends, the output thread calls
 * EndOfMixer, which posts PlayNext to the main thread. BASSStream and BASSSource hold the current
 * handles, while PlayingSongIndex and the queue's Played marks record the position. The engine
 * starts on a thread of its own, which has to be joined before the engine is started again or
 * freed.
 */
#include "frontend/media/TGX_Audio.h"

#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/media/TGX_AudioEngine.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainFormService.h"
#include "frontend/data/TGX_MainVars.h"
#include "platform/Exceptions.h"
#include "platform/Network.h"
#include "platform/PathMap.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_TextMappers.h"

#include "frontend/data/TGX_MusicDB.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

std::mutex& StartupLock()
{
    static std::mutex lock;
    return lock;
}

// Assigning to or destroying a std::thread that is still joinable ends the program, so
// WaitForAudioStartup has to come before either.
std::thread& StartupThread()
{
    static std::thread thread;
    return thread;
}

const QString kAudioCrLf = QStringLiteral("\r\n");

// The mixer's handle goes in as Channel too, which BASSSyncProc compares with BASSStream.
void EndOfMixer(quint32 Mixer) { BASSSyncProc(Mixer, Mixer, 0, nullptr); }

// The file of queue entry Index, mapped to a local path; a missing file on a drive letter
// gets one reconnection attempt of that drive first.
QString QueueFile(int Index)
{
    // Bad indexes throw here, and the transport methods turn that into an error box within their
    // own try blocks.
    if (Index < 0 || Index >= MediaPlayerQueue.size())
        throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    const tQueue& q = MediaPlayerQueue.at(Index);
    if (q.TitleIndex < 0 || q.TitleIndex >= MusicDB.Albums.size() || q.Track < 0 || q.Track >= MusicDB.Albums.at(q.TitleIndex).Tracks.size())
        throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(q.TitleIndex < 0 ? q.TitleIndex : q.Track));
    const QString location = MusicDB.Albums.at(q.TitleIndex).Tracks.at(q.Track).Location;
    QString file = MapPath(location);
    if (!QFileInfo::exists(file) && !location.isEmpty()) {
        // Only the first character is tested: "m:\x.mp3" refreshes drive M, while "/music/x.mp3"
        // is left alone. The path is then mapped once more and returned without a second existence
        // check.
        const QChar letter = location.at(0).toUpper();
        if (letter >= QLatin1Char('A') && letter <= QLatin1Char('Z')) {
            RefreshMappedDrive(letter);
            file = MapPath(location);
        }
    }
    return file;
}

// BASSStream keeps the freed handle; the callers go straight on to CreateBASSMixer, which assigns
// the new one.
void StopAndFreeMixer()
{
    if (BASSStream != 0) {
        AudioEngine().Stop(BASSStream);
        AudioEngine().FreeHandle(BASSStream);
    }
}

void ErrorDialog(const std::exception& e) { MessageDlg(FaultText(e), TMsgDlgType::mtError, mbOK); }

// Keeps the handles, so neither PlayingSongIndex nor the Played marks need to change.
void RestartSong()
{
    AudioEngine().Rewind(BASSSource);
    AudioEngine().Rewind(BASSStream);
}

bool SongListRow() { return Row == RowMusicSongList || Row == RowMusicSongListEdit; }

} // namespace

void InitializeBASS()
{
    BASSModuleCount = 0;
    BASSSampleCount = 0;
    BASSStreamCount = 0;
    // The settings are read here and copied into the lambda, so the start-up thread does not touch
    // Settings or ErrorLogFile.
    const int rate = ValidFrequency(Settings.Frequency);
    const int channels = ValidSpeakers(Settings.Speakers);
    const QString errorLog = ErrorLogFile;
    // Has to come before the lock below: it takes the same non-recursive mutex and would deadlock
    // under it. It also leaves the thread object free for the new assignment.
    WaitForAudioStartup();
    std::lock_guard<std::mutex> l(StartupLock());
    StartupThread() = std::thread([rate, channels, errorLog] {
        tAudioEngine& engine = AudioEngine();
        // An engine that is already running counts as started.
        if (engine.Init(rate, channels) || engine.LastError() == aeAlready)
            return;
        // nothing is shown: music simply does not play; the reason goes to the error log
        if (!errorLog.isEmpty())
            AppendString(errorLog, QStringLiteral("[InitializeBASS] EAudioError: %1 (%2 Hz, %3 channels; error code %4)").arg(engine.OutputError()).arg(rate).arg(channels).arg(engine.LastError()));
    });
}

// The lock is held during the join, which works because the start-up thread does not take it.
// After the join joinable() is false, so further calls return at once.
void WaitForAudioStartup()
{
    std::lock_guard<std::mutex> l(StartupLock());
    if (StartupThread().joinable())
        StartupThread().join();
}

// Overwrites both handles without freeing the old ones; that is up to the caller. An exception is
// logged and comes back as false, just like a handle of 0.
bool CreateBASSMixer(const QString& FileName)
{
    try {
        quint32 source = 0;
        BASSStream = AudioEngine().CreateMixer(FileName, EndOfMixer, source);
        BASSSource = source;
        if (BASSStream != 0 && BASSSource != 0)
            return AudioEngine().Play(BASSStream);
        return false;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("CreateBASSMixer"), e);
        return false;
    }
}

bool PlayNext(bool Stop)
{
    bool result = true;
    qint32 i = -1;
    if (GetNextSong(i)) {
        try {
            const QString file = QueueFile(i);
            // the mixer before is freed also when it ended by itself
            if (Stop || BASSStream != 0)
                StopAndFreeMixer();
            // A mixer that cannot be created shows a box but does not throw: the entry still
            // becomes the playing one and the result stays true. False is returned only for an
            // exception, such as a bad index.
            if (!CreateBASSMixer(file))
                ErrorBASS(QStringLiteral("Error Creating BASS Mixer"));
            PrevPlayingSongIndex = -1;
            PlayingSongIndex = i;
        } catch (const std::exception& e) {
            ErrorDialog(e);
            result = false;
        }
        // Marked even after a failure, as PlayPrev finds its place by these marks. The range is
        // tested again because i itself may be what made QueueFile throw.
        if (i >= 0 && i < MediaPlayerQueue.size())
            MediaPlayerQueue[i].Played = true;
        return result;
    }
    // With repeat on, clearing the marks makes the whole queue selectable again, and the call
    // starts over. Without it, or with an empty queue, the music stops.
    if (!MediaPlayerQueue.isEmpty() && SongListRepeat) {
        for (tQueue& q : MediaPlayerQueue)
            q.Played = false;
        // from the start of the queue (or a random entry with shuffle)
        PlayingSongIndex = -1;
        return PlayNext(false);
    }
    StopMusic();
    return result;
}

bool PlayPrev()
{
    Pump();
    // Rounded before the comparison: 11.6 becomes 12 and restarts the song, 11.4 becomes 11 and
    // goes to the previous entry.
    const double position = std::nearbyint(AudioEngine().Position(BASSStream));
    if (position >= 12) {
        RestartSong();
        return true;
    }
    // The last marked entry is taken as the current song. With marks yes, yes, yes, no this gives
    // i = 2, so entry 1 is played. Entry 2 loses its mark, and the next call finds entry 1 as the
    // last one. With no mark at all nothing happens.
    qint32 i = MediaPlayerQueue.size() - 1;
    while (i >= 0 && !MediaPlayerQueue.at(i).Played)
        --i;
    if (i < 0)
        return true;
    if (i == 0) {
        RestartSong();
        return true;
    }
    try {
        MediaPlayerQueue[i].Played = false;
        const qint32 x = i - 1;
        // Resolved before the mixer is freed, so a bad entry throws while the current song is
        // still playing.
        const QString file = QueueFile(x);
        StopAndFreeMixer();
        if (!CreateBASSMixer(file))
            ErrorBASS(QStringLiteral("Error Creating BASS Mixer"));
        PlayingSongIndex = x;
        RefreshNowPlaying(x);
    } catch (const std::exception& e) {
        ErrorDialog(e);
        return false;
    }
    return true;
}

bool PlaySongIndex(bool Stop)
{
    bool result = true;
    // Copied once, so that the file, the display and the Played mark concern the same entry even
    // if SongIndex changes meanwhile.
    const qint32 i = SongIndex;
    try {
        const QString file = QueueFile(i);
        if (Stop && BASSStream != 0)
            StopAndFreeMixer();
        else if (BASSStream != 0 && AudioEngine().State(BASSStream) == asStopped)
            AudioEngine().FreeHandle(BASSStream); // an ended or stopped mixer goes
        if (!CreateBASSMixer(file))
            ErrorBASS(QStringLiteral("Error Creating BASS Mixer"));
        PlayingSongIndex = i;
        RefreshNowPlaying(i);
    } catch (const std::exception& e) {
        ErrorDialog(e);
        result = false;
    }
    if (i >= 0 && i < MediaPlayerQueue.size())
        MediaPlayerQueue[i].Played = true;
    return result;
}

// Stops the mixer without freeing it. BASSStream therefore stays set, and the next PlayNext or
// PlaySongIndex frees the handle.
void StopMusic()
{
    try {
        AudioEngine().Stop(BASSStream);
        if (MusicScreenSaverRunning) {
            // Mode 1 leaves the closing to the screen service; mode 2 fades the backdrop and
            // clears the running flag here. The delay is multiplied by 1000 for the timer, so 60
            // becomes 60000.
            if (Settings.MusicScreenSaverMode == 1) {
                MusicScreens().HideMusicScreenSaver();
            } else if (Settings.MusicScreenSaverMode == 2) {
                MainForm().FadeOutMusicBackdrop();
                MusicScreenSaverRunning = false;
            }
            MainForm().RestartMusicScreenSaverTimer(Settings.MusicScreenSaverDelay * 1000);
        }
        // The selection must not stay on the now-playing icon once the music is off, so it moves
        // to the last row: with RowCount 5 that is GetRow(4).
        if (Row == RowNowPlayingIcon) {
            Row = GetRow(RowCount - 1);
            Views().ShiftCoverArt(QStringLiteral("Up"));
        } else if (Row == RowMusicNowPlaying) {
            MusicScreens().HideMusicNowPlaying();
        }
        MusicScreens().ClearNowPlayingCover();
        if (SongListRow())
            MusicScreens().UpdateMusicSongList();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("StopMusic"), e);
    }
}

// Returns without waiting for PlayNext, which frees the very mixer that raised the notification.
// The handle is compared when the queued call runs, not when it is posted, so a song change in
// between is noticed.
void BASSSyncProc(quint32 Handle, quint32 Channel, quint32 Data, void* User)
{
    Q_UNUSED(Handle);
    Q_UNUSED(Data);
    Q_UNUSED(User);
    try {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        // the queue, the handles and the screens belong to the main thread; a mixer that
        // is no longer the current one (skipped meanwhile) advances nothing
        QMetaObject::invokeMethod(
            app, [Channel] {
                if (Channel == BASSStream)
                    PlayNext(false);
            },
            Qt::QueuedConnection);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("BASSSyncProc"), e);
    }
}

void ErrorBASS(const QString& Msg)
{
    try {
        // The code is read from the engine at this moment, so call this before another engine call
        // can replace it.
        ShowMessage(Msg + kAudioCrLf + QStringLiteral("(Error code: %1)").arg(AudioEngine().LastError()));
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ErrorBASS"), e);
    }
}

bool FreeBASS()
{
    try {
        // Keeps the engine from being freed while Init is still running on the start-up thread.
        // The streams go before the engine that holds them.
        WaitForAudioStartup();
        if (BASSStream != 0)
            AudioEngine().FreeHandle(BASSStream);
        if (BASSSource != 0)
            AudioEngine().FreeHandle(BASSSource);
        AudioEngine().Free();
        return true;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("FreeBASS"), e);
        return false;
    }
}

QString AudioDeviceInfoText(const tAudioDeviceInfo& Device, int LatencyMs, bool Initialized)
{
    auto tf = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    // Negative values are shown as 0, since -1 converted straight to quint32 would read
    // 4294967295.
    auto u = [](int v) { return QString::number(quint32(std::max(0, v))); };
    QStringList lines;
    lines << QStringLiteral("Speakers=") + u(Device.PreferredChannels) + QStringLiteral("     <--Set TGX to the same value");
    lines << QStringLiteral("Frequency=") + u(Device.PreferredRate) + QStringLiteral("     <--Set TGX to the same value");
    lines << QString();
    // The zeros here and further down, like the EAX line, are fixed text and not readings from the
    // device.
    lines << QStringLiteral("Memory=0") << QStringLiteral("Free Memory=0");
    lines << QStringLiteral("Min Sample Rate=") + u(Device.MinRate);
    lines << QStringLiteral("Max Sample Rate=") + u(Device.MaxRate);
    lines << QStringLiteral("EAX Present and Enabled: False");
    lines << QStringLiteral("Min Buffer=0");
    lines << QStringLiteral("DirectSound version=0");
    lines << QStringLiteral("Latency=") + u(LatencyMs);
    lines << QStringLiteral("InitFlags=0");
    lines << QString();
    lines << QStringLiteral("Device Name=") + Device.Description;
    lines << QStringLiteral("  Driver=") + Device.Id;
    lines << QStringLiteral("  Device Enabled: ") + tf(Device.Exists);
    lines << QStringLiteral("  Default Device: ") + tf(Device.IsDefault);
    lines << QStringLiteral("  Device Initialized: ") + tf(Initialized);
    // the kind of output, as far as the device id tells it
    static const struct
    {
        const char* Key;
        const char* Name;
    } kinds[] = {{"hdmi", "HDMI"}, {"displayport", "Display Port"}, {"iec958", "SPDIF"}, {"spdif", "SPDIF"},
        {"headphone", "Headphones"}, {"headset", "Headset"}, {"handset", "Handset"}, {"speaker", "Speakers"},
        {"line", "Line"}, {"mic", "Microphone"}, {"network", "Network"}, {"digital", "Digital"}};
    QString kind;
    // The first key found in the id wins, so the table's order matters: an id with both "hdmi" and
    // "digital" is shown as HDMI, and one with "headset" and "mic" as Headset.
    for (const auto& k : kinds)
        if (Device.Id.contains(QLatin1String(k.Key), Qt::CaseInsensitive)) {
            kind = QLatin1String(k.Name);
            break;
        }
    if (!kind.isEmpty())
        lines << QStringLiteral("  Supported Device Types:") << QStringLiteral("    * ") + kind;
    else
        lines << QStringLiteral("  Device Types: Unknown");
    return lines.join(kAudioCrLf) + kAudioCrLf;
}

void ShowAudioDeviceInfo()
{
    try {
        tAudioEngine& engine = AudioEngine();
        int latencyMs = 0;
        // An engine running on the "null" output is reported as not initialized.
        const bool initialized = engine.Loaded() && engine.OutputName() != QLatin1String("null");
        ShowMessage(AudioDeviceInfoText(AudioDevices().DefaultOutput(), latencyMs, initialized));
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ShowAudioDeviceInfo"), e);
    }
}

// Indexes without any check, so Index and the entry's album and track must be valid;
// RefreshNowPlaying tests them first.
QStringList NowPlayingTexts(int Index)
{
    const tQueue& q = MediaPlayerQueue.at(Index);
    const tMusic& album = MusicDB.Albums.at(q.TitleIndex);
    const tTracks& track = album.Tracks.at(q.Track);
    // Label texts: every "&" doubled so that it shows as itself (a single one would be taken
    // for an accelerator mark and vanish).
    auto shown = [](QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); };
    // Joined first and doubled afterwards, so that the separator is covered too: "A" and "B"
    // become "A && B" and appear as "A & B".
    const QString artist = shown(ConvertStringArrayToString(track.Artist, QStringLiteral(" & ")));
    return {shown(track.Title), artist, shown(album.Album), QStringLiteral("0:00"), track.Year};
}

void RefreshNowPlaying(int Index)
{
    // Returns quietly for a stale index, where QueueFile would throw.
    if (Index < 0 || Index >= MediaPlayerQueue.size())
        return;
    const tQueue& q = MediaPlayerQueue.at(Index);
    if (q.TitleIndex < 0 || q.TitleIndex >= MusicDB.Albums.size() || q.Track < 0 || q.Track >= MusicDB.Albums.at(q.TitleIndex).Tracks.size())
        return;
    MusicScreens().ShowNowPlayingSong(q.TitleIndex, NowPlayingTexts(Index));
    if (SongListRow())
        MusicScreens().UpdateMusicSongList();
}

bool FadeOutMusic(const std::function<void()>& Wait)
{
    if (MusicChannelState() != asPlaying)
        return false;
    tAudioEngine& engine = AudioEngine();
    // Read before the slide begins and set again only after StopMusic, so the next song starts at
    // the former level and the faded one does not become loud again.
    const float gain = engine.Gain();
    engine.SlideToSilence(BASSStream, 4000);
    if (Wait)
        Wait();
    StopMusic();
    engine.SetGain(gain);
    return true;
}

// A stream of 0 is answered without asking the engine.
int MusicChannelState() { return BASSStream != 0 ? AudioEngine().State(BASSStream) : asStopped; }

void ResetAudioEngine()
{
    // A start-up still under way could otherwise bring the engine up again after Free.
    WaitForAudioStartup();
    AudioEngine().Free();
    AudioEngine().SetGain(1.0f);
}
