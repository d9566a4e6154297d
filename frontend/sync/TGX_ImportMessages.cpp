// The texts of an import on their way from the import thread to the main thread.
#include "frontend/sync/TGX_ImportMessages.h"

#include <algorithm>

TImportMessageQueue::TImportMessageQueue(tImportMessagePace pace) : pace_(std::move(pace)) {}

int TImportMessageQueue::Push(const QString& text, std::vector<QString>& spent)
{
    const bool paced = bool(pace_.Kind);
    const int kind = paced ? pace_.Kind(text) : -1;
    QString replaced; // freed outside the lock
    const std::lock_guard<std::mutex> l(lock_);
    if (kind >= 0) {
        for (size_t i = fixed_; i < texts_.size(); ++i)
            if (texts_[i].kind == kind) {
                replaced = std::move(texts_[i].text);
                texts_.erase(texts_.begin() + std::ptrdiff_t(i));
                break;
            }
        texts_.push_back({kind, text});
    } else {
        texts_.push_back({-1, text});
        fixed_ = texts_.size();
    }
    spent.swap(spent_);
    // A text of a kind also goes with a hand-over without delay that is on its way.
    bool& posted = paced && kind < 0 ? soonPosted_ : latePosted_;
    if (posted || (kind >= 0 && soonPosted_)) return -1;
    posted = true;
    if (!paced) return kBatchMs;
    return kind < 0 ? 0 : std::max(1, pace_.IntervalMs);
}

bool TImportMessageQueue::Next(int delay, QString& text)
{
    const std::lock_guard<std::mutex> l(lock_);
    if (texts_.empty()) {
        (delay > 0 ? latePosted_ : soonPosted_) = false;
        return false;
    }
    text = std::move(texts_.front().text);
    texts_.pop_front();
    if (fixed_ > 0) --fixed_;
    return true;
}

void TImportMessageQueue::Spent(QString&& text)
{
    const std::lock_guard<std::mutex> l(lock_);
    spent_.push_back(std::move(text));
}
