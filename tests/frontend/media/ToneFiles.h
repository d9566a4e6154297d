#pragma once
// Sine tones written at run time with FFmpeg's own encoders, into the container the file
// extension names (.flac, .m4a, .wav, ...).
#include <QString>
#include <vector>

namespace ToneFiles {
// Encoder by name ("flac", "aac", "pcm_s16le"); Bits 24 asks for 24-bit samples where the
// encoder takes them. The same sine of peak Amplitude (0.5: -6 dBFS) on every channel; Layout
// names the channel layout ("5.1(side)"), else the usual one of Channels is used. True when
// the file was written.
bool WriteTone(const QString& FileName, const char* Encoder, int Rate, int Channels, double Hz, double Seconds, int Bits = 16,
    double Amplitude = 0.5, const char* Layout = nullptr);

// The frequency of channel Channel of interleaved samples, from its zero crossings.
double MeasureHz(const std::vector<float>& Samples, int Channels, int Channel, int Rate, qint64 FirstFrame, qint64 Frames);
// The level of channel Channel in dB of full scale for a sine: the RMS times the square root
// of two (-inf for silence).
double SineLevelDb(const std::vector<float>& Samples, int Channels, int Channel, qint64 FirstFrame, qint64 Frames);
// The largest magnitude on channel Channel.
float Peak(const std::vector<float>& Samples, int Channels, int Channel, qint64 FirstFrame, qint64 Frames);
} // namespace ToneFiles
