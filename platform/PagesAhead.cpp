#include "platform/PagesAhead.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

#if defined(__linux__)
#include <pthread.h>
#include <sys/mman.h>
#endif

namespace {

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
constexpr bool kCanFaultIn = true;
#else
constexpr bool kCanFaultIn = false;
#endif

// The writer's progress is looked at this often: it is never woken for it.
constexpr std::chrono::microseconds kLook{500};
// Pages are faulted in by this much at a time (a large page).
constexpr std::size_t kStep = std::size_t(2) << 20;

enum class tFaultIn {
    Done,
    NotThere, // the range is not (all) writable memory: the rest of the block is left alone
    Refused   // the system cannot fault pages in ahead (an old kernel): nothing more is tried
};

tFaultIn FaultIn(char* from, char* to)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(from) & ~(kPage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(to) + kPage - 1) & ~(kPage - 1);
    if (end <= start) return tFaultIn::Done;
    if (madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE) == 0) return tFaultIn::Done;
    return errno == EINVAL ? tFaultIn::Refused : tFaultIn::NotThere;
#else
    (void)from;
    (void)to;
    return tFaultIn::Refused;
#endif
}

} // namespace

tPagesAhead::tPagesAhead(void* block, std::size_t bytes, std::size_t lead)
    : block_(static_cast<char*>(block)), bytes_(block ? bytes : 0), lead_(lead)
{
    if (!kCanFaultIn || bytes_ == 0) return;
    try {
        worker_ = std::thread([this] { Work(); });
    } catch (...) {
        // No thread to be had: the writer faults its pages in itself.
    }
}

tPagesAhead::~tPagesAhead()
{
    {
        std::lock_guard<std::mutex> l(m_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void tPagesAhead::MoveTo(void* block, std::size_t bytes)
{
    std::lock_guard<std::mutex> l(m_);
    block_ = static_cast<char*>(block);
    bytes_ = block ? bytes : 0;
    done_ = 0;
    ++moves_;
    reached_.store(0, std::memory_order_relaxed);
    wake_.notify_all();
}

void tPagesAhead::Work()
{
#if defined(__linux__)
    pthread_setname_np(pthread_self(), "TGX pages");
#endif
    std::unique_lock<std::mutex> l(m_);
    while (!stopping_) {
        const std::size_t target = std::min(bytes_, reached_.load(std::memory_order_relaxed) + lead_);
        if (done_ < target) {
            char* const block = block_;
            const std::size_t from = done_, to = std::min(target, done_ + kStep);
            const unsigned moves = moves_;
            l.unlock();
            const tFaultIn result = FaultIn(block + from, block + to);
            l.lock();
            if (result == tFaultIn::Refused) return;
            // (a block moved to meanwhile starts from its beginning)
            if (moves == moves_) done_ = result == tFaultIn::Done ? to : bytes_;
            continue;
        }
        // Nothing more to do until the block moves; else the writer is looked at again soon.
        if (done_ >= bytes_)
            wake_.wait(l);
        else
            wake_.wait_for(l, kLook);
    }
}
