/*
 * Forwards the tAudioService calls to the engine and the global audio functions, with BASSStream
 * as the handle of the channel calls.
 */
#include "frontend/media/TGX_AudioServices.h"

#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/media/TGX_AudioEngine.h"

namespace {

class tEngineAudioService final : public tAudioService
{
public:
    void InitializeBASS() override { ::InitializeBASS(); }
    bool FreeBASS() override { return ::FreeBASS(); }
    void ReleaseAudioLibrary() override
    {
        // The wait comes first because Free on an engine that has not started yet frees nothing.
        WaitForAudioStartup();
        AudioEngine().Free();
    }
    bool AudioStreamExists() override { return BASSStream != 0; }
    bool AudioStreamPlaying() override { return MusicChannelState() == asPlaying; }
    int AudioChannelState() override { return MusicChannelState(); }
    void AudioChannelPause() override { AudioEngine().Pause(BASSStream); }
    void AudioChannelPlay(bool Restart) override
    {
        // Rewind has to precede Play, which refuses a song that has ended.
        if (Restart)
            AudioEngine().Rewind(BASSStream);
        AudioEngine().Play(BASSStream);
    }
};

} // namespace

std::unique_ptr<tAudioService> NewAudioService() { return std::make_unique<tEngineAudioService>(); }
