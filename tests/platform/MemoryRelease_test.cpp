// Large blocks are given back to the system as soon as they are freed, also after the
// program has freed a larger block (which would otherwise raise the allocator's limit for
// blocks kept in its heaps).
#include "platform/MemoryRelease.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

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
