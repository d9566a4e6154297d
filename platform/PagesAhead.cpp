#include "platform/PagesAhead.h"

#include <algorithm>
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

// False when the system refuses (an old kernel): nothing more is tried.
bool FaultIn(char* from, char* to)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(from) & ~(kPage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(to) + kPage - 1) & ~(kPage - 1);
    if (end <= start) return true;
    return madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE) == 0;
#else
    (void)from;
    (void)to;
    return false;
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
    stop_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void tPagesAhead::Work()
{
#if defined(__linux__)
    pthread_setname_np(pthread_self(), "TGX pages");
#endif
    std::size_t done = 0;
    std::unique_lock<std::mutex> l(m_);
    while (!stopping_ && done < bytes_) {
        const std::size_t target = std::min(bytes_, reached_.load(std::memory_order_relaxed) + lead_);
        if (done < target) {
            const std::size_t to = std::min(target, done + kStep);
            l.unlock();
            const bool ok = FaultIn(block_ + done, block_ + to);
            l.lock();
            if (!ok) return;
            done = to;
            continue;
        }
        stop_.wait_for(l, kLook);
    }
}
