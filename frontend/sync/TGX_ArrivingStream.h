#pragma once
// A counted stream read by a decode on a worker while the connection still brings it. The
// main thread puts the bytes into room set aside in pieces as they come and says how many
// came; the worker's device reads what has come and waits for the rest. A stream given up
// (its conversation ended before the stream was whole) fails every read from then on, so the
// decode ends at once.
#include <QIODevice>
#include <QtGlobal>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class tArrivingBytes
{
public:
    // The room's pieces: the first is small and each one after it twice as large as the one
    // before, up to the largest; a piece is made when the bytes reach it, so the room stays
    // within about twice the bytes that came, whatever size the peer named.
    static constexpr qint64 cFirstPieceBytes = qint64(256) << 10;
    static constexpr qint64 cPieceBytes = qint64(16) << 20;

    explicit tArrivingBytes(qint64 Total);
    tArrivingBytes(const tArrivingBytes&) = delete;
    tArrivingBytes& operator=(const tArrivingBytes&) = delete;

    qint64 Total() const { return total_; }

    // The main thread's side. Room: where the next bytes go and how many fit there in one
    // piece (0 once the stream is whole); Arrive: N bytes were written there.
    char* Room(qint64* Fits);
    void Arrive(qint64 N);
    void Append(const char* Bytes, qint64 N); // copies into the room and arrives
    bool Whole() const { return written_ == total_; }
    void GiveUp();

    // The worker's side: up to MaxSize bytes from At (below Total) into Data, once at least
    // one has come; -1 once the stream was given up.
    qint64 Read(qint64 At, char* Data, qint64 MaxSize);
    // The bytes that have come so far (any thread).
    qint64 Arrived();

private:
    // The piece that holds the byte at At.
    size_t pieceOf(qint64 At) const;

    const qint64 total_;
    std::vector<qint64> starts_;                  // where each piece begins, and the total last
    std::vector<std::unique_ptr<char[]>> pieces_; // made by the main thread before it publishes their bytes
    qint64 written_ = 0;                          // the main thread's own count

    std::mutex lock_;
    std::condition_variable came_;
    qint64 arrived_ = 0; // published: the bytes below it are written and stay as they are
    bool givenUp_ = false;
};

// The device a decode reads the arriving bytes through (random access over Total bytes).
// Made and used on the worker.
class tArrivingDevice final : public QIODevice
{
public:
    explicit tArrivingDevice(std::shared_ptr<tArrivingBytes> Bytes);
    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_->Total(); }
    // What has come and not been read yet: a decode allocates for these, not for the size.
    qint64 bytesAvailable() const override { return std::max<qint64>(0, bytes_->Arrived() - pos()); }

protected:
    qint64 readData(char* Data, qint64 MaxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<tArrivingBytes> bytes_;
};
