/*
 * Generates a sine, encodes it with libavcodec and muxes it with libavformat, and measures the
 * pitch, level and peak of interleaved float samples. Writing follows a fixed order: container
 * context, configured and opened encoder, file and header, frames, flush, trailer. The measuring
 * functions share no state with the writer; they step through one channel with a stride of
 * Channels and stop at the last whole frame in the buffer, so a range past the end is cut short.
 */
#include "tests/frontend/media/ToneFiles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <QByteArray>
#include <cmath>
#include <memory>

namespace ToneFiles {

namespace {

// Hands over one frame, then writes out the packets the encoder has ready. EAGAIN means it wants
// more input and EOF that a flush is complete, so both count as success. A null f starts the
// flush.
bool Encode(AVCodecContext* c, AVFrame* f, AVFormatContext* oc, AVStream* st, AVPacket* pkt)
{
    if (avcodec_send_frame(c, f) < 0)
        return false;
    for (;;) {
        const int r = avcodec_receive_packet(c, pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return false;
        // avformat_write_header may have replaced the stream's time base, so timestamps are
        // converted from 1/Rate: at 48000 Hz, pts 48000 becomes 1000 in a 1/1000 stream.
        av_packet_rescale_ts(pkt, c->time_base, st->time_base);
        pkt->stream_index = st->index;
        if (av_interleaved_write_frame(oc, pkt) < 0)
            return false;
    }
}

} // namespace

bool WriteTone(const QString& FileName, const char* Encoder, int Rate, int Channels, double Hz, double Seconds, int Bits,
    double Amplitude, const char* Layout)
{
    const QByteArray path = FileName.toUtf8();
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, nullptr, path.constData()) < 0 || !oc)
        return false;
    // Runs on each return path once the context exists; pb is closed first because it is reached
    // through the context.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> ocGuard(oc, [](AVFormatContext* p) {
        if (p->pb)
            avio_closep(&p->pb);
        avformat_free_context(p);
    });
    const AVCodec* codec = avcodec_find_encoder_by_name(Encoder);
    if (!codec)
        return false;
    AVStream* st = avformat_new_stream(oc, nullptr);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    std::unique_ptr<AVCodecContext*, void (*)(AVCodecContext**)> cGuard(&c, avcodec_free_context);
    c->sample_rate = Rate;
    av_channel_layout_default(&c->ch_layout, Channels);
    if (Channels == 6)
        c->ch_layout = AV_CHANNEL_LAYOUT_5POINT1_BACK;
    if (Channels == 8)
        c->ch_layout = AV_CHANNEL_LAYOUT_7POINT1;
    // A named layout must have exactly Channels channels, since the sample loop writes that many
    // values per frame.
    if (Layout && (av_channel_layout_from_string(&c->ch_layout, Layout) < 0 || c->ch_layout.nb_channels != Channels))
        return false;
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    // FFmpeg carries 24-bit audio in 32-bit samples. An encoder that does not list S32 keeps its
    // first format.
    if (Bits == 24 && codec->sample_fmts)
        for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == AV_SAMPLE_FMT_S32) {
                c->sample_fmt = AV_SAMPLE_FMT_S32;
                c->bits_per_raw_sample = 24;
            }
    c->time_base = AVRational{1, Rate};
    if (std::string(Encoder) == "aac")
        c->bit_rate = 128000;
    // Containers such as MP4 store the codec headers once, outside the packets; the encoder has to
    // know this before it is opened.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0)
        return false;
    if (avcodec_parameters_from_context(st->codecpar, c) < 0)
        return false;
    st->time_base = c->time_base;
    if (avio_open(&oc->pb, path.constData(), AVIO_FLAG_WRITE) < 0)
        return false;
    if (avformat_write_header(oc, nullptr) < 0)
        return false;

    // PCM encoders report a frame size of 0, meaning any size will do.
    const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    const qint64 total = qint64(std::llround(Seconds * Rate));
    bool ok = true;
    for (qint64 done = 0; ok && done < total;) {
        const int n = int(std::min<qint64>(frameSize, total - done));
        // The encoder may still hold the previous buffer, so each pass takes a new one. Unref also
        // resets the fields, hence they are filled in again.
        av_frame_unref(frame);
        frame->nb_samples = n;
        frame->format = c->sample_fmt;
        frame->sample_rate = Rate;
        av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
        if (av_frame_get_buffer(frame, 0) < 0)
            return false;
        const bool planar = av_sample_fmt_is_planar(c->sample_fmt);
        const AVSampleFormat packed = av_get_packed_sample_fmt(c->sample_fmt);
        for (int i = 0; i < n; ++i) {
            // The phase comes from the absolute position done + i, which keeps the sine continuous
            // across frame borders.
            const double v = Amplitude * std::sin(2 * M_PI * Hz * double(done + i) / Rate);
            for (int ch = 0; ch < Channels; ++ch) {
                uint8_t* base = planar ? frame->extended_data[ch] : frame->extended_data[0];
                const int idx = planar ? i : i * Channels + ch;
                switch (packed) {
                case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(base)[idx] = int16_t(std::lround(v * 32767)); break;
                case AV_SAMPLE_FMT_S32:
                    // The 24-bit value sits in the upper bits: v = 0.5 gives 4194304, times 256 is
                    // 1073741824.
                    reinterpret_cast<int32_t*>(base)[idx] = Bits == 24 ? int32_t(std::lround(v * 8388607)) * 256 : int32_t(std::lround(v * 2147483647.0));
                    break;
                case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(base)[idx] = float(v); break;
                case AV_SAMPLE_FMT_DBL: reinterpret_cast<double*>(base)[idx] = v; break;
                case AV_SAMPLE_FMT_U8: base[idx] = uint8_t(std::lround(v * 127 + 128)); break;
                default: ok = false; break;
                }
            }
        }
        frame->pts = done;
        ok = ok && Encode(c, frame, oc, st, pkt);
        done += n;
    }
    // Fetches the packets the encoder still holds back; this must precede the trailer.
    ok = ok && Encode(c, nullptr, oc, st, pkt);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    if (av_write_trailer(oc) < 0)
        ok = false;
    return ok;
}

