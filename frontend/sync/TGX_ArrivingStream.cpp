/*
 * Passes a stream of known length from the thread that receives it to a worker that decodes it
 * meanwhile. The receiver fills the pieces through Room and Arrive, or through Append, and each
 * Arrive publishes the new count under the lock and wakes the reader. Read waits for that count
 * and then copies without the lock, because published bytes no longer change. GiveUp wakes a
 * waiting reader too and makes its read fail. The device on top turns these reads into ordinary
 * QIODevice access.
 */
#include "frontend/sync/TGX_ArrivingStream.h"

#include "platform/LargePages.h"

#include <algorithm>
#include <cstring>

// A negative total counts as 0, which leaves no pieces and a stream that is whole from the start.
tArrivingBytes::tArrivingBytes(qint64 Total) : total_(std::max<qint64>(0, Total))
{
    // For a total of 1 MiB the pieces begin at 0, 256 and 768 KiB; the last one is cut to 256 KiB
    // by the total.
    for (qint64 at = 0, piece = cFirstPieceBytes; at < total_; at += piece, piece = std::min(cPieceBytes, piece * 2))
        starts_.push_back(at);
    starts_.push_back(total_);
    pieces_.resize(starts_.size() - 1);
}

// Finds the first start beyond At and steps back one. At must lie below the total, or the result
// is one past the last piece.
size_t tArrivingBytes::pieceOf(qint64 At) const
{
    return size_t(std::upper_bound(starts_.begin(), starts_.end(), At) - starts_.begin()) - 1;
}

char* tArrivingBytes::Room(qint64* Fits)
{
    if (written_ >= total_) {
        *Fits = 0;
        return nullptr;
    }
    const size_t piece = pieceOf(written_);
    const qint64 offset = written_ - starts_[piece];
    const qint64 pieceBytes = starts_[piece + 1] - starts_[piece];
    if (!pieces_[piece]) {
        // its pages become memory only as the bytes arrive
        pieces_[piece].reset(new char[size_t(pieceBytes)]);
        AdviseLargePages(pieces_[piece].get(), size_t(pieceBytes));
    }
    *Fits = pieceBytes - offset;
    return pieces_[piece].get() + offset;
}

void tArrivingBytes::Arrive(qint64 N)
{
    if (N <= 0)
        return;
    // The count is held at the total, so a reader is never told of bytes outside the pieces.
    written_ = std::min(total_, written_ + N);
    {
        std::lock_guard<std::mutex> lock(lock_);
        arrived_ = written_;
    }
    came_.notify_all();
}

// Splits the bytes where a piece ends; whatever goes beyond the total is dropped.
void tArrivingBytes::Append(const char* Bytes, qint64 N)
{
    while (N > 0) {
        qint64 fits = 0;
        char* room = Room(&fits);
        if (!room)
            return;
        const qint64 n = std::min(fits, N);
        std::memcpy(room, Bytes, size_t(n));
        Arrive(n);
        Bytes += n;
        N -= n;
    }
}

void tArrivingBytes::GiveUp()
{
    {
        std::lock_guard<std::mutex> lock(lock_);
        givenUp_ = true;
    }
    came_.notify_all();
}

// May return fewer bytes than asked for: it waits for the first one only, then takes what is
// there. A position outside the stream gives 0 without waiting.
qint64 tArrivingBytes::Read(qint64 At, char* Data, qint64 MaxSize)
{
    if (At < 0 || At >= total_ || MaxSize <= 0)
        return 0;
    qint64 arrived = 0;
    {
        std::unique_lock<std::mutex> lock(lock_);
        came_.wait(lock, [&] { return givenUp_ || arrived_ > At; });
        // Tested before the count, so a given-up stream fails even for bytes that did arrive.
        if (givenUp_)
            return -1;
        arrived = arrived_;
    }
    // the bytes below arrived_ were written before it was published and no longer change
    qint64 done = 0;
    // One read can cross several pieces, so the piece is looked up anew for each part.
    while (done < MaxSize && At + done < arrived) {
        const qint64 at = At + done;
        const size_t piece = pieceOf(at);
        const qint64 offset = at - starts_[piece];
        const qint64 n = std::min({MaxSize - done, arrived - at, starts_[piece + 1] - at});
        std::memcpy(Data + done, pieces_[piece].get() + offset, size_t(n));
        done += n;
    }
    return done;
}

qint64 tArrivingBytes::Arrived()
{
    std::lock_guard<std::mutex> lock(lock_);
    return arrived_;
}

tArrivingDevice::tArrivingDevice(std::shared_ptr<tArrivingBytes> Bytes) : bytes_(std::move(Bytes))
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 tArrivingDevice::readData(char* Data, qint64 MaxSize)
{
    // Tells the end apart here, since Read answers -1 only for a stream given up.
    if (pos() >= bytes_->Total())
        return -1; // the end
    return bytes_->Read(pos(), Data, MaxSize);
}
