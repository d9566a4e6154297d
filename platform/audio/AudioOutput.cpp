#include "platform/audio/AudioOutput.h"

#include <QMutexLocker>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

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
    }

    void SetActive(bool Active) override
    {
        {
            std::lock_guard l(lock_);
            active_ = Active;
        }
        wake_.notify_all();
    }

    qint64 LatencyFrames() const override { return 0; }
    QString Name() const override { return QStringLiteral("null"); }

private:
    void Run(int Rate, int Channels, const tAudioPull& Pull)
    {
        const qint64 block = std::max(1, Rate / 100);
        std::vector<float> buf(size_t(block * Channels));
        auto start = std::chrono::steady_clock::now();
        qint64 played = 0;
        for (;;) {
            {
                std::unique_lock l(lock_);
                if (!active_ && !stop_) {
                    wake_.wait(l, [this] { return active_ || stop_; });
                    start = std::chrono::steady_clock::now(); // no catching up on the time asleep
                    played = 0;
                }
                if (stop_)
                    break;
            }
            std::fill(buf.begin(), buf.end(), 0.0f);
            const qint64 n = std::clamp<qint64>(Pull(buf.data(), block), 0, block);
            if (capture_ && n > 0) {
                QMutexLocker l(&capture_->Lock);
                capture_->Samples.insert(capture_->Samples.end(), buf.begin(), buf.begin() + n * Channels);
            }
            if (realTime_) {
                played += block;
                std::this_thread::sleep_until(start + std::chrono::microseconds(played * 1000000 / Rate));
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
