/*
 * Mixes any number of decoded songs into one float output. The control calls change mixer records
 * under lock_, and the output's callback, Pull, walks the same records under that lock: it
 * decodes, applies slide and gain, adds up and clips. Init has to succeed before CreateMixer gives
 * a mixer, and Play needs one whose source was opened. When a song runs out, Pull stops its mixer
 * and marks it ended, and Play refuses it until Rewind clears the mark. Mixers and sources draw
 * their handles from one counter, so a lookup can take either kind.
 */
#include "frontend/media/TGX_AudioEngine.h"

#include "frontend/media/TGX_AudioDecoder.h"

#include <QMutexLocker>
#include <QVarLengthArray>
#include <cmath>
#include <vector>

namespace {
constexpr double kSlideFloorDb = -60.0; // the slide's last step before silence
}

// The record of one song. Source stays 0 until the file has been opened, and Decoder is null for
// as long.
struct tAudioEngine::tMixer
{
    quint32 Handle = 0;
    quint32 Source = 0;
    std::unique_ptr<tAudioDecoder> Decoder;
    tAudioState State = asStopped;
    bool Ended = false;
    qint64 FramesOut = 0; // frames of the song handed to the output
    float Volume = 1.0f;
    // SlideFrames 0 means that no slide was asked for. It keeps its value after the slide is done,
    // which holds the mixer at silence from then on.
    qint64 SlideFrames = 0, SlideDone = 0;
    float SlideFrom = 1.0f;
    tEndProc OnEnd;
};

tAudioEngine::tAudioEngine() = default;
tAudioEngine::~tAudioEngine() { Free(); }

// Returns false so that a caller can store the code and leave in one statement. lastError_ is
// atomic, so this works with or without lock_.
bool tAudioEngine::Fail(int Code) const
{
    lastError_ = Code;
    return false;
}

bool tAudioEngine::Init(int Rate, int Channels)
{
    {
        QMutexLocker l(&lock_);
        if (loaded_ || output_)
            return Fail(aeAlready);
    }
    if (Rate < 8000 || Rate > 384000 || Channels < 1 || Channels > 8)
        return Fail(aeFormatValue);
    std::unique_ptr<IAudioOutput> out = CreateAudioOutput();
    QString error;
    {
        // Rate and channel count are stored before Open because Pull needs channels_ to know the
        // size of its buffer. The lock is released again before Open because Pull takes it too.
        QMutexLocker l(&lock_);
        rate_ = Rate;
        channels_ = Channels;
        outputActive_ = true; // an output pulls from its opening
        silentFrames_ = 0;
    }
    if (!out || !out->Open(
                    Rate, Channels, [this](float* o, qint64 n) { return Pull(o, n); }, error)) {
        QMutexLocker l(&lock_);
        outputError_ = out ? error : QStringLiteral("no output");
        return Fail(aeDevice);
    }
    QMutexLocker l(&lock_);
    output_ = std::move(out);
    loaded_ = true;
    lastError_ = aeOK;
    return true;
}

bool tAudioEngine::Free()
{
    // The output is taken out under the lock but closed without it: a Pull already running needs
    // lock_ to finish, and closing with the lock held could leave both waiting.
    std::unique_ptr<IAudioOutput> out;
    {
        QMutexLocker l(&lock_);
        if (!loaded_)
            return Fail(aeNotLoaded);
        loaded_ = false;
        out = std::move(output_);
    }
    if (out)
        out->Close(); // no pull runs after this
    // Declared outside the block, so the decoders are destroyed after the lock is released.
    std::map<quint32, std::unique_ptr<tMixer>> gone;
    {
        QMutexLocker l(&lock_);
        gone.swap(mixers_);
    }
    lastError_ = aeOK;
    return true;
}

bool tAudioEngine::Loaded() const
{
    QMutexLocker l(&lock_);
    return loaded_;
}

int tAudioEngine::Rate() const
{
    QMutexLocker l(&lock_);
    return rate_;
}

