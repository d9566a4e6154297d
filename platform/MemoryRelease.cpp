#include "platform/MemoryRelease.h"

#include "platform/LargePages.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <cstdlib>
#include <iterator>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
std::atomic<bool> g_oneHeap{false};
// The free room kept at the end of a heap, once ReturnLargeBlocksWhenFreed set it (0: the
// allocator's own).
std::atomic<int> g_keptRoom{0};
constexpr int kKeptRoom = 64 * 1024 * 1024;
// The tHeapRoomInUse held at the moment.
std::atomic<int> g_roomsInUse{0};
} // namespace

tHeapRoomInUse::tHeapRoomInUse() { ++g_roomsInUse; }

tHeapRoomInUse::~tHeapRoomInUse() { --g_roomsInUse; }

void ReturnLargeBlocksWhenFreed()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    // Setting that limit leaves the allocator's other limit at its 128 KiB default: a freed
    // picture at the top of a heap went back to the system at once and the next one faulted
    // its pages in anew (a cover scaled to 3840 x 2160 is a megabyte or more).
    mallopt(M_TRIM_THRESHOLD, kKeptRoom);
    g_keptRoom = kKeptRoom;
#endif
}

void ShareOneHeapAcrossThreads()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    g_oneHeap = true;
#endif
}

bool OneHeapShared() { return g_oneHeap; }

void ReleaseFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void ReleaseFreeMemoryOfWorkers()
{
#if defined(__GLIBC__)
    if (g_roomsInUse > 0) return; // the next rest gives it back
    malloc_trim(0);
    // A worker's heap gives the free room at its end back only as a block of that heap is
    // freed, and only the room beyond the kept room (malloc_trim leaves it): with that limit
    // at the allocator's default for the moment, each thread of the pool frees a block of its
    // own heap, and the last of them sets the limit back. The threads wait for each other
    // (briefly) so that each block is freed on a thread of its own.
    static std::atomic<int> rounds{0};
    QThreadPool* const pool = QThreadPool::globalInstance();
    const int threads = std::max(1, pool->maxThreadCount());
    const auto started = std::make_shared<std::atomic<int>>(0);
    const auto left = std::make_shared<std::atomic<int>>(threads);
    if (g_keptRoom && rounds++ == 0)
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    for (int i = 0; i < threads; ++i)
        pool->start([started, left, threads] {
            ++*started;
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
            while (*started < threads && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            // Held through a volatile: the compiler may not leave out the allocation.
            void* volatile block = std::malloc(256 * 1024);
            std::free(block);
            if (--*left == 0 && g_keptRoom && --rounds == 0)
                mallopt(M_TRIM_THRESHOLD, g_keptRoom);
        });
#endif
}

tHeapRoom ReserveThreadHeap(std::size_t bytes, tHeapPages pages)
{
    tHeapRoom room;
#if defined(__GLIBC__)
    // Blocks below the large-block limit (ReturnLargeBlocksWhenFreed) come from the thread's
    // heap: taking them makes the heap reach that far at once, and freeing them gives the
    // memory back while the heap keeps its reach. Several blocks for room beyond that limit.
    constexpr std::size_t kPiece = std::size_t(12) << 20;
    void* pieces[8] = {};
    std::size_t n = 0;
    for (std::size_t got = 0; got < bytes && n < std::size(pieces); got += kPiece) {
        // Held through a volatile: the blocks are not used, and the compiler may not leave
        // out the allocation.
        void* volatile p = std::malloc(std::min(kPiece, bytes - got));
        if (!p) break;
        pieces[n++] = p;
    }
    // The room, as far as its pieces lie one after the other in the heap (a piece the
    // allocator gave memory of its own, marked so in the word before it, is no room of the
    // heap: so it is where the large-block limit was left at the allocator's own).
    constexpr std::size_t kMappedOfItsOwn = 2;
    if (n > 0 && (static_cast<const std::size_t*>(pieces[0])[-1] & kMappedOfItsOwn) == 0) {
        char* const from = static_cast<char*>(pieces[0]);
        char* to = from + std::min(kPiece, bytes);
        for (std::size_t k = 1; k < n; ++k) {
            char* const p = static_cast<char*>(pieces[k]);
            if (p < to || p > to + 64) break;
            to = p + std::min(kPiece, bytes - k * kPiece);
        }
        room = {from, std::size_t(to - from)};
        // Backed by large pages when asked (the advice stays with the addresses when the
        // pieces are freed).
        if (pages == tHeapPages::Large) AdviseLargePages(from, room.bytes);
    }
    while (n > 0) std::free(pieces[--n]);
#else
    (void)bytes;
    (void)pages;
#endif
    return room;
}
