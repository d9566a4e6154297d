#pragma once
// A sound output that the test drives: nothing is pulled until Advance asks for frames,
// on the test's own thread, so positions are exact.
#include "platform/audio/AudioOutput.h"

#include <vector>

class tSteppedAudioOutput final : public IAudioOutput
{
public:
    bool Open(int Rate, int Channels, tAudioPull Pull, QString&) override
    {
        Opened = true;
        Active = true;
        rate_ = Rate;
        channels_ = Channels;
        pull_ = std::move(Pull);
        return true;
    }
    void Close() override
    {
        Opened = false;
        pull_ = nullptr;
    }
    // Advance pulls whatever the source says; the last wish is kept for the test to read.
    void SetActive(bool IsActive) override { Active = IsActive; }
    qint64 LatencyFrames() const override { return 0; }
    QString Name() const override { return QStringLiteral("stepped"); }

    // Pulls Seconds of output in blocks of 10 ms; returns the frames the source wrote.
    qint64 Advance(double Seconds)
    {
        if (!pull_)
            return 0;
        const qint64 block = rate_ / 100;
        std::vector<float> buf(size_t(block * channels_));
        qint64 written = 0;
        for (qint64 left = qint64(Seconds * rate_ + 0.5); left > 0; left -= block)
            written += pull_(buf.data(), std::min(block, left));
        return written;
    }

    bool Opened = false;
    bool Active = true;

private:
    int rate_ = 0, channels_ = 0;
    tAudioPull pull_;
};

// Devices with one output described by the test.
class tFakeAudioDevices final : public IAudioDevices
{
public:
    tAudioDeviceInfo Device;
    tAudioDeviceInfo DefaultOutput() override { return Device; }
    bool HasOutput() override { return Device.Exists; }
};