int tAudioEngine::Channels() const
{
    QMutexLocker l(&lock_);
    return channels_;
}

QString tAudioEngine::OutputName() const
{
    QMutexLocker l(&lock_);
    return output_ ? output_->Name() : QString();
}

tAudioEngine::tMixer* tAudioEngine::FindMixer(quint32 Handle) const
{
    // A mixer without a source has Source 0, so the search by source below would wrongly match
    // handle 0.
    if (Handle == 0)
        return nullptr;
    auto it = mixers_.find(Handle);
    if (it != mixers_.end())
        return it->second.get();
    // No mixer has this handle, so it may be a source. Callers that accept mixers only must
    // compare the result's Handle with the number they were given.
    for (const auto& [h, m] : mixers_)
        if (m->Source == Handle)
            return m.get();
    return nullptr;
}

// The mixer is registered before its file is opened, so a file that fails still leaves a mixer
// that the caller has to free. On a fresh engine the first song gets mixer 1 and source 2 if no
// other call comes between.
quint32 tAudioEngine::CreateMixer(const QString& FileName, const tEndProc& OnEnd, quint32& Source)
{
    Source = 0;
    int rate = 0, channels = 0;
    quint32 handle = 0;
    {
        QMutexLocker l(&lock_);
        if (!loaded_) {
            Fail(aeNotLoaded);
            return 0;
        }
        rate = rate_;
        channels = channels_;
        auto m = std::make_unique<tMixer>();
        handle = m->Handle = nextHandle_++;
        m->OnEnd = OnEnd;
        mixers_[handle] = std::move(m);
    }
    // the file is opened without the lock, so the output keeps playing meanwhile
    auto decoder = std::make_unique<tAudioDecoder>();
    QString error;
    bool notAudio = false;
    if (!decoder->Open(FileName, rate, channels, error, notAudio)) {
        Fail(notAudio ? aeFormat : aeFileOpen);
        return handle;
    }
    QMutexLocker l(&lock_);
    // Looked up again because Free or FreeHandle may have removed the mixer while the lock was
    // open; a pointer kept from before could dangle.
    tMixer* m = FindMixer(handle);
    if (!m || m->Handle != handle) {
        Fail(aeNotLoaded); // freed meanwhile
        return 0;
    }
    m->Decoder = std::move(decoder);
    Source = m->Source = nextHandle_++;
    lastError_ = aeOK;
    return handle;
}

bool tAudioEngine::Play(quint32 Mixer)
{
    QMutexLocker l(&lock_);
    tMixer* m = FindMixer(Mixer);
    if (!m || m->Handle != Mixer)
        return Fail(loaded_ ? aeHandle : aeNotLoaded);
    if (!m->Decoder)
        return Fail(aeNoSource);
    // An ended song has no frames left, so Rewind must come before the next Play.
    if (m->Ended)
        return Fail(aeNoSource);
    m->State = asPlaying;
    silentFrames_ = 0;
    if (output_ && !outputActive_) {
        outputActive_ = true;
        output_->SetActive(true);
    }
    lastError_ = aeOK;
    return true;
}

bool tAudioEngine::Pause(quint32 Mixer)
{
    QMutexLocker l(&lock_);
    tMixer* m = FindMixer(Mixer);
    if (!m || m->Handle != Mixer || m->State != asPlaying)
        return Fail(m ? aeNoSource : aeHandle);
    m->State = asPaused;
    return true;
}

// The decoder stays where it is, so a later Play goes on from there unless Rewind is called first.
bool tAudioEngine::Stop(quint32 Mixer)
{
    QMutexLocker l(&lock_);
    tMixer* m = FindMixer(Mixer);
    if (!m || m->Handle != Mixer)
        return Fail(aeHandle);
    m->State = asStopped;
    return true;
}

