#pragma once
// The music engine: one output, and mixers over non-zero handles. A mixer plays one song
// file (its source) and ends when the source ends. Every call may come from any thread;
// the end-of-mixer notification runs on the output's thread.
#include "platform/audio/AudioOutput.h"

#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

// Codes of the last failure (AudioEngine().LastError()).
enum tAudioError : int {
    aeOK = 0,         // no failure
    aeNotLoaded = 1,  // the engine has not been started, or has been freed
    aeFileOpen = 2,   // the file cannot be opened (missing, unreadable, empty)
    aeFormat = 3,     // the file holds no audio that can be decoded
    aeHandle = 4,     // the handle is not an active mixer or source
    aeDevice = 5,     // the output cannot be opened
    aeNoSource = 6,   // the mixer has no source to play
    aeAlready = 7,    // the engine is started already
    aeFormatValue = 8 // rate or channel count out of range
};

// Mixer states (AudioEngine().State()).
enum tAudioState : int {
    asStopped = 0, // stopped, ended, or not an active handle
    asPlaying = 1,
    asPaused = 3
};

class tAudioDecoder;

class tAudioEngine
{
public:
    using tEndProc = std::function<void(quint32 Mixer)>;

    tAudioEngine();
    ~tAudioEngine();

    // Opens the output (CreateAudioOutput) at Rate Hz with Channels channels.
    bool Init(int Rate, int Channels);
    // Closes the output and frees every mixer; false when it was not started.
    bool Free();
    bool Loaded() const;
    int Rate() const;
    int Channels() const;
    // The output in use ("null", "default"), empty while not started.
    QString OutputName() const;

    // A stopped mixer for the file with OnEnd as its end notification. Returns the mixer
    // (0 when the engine is not started); Source is the file's handle, 0 when the file
    // cannot be played (LastError tells why), and then the mixer has nothing to play.
    quint32 CreateMixer(const QString& FileName, const tEndProc& OnEnd, quint32& Source);
    bool Play(quint32 Mixer); // also resumes
    bool Pause(quint32 Mixer);
    bool Stop(quint32 Mixer); // stops without freeing
    // Frees a mixer (with its source) or a source.
    bool FreeHandle(quint32 Handle);
    tAudioState State(quint32 Mixer) const;
    // Seconds of the mixer's song that have reached the output.
    double Position(quint32 Mixer) const;
    // Seconds of the song (0 when the file does not tell).
    double Length(quint32 Handle) const;
    // Back to the start of the song.
    bool Rewind(quint32 Handle);
    // Lowers the mixer's volume to silence over Ms milliseconds of output time, evenly in
    // decibels.
    bool SlideToSilence(quint32 Mixer, int Ms = 4000);
    bool Sliding(quint32 Mixer) const;
    // The engine's own output gain (0 .. 1); the system's mixer is never touched.
    float Gain() const;
    bool SetGain(float Gain);
    int LastError() const;
    // Why the output could not be opened at the last Init.
    QString OutputError() const;

    // Pulls mixed frames (the output's callback).
    qint64 Pull(float* Out, qint64 Frames);

private:
    struct tMixer;
    tMixer* FindMixer(quint32 Handle) const; // mixer or the mixer of a source; lock held
    bool Fail(int Code) const;

    mutable QMutex lock_;
    std::unique_ptr<IAudioOutput> output_;
    std::map<quint32, std::unique_ptr<tMixer>> mixers_;
    quint32 nextHandle_ = 1;
    int rate_ = 0, channels_ = 0;
    bool loaded_ = false;
    // Whether the output pulls; it is let rest once no mixer plays and the silence pulled
    // since the last song frame covers the output's latency, and woken by Play.
    bool outputActive_ = false;
    qint64 silentFrames_ = 0;
    QString outputError_;
    std::atomic<float> gain_{1.0f};
    mutable std::atomic<int> lastError_{aeOK};
};

// The one engine of the front end.
tAudioEngine& AudioEngine();

// The output rates and speaker counts the engine takes; other values fall back to the
// defaults 44100 and 2.
int ValidFrequency(int Frequency);
int ValidSpeakers(int Speakers);
