/*
 * Stands between the program and the sound code in a separately loaded module, forwarding calls
 * once the module has supplied the real object. Both wrappers get the module's factories through
 * one lookup and own what they create. The output asks for the module at Open and passes a failure
 * on; the device list asks at any question and has an answer ready for when the module cannot be
 * used.
 */
#include "platform/audio/AudioOutput.h"

#include "platform/LoadableModule.h"
#include "platform/audio/AudioOutputModule.h"

#include <QMutex>

namespace {

// The module's factories; nullptr with Error set when it cannot be used.
const tAudioOutputModule* OutputModule(QString& Error)
{
    return CallModuleEntry<tAudioOutputModuleEntry>(kAudioOutputModuleFile, kAudioOutputModuleEntry, kAudioOutputModuleVersion, Error);
}

// The module's output, created at the first open.
class tModuleAudioOutput final : public IAudioOutput
{
public:
    bool Open(int Rate, int Channels, tAudioPull Pull, QString& Error) override
    {
        // A failed load leaves impl_ empty, so the next Open asks for the module again. Once
        // created, the object outlives Close and serves later opens.
        if (!impl_) {
            QString why;
            const tAudioOutputModule* module = OutputModule(why);
            if (!module) {
                Error = QStringLiteral("the sound output cannot be used: ") + why;
                return false;
            }
            impl_.reset(module->CreateOutput());
        }
        return impl_->Open(Rate, Channels, std::move(Pull), Error);
    }
    void Close() override
    {
        if (impl_)
            impl_->Close();
    }
    void SetActive(bool Active) override
    {
        if (impl_)
            impl_->SetActive(Active);
    }
    qint64 LatencyFrames() const override { return impl_ ? impl_->LatencyFrames() : 0; }
    void PullCounted() override
    {
        if (impl_)
            impl_->PullCounted();
    }
    QString Name() const override { return QStringLiteral("default"); }

private:
    std::unique_ptr<IAudioOutput> impl_;
};

// The module's devices, created at the first question.
class tModuleAudioDevices final : public IAudioDevices
{
public:
    tAudioDeviceInfo DefaultOutput() override
    {
        IAudioDevices* d = Impl();
        return d ? d->DefaultOutput() : tAudioDeviceInfo{};
    }
    // Without its module the output is still tried, so that its open reports why it failed.
    bool HasOutput() override
    {
        IAudioDevices* d = Impl();
        return d ? d->HasOutput() : true;
    }

private:
    IAudioDevices* Impl()
    {
        // Keeps two threads asking at once from both creating the devices. It covers the creation
        // only: the question itself is forwarded after the lock is released.
        QMutexLocker l(&lock_);
        if (!impl_) {
            QString ignored;
            if (const tAudioOutputModule* module = OutputModule(ignored))
                impl_.reset(module->CreateDevices());
        }
        return impl_.get();
    }

    QMutex lock_;
    std::unique_ptr<IAudioDevices> impl_;
};

} // namespace

std::unique_ptr<IAudioOutput> CreateLinuxAudioOutput() { return std::make_unique<tModuleAudioOutput>(); }
std::unique_ptr<IAudioDevices> CreateLinuxAudioDevices() { return std::make_unique<tModuleAudioDevices>(); }
