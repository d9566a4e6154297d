#pragma once
// The audio engine: the audio library, the stream of the song loaded and its channel.
#include "frontend/data/TGX_ServiceSlot.h"

class tAudioService
{
public:
    static constexpr const char* ServiceName = "Audio";
    virtual ~tAudioService() = default;

    virtual void InitializeBASS() = 0; // starts the loader thread
    virtual bool FreeBASS() = 0;
    virtual void ReleaseAudioLibrary() = 0; // the audio engine freed when it was started, mixer unloaded
    virtual bool AudioStreamExists() = 0;   // BASSStream not 0
    virtual bool AudioStreamPlaying() = 0;
    virtual int AudioChannelState() = 0; // 1 playing, 3 paused
    virtual void AudioChannelPause() = 0;
    virtual void AudioChannelPlay(bool Restart) = 0;
};

inline tAudioService& Audio() { return ServiceInForce<tAudioService>(); }
