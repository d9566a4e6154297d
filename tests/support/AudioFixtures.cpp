/*
 * Builds each container as bytes in memory, writes it to disk in one go, and leaves tags and
 * pictures to a second step that reopens the finished file through TagLib. The byte-order helpers
 * underlie the container builders, and Vorbis and Opus share one Ogg page builder with its
 * checksum. An audio file must therefore exist before WriteTags or AddPictures runs; both return
 * false when TagLib cannot open it. Playing time comes from header fields or frame counts, not
 * from real sound.
 */
#include "tests/support/AudioFixtures.h"

#include <QFile>

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <cstdint>

namespace AudioFixtures {
namespace {
// Appends the low `bytes` bytes of v, least significant first, and drops higher bits. 8000 in 4
// bytes becomes 40 1F 00 00. RIFF and Ogg fields use this order.
void PutLE(QByteArray& b, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// The same with the most significant byte first, for FLAC and MP4: 34 in 3 bytes becomes 00 00 22.
void PutBE(QByteArray& b, uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Replaces an existing file. When the file cannot be opened nothing is written and the caller gets
// no result, so a test notices only when it reads the file.
void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(bytes);
}

// One second at 8000 Hz, mono, 16 bits gives 8000 frames, 16000 data bytes and a file of 16044
// bytes. A partial last frame is rounded away.
QByteArray Wav(int ms, uint32_t rate, uint32_t channels, uint32_t bits)
{
    // 64-bit arithmetic: ms * rate passes 2^32 after 97 s at 44.1 kHz (537 s at 8 kHz).
    const uint64_t frames = static_cast<uint64_t>(ms) * rate / 1000;
    const uint64_t dataSize = frames * channels * (bits / 8);
    QByteArray b("RIFF");
    // The RIFF size leaves out its own 8 bytes of id and length: the 44-byte header less 8 is 36.
    PutLE(b, 36 + dataSize, 4);
    b.append("WAVEfmt ");
    // Length of the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2. It changes if a field is added.
    PutLE(b, 16, 4);
    PutLE(b, 1, 2); // PCM
    PutLE(b, channels, 2);
    PutLE(b, rate, 4);
    // Bytes per second, then bytes per frame; both must agree with the rate, channels and bits
    // around them, because readers derive the playing time from them.
    PutLE(b, rate * channels * (bits / 8), 4);
    PutLE(b, channels * (bits / 8), 2);
    PutLE(b, bits, 2);
    b.append("data");
    PutLE(b, dataSize, 4);
    // silence: unsigned 8-bit samples rest at 0x80, signed wider ones at 0
    b.append(QByteArray(static_cast<qsizetype>(dataSize), bits == 8 ? '\x80' : '\0'));
    return b;
}

// Repeats one silent frame. 1000 ms gives 38 frames (15846 bytes, about 993 ms), since the count
// is rounded down; very short times still get two frames, so a reader finds a second header after
// the first.
QByteArray Mp3(int ms)
{
    // MPEG-1 Layer III, 128 kbit/s, 44100 Hz, no padding: 417-byte frames of 1152 samples.
    const int frames = qMax(2, static_cast<int>(static_cast<int64_t>(ms) * 44100 / 1152 / 1000));
    // 144 * 128000 / 44100 rounded down. The length must match the bit rate and sample rate in the
    // header bytes below, or the next frame would not start where a reader looks for it.
    QByteArray frame(417, '\0');
    frame[0] = static_cast<char>(0xFF);
    frame[1] = static_cast<char>(0xFB);
    frame[2] = static_cast<char>(0x90);
    frame[3] = static_cast<char>(0x40); // joint stereo
    QByteArray b;
    b.reserve(frames * 417);
    for (int i = 0; i < frames; ++i)
        b.append(frame);
    return b;
}

// The playing time is carried by the sample count in STREAMINFO, so the audio part can stay a
// short block.
QByteArray Flac(int ms)
{
    const uint64_t rate = 44100, channels = 2, bps = 16;
    const uint64_t samples = static_cast<uint64_t>(ms) * rate / 1000;
    QByteArray b("fLaC");
    b.append(static_cast<char>(0x80)); // last metadata block, STREAMINFO
    // Block length: 2 + 2 + 3 + 3 + 8 bytes of fields and 16 of MD5.
    PutBE(b, 34, 3);
    PutBE(b, 4096, 2);
    PutBE(b, 4096, 2);
    // Smallest and largest frame size; zero means unknown.
    PutBE(b, 0, 3);
    PutBE(b, 0, 3);
    // Packs 20 bits of rate, 3 of channels less one, 5 of sample size less one and 36 of sample
    // count into 64 bits, hence the shifts 36, 36 + 5 and 41 + 3. One second stores 44100 in the
    // low part.
    PutBE(b, (rate << 44) | ((channels - 1) << 41) | ((bps - 1) << 36) | samples, 8);
    b.append(QByteArray(16, '\0')); // MD5
    QByteArray audio(64, '\0');
    audio[0] = static_cast<char>(0xFF);
    audio[1] = static_cast<char>(0xF8);
    b.append(audio);
    return b;
}

// Ogg's checksum takes the high bit first, starts at zero and is not inverted at the end, so the
// usual zlib CRC-32 gives other values and cannot replace it.
uint32_t OggCrc(const QByteArray& data)
{
    static uint32_t table[256];
    static bool ready = false;
    // The table is filled on the first call and kept for later pages.
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
            table[i] = r;
        }
        ready = true;
    }
    uint32_t crc = 0;
    for (char c : data)
        crc = (crc << 8) ^ table[((crc >> 24) & 0xFF) ^ static_cast<uint8_t>(c)];
    return crc;
}

// Lays out one page holding whole packets. The caller numbers the pages from 0 upwards and passes
// the flags: 0x02 on the first page of the stream, 0x04 on the last.
QByteArray OggPage(uint8_t type, int64_t granule, uint32_t seq, const QList<QByteArray>& packets)
{
    QByteArray lacing, body;
    for (const QByteArray& p : packets) {
        int n = p.size();
        // A packet's length is stored as a run of 255s closed by a smaller value: 300 becomes 255,
        // 45. A packet of exactly 255 bytes needs the closing 0, otherwise it would seem to
        // continue on the next page.
        while (n >= 255) {
            lacing.append(static_cast<char>(255));
            n -= 255;
        }
        lacing.append(static_cast<char>(n));
        body.append(p);
    }
    QByteArray page("OggS");
    page.append('\0');
    page.append(static_cast<char>(type));
    PutLE(page, static_cast<uint64_t>(granule), 8);
    // The same in each page, which ties the pages to one logical stream.
    PutLE(page, 0x5447584Du, 4); // serial
    PutLE(page, seq, 4);
    PutLE(page, 0, 4); // CRC, filled below
    // The count is a single byte, so the packets of one page may need at most 255 length values.
    page.append(static_cast<char>(lacing.size()));
    page.append(lacing);
    page.append(body);
    // The checksum covers the whole page with its own field still zero, so it is computed last and
    // then patched in at offset 22 (4 + 1 + 1 + 8 + 4 + 4).
    const uint32_t crc = OggCrc(page);
    for (int i = 0; i < 4; ++i)
        page[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return page;
}

// The identification packet has the first page to itself, as Ogg requires; comment and setup share
// the second.
QByteArray Vorbis(int ms)
{
    const uint32_t rate = 44100;
    QByteArray ident("\x01vorbis", 7);
    PutLE(ident, 0, 4);
    ident.append(static_cast<char>(2));
    PutLE(ident, rate, 4);
    PutLE(ident, 0, 4);
    PutLE(ident, 128000, 4);
    PutLE(ident, 0, 4);
    ident.append(static_cast<char>(0xB8));
    ident.append(static_cast<char>(0x01));
    QByteArray comment("\x03vorbis", 7);
    const QByteArray vendor("fixture");
    PutLE(comment, vendor.size(), 4);
    comment.append(vendor);
    // No comments yet; the byte after the count is the framing bit that ends the packet.
    PutLE(comment, 0, 4);
    comment.append(static_cast<char>(0x01));
    QByteArray setup("\x05vorbis", 7);
    setup.append(QByteArray(32, '\x11'));
    QByteArray b = OggPage(0x02, 0, 0, {ident});
    b.append(OggPage(0x00, 0, 1, {comment, setup}));
    // The last page's granule is the total sample count, from which readers take the length: 44100
    // for one second.
    b.append(OggPage(0x04, static_cast<int64_t>(ms) * rate / 1000, 2, {QByteArray(40, '\x22')}));
    return b;
}

// Opus granules count at 48 kHz whatever the input rate, so a millisecond is 48 samples. Readers
// subtract the pre-skip, so it is added to the last granule: one second ends at 48312.
QByteArray Opus(int ms)
{
    const uint16_t preSkip = 312;
    QByteArray head("OpusHead");
    head.append(static_cast<char>(1));
    head.append(static_cast<char>(2));
    PutLE(head, preSkip, 2);
    PutLE(head, 48000, 4);
    PutLE(head, 0, 2);
    head.append('\0');
    QByteArray tags("OpusTags");
    const QByteArray vendor("fixture");
    PutLE(tags, vendor.size(), 4);
    tags.append(vendor);
    PutLE(tags, 0, 4);
    QByteArray b = OggPage(0x02, 0, 0, {head});
    b.append(OggPage(0x00, 0, 1, {tags}));
    b.append(OggPage(0x04, preSkip + static_cast<int64_t>(ms) * 48, 2, {QByteArray(40, '\xFC')}));
    return b;
}

// Wraps content in an MP4 box. The length includes the 8 header bytes, so 64 bytes of content give
// 72; `type` must have four characters.
QByteArray Atom(const char* type, const QByteArray& content)
{
    QByteArray b;
    PutBE(b, 8 + content.size(), 4);
    b.append(type, 4);
    b.append(content);
    return b;
}

// Boxes are built from the inside out, because each length needs the finished content.
QByteArray M4a(int ms)
{
    QByteArray ftyp("M4A ");
    PutBE(ftyp, 0, 4);
    ftyp.append("M4A mp42isom");

    QByteArray mvhd;
    PutBE(mvhd, 0, 4); // version, flags
    PutBE(mvhd, 0, 4);
    PutBE(mvhd, 0, 4);
    // With 1000 units per second the duration below is simply the milliseconds.
    PutBE(mvhd, 1000, 4);
    PutBE(mvhd, static_cast<uint64_t>(ms), 4);
    PutBE(mvhd, 0x00010000, 4);
    PutBE(mvhd, 0x0100, 2);
    mvhd.append(QByteArray(10, '\0'));
    // The identity matrix: 1.0 is 0x00010000 in 16.16 fixed point, but 0x40000000 in the last
    // element, which is 2.30.
    const uint32_t matrix[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
    for (uint32_t m : matrix)
        PutBE(mvhd, m, 4);
    mvhd.append(QByteArray(24, '\0'));
    PutBE(mvhd, 2, 4);

    QByteArray mdhd;
    PutBE(mdhd, 0, 4);
    PutBE(mdhd, 0, 4);
    PutBE(mdhd, 0, 4);
    // The track counts in samples instead, so its duration is converted: 1000 ms becomes 44100.
    PutBE(mdhd, 44100, 4);
    PutBE(mdhd, static_cast<uint64_t>(ms) * 44100 / 1000, 4);
    // Three 5-bit letters counted from a = 1: 21, 14 and 4.
    PutBE(mdhd, 0x55C4, 2); // "und"
    PutBE(mdhd, 0, 2);

    QByteArray hdlr;
    PutBE(hdlr, 0, 4);
    PutBE(hdlr, 0, 4);
    hdlr.append("soun");
    hdlr.append(QByteArray(12, '\0'));
    hdlr.append('\0');

    QByteArray mp4a;
    mp4a.append(QByteArray(6, '\0'));
    PutBE(mp4a, 1, 2);
    mp4a.append(QByteArray(8, '\0'));
    PutBE(mp4a, 2, 2);
    PutBE(mp4a, 16, 2);
    PutBE(mp4a, 0, 2);
    PutBE(mp4a, 0, 2);
    // 16.16 fixed point. The shifted value exceeds a signed 32-bit int, hence the wider type.
    PutBE(mp4a, static_cast<uint64_t>(44100) << 16, 4);
    QByteArray stsd;
    PutBE(stsd, 0, 4);
    PutBE(stsd, 1, 4);
    stsd.append(Atom("mp4a", mp4a));

    // The sample table holds no chunk offsets, so none go stale when added tags move the media
    // data.
    const QByteArray stbl = Atom("stbl", Atom("stsd", stsd));
    const QByteArray minf = Atom("minf", stbl);
    const QByteArray mdia = Atom("mdia", Atom("mdhd", mdhd) + Atom("hdlr", hdlr) + minf);
    const QByteArray moov = Atom("moov", Atom("mvhd", mvhd) + Atom("trak", mdia));
    return Atom("ftyp", ftyp) + moov + Atom("mdat", QByteArray(64, '\0'));
}

// Fills up to `size` with a pattern that depends only on the index (index 4 gives 31), so equal
// calls give equal bytes. A size below the signature's length returns the signature whole.
QByteArray Signature(const QByteArray& head, int size)
{
    QByteArray b = head;
    for (int i = b.size(); i < size; ++i)
        b.append(static_cast<char>(i * 7 + 3));
    return b;
}

// Goes through wide characters so that texts beyond Latin-1 survive.
TagLib::String ToTag(const QString& s)
{
    return TagLib::String(s.toStdWString());
}
TagLib::ByteVector ToBytes(const QByteArray& b)
{
    return TagLib::ByteVector(b.constData(), static_cast<unsigned>(b.size()));
}
} // namespace

QString Extension(Format f)
{
    switch (f) {
    case Format::Wav: return QStringLiteral("wav");
    case Format::Mp3: return QStringLiteral("mp3");
    case Format::Flac: return QStringLiteral("flac");
    case Format::OggVorbis: return QStringLiteral("ogg");
    case Format::Opus: return QStringLiteral("opus");
    case Format::M4a: return QStringLiteral("m4a");
    }
    return QString();
}

void WriteAudio(const QString& fileName, Format f, int milliseconds)
{
    switch (f) {
    case Format::Wav: WriteFile(fileName, Wav(milliseconds, 8000, 1, 16)); break;
    case Format::Mp3: WriteFile(fileName, Mp3(milliseconds)); break;
    case Format::Flac: WriteFile(fileName, Flac(milliseconds)); break;
    case Format::OggVorbis: WriteFile(fileName, Vorbis(milliseconds)); break;
    case Format::Opus: WriteFile(fileName, Opus(milliseconds)); break;
    case Format::M4a: WriteFile(fileName, M4a(milliseconds)); break;
    }
}

void WriteWav(const QString& fileName, int milliseconds, int rate, int channels, int bits)
{
    WriteFile(fileName, Wav(milliseconds, static_cast<uint32_t>(rate), static_cast<uint32_t>(channels), static_cast<uint32_t>(bits)));
}

bool WriteTags(const QString& fileName, const Fields& fields)
{
    // Kept in a variable because the pointer passed to TagLib must stay valid during the call.
    const QByteArray name = QFile::encodeName(fileName);
    // False skips reading the audio properties, which tagging does not need.
    TagLib::FileRef ref(name.constData(), false);
    if (ref.isNull())
        return false;
    TagLib::PropertyMap map;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        TagLib::StringList values;
        for (const QString& v : it.value())
            values.append(ToTag(v));
        map.insert(ToTag(it.key()), values);
    }
    // TagLib returns the fields the format cannot hold. One such field gives up before save,
    // leaving the file on disk as it was.
    const TagLib::PropertyMap refused = ref.file()->setProperties(map);
    if (!refused.isEmpty())
        return false;
    return ref.save();
}

// Picks the picture storage by the concrete file class; Vorbis and Opus meet in the Xiph comment
// branch near the end.
bool AddPictures(const QString& fileName, const QList<Picture>& pictures)
{
    const QByteArray name = QFile::encodeName(fileName);
    TagLib::FileRef ref(name.constData(), false);
    if (ref.isNull())
        return false;
    TagLib::File* file = ref.file();
    // The tag or file that receives the new object takes ownership, so nothing is deleted here.
    auto apic = [](const Picture& p) {
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setMimeType(ToTag(p.mimeType));
        frame->setPicture(ToBytes(p.data));
        frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        return frame;
    };
    auto flacPicture = [](const Picture& p) {
        auto* pic = new TagLib::FLAC::Picture;
        pic->setMimeType(ToTag(p.mimeType));
        pic->setData(ToBytes(p.data));
        pic->setType(TagLib::FLAC::Picture::FrontCover);
        return pic;
    };
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        for (const Picture& p : pictures)
            mpeg->ID3v2Tag(true)->addFrame(apic(p));
        // Writes the ID3v2 tag only and keeps other tags, such as an ID3v1 one, in place.
        return mpeg->save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone);
    }
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        for (const Picture& p : pictures)
            wav->ID3v2Tag()->addFrame(apic(p));
        return wav->save();
    }
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        for (const Picture& p : pictures)
            flac->addPicture(flacPicture(p));
        return flac->save();
    }
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        // MP4 holds all covers in one item, so the list is collected first; setting it per picture
        // would leave just the last.
        TagLib::MP4::CoverArtList list;
        for (const Picture& p : pictures) {
            TagLib::MP4::CoverArt::Format f = TagLib::MP4::CoverArt::Unknown;
            if (p.mimeType == QLatin1String("image/jpeg"))
                f = TagLib::MP4::CoverArt::JPEG;
            else if (p.mimeType == QLatin1String("image/png"))
                f = TagLib::MP4::CoverArt::PNG;
            else if (p.mimeType == QLatin1String("image/bmp"))
                f = TagLib::MP4::CoverArt::BMP;
            else if (p.mimeType == QLatin1String("image/gif"))
                f = TagLib::MP4::CoverArt::GIF;
            list.append(TagLib::MP4::CoverArt(f, ToBytes(p.data)));
        }
        mp4->tag()->setItem("covr", TagLib::MP4::Item(list));
        return mp4->save();
    }
    if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag())) {
        for (const Picture& p : pictures)
            xiph->addPicture(flacPicture(p));
        return file->save();
    }
    return false;
}

