#pragma once
// Music playback over the audio engine: start-up and shutdown, the mixer of one song, the
// queue transport (next, previous, chosen entry, stop, end of a song), the error box and
// the output device information. Everything but the start-up runs on the main thread.
#include "platform/audio/AudioOutput.h"

#include <QString>
#include <QStringList>
#include <functional>

// Starts the engine on a start-up thread with the configured Frequency and Speakers
// (other values fall back to 44100 and 2); the caller does not wait.
void InitializeBASS();
// Waits for a start-up thread still running (shutdown, restart and tests).
void WaitForAudioStartup();
// Mixer and source for one file, playing; true when playback started.
bool CreateBASSMixer(const QString& FileName);
bool PlayNext(bool Stop);
bool PlayPrev();
bool PlaySongIndex(bool Stop);
void StopMusic();
// The end-of-mixer notification (output thread): queues the advance to the main thread.
void BASSSyncProc(quint32 Handle, quint32 Channel, quint32 Data, void* User);
void ErrorBASS(const QString& Msg);
// Frees the song's streams and the engine; BASSStream keeps its value. Safe to repeat.
bool FreeBASS();
void ShowAudioDeviceInfo();
// The device information box's text.
QString AudioDeviceInfoText(const tAudioDeviceInfo& Device, int LatencyMs, bool Initialized);
// The now-playing texts of queue entry Index: track, artist ("&" doubled), album, "0:00",
// year.
QStringList NowPlayingTexts(int Index);
// The now-playing refresh for queue entry Index (cover, labels, song list).
void RefreshNowPlaying(int Index);
// The fade before a video player: when music plays, save the gain, slide the song to
// silence (4000 ms), run Wait, StopMusic, restore the gain; true when music played (Wait
// is not run otherwise).
bool FadeOutMusic(const std::function<void()>& Wait);
// Playback state of the current mixer: 1 playing, 3 paused, 0 otherwise.
int MusicChannelState();

// Puts the engine back to not started (the tests run it before every test).
void ResetAudioEngine();
#include "platform/GlobalsReset.h"
inline const tGlobalsResetRegistrar AudioEngineRegistrar{ResetAudioEngine};
