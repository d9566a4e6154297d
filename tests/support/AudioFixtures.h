#pragma once
// Small audio files made at run time for the tag tests and the benchmark: each writer
// builds a minimal, valid container by hand (no audio from elsewhere); tags and pictures
// are then added with the tag library's own writers.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace AudioFixtures {
enum class Format {
    Wav,
    Mp3,
    Flac,
    OggVorbis,
    Opus,
    M4a
};

// The file extension (without dot) of a format.
QString Extension(Format f);

// Writes an untagged file of about `milliseconds` playing time. For MP3 the time is
// given by the frame count (1152 samples at 44100 Hz each, 128 kbit/s).
void WriteAudio(const QString& fileName, Format f, int milliseconds);
// A silent PCM WAV (WriteAudio's is 8 kHz mono 16-bit) of `milliseconds` at `rate` Hz with
// `channels` channels of `bits` (8, 16, 24 or 32) bits.
void WriteWav(const QString& fileName, int milliseconds, int rate, int channels, int bits);

// Tag fields by the tag library's property names ("ARTIST", "DATE", "LABEL", ...);
// each value list becomes that many values of the field.
using Fields = QMap<QString, QStringList>;
// Sets the fields (replacing all) and saves. True on success.
bool WriteTags(const QString& fileName, const Fields& fields);

struct Picture
{
    QByteArray data;
    QString mimeType;
};
// Adds pictures (front covers) to the file in the format's own picture frames.
bool AddPictures(const QString& fileName, const QList<Picture>& pictures);

// Tiny image byte strings with the right signatures (not decoded by anything here).
QByteArray FakeJpeg(int size = 64);
QByteArray FakePng(int size = 64);
QByteArray FakeGif(int size = 64);
QByteArray FakeBmp(int size = 64);

// An ID3v1 tag (128 bytes) with Latin-1 texts appended to an MPEG file.
void AppendId3v1(const QString& fileName, const QByteArray& titleLatin1, const QByteArray& artistLatin1,
    const QByteArray& albumLatin1, const QByteArray& year, unsigned char genre);
} // namespace AudioFixtures
