/*
 * Counts upload bytes in flight, per peer address and in total, under one mutex, and refuses a
 * request that would pass either limit. TUploadShare adds up what its own calls were granted and
 * hands that sum back in its destructor, so the budget must outlive its shares.
 */
#include "controller/server/QHB_UploadBudget.h"

#include <algorithm>

TUploadBudget::TUploadBudget(qint64 Total, qint64 PerPeer, qint64 KeptForKnown) : total_(Total), perPeer_(PerPeer), keptForKnown_(KeptForKnown) {}

TUploadBudget::tTake TUploadBudget::Take(const QString& Peer, bool Known, qint64 Bytes, qint64 PeerShare)
{
    std::lock_guard l(lock_);
    qint64& mine = byPeer_[Peer];
    if (mine + Bytes > std::max(perPeer_, PeerShare)) {
        // The lookup above added a zero entry for a new address; a refusal drops it again, so
        // refused strangers don't fill the map.
        if (mine == 0) byPeer_.erase(Peer);
        return tTake::PeerFull;
    }
    // With a total of 100 and 30 kept, an unknown peer may bring the sum to 70, a known one to
    // 100.
    if (inFlight_ + Bytes > total_ - (Known ? 0 : keptForKnown_)) {
        if (mine == 0) byPeer_.erase(Peer);
        return tTake::AllFull;
    }
    mine += Bytes;
    inFlight_ += Bytes;
    return tTake::Ok;
}

void TUploadBudget::Give(const QString& Peer, qint64 Bytes)
{
    if (Bytes <= 0) return;
    std::lock_guard l(lock_);
    inFlight_ -= Bytes;
    const auto it = byPeer_.find(Peer);
    if (it == byPeer_.end()) return;
    it->second -= Bytes;
    if (it->second <= 0) byPeer_.erase(it);
}

qint64 TUploadBudget::InFlight() const
{
    std::lock_guard l(lock_);
    return inFlight_;
}

bool TUploadShare::Take(qint64 Bytes)
{
    refusal_ = budget_.Take(peer_, known_, Bytes, size_);
    if (refusal_ != TUploadBudget::tTake::Ok) return false;
    taken_ += Bytes;
    return true;
}

QString TUploadShare::RefusalText() const
{
    return refusal_ == TUploadBudget::tTake::PeerFull ? QStringLiteral("too many uploads from this address") : QStringLiteral("too many uploads at once");
}
