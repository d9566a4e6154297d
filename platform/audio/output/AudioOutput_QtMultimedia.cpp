// The sound output module: the system's default output through Qt Multimedia (QAudioSink,
// re-opened when the default changes) and its devices (QMediaDevices).
#include "platform/audio/AudioOutputModule.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <cstring>

namespace {

// Hands the sink whatever it asks for: the source's frames, then silence.
class tPullDevice final : public QIODevice
{
public:
    tPullDevice(tAudioPull Pull, int Channels, bool Int16) : pull_(std::move(Pull)), channels_(Channels), int16_(Int16) {}
    bool isSequential() const override { return true; }
    // Claims 65536 bytes at any time: the source has no length to report, and readData fills
    // whatever is missing with silence.
    qint64 bytesAvailable() const override { return 1 << 16; }

protected:
    qint64 readData(char* data, qint64 maxlen) override
    {
        const qint64 frameBytes = qint64(channels_) * (int16_ ? 2 : 4);
        // Whole frames only: with two float channels a frame is 8 bytes, so a maxlen of 4100 gives
        // 512 frames, 4096 bytes.
        const qint64 frames = maxlen / frameBytes;
        if (frames <= 0)
            return 0;
        if (!int16_) {
            float* out = reinterpret_cast<float*>(data);
            // The clamp keeps the memset below inside the buffer whatever count the source
            // returns.
            const qint64 n = std::clamp<qint64>(pull_(out, frames), 0, frames);
            std::memset(out + n * channels_, 0, size_t((frames - n) * frameBytes));
        } else {
            // Zeroed first, so frames the source leaves unwritten are silent and its count is not
            // needed here.
            tmp_.assign(size_t(frames * channels_), 0.0f);
            pull_(tmp_.data(), frames);
            qint16* out = reinterpret_cast<qint16*>(data);
            // Clamping before scaling keeps the value within 16 bits: 1.5 becomes 32767, -1.0
            // becomes -32767.
            for (size_t i = 0; i < tmp_.size(); ++i)
                out[i] = qint16(std::clamp(tmp_[i], -1.0f, 1.0f) * 32767.0f);
        }
        // Reports the full request even when the source gave less, so a pause in the source does
        // not look like missing data to the sink.
        return frames * frameBytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    tAudioPull pull_;
    int channels_;
    bool int16_;
    std::vector<float> tmp_;
};

// Lives on the output thread: the sink, its device and the watch on the default device.
class tSinkWorker final : public QObject
{
public:
    // Must run on the worker's own thread, so that the objects created here belong to it. The
    // parameters are kept because a change of the default device opens a new sink with them.
    bool Start(int Rate, int Channels, tAudioPull Pull, QString& Error)
    {
        rate_ = Rate;
        channels_ = Channels;
        pull_ = std::move(Pull);
        devices_ = new QMediaDevices(this);
        // The signal tells of any change among the outputs, so the id comparison keeps playback
        // undisturbed when another device comes or goes.
        QObject::connect(devices_, &QMediaDevices::audioOutputsChanged, this, [this] {
            if (QMediaDevices::defaultAudioOutput().id() != deviceId_) {
                QString ignored;
                OpenSink(ignored);
            }
        });
        return OpenSink(Error);
    }

    void Stop()
    {
        CloseSink();
        delete devices_;
        devices_ = nullptr;
    }

    // Suspends or resumes the sink as Active says now (several calls may have been queued).
    void Apply()
    {
        // There is no sink after a re-open that failed; the wish stays in Active for the next one.
        if (!sink_)
            return;
        if (Active && sink_->state() == QAudio::SuspendedState)
            sink_->resume();
        else if (!Active && (sink_->state() == QAudio::ActiveState || sink_->state() == QAudio::IdleState))
            sink_->suspend();
    }

    // Shared with other threads, hence atomic: LatencyFrames reads the one and SetActive writes
    // the other without waiting for the sink's thread.
    std::atomic<qint64> Latency{0};
    std::atomic<bool> Active{true};

private:
    void CloseSink()
    {
        // The sink goes before the device it reads from; the other order would leave it with a
        // dangling pointer.
        if (sink_)
            sink_->stop();
        delete sink_;
        sink_ = nullptr;
        delete device_;
        device_ = nullptr;
    }

