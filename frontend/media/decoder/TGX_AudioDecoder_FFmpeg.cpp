// The music decoder module: one song file decoded (libavformat/libavcodec) and converted
// (libswresample) to interleaved float at the output's rate and channel layout.
#include "frontend/media/TGX_AudioDecoderModule.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <QFileInfo>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

AVChannelLayout OutputLayout(int Channels)
{
    AVChannelLayout layout{};
    switch (Channels) {
    case 1: layout = AV_CHANNEL_LAYOUT_MONO; break;
    case 4: layout = AV_CHANNEL_LAYOUT_QUAD; break;
    case 6: layout = AV_CHANNEL_LAYOUT_5POINT1_BACK; break;
    case 8: layout = AV_CHANNEL_LAYOUT_7POINT1; break;
    default: layout = AV_CHANNEL_LAYOUT_STEREO; break;
    }
    return layout;
}

// The channel matrix from In to Out (matrix[i + stride * o], stride = In's channel count);
// false when the standard one is to be used as it is (same layouts, or layouts it cannot
// describe).
//   - mono plays at its own level on the front left and right speakers (a mono output takes
//     it as it is);
//   - everything else takes the standard matrix (centre and surrounds at -3 dB, no LFE in a
//     downmix), each output channel's coefficients scaled down to sum to at most 1, so that a
//     downmix never exceeds full scale; a channel that maps one to one keeps its level.
bool ChannelMatrix(const AVChannelLayout& In, const AVChannelLayout& Out, std::vector<double>& Matrix)
{
    if (av_channel_layout_compare(&In, &Out) == 0)
        return false;
    const int nin = In.nb_channels, nout = Out.nb_channels;
    Matrix.assign(size_t(nin) * size_t(nout), 0.0);
    if (nin == 1) {
        const int left = av_channel_layout_index_from_channel(&Out, AV_CHAN_FRONT_LEFT);
        const int right = av_channel_layout_index_from_channel(&Out, AV_CHAN_FRONT_RIGHT);
        if (left >= 0 && right >= 0) {
            Matrix[size_t(left)] = 1.0;
            Matrix[size_t(right)] = 1.0;
        } else {
            Matrix[0] = 1.0;
        }
        return true;
    }
    // The library builds (and scales) a matrix of 64 rows of 64 coefficients whatever the
    // layouts' channel counts, so it is given one of that size; the rows and columns of these
    // layouts are taken from it. (Given only In's by Out's coefficients it reads and writes
    // past them.)
    constexpr int kSide = 64;
    if (nin > kSide || nout > kSide)
        return false;
    std::vector<double> full(size_t(kSide) * kSide, 0.0);
    if (swr_build_matrix2(&In, &Out, M_SQRT1_2, M_SQRT1_2, 0.0, double(INT_MAX), 1.0, full.data(), kSide,
            AV_MATRIX_ENCODING_NONE, nullptr) < 0)
        return false;
    for (int o = 0; o < nout; ++o)
        for (int i = 0; i < nin; ++i)
            Matrix[size_t(i + nin * o)] = full[size_t(i + kSide * o)];
    for (int o = 0; o < nout; ++o) {
        double sum = 0;
        for (int i = 0; i < nin; ++i)
            sum += std::abs(Matrix[size_t(i + nin * o)]);
        if (sum > 1.0)
            for (int i = 0; i < nin; ++i)
                Matrix[size_t(i + nin * o)] /= sum;
    }
    return true;
}

QString AvError(int code)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

struct tImpl
{
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int rate = 0, channels = 0;
    bool inputEnded = false; // no more packets
    bool decoderDrained = false;
    bool ended = false;
    std::vector<float> fifo; // converted frames not read yet
    size_t fifoPos = 0;      // in samples

    ~tImpl()
    {
        swr_free(&swr);
        avcodec_free_context(&codec);
        avformat_close_input(&fmt);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    bool SetupResampler()
    {
        swr_free(&swr);
        AVChannelLayout in{};
        if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || codec->ch_layout.nb_channels <= 0)
            av_channel_layout_default(&in, std::max(1, codec->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&in, &codec->ch_layout);
        AVChannelLayout out = OutputLayout(channels);
        int ret = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, rate, &in, codec->sample_fmt, codec->sample_rate, 0, nullptr);
        std::vector<double> matrix;
        if (ret >= 0 && swr && ChannelMatrix(in, out, matrix))
            ret = swr_set_matrix(swr, matrix.data(), in.nb_channels);
        av_channel_layout_uninit(&in);
        return ret >= 0 && swr && swr_init(swr) >= 0;
    }

    // Converts one decoded frame (or, with nullptr, what the resampler still holds).
    void Convert(const AVFrame* f)
    {
        const int inSamples = f ? f->nb_samples : 0;
        const int outMax = swr_get_out_samples(swr, inSamples);
        if (outMax <= 0)
            return;
        const size_t old = fifo.size();
        fifo.resize(old + size_t(outMax) * channels);
        uint8_t* outPtr = reinterpret_cast<uint8_t*>(fifo.data() + old);
        const int got = swr_convert(swr, &outPtr, outMax, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr, inSamples);
        fifo.resize(old + size_t(std::max(0, got)) * channels);
    }

