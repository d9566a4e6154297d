#pragma once
// One song file decoded (libavformat/libavcodec) and converted (libswresample) to
// interleaved float at the output's rate and channel layout. The decoding itself is done by
// the music decoder module (TGX_AudioDecoderModule.h), loaded when the first song is opened;
// a module that cannot be loaded fails the open with its reason, also written to the error
// log.
#include <QString>
#include <memory>

class tAudioDecoder
{
public:
    tAudioDecoder();
    ~tAudioDecoder();
    tAudioDecoder(const tAudioDecoder&) = delete;
    tAudioDecoder& operator=(const tAudioDecoder&) = delete;

    // Opens the file's best audio stream for Rate Hz and Channels channels (1, 2, 4, 6 or
    // 8 in their standard layouts). False with Error set when the file cannot be opened or
    // holds no audio that can be decoded; NotAudio tells the second case.
    bool Open(const QString& FileName, int Rate, int Channels, QString& Error, bool& NotAudio);
    // Up to Frames frames into Out; 0 once the song has ended (end of file or a hard error;
    // damaged packets are skipped).
    qint64 Read(float* Out, qint64 Frames);
    // Back to the first frame; false when the file cannot seek.
    bool Rewind();
    // Length of the song in seconds (0 when the file does not tell).
    double LengthSeconds() const;
    int SourceRate() const;
    int SourceChannels() const;

private:
    struct tImpl;
    std::unique_ptr<tImpl> d_;
};