bool tAudioEngine::FreeHandle(quint32 Handle)
{
    // Both are declared before the locker, so they are destroyed after it: the lock is already
    // free when the decoder is torn down.
    std::unique_ptr<tMixer> gone;
    std::unique_ptr<tAudioDecoder> goneSource;
    QMutexLocker l(&lock_);
    tMixer* m = FindMixer(Handle);
    if (!m)
        return Fail(aeHandle);
    if (m->Handle == Handle) {
        auto it = mixers_.find(Handle);
        gone = std::move(it->second);
        mixers_.erase(it);
    } else {
        // the source alone: the mixer has nothing left to play
        goneSource = std::move(m->Decoder);
        m->Source = 0;
        if (m->State == asPlaying || m->State == asPaused)
            m->State = asStopped;
    }
    return true;
}

tAudioState tAudioEngine::State(quint32 Mixer) const
{
    QMutexLocker l(&lock_);
    const tMixer* m = FindMixer(Mixer);
    if (!m || m->Handle != Mixer) {
        Fail(aeHandle);
        return asStopped;
    }
    return m->State;
}

double tAudioEngine::Position(quint32 Mixer) const
{
    QMutexLocker l(&lock_);
    const tMixer* m = FindMixer(Mixer);
    if (!m || rate_ <= 0) {
        Fail(aeHandle);
        return 0;
    }
    // Frames handed over but still inside the output are not heard yet. With 96000 frames out, a
    // latency of 4800 and 48000 Hz, a playing song is at 1.9 s. The clamp below keeps the first
    // moments at 0.
    const qint64 latency = output_ && m->State == asPlaying ? output_->LatencyFrames() : 0;
    return double(std::max<qint64>(0, m->FramesOut - latency)) / rate_;
}

double tAudioEngine::Length(quint32 Handle) const
{
    QMutexLocker l(&lock_);
    const tMixer* m = FindMixer(Handle);
    if (!m || !m->Decoder) {
        Fail(aeHandle);
        return 0;
    }
    return m->Decoder->LengthSeconds();
}

// Leaves the state alone: a playing mixer goes on from the start, an ended one stays stopped until
// Play.
bool tAudioEngine::Rewind(quint32 Handle)
{
    QMutexLocker l(&lock_);
    tMixer* m = FindMixer(Handle);
    if (!m)
        return Fail(aeHandle);
    if (!m->Decoder || !m->Decoder->Rewind())
        return Fail(aeNoSource);
    m->FramesOut = 0;
    m->Ended = false;
    return true;
}

bool tAudioEngine::SlideToSilence(quint32 Mixer, int Ms)
{
    QMutexLocker l(&lock_);
    tMixer* m = FindMixer(Mixer);
    if (!m || m->Handle != Mixer)
        return Fail(aeHandle);
    m->SlideFrom = m->Volume;
    // 4000 ms at 44100 Hz make 176400 frames. The product is 64-bit because a minute would already
    // overflow an int, and the minimum of 1 keeps a zero length from reading as no slide.
    m->SlideFrames = std::max<qint64>(1, qint64(Ms) * rate_ / 1000);
    m->SlideDone = 0;
    return true;
}

bool tAudioEngine::Sliding(quint32 Mixer) const
{
    QMutexLocker l(&lock_);
    const tMixer* m = FindMixer(Mixer);
    // SlideDone advances only with frames that Pull mixes, so a mixer paused in mid-slide still
    // counts as sliding.
    return m && m->SlideFrames > 0 && m->SlideDone < m->SlideFrames;
}

float tAudioEngine::Gain() const { return gain_; }

bool tAudioEngine::SetGain(float Gain)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(Gain >= 0.0f && Gain <= 1.0f))
        return Fail(aeFormatValue);
    gain_ = Gain;
    return true;
}

int tAudioEngine::LastError() const { return lastError_; }

QString tAudioEngine::OutputError() const
{
    QMutexLocker l(&lock_);
    return outputError_;
}