double MeasureHz(const std::vector<float>& Samples, int Channels, int Channel, int Rate, qint64 FirstFrame, qint64 Frames)
{
    qint64 crossings = 0;
    float prev = 0;
    for (qint64 f = FirstFrame; f < FirstFrame + Frames && (f + 1) * Channels <= qint64(Samples.size()); ++f) {
        const float v = Samples[size_t(f * Channels + Channel)];
        // Zero counts as positive, so a sample of exactly 0 between two signs gives one crossing,
        // not two.
        if ((prev < 0 && v >= 0) || (prev >= 0 && v < 0))
            ++crossings;
        prev = v;
    }
    // A period has two crossings: 2000 of them in 48000 frames at 48000 Hz make 1000 Hz.
    return Frames > 0 ? crossings / 2.0 * Rate / double(Frames) : 0;
}

double SineLevelDb(const std::vector<float>& Samples, int Channels, int Channel, qint64 FirstFrame, qint64 Frames)
{
    double sum = 0;
    qint64 n = 0;
    for (qint64 f = FirstFrame; f < FirstFrame + Frames && (f + 1) * Channels <= qint64(Samples.size()); ++f, ++n) {
        const double v = Samples[size_t(f * Channels + Channel)];
        sum += v * v;
    }
    // A sine of peak 0.5 has an RMS of about 0.354; times the root of two that is 0.5 again, or
    // -6.02 dB.
    return n > 0 && sum > 0 ? 20 * std::log10(std::sqrt(sum / double(n)) * std::sqrt(2.0)) : -HUGE_VAL;
}

float Peak(const std::vector<float>& Samples, int Channels, int Channel, qint64 FirstFrame, qint64 Frames)
{
    float peak = 0;
    for (qint64 f = FirstFrame; f < FirstFrame + Frames && (f + 1) * Channels <= qint64(Samples.size()); ++f)
        peak = std::max(peak, std::abs(Samples[size_t(f * Channels + Channel)]));
    return peak;
}

} // namespace ToneFiles
