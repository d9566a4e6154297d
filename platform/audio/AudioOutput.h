#pragma once
// The sound output: one stream of interleaved float frames at a fixed rate and channel
// count, pulled from the caller on the output's own thread. The Linux form plays on the
// system's default output (QAudioSink, re-opened when the default changes); the null output
// only lets time pass, optionally keeping what it was given in memory.
#include <QList>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Fills Out with up to Frames frames; returns how many it wrote (the output plays silence
// for the rest). Called on the output's thread.
using tAudioPull = std::function<qint64(float* Out, qint64 Frames)>;

class IAudioOutput
{
public:
    virtual ~IAudioOutput() = default;
    // Starts pulling; false (with Error set) when the output cannot be opened.
    virtual bool Open(int Rate, int Channels, tAudioPull Pull, QString& Error) = 0;
    // Stops pulling; no pull runs after it returns.
    virtual void Close() = 0;
    // Whether the source has anything to play. Told it has not, the output stops pulling
    // (the caller says so only once what it gave has been heard, so nothing held back is
    // lost); told it has, it pulls again at once. An open output starts active. Any thread,
    // the pull included; the last call holds.
    virtual void SetActive(bool Active) = 0;
    // Frames handed over but not heard yet.
    virtual qint64 LatencyFrames() const = 0;
    // Told by the source from inside a pull, under the lock its position reads take, once it
    // has counted the pull's frames as played. An output whose latency follows a clock (the
    // null output) counts the pulled frames in its latency from here, so a position read sees
    // either both or neither. The others have nothing to do.
    virtual void PullCounted() {}
    virtual QString Name() const = 0;
};

// What the null output keeps when it captures: every frame the source wrote, in order.
struct tAudioCapture
{
    mutable QMutex Lock;
    int Rate = 0;
    int Channels = 0;
    std::vector<float> Samples;
    qint64 Frames() const
    {
        QMutexLocker l(&Lock);
        return Channels ? qint64(Samples.size()) / Channels : 0;
    }
};

// The null output. RealTime: blocks of 100 ms at the pace of a clock, silence included; the
// frames of a block count as heard as the clock passes them (LatencyFrames). Otherwise it
// runs as fast as the source gives frames (blocks of 10 ms) and waits while it gives none.
// While inactive it sleeps; the clock starts anew when it is woken.
// With a capture, the frames the source wrote are appended to it.
std::unique_ptr<IAudioOutput> CreateNullAudioOutput(bool RealTime, std::shared_ptr<tAudioCapture> Capture = nullptr);

// The Linux form: QAudioSink on the default output device, re-opened when the default
// changes. Its code is in the sound output module (AudioOutputModule.h), opened at the
// first Open; when the module cannot be loaded, Open fails and Error says why.
std::unique_ptr<IAudioOutput> CreateLinuxAudioOutput();

// The output for a new engine start: the installed factory's, else the null output (real
// time) when TGX_AUDIO_OUTPUT=null or no output device exists, else the Linux form.
std::unique_ptr<IAudioOutput> CreateAudioOutput();
using tAudioOutputFactory = std::function<std::unique_ptr<IAudioOutput>()>;
// Installs a factory (tests); an empty one restores the default choice.
void SetAudioOutputFactory(tAudioOutputFactory Factory);

// The default output device as the information box shows it.
struct tAudioDeviceInfo
{
    bool Exists = false;
    QString Id;          // the system's device id
    QString Description; // the name shown to users
    int MinRate = 0, MaxRate = 0;
    int MinChannels = 0, MaxChannels = 0;
    int PreferredRate = 0, PreferredChannels = 0;
    bool IsDefault = false;
};

class IAudioDevices
{
public:
    virtual ~IAudioDevices() = default;
    virtual tAudioDeviceInfo DefaultOutput() = 0;
    virtual bool HasOutput() = 0;
};

// The devices in force: the installed ones, else the Linux form (QMediaDevices, in the
// sound output module, opened at the first question).
IAudioDevices& AudioDevices();
// Installs devices the caller keeps alive; nullptr restores the Linux form.
void SetAudioDevices(IAudioDevices* Devices);
std::unique_ptr<IAudioDevices> CreateLinuxAudioDevices();
