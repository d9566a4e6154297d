#pragma once
// TPicture: a picture for the picture control that is either decoded already or kept as its
// compressed file bytes and decoded the first time it is needed (drawn, or its pixels read).
// Copies share one decoded image, so a picture assigned to several controls is decoded once
// and stays decoded while any copy lives. Used for large skin pictures that most sessions
// never show: until a screen shows one it costs its file size, not its pixels.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <functional>
#include <memory>

namespace ui {

class TPicture
{
public:
    using tDecoder = std::function<QImage(const QByteArray&)>;

    TPicture() = default;
    // A decoded picture (a null image gives the empty picture).
    TPicture(const QImage& image); // NOLINT(google-explicit-constructor): a decoded picture is a picture
    // A picture of Size decoded from Bytes by Decode on first use. The caller has checked that
    // the bytes decode (a picture that then fails anyway reads as a null image).
    // With Again, the bytes and the decoder stay after the first use, so that the pixels can
    // be let go of (ReleasePixels) and decoded again when next needed.
    static TPicture Deferred(QByteArray Bytes, QSize Size, tDecoder Decode, bool Again = false);

    bool IsNull() const { return !state_; }
    QSize Size() const;
    // Whether the pixels are in memory (always for a decoded picture).
    bool IsDecoded() const;
    // The pixels, decoded now when they were deferred. Main thread only.
    const QImage& Image() const;
    // Compressed bytes still held (0 once decoded or for a decoded picture; a picture that
    // can be decoded again keeps them).
    qsizetype PendingBytes() const;
    // Lets go of the decoded pixels of a picture that can be decoded again (Deferred with
    // Again), in every copy; false when there was nothing to let go of. Main thread only.
    bool ReleasePixels() const;
    // The same for copies of one picture (they share their pixels).
    bool SharesWith(const TPicture& Other) const { return state_ == Other.state_; }

private:
    struct tState;
    std::shared_ptr<tState> state_;
};

} // namespace ui
