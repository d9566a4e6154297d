/*
 * Feeds the frames of a QMovie into an image control: each frame change of the movie ends in
 * ShowFrame, which hands the current picture over. Control and movie may be set in either order,
 * since ShowFrame does nothing until both are there.
 */
#include "platform/ui/UiGifPlayer.h"
#include "platform/ui/UiImage.h"
#include <QMovie>

namespace ui {

TGIFPlayer::TGIFPlayer(QObject* owner, const QString& name)
    : QObject(owner)
{
    setObjectName(name);
}

TGIFPlayer::~TGIFPlayer() = default;

void TGIFPlayer::SetImage(TImage* image)
{
    image_ = image;
    ShowFrame();
}

bool TGIFPlayer::LoadFromFile(const QString& path)
{
    // The movie before goes first, so a failed load leaves none, while the control keeps its last
    // picture.
    delete movie_;
    movie_ = new QMovie(path, QByteArray(), this);
    if (!movie_->isValid()) {
        delete movie_;
        movie_ = nullptr;
        return false;
    }
    movie_->setCacheMode(QMovie::CacheAll);
    connect(movie_, &QMovie::frameChanged, this, [this] { ShowFrame(); });
    movie_->jumpToFrame(0);
    ShowFrame();
    return true;
}

void TGIFPlayer::Play()
{
    if (movie_ && movie_->state() != QMovie::Running)
        movie_->start();
}

void TGIFPlayer::Stop()
{
    if (movie_)
        movie_->stop();
}

bool TGIFPlayer::IsPlaying() const
{
    return movie_ && movie_->state() == QMovie::Running;
}

int TGIFPlayer::FrameCount() const
{
    return movie_ ? movie_->frameCount() : 0;
}

void TGIFPlayer::ShowFrame()
{
    if (movie_ && image_)
        image_->SetBitmap(movie_->currentImage());
}

} // namespace ui
