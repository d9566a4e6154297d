#pragma once
#include <cstddef>

// After a large short-lived use of memory (a library loaded from its file, an import, a
// save), the allocator keeps the freed memory of every thread for later; this gives it
// back to the system, so what the program holds at rest is what it still uses.
void ReleaseFreeMemory();
// The same, and for the heaps of the threads of the application's thread pool too (pictures
// decoded and scaled there), whose free room at the end ReleaseFreeMemory leaves. Returns at
// once: the pool's threads give their heaps' room back as they come to it (within milliseconds
// when they are idle). Gives nothing back while a tHeapRoomInUse is held.
void ReleaseFreeMemoryOfWorkers();

// Held by a thread that builds into the room it took with ReserveThreadHeap (a library
// import): while one is held, ReleaseFreeMemoryOfWorkers leaves every heap as it is. Its
// release lowers, for a moment, the allocator's limit for the free room kept at the end of
// a heap for the whole process, and trims the free room inside every heap: a block the
// building thread freed in that moment gave its heap's faulted room back, and the thread
// took each page's first-touch fault again.
class tHeapRoomInUse
{
public:
    tHeapRoomInUse();
    ~tHeapRoomInUse();
    tHeapRoomInUse(const tHeapRoomInUse&) = delete;
    tHeapRoomInUse& operator=(const tHeapRoomInUse&) = delete;
};

// Blocks from 16 MiB up (a library's file bytes, its title array, a save's encoding) get
// memory of their own that goes back to the system as soon as they are freed. Left to
// itself the allocator raises that limit whenever it sees such a block freed, and later
// ones land in its heaps, where what stays around them breaks the heap up for good.
// Smaller blocks (pictures, paint buffers) keep being served from the heaps, as fast as
// before, and up to 64 MiB of freed room stays at the end of a heap for the next ones
// (ReleaseFreeMemory gives it back). Call once at program start, before any other thread runs.
void ReturnLargeBlocksWhenFreed();

// Every thread allocates from the one heap the program starts with. Left to itself the
// allocator gives threads that allocate at the same time heaps of their own, and the free
// room at the end of those is never given back (ReleaseFreeMemory returns only the first
// heap's), so a burst of work on a few threads leaves megabytes resident in each of them for
// the program's life. Small blocks still come from each thread's own cache without a lock.
// Call once at program start, before any other thread runs.
void ShareOneHeapAcrossThreads();
// Whether ShareOneHeapAcrossThreads was called: threads that allocate at once then wait on
// each other for the one heap.
bool OneHeapShared();

// Gives the calling thread's heap room for about `bytes` of growth in one step. A thread's
// heap otherwise grows by as little as each allocation needs, with a system call per step
// (thousands for a thread that builds a library); the room taken here stays reachable after
// the memory itself has gone back, so that later growth within it asks the system nothing.
// No memory is touched: the resident size does not change.
// With tHeapPages::Large the room is backed by large pages where the system offers them:
// for a thread that fills most of it with what stays (a library import), one page fault per
// large page instead of one per small page.
enum class tHeapPages {
    Small,
    Large
};
// Where the room lies: its stretch of consecutive addresses from the heap's end at the call
// (empty where that is not known). Growth of the heap after the call goes there first.
struct tHeapRoom
{
    void* block = nullptr;
    std::size_t bytes = 0;
};
tHeapRoom ReserveThreadHeap(std::size_t bytes, tHeapPages pages = tHeapPages::Small);
