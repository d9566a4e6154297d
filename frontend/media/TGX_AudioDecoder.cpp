/*
 * Passes song decoding on to a backend object created by a loadable module. Open requests a new
 * backend on each call and keeps it only once it has opened the file; the other methods forward to
 * the kept one and answer 0 or false while there is none.
 */
#include "frontend/media/TGX_AudioDecoder.h"

#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_AudioDecoderModule.h"
#include "platform/LoadableModule.h"
#include "platform/ProgramDir.h"
#include "shared/TGX_Logging.h"

struct tAudioDecoder::tImpl
{
    std::unique_ptr<IAudioDecoderBackend> backend;
};

tAudioDecoder::tAudioDecoder() = default;
// Defined here because unique_ptr needs the complete tImpl to delete it.
tAudioDecoder::~tAudioDecoder() = default;

bool tAudioDecoder::Open(const QString& FileName, int Rate, int Channels, QString& Error, bool& NotAudio)
{
    NotAudio = false;
    QString why;
    std::unique_ptr<IAudioDecoderBackend> backend(
        CallModuleEntry<tCreateAudioDecoder>(kAudioDecoderModuleFile, kAudioDecoderModuleEntry, kAudioDecoderModuleVersion, why));
    // The reason also goes to the error log, in the program folder when ErrorLogFile is empty.
    if (!backend) {
        Error = QStringLiteral("music cannot be decoded: ") + why;
        AppendString(ErrorLogFile.isEmpty() ? ProgramDir() + QStringLiteral("TGX_ErrorLog.txt") : ErrorLogFile,
            QStringLiteral("[AudioDecoder] ") + Error);
        return false;
    }
    // On failure the new backend is dropped and a song opened earlier stays readable.
    if (!backend->Open(FileName, Rate, Channels, Error, NotAudio))
        return false;
    auto d = std::make_unique<tImpl>();
    d->backend = std::move(backend);
    d_ = std::move(d);
    return true;
}

qint64 tAudioDecoder::Read(float* Out, qint64 Frames) { return d_ ? d_->backend->Read(Out, Frames) : 0; }
bool tAudioDecoder::Rewind() { return d_ && d_->backend->Rewind(); }
double tAudioDecoder::LengthSeconds() const { return d_ ? d_->backend->LengthSeconds() : 0; }
int tAudioDecoder::SourceRate() const { return d_ ? d_->backend->SourceRate() : 0; }
int tAudioDecoder::SourceChannels() const { return d_ ? d_->backend->SourceChannels() : 0; }