    bool OpenSink(QString& Error)
    {
        CloseSink();
        const QAudioDevice dev = QMediaDevices::defaultAudioOutput();
        if (dev.isNull()) {
            Error = QStringLiteral("no audio output device");
            return false;
        }
        deviceId_ = dev.id();
        QAudioFormat fmt;
        fmt.setSampleRate(rate_);
        fmt.setChannelCount(channels_);
        fmt.setChannelConfig(QAudioFormat::defaultChannelConfigForChannelCount(channels_));
        fmt.setSampleFormat(QAudioFormat::Float);
        bool int16 = false;
        // Float is tried first as it needs no conversion; with Int16 the flag makes the pull
        // device convert.
        if (!dev.isFormatSupported(fmt)) {
            fmt.setSampleFormat(QAudioFormat::Int16);
            int16 = true;
            if (!dev.isFormatSupported(fmt)) {
                Error = QStringLiteral("the device %1 does not take %2 Hz, %3 channels").arg(dev.description()).arg(rate_).arg(channels_);
                return false;
            }
        }
        device_ = new tPullDevice(pull_, channels_, int16);
        device_->open(QIODevice::ReadOnly);
        sink_ = new QAudioSink(dev, fmt, this);
        // The duration is in microseconds, so this asks for 100 ms: at 48000 Hz with two float
        // channels, 4800 frames or 38400 bytes.
        sink_->setBufferSize(fmt.bytesForDuration(100000));
        sink_->start(device_);
        if (sink_->error() != QAudio::NoError) {
            Error = QStringLiteral("the audio output did not start (error %1)").arg(int(sink_->error()));
            return false;
        }
        // Taken from the buffer size the sink reports after starting, which may differ from the
        // one asked for. It is the whole buffer, not its current filling, and stays fixed until
        // the next open.
        Latency = fmt.framesForBytes(sink_->bufferSize());
        Apply(); // a sink re-opened while nothing plays pulls nothing either
        return true;
    }

    int rate_ = 0, channels_ = 0;
    tAudioPull pull_;
    QByteArray deviceId_;
    QMediaDevices* devices_ = nullptr;
    QAudioSink* sink_ = nullptr;
    tPullDevice* device_ = nullptr;
};

// Controls the worker from the caller's thread. Each Open builds a new thread and worker, and
// Close takes both down; the sink itself is touched on that thread only.
class tLinuxAudioOutput final : public IAudioOutput
{
public:
    ~tLinuxAudioOutput() override { Close(); }

    bool Open(int Rate, int Channels, tAudioPull Pull, QString& Error) override
    {
        Close();
        thread_ = new QThread;
        thread_->setObjectName(QStringLiteral("AudioOutput"));
        worker_ = new tSinkWorker;
        worker_->moveToThread(thread_);
        thread_->start();
        bool ok = false;
        // Waiting for the worker makes the captured references valid for the whole call. The
        // thread must already be running, or the wait would never end.
        QMetaObject::invokeMethod(
            worker_, [&] { ok = worker_->Start(Rate, Channels, std::move(Pull), Error); }, Qt::BlockingQueuedConnection);
        if (!ok)
            Close();
        return ok;
    }

    void Close() override
    {
        if (!thread_)
            return;
        tSinkWorker* w = worker_;
        // The worker is stopped and deleted on the thread its sink belongs to, and the wait means
        // no pull is running afterwards. Calling Close from inside the pull would deadlock, as
        // that thread would wait for itself.
        QMetaObject::invokeMethod(
            w, [w] {
                w->Stop();
                delete w;
            },
            Qt::BlockingQueuedConnection);
        worker_ = nullptr;
        thread_->quit();
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
    }

    // Stores the wish and lets the sink's thread act on it: called inside the pull, a sink
    // must not be suspended from within its own read.
    void SetActive(bool Active) override
    {
        tSinkWorker* w = worker_;
        if (!w)
            return;
        // Stored before the call is queued, so Apply finds it. With false and then true set in
        // quick succession, both queued calls may see true and the sink plays on.
        w->Active = Active;
        QMetaObject::invokeMethod(
            w, [w] { w->Apply(); }, Qt::QueuedConnection);
    }

    qint64 LatencyFrames() const override { return worker_ ? worker_->Latency.load() : 0; }
    QString Name() const override { return QStringLiteral("default"); }

private:
    QThread* thread_ = nullptr;
    tSinkWorker* worker_ = nullptr;
};

class tLinuxAudioDevices final : public IAudioDevices
{
public:
    tAudioDeviceInfo DefaultOutput() override
    {
        tAudioDeviceInfo info;
        const QAudioDevice dev = QMediaDevices::defaultAudioOutput();
        // The untouched defaults, with Exists false, are the answer for no device.
        if (dev.isNull())
            return info;
        info.Exists = true;
        info.Id = QString::fromUtf8(dev.id());
        info.Description = dev.description();
        info.MinRate = dev.minimumSampleRate();
        info.MaxRate = dev.maximumSampleRate();
        info.MinChannels = dev.minimumChannelCount();
        info.MaxChannels = dev.maximumChannelCount();
        info.PreferredRate = dev.preferredFormat().sampleRate();
        info.PreferredChannels = dev.preferredFormat().channelCount();
        info.IsDefault = dev.isDefault();
        return info;
    }
    bool HasOutput() override { return !QMediaDevices::audioOutputs().isEmpty(); }
};

// The caller owns the returned object; the program's wrappers hold it in a unique_ptr.
IAudioOutput* CreateOutput() { return new tLinuxAudioOutput; }
IAudioDevices* CreateDevices() { return new tLinuxAudioDevices; }

} // namespace

// C linkage keeps the exported name equal to kAudioOutputModuleEntry, by which it is looked up.
// The table is static, so the returned pointer stays valid while the module is loaded.
extern "C" Q_DECL_EXPORT const tAudioOutputModule* TGX_AudioOutputModule(int Version)
{
    static const tAudioOutputModule module{&CreateOutput, &CreateDevices};
    return Version == kAudioOutputModuleVersion ? &module : nullptr;
}