    // Decodes until some frames are waiting or the song has ended.
    void Fill()
    {
        while (fifo.size() - fifoPos == 0 && !ended) {
            if (fifoPos) {
                fifo.clear();
                fifoPos = 0;
            }
            const int r = avcodec_receive_frame(codec, frame);
            if (r == 0) {
                // a stream whose format changes mid-file gets a new resampler
                if (frame->sample_rate != codec->sample_rate || frame->format != codec->sample_fmt ||
                    av_channel_layout_compare(&frame->ch_layout, &codec->ch_layout) != 0) {
                    codec->sample_rate = frame->sample_rate;
                    codec->sample_fmt = AVSampleFormat(frame->format);
                    av_channel_layout_uninit(&codec->ch_layout);
                    av_channel_layout_copy(&codec->ch_layout, &frame->ch_layout);
                    if (!SetupResampler()) {
                        ended = true;
                        break;
                    }
                }
                Convert(frame);
                av_frame_unref(frame);
                continue;
            }
            if (r == AVERROR_EOF) {
                decoderDrained = true;
                Convert(nullptr);
                ended = fifo.empty();
                if (!ended)
                    break;
                continue;
            }
            if (r != AVERROR(EAGAIN)) {
                // a damaged frame: the decoder goes on with the next packet
                if (r == AVERROR_INVALIDDATA)
                    continue;
                ended = true;
                break;
            }
            if (inputEnded) {
                ended = true;
                break;
            }
            const int rr = av_read_frame(fmt, packet);
            if (rr < 0) {
                // end of file, or a read error (a vanished mount): the song ends here
                inputEnded = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream) {
                const int s = avcodec_send_packet(codec, packet);
                (void)s; // a packet the decoder refuses is skipped
            }
            av_packet_unref(packet);
        }
    }
};

class tFFmpegDecoder final : public IAudioDecoderBackend
{
public:
    bool Open(const QString& FileName, int Rate, int Channels, QString& Error, bool& NotAudio) override;
    qint64 Read(float* Out, qint64 Frames) override;
    bool Rewind() override;
    double LengthSeconds() const override;
    int SourceRate() const override { return d_ ? d_->codec->sample_rate : 0; }
    int SourceChannels() const override { return d_ ? d_->codec->ch_layout.nb_channels : 0; }

private:
    std::unique_ptr<tImpl> d_;
};

bool tFFmpegDecoder::Open(const QString& FileName, int Rate, int Channels, QString& Error, bool& NotAudio)
{
    NotAudio = false;
    auto d = std::make_unique<tImpl>();
    d->rate = Rate;
    d->channels = Channels;
    const QByteArray path = FileName.toUtf8();
    // damaged frames are skipped quietly
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)quiet;
    int r = avformat_open_input(&d->fmt, path.constData(), nullptr, nullptr);
    if (r < 0) {
        Error = AvError(r);
        // a file that is there but cannot be read as audio (empty, text, ...)
        NotAudio = QFileInfo(FileName).isFile();
        return false;
    }
    r = avformat_find_stream_info(d->fmt, nullptr);
    if (r < 0) {
        Error = AvError(r);
        NotAudio = true;
        return false;
    }
    const AVCodec* dec = nullptr;
    d->stream = av_find_best_stream(d->fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &dec, 0);
    if (d->stream < 0 || !dec) {
        Error = QStringLiteral("no audio stream");
        NotAudio = true;
        return false;
    }
    for (unsigned i = 0; i < d->fmt->nb_streams; ++i)
        d->fmt->streams[i]->discard = int(i) == d->stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    d->codec = avcodec_alloc_context3(dec);
    if (!d->codec || avcodec_parameters_to_context(d->codec, d->fmt->streams[d->stream]->codecpar) < 0 ||
        avcodec_open2(d->codec, dec, nullptr) < 0 || d->codec->sample_rate <= 0) {
        Error = QStringLiteral("the audio cannot be decoded");
        NotAudio = true;
        return false;
    }
    if (!d->SetupResampler()) {
        Error = QStringLiteral("the audio cannot be converted");
        NotAudio = true;
        return false;
    }
    d->packet = av_packet_alloc();
    d->frame = av_frame_alloc();
    d_ = std::move(d);
    return true;
}

qint64 tFFmpegDecoder::Read(float* Out, qint64 Frames)
{
    if (!d_)
        return 0;
    qint64 done = 0;
    while (done < Frames) {
        d_->Fill();
        const size_t avail = (d_->fifo.size() - d_->fifoPos) / d_->channels;
        if (avail == 0)
            break;
        const size_t n = std::min<size_t>(avail, size_t(Frames - done));
        std::memcpy(Out + done * d_->channels, d_->fifo.data() + d_->fifoPos, n * d_->channels * sizeof(float));
        d_->fifoPos += n * d_->channels;
        done += qint64(n);
    }
    return done;
}

bool tFFmpegDecoder::Rewind()
{
    if (!d_)
        return false;
    const int r = av_seek_frame(d_->fmt, d_->stream, d_->fmt->streams[d_->stream]->start_time == AV_NOPTS_VALUE ? 0 : d_->fmt->streams[d_->stream]->start_time, AVSEEK_FLAG_BACKWARD);
    if (r < 0 && avformat_seek_file(d_->fmt, -1, INT64_MIN, 0, 0, 0) < 0)
        return false;
    avcodec_flush_buffers(d_->codec);
    d_->fifo.clear();
    d_->fifoPos = 0;
    d_->inputEnded = d_->decoderDrained = d_->ended = false;
    return d_->SetupResampler();
}

double tFFmpegDecoder::LengthSeconds() const
{
    if (!d_)
        return 0;
    const AVStream* s = d_->fmt->streams[d_->stream];
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
        return double(s->duration) * av_q2d(s->time_base);
    if (d_->fmt->duration != AV_NOPTS_VALUE && d_->fmt->duration > 0)
        return double(d_->fmt->duration) / AV_TIME_BASE;
    return 0;
}

} // namespace

extern "C" Q_DECL_EXPORT IAudioDecoderBackend* TGX_CreateAudioDecoder(int Version)
{
    if (Version != kAudioDecoderModuleVersion)
        return nullptr;
    return new tFFmpegDecoder;
}