// Fills the whole buffer, with silence where no song gives frames, and returns the largest number
// of frames that a single mixer delivered.
qint64 tAudioEngine::Pull(float* Out, qint64 Frames)
{
    // End notifications are gathered here and called after the lock is released, since lock_ is
    // not recursive and a callback that calls the engine would otherwise deadlock.
    std::vector<std::pair<tEndProc, quint32>> ended;
    qint64 produced = 0;
    {
        QMutexLocker l(&lock_);
        const int ch = channels_;
        std::fill(Out, Out + Frames * ch, 0.0f);
        std::vector<float> tmp;
        bool playing = false;
        for (auto& [h, m] : mixers_) {
            if (m->State != asPlaying || !m->Decoder)
                continue;
            tmp.assign(size_t(Frames * ch), 0.0f);
            const qint64 n = m->Decoder->Read(tmp.data(), Frames);
            for (qint64 f = 0; f < n; ++f) {
                float vol = m->Volume;
                if (m->SlideFrames > 0) {
                    if (m->SlideDone >= m->SlideFrames) {
                        vol = m->Volume = 0.0f;
                    } else {
                        const double p = double(m->SlideDone) / m->SlideFrames;
                        // Evenly in decibels: halfway through, the factor is 10^(-30/20), about
                        // 0.032 of the starting volume. The last frame comes close to -60 dB, or
                        // 0.001, and after it the volume is 0.
                        vol = float(m->SlideFrom * std::pow(10.0, kSlideFloorDb * p / 20.0));
                        ++m->SlideDone;
                        if (m->SlideDone >= m->SlideFrames)
                            m->Volume = 0.0f;
                    }
                }
                const float g = vol * gain_;
                float* o = Out + f * ch;
                const float* s = tmp.data() + f * ch;
                for (int c = 0; c < ch; ++c)
                    o[c] += s[c] * g;
            }
            m->FramesOut += n;
            produced = std::max(produced, n);
            // A short read is taken as the end of the song. One whose length fits the buffer
            // exactly ends at the next pull, with n at 0.
            if (n < Frames) {
                m->State = asStopped;
                m->Ended = true;
                if (m->OnEnd)
                    ended.emplace_back(m->OnEnd, h);
            } else {
                playing = true;
            }
        }
        // The frames are counted: the output's latency takes them in under the same lock, so a
        // position read never sees the one without the other.
        if (output_)
            output_->PullCounted();
        // Nothing plays and what was played has been heard: the output may rest (a paused
        // song resumes at its next frame, so stopping the pulls loses nothing).
        silentFrames_ = playing || produced > 0 ? 0 : silentFrames_ + Frames;
        // The extra rate_ / 20 is 50 ms of margin. At 48000 Hz with a latency of 4800 frames, the
        // output rests after 7200 silent frames.
        if (!playing && outputActive_ && output_ && silentFrames_ >= output_->LatencyFrames() + rate_ / 20) {
            outputActive_ = false;
            output_->SetActive(false);
        }
        // The output takes full scale at most: a source recorded above it (float files, the
        // overshoot of lossy codecs) and mixers playing at once are clipped here, never
        // handed on; a sample that is no number is silence.
        for (float* o = Out; o != Out + Frames * ch; ++o)
            *o = *o > 1.0f ? 1.0f : *o < -1.0f ? -1.0f
                : *o == *o                     ? *o
                                               : 0.0f;
    }
    for (auto& [proc, h] : ended)
        proc(h);
    return produced;
}

tAudioEngine& AudioEngine()
{
    // Built at the first call, which the language makes safe even when several threads arrive
    // together.
    static tAudioEngine engine;
    return engine;
}

int ValidFrequency(int Frequency)
{
    static const int rates[] = {44100, 48000, 88200, 96000, 176400, 192000};
    for (int r : rates)
        if (r == Frequency)
            return r;
    return 44100;
}

int ValidSpeakers(int Speakers)
{
    return Speakers == 1 || Speakers == 2 || Speakers == 4 || Speakers == 6 || Speakers == 8 ? Speakers : 2;
}
