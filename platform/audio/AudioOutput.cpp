#include "platform/audio/AudioOutput.h"

#include <QMutexLocker>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using tClock = std::chrono::steady_clock;

// In real time the null output takes a tenth of a second of frames per pull and sleeps until
// it has been heard: it wakes ten times a second instead of a hundred. The frames of a block
// are heard one by one as the clock passes them (LatencyFrames), so a position read between
// two pulls moves on with the clock. Faster than real time, blocks of 10 ms.
constexpr int kRealTimeBlocksPerSecond = 10;
constexpr int kFastBlocksPerSecond = 100;

class tNullAudioOutput final : public IAudioOutput
{
public:
    tNullAudioOutput(bool RealTime, std::shared_ptr<tAudioCapture> Capture) : realTime_(RealTime), capture_(std::move(Capture)) {}
    ~tNullAudioOutput() override { Close(); }

    bool Open(int Rate, int Channels, tAudioPull Pull, QString& Error) override
    {
        Close();
        if (Rate <= 0 || Channels <= 0 || !Pull) {
            Error = QStringLiteral("invalid output format");
            return false;
        }
        if (capture_) {
            QMutexLocker l(&capture_->Lock);
            capture_->Rate = Rate;
            capture_->Channels = Channels;
        }
        stop_ = false;
        active_ = true;
        rate_ = Rate;
        heardBy_ = 0;
        thread_ = std::thread([this, Rate, Channels, Pull = std::move(Pull)] { Run(Rate, Channels, Pull); });
        return true;
    }

    void Close() override
    {
        {
            std::lock_guard l(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
        heardBy_ = 0;
    }

    void SetActive(bool Active) override
    {
        {
            std::lock_guard l(lock_);
            active_ = Active;
        }
        wake_.notify_all();
    }

    // The frames of the last block that the clock has not passed yet.
    qint64 LatencyFrames() const override
    {
        const qint64 ahead = heardBy_.load() - tClock::now().time_since_epoch().count();
        return ahead <= 0 ? 0 : qint64(double(ahead) * rate_.load() * tClock::period::num / tClock::period::den);
    }
    void PullCounted() override { heardBy_ = pendingHeardBy_.load(); }
    QString Name() const override { return QStringLiteral("null"); }

private:
    void Run(int Rate, int Channels, const tAudioPull& Pull)
    {
        const qint64 block = std::max(1, Rate / (realTime_ ? kRealTimeBlocksPerSecond : kFastBlocksPerSecond));
        std::vector<float> buf(size_t(block * Channels));
        auto start = tClock::now();
        qint64 played = 0;
        const auto heardAt = [&](qint64 Frames) { return start + std::chrono::microseconds(Frames * 1000000 / Rate); };
        for (;;) {
            {
                std::unique_lock l(lock_);
                if (!active_ && !stop_) {
                    heardBy_ = 0; // (it rests only once all it was given has been heard)
                    pendingHeardBy_ = 0;
                    wake_.wait(l, [this] { return active_ || stop_; });
                    start = tClock::now(); // no catching up on the time asleep
                    played = 0;
                }
                if (stop_)
                    break;
            }
            std::fill(buf.begin(), buf.end(), 0.0f);
            // The block counts in the latency once the source has counted it as played
            // (PullCounted, inside the pull): a position read in between neither falls a block
            // behind nor runs a block ahead. A source that does not say so gets it after the pull.
            if (realTime_)
                pendingHeardBy_ = tClock::time_point(heardAt(played + block)).time_since_epoch().count();
            const qint64 n = std::clamp<qint64>(Pull(buf.data(), block), 0, block);
            if (realTime_)
                heardBy_ = pendingHeardBy_.load();
            if (capture_ && n > 0) {
                QMutexLocker l(&capture_->Lock);
                capture_->Samples.insert(capture_->Samples.end(), buf.begin(), buf.begin() + n * Channels);
            }
            if (realTime_) {
                played += block;
                std::this_thread::sleep_until(heardAt(played));
            } else if (n == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

    const bool realTime_;
    std::shared_ptr<tAudioCapture> capture_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool active_ = true;
    std::atomic<int> rate_{0};
    std::atomic<qint64> heardBy_{0};        // clock ticks at which the last block has been heard
    std::atomic<qint64> pendingHeardBy_{0}; // the same for the block being pulled
    std::thread thread_;
};

tAudioOutputFactory& Factory()
{
    static tAudioOutputFactory factory;
    return factory;
}

IAudioDevices*& InstalledDevices()
{
    static IAudioDevices* devices = nullptr;
    return devices;
}

} // namespace

std::unique_ptr<IAudioOutput> CreateNullAudioOutput(bool RealTime, std::shared_ptr<tAudioCapture> Capture)
{
    return std::make_unique<tNullAudioOutput>(RealTime, std::move(Capture));
}

std::unique_ptr<IAudioOutput> CreateAudioOutput()
{
    if (Factory())
        return Factory()();
    if (qEnvironmentVariable("TGX_AUDIO_OUTPUT").compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ||
        !AudioDevices().HasOutput())
        return CreateNullAudioOutput(true);
    return CreateLinuxAudioOutput();
}

void SetAudioOutputFactory(tAudioOutputFactory NewFactory) { Factory() = std::move(NewFactory); }

IAudioDevices& AudioDevices()
{
    if (InstalledDevices())
        return *InstalledDevices();
    static std::unique_ptr<IAudioDevices> linux = CreateLinuxAudioDevices();
    return *linux;
}

void SetAudioDevices(IAudioDevices* Devices) { InstalledDevices() = Devices; }