QByteArray FakeJpeg(int size) { return Signature(QByteArray("\xFF\xD8\xFF\xE0", 4), size); }
QByteArray FakePng(int size) { return Signature(QByteArray("\x89PNG\r\n\x1A\n", 8), size); }
QByteArray FakeGif(int size) { return Signature(QByteArray("GIF89a"), size); }
// At least 14 bytes, the length of a BMP file header.
QByteArray FakeBmp(int size) { return Signature(QByteArray("BM"), qMax(size, 14)); }

void AppendId3v1(const QString& fileName, const QByteArray& titleLatin1, const QByteArray& artistLatin1,
    const QByteArray& albumLatin1, const QByteArray& year, unsigned char genre)
{
    // Cuts or zero-pads to exactly n bytes. The fields must add up to 128 (3 + 3 * 30 + 4 + 30 +
    // 1), because readers look for "TAG" at that distance from the end.
    auto field = [](const QByteArray& v, int n) {
        QByteArray b = v.left(n);
        b.append(QByteArray(n - b.size(), '\0'));
        return b;
    };
    QByteArray tag("TAG");
    tag.append(field(titleLatin1, 30));
    tag.append(field(artistLatin1, 30));
    tag.append(field(albumLatin1, 30));
    tag.append(field(year, 4));
    tag.append(field(QByteArray(), 30));
    tag.append(static_cast<char>(genre));
    QFile f(fileName);
    if (f.open(QIODevice::Append))
        f.write(tag);
}
} // namespace AudioFixtures
