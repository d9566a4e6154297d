/*
 * Holds a picture in a state shared by all its copies and decodes it on the first call of Image.
 * Decoding or releasing through one copy therefore shows in the others.
 */
#include "platform/ui/UiPicture.h"

namespace ui {

struct TPicture::tState
{
    QImage image;
    QByteArray bytes;
    QSize size;
    tDecoder decode;
    // When set, bytes and decode outlive a successful decode.
    bool again = false;
};

TPicture::TPicture(const QImage& image)
{
    if (image.isNull())
        return;
    state_ = std::make_shared<tState>();
    state_->image = image;
    state_->size = image.size();
}

TPicture TPicture::Deferred(QByteArray Bytes, QSize Size, tDecoder Decode, bool Again)
{
    TPicture p;
    p.state_ = std::make_shared<tState>();
    p.state_->bytes = std::move(Bytes);
    p.state_->size = Size;
    p.state_->decode = std::move(Decode);
    p.state_->again = Again;
    return p;
}

QSize TPicture::Size() const
{
    return state_ ? state_->size : QSize();
}

bool TPicture::IsDecoded() const
{
    return !state_ || !state_->decode || !state_->image.isNull();
}

const QImage& TPicture::Image() const
{
    static const QImage none;
    if (!state_)
        return none;
    if (state_->decode && state_->image.isNull()) {
        state_->image = state_->decode(state_->bytes);
        // The decoded size replaces the one given to Deferred; after a failed decode it is 0 x 0.
        state_->size = state_->image.size();
        // A picture that did not decode is not tried again at every use.
        if (!state_->again || state_->image.isNull()) {
            state_->decode = nullptr;
            state_->bytes = QByteArray();
        }
    }
    return state_->image;
}

qsizetype TPicture::PendingBytes() const
{
    return state_ ? state_->bytes.size() : 0;
}

bool TPicture::ReleasePixels() const
{
    // Without a decoder the pixels could not be brought back, so they stay. A reference obtained
    // from Image sees a null image after the release.
    if (!state_ || !state_->again || !state_->decode || state_->image.isNull())
        return false;
    state_->image = QImage();
    return true;
}

} // namespace ui
