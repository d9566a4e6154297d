// Large blocks are given back to the system as soon as they are freed, also after the
// program has freed a larger block (which would otherwise raise the allocator's limit for
// blocks kept in its heaps).
#include "platform/MemoryRelease.h"

#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>

namespace {

void* Touched(std::size_t bytes)
{
    void* p = std::malloc(bytes);
    std::memset(p, 1, bytes);
    asm volatile(""
                 :
                 : "r"(p)
                 : "memory"); // the block is used: not optimised away
    return p;
}

} // namespace

TEST(MemoryRelease, LargeBlocksGoBackToTheSystemWhenFreed)
{
    ReturnLargeBlocksWhenFreed();
    std::free(Touched(std::size_t(30) << 20)); // a large file buffer freed
    for (const std::size_t bytes : {std::size_t(16) << 20, std::size_t(18) << 20, std::size_t(25) << 20}) {
        const std::size_t before = mallinfo2().hblkhd;
        void* p = Touched(bytes);
        EXPECT_GE(mallinfo2().hblkhd, before + bytes) << bytes << " bytes were taken from the heap";
        std::free(p);
        EXPECT_EQ(mallinfo2().hblkhd, before) << bytes << " bytes were kept after the free";
    }
}
#endif

#if defined(__GLIBC__)
namespace {

double RssAnonMiB()
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "RssAnon:", 8) == 0) kb = std::atof(line + 8);
    std::fclose(f);
    return kb / 1024.0;
}

// Pictures scaled on a worker of the pool, then freed (40 MiB): their room stays at the end
// of the worker's heap, within the room kept for the next ones.
void FillAndFreeOnAPoolWorker()
{
    QThreadPool::globalInstance()->start([] {
        std::vector<void*> pictures;
        for (int i = 0; i < 40; ++i) pictures.push_back(Touched(std::size_t(1) << 20));
        while (!pictures.empty()) {
            std::free(pictures.back());
            pictures.pop_back();
        }
    });
    QThreadPool::globalInstance()->waitForDone();
}

// Rests of the program (at most 20) until the workers' room goes back: the resident memory
// after them. On a loaded machine a pool thread may come late to its turn and keep its room
// until the next rest, so the program releases again at each rest, and so does this.
double RestsUntilTheWorkersGiveBack(double kept)
{
    double now = kept;
    for (int rest = 0; rest < 20 && now >= kept - 12; ++rest) {
        ReleaseFreeMemoryOfWorkers();
        QThreadPool::globalInstance()->waitForDone();
        now = RssAnonMiB();
    }
    return now;
}

} // namespace

TEST(OneHeap, WhatAnotherThreadFreedGoesBackToTheSystem)
{
    // In a process of its own: what the process holds depends on the heaps the tests before
    // left, and the one heap this sets stays for the tests after.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ShareOneHeapAcrossThreads();
            const double before = RssAnonMiB();
            std::thread([] {
                // A large picture's block freed (the allocator then keeps more at the heap's
                // end), then many small blocks freed in turn.
                std::free(Touched(std::size_t(24) << 20));
                std::vector<void*> blocks;
                for (int i = 0; i < 3000; ++i) blocks.push_back(Touched(8000));
                for (void* p : blocks) std::free(p);
            }).join();
            ReleaseFreeMemory();
            const double after = RssAnonMiB();
            if (after >= before + 4)
                std::fprintf(stderr, "the thread's freed blocks stay resident: %.1f MiB before, %.1f MiB after\n", before, after);
            std::_Exit(after < before + 4 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MemoryRelease, WhatPoolWorkersFreedGoesBackToTheSystem)
{
    // In a process of its own, as above.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ReturnLargeBlocksWhenFreed();
            const double before = RssAnonMiB();
            FillAndFreeOnAPoolWorker();
            ReleaseFreeMemory();
            const double kept = RssAnonMiB();
            const double after = RestsUntilTheWorkersGiveBack(kept);
            std::fprintf(stderr, "before %.1f MiB, kept by the worker %.1f MiB, after the release %.1f MiB\n", before, kept, after);
            // What the heap of the program's start gives back leaves the worker's room resident;
            // the release of the workers' heaps gives most of it back too.
            std::_Exit(kept >= before + 16 && after < kept - 12 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MemoryRelease, WorkersKeepTheirRoomWhileAThreadBuildsInItsOwn)
{
    // In a process of its own, as above.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ReturnLargeBlocksWhenFreed();
            FillAndFreeOnAPoolWorker();
            ReleaseFreeMemory();
            const double kept = RssAnonMiB();
            double during = 0;
            {
                const tHeapRoomInUse building;
                during = RestsUntilTheWorkersGiveBack(kept);
            }
            const double after = RestsUntilTheWorkersGiveBack(kept);
            std::fprintf(stderr, "kept by the worker %.1f MiB, after the rests during the build %.1f MiB, after it %.1f MiB\n", kept, during, after);
            std::_Exit(during >= kept - 4 && after < kept - 12 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

#if defined(__GLIBC__) && defined(__linux__)
namespace {

// Whether the mapping that holds address p is advised to be backed by large pages.
bool LargePagesAdvised(const void* p)
{
    std::FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return false;
    const auto at = reinterpret_cast<unsigned long>(p);
    char line[512];
    bool inside = false, advised = false;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line, "%lx-%lx ", &from, &to) == 2 && std::strchr(line, '-') < std::strchr(line, ' ')) {
            inside = from <= at && at < to;
        } else if (inside && std::strncmp(line, "VmFlags:", 8) == 0) {
            advised = std::strstr(line, " hg") != nullptr;
            break;
        }
    }
    std::fclose(f);
    return advised;
}

} // namespace

TEST(ThreadHeapRoom, TellsWhereItLiesAndIsBackedByLargePagesOnlyWhenAsked)
{
    if (std::FILE* thp = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r"))
        std::fclose(thp);
    else
        GTEST_SKIP() << "the system offers no large pages";
    // In a process of its own: the advised room stays with the heap that later threads take
    // over, which would change what the other tests of this program measure.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The allocator as the programs set it up: blocks of this size come from the heap.
            ReturnLargeBlocksWhenFreed();
            bool right = true;
            // Small first: a thread started later may take over the heap of one that ended.
            for (const tHeapPages pages : {tHeapPages::Small, tHeapPages::Large}) {
                bool advised = false;
                bool inRoom = false;
                std::thread([&] {
                    const tHeapRoom room = ReserveThreadHeap(std::size_t(24) << 20, pages);
                    // A block the thread takes next lies in the room it was told of; its middle
                    // is on a large page's worth of room whichever way the block lies.
                    char* p = static_cast<char*>(std::malloc(std::size_t(8) << 20));
                    char* const from = static_cast<char*>(room.block);
                    inRoom = room.bytes >= (std::size_t(24) << 20) && from <= p && p + (std::size_t(8) << 20) <= from + room.bytes;
                    advised = LargePagesAdvised(p + (std::size_t(4) << 20));
                    std::free(p);
                }).join();
                if (advised != (pages == tHeapPages::Large) || !inRoom) {
                    std::fprintf(stderr, "%s room: large pages %s, the next block %s the room\n", pages == tHeapPages::Large ? "large" : "small",
                        advised ? "advised" : "not advised", inRoom ? "in" : "not in");
                    right = false;
                }
            }
            std::_Exit(right ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif
