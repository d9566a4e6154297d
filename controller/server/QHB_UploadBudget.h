#pragma once
// The bytes of uploads being received at once: taken as they arrive (a peer that announces a
// large upload and sends little holds little) and given back when the upload is done with.
// One peer address holds at most its own share, and part of the whole is kept for this PC and
// the peers the household knows (front ends that synced), so strangers uploading from a few
// addresses can neither fill it nor keep a known front end's upload out.
#include <QString>

#include <map>
#include <mutex>

class TUploadBudget
{
public:
    TUploadBudget(qint64 Total, qint64 PerPeer, qint64 KeptForKnown);

    enum class tTake {
        Ok,
        PeerFull, // the peer's address holds its share already
        AllFull   // what is left is taken (or kept for known peers)
    };
    // PeerShare: what the peer's address may hold when this upload needs more than the share
    // of an address (a program larger than it).
    tTake Take(const QString& Peer, bool Known, qint64 Bytes, qint64 PeerShare = 0);
    void Give(const QString& Peer, qint64 Bytes);
    qint64 InFlight() const;

private:
    const qint64 total_, perPeer_, keptForKnown_;
    mutable std::mutex lock_;
    qint64 inFlight_ = 0;
    std::map<QString, qint64> byPeer_;
};

// What one upload took of a budget, given back when it goes.
class TUploadShare
{
public:
    // Size: the upload's own limit (an address may always hold one upload of it).
    TUploadShare(TUploadBudget& Budget, QString Peer, bool Known, qint64 Size)
        : budget_(Budget), peer_(std::move(Peer)), known_(Known), size_(Size)
    {
    }
    ~TUploadShare() { budget_.Give(peer_, taken_); }
    TUploadShare(const TUploadShare&) = delete;
    TUploadShare& operator=(const TUploadShare&) = delete;

    // Bytes more; false (with the reason kept) when they do not fit.
    bool Take(qint64 Bytes);
    TUploadBudget::tTake Refusal() const { return refusal_; }
    // The reason as the console line gives it.
    QString RefusalText() const;

private:
    TUploadBudget& budget_;
    const QString peer_;
    const bool known_;
    const qint64 size_;
    qint64 taken_ = 0;
    TUploadBudget::tTake refusal_ = TUploadBudget::tTake::Ok;
};
