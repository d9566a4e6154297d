#include "platform/ui/UiPicture.h"

namespace ui {

struct TPicture::tState
{
    QImage image;
    QByteArray bytes;
    QSize size;
    tDecoder decode;
};

TPicture::TPicture(const QImage& image)
{
    if (image.isNull())
        return;
    state_ = std::make_shared<tState>();
    state_->image = image;
    state_->size = image.size();
}

TPicture TPicture::Deferred(QByteArray Bytes, QSize Size, tDecoder Decode)
{
    TPicture p;
    p.state_ = std::make_shared<tState>();
    p.state_->bytes = std::move(Bytes);
    p.state_->size = Size;
    p.state_->decode = std::move(Decode);
    return p;
}

QSize TPicture::Size() const
{
    return state_ ? state_->size : QSize();
}

bool TPicture::IsDecoded() const
{
    return !state_ || !state_->decode;
}

const QImage& TPicture::Image() const
{
    static const QImage none;
    if (!state_)
        return none;
    if (state_->decode) {
        state_->image = state_->decode(state_->bytes);
        state_->size = state_->image.size();
        state_->decode = nullptr;
        state_->bytes = QByteArray();
    }
    return state_->image;
}

qsizetype TPicture::PendingBytes() const
{
    return state_ ? state_->bytes.size() : 0;
}

} // namespace ui
