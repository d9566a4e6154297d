// The pages of a block are faulted in a little ahead of its writer, and only there: the
// block's content stays as written, and the room far beyond the writer costs no memory.
#include "platform/PagesAhead.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

// How many of the pages of [p, p + bytes) are resident.
std::size_t ResidentPages(char* p, std::size_t bytes)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> in((bytes + page - 1) / page);
    if (mincore(p, bytes, in.data()) != 0) return 0;
    std::size_t n = 0;
    for (const unsigned char c : in) n += c & 1;
    return n;
}

bool SystemFaultsInAhead(char* block)
{
#if defined(MADV_POPULATE_WRITE)
    return madvise(block, std::size_t(sysconf(_SC_PAGESIZE)), MADV_POPULATE_WRITE) == 0;
#else
    (void)block;
    return false;
#endif
}

} // namespace

TEST(PagesAhead, FaultsInOnlyNearTheWriterAndKeepsTheContent)
{
    const std::size_t bytes = 64 * kMiB, lead = 4 * kMiB, written = 3 * kMiB;
    char* block = static_cast<char*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(block, MAP_FAILED);
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    if (!SystemFaultsInAhead(block + bytes - page)) {
        munmap(block, bytes);
        GTEST_SKIP() << "the system cannot fault pages in ahead";
    }
    for (std::size_t i = 0; i < written; ++i) block[i] = char(i * 7 + 3);
    {
        tPagesAhead ahead(block, bytes, lead);
        ahead.Reached(written);
        // The pages up to the lead beyond the writer come in on their own.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ResidentPages(block + written, lead) < lead / page && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(ResidentPages(block + written, lead), lead / page);
        // Well beyond the lead nothing was touched (the probe page at the very end aside).
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(ResidentPages(block + 16 * kMiB, bytes - 16 * kMiB - page), 0u);
        // The writer goes on: the room follows it.
        ahead.Reached(20 * kMiB);
        while (ResidentPages(block + 20 * kMiB, lead) < lead / page && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(ResidentPages(block + 20 * kMiB, lead), lead / page);
    }
    bool same = true;
    for (std::size_t i = 0; i < written && same; ++i) same = block[i] == char(i * 7 + 3);
    EXPECT_TRUE(same) << "the written part of the block changed";
    EXPECT_EQ(block[written + 1], 0) << "a page faulted in ahead is not blank";
    munmap(block, bytes);
}

TEST(PagesAhead, NoBlockAndAStopRightAfterTheStart)
{
    {
        tPagesAhead none(nullptr, 0, 4 * kMiB);
    }
    const std::size_t bytes = 256 * kMiB;
    char* block = static_cast<char*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(block, MAP_FAILED);
    {
        tPagesAhead ahead(block, bytes, 8 * kMiB);
    } // stopped (and joined) before the block goes
    EXPECT_LE(ResidentPages(block, bytes) * std::size_t(sysconf(_SC_PAGESIZE)), 10 * kMiB);
    munmap(block, bytes);
}
TEST(PagesAhead, MovedToAnotherBlockFaultsInItsStartAndGoesOnAfterRoomThatIsNotThere)
{
    const std::size_t bytes = 64 * kMiB, lead = 4 * kMiB;
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    char* first = static_cast<char*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    char* second = static_cast<char*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    // Room the process may not write (a heap's reserve beyond its reach).
    char* closed = static_cast<char*>(mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(first, MAP_FAILED);
    ASSERT_NE(second, MAP_FAILED);
    ASSERT_NE(closed, MAP_FAILED);
    if (!SystemFaultsInAhead(first + bytes - page)) {
        for (char* b : {first, second, closed}) munmap(b, bytes);
        GTEST_SKIP() << "the system cannot fault pages in ahead";
    }
    const std::size_t written = 100 * 1024;
    for (std::size_t i = 0; i < written; ++i) second[i] = char(i * 5 + 1);
    const auto residentBy = [page](char* p, std::size_t n, std::chrono::steady_clock::time_point until) {
        while (ResidentPages(p, n) < n / page && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return ResidentPages(p, n);
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    {
        tPagesAhead ahead(first, bytes, lead);
        EXPECT_EQ(residentBy(first, lead, until), lead / page);
        ahead.MoveTo(closed, bytes);
        ahead.MoveTo(second, bytes);
        EXPECT_EQ(residentBy(second, lead, until), lead / page);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Only the start of each block: nothing beyond the lead, in either.
        EXPECT_EQ(ResidentPages(first + 8 * kMiB, bytes - 8 * kMiB - page), 0u);
        EXPECT_EQ(ResidentPages(second + 8 * kMiB, bytes - 8 * kMiB), 0u);
    }
    bool same = true;
    for (std::size_t i = 0; i < written && same; ++i) same = second[i] == char(i * 5 + 1);
    EXPECT_TRUE(same) << "what was written in the block moved to changed";
    EXPECT_EQ(second[written + 1], 0) << "a page faulted in ahead is not blank";
    for (char* b : {first, second, closed}) munmap(b, bytes);
}
#endif
