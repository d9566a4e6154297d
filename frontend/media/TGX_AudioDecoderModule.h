#pragma once
// What the music decoder module (TGX_AudioDecoder.so, built from frontend/media/decoder/)
// offers the program: one decoder object per song behind this interface. FFmpeg's
// libraries are linked by the module only, so they are mapped once music is first decoded.
// Change kAudioDecoderModuleVersion with any change of this interface: a module of another
// version is refused.
#include <QString>
#include <QtGlobal>

class IAudioDecoderBackend
{
public:
    virtual ~IAudioDecoderBackend() = default;
    // The members of tAudioDecoder, with the same meaning.
    virtual bool Open(const QString& FileName, int Rate, int Channels, QString& Error, bool& NotAudio) = 0;
    virtual qint64 Read(float* Out, qint64 Frames) = 0;
    virtual bool Rewind() = 0;
    virtual double LengthSeconds() const = 0;
    virtual int SourceRate() const = 0;
    virtual int SourceChannels() const = 0;
};

inline constexpr int kAudioDecoderModuleVersion = 1;
inline constexpr char kAudioDecoderModuleFile[] = "TGX_AudioDecoder.so";
inline constexpr char kAudioDecoderModuleEntry[] = "TGX_CreateAudioDecoder";
// The entry: a new decoder, or nullptr when Version is not the module's.
using tCreateAudioDecoder = IAudioDecoderBackend* (*)(int Version);
