/*
 * Rounds a block's range inwards to 2 MiB boundaries and passes what is left to madvise.
 */
#include "platform/LargePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void AdviseLargePages(void* block, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only the large pages that lie wholly inside the block.
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    // A block from 1 MiB to 7 MiB gives 2 MiB to 6 MiB; one without a whole large page gives no
    // range.
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(block) + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kLarge - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}
