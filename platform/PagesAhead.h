#pragma once
// A block that one thread writes from start to end (a library's title array, the room at the
// end of a thread's heap) has its pages faulted in by a thread of its own, a little ahead of
// the writer, on another core: the writer then finds
// them in place instead of stopping at every new page. The pages are only faulted in, never
// written, so the block's content is what it would be without this; only the part the writer
// comes near is faulted in, so the room it never reaches costs no memory. Where the system
// cannot fault pages in ahead, nothing is done.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

class tPagesAhead
{
public:
    // Faults in the pages of [block, block + bytes) up to `lead` bytes beyond what the writer
    // reached (Reached).
    tPagesAhead(void* block, std::size_t bytes, std::size_t lead);
    // Stops at once (the block may go away right after).
    ~tPagesAhead();
    tPagesAhead(const tPagesAhead&) = delete;
    tPagesAhead& operator=(const tPagesAhead&) = delete;

    // The writer has written the block up to `offset` bytes from its start. Costs the writer
    // no system call.
    void Reached(std::size_t offset) { reached_.store(offset, std::memory_order_relaxed); }
    // The writer goes on in another block (a heap's new room): its pages are faulted in from
    // its start as above, with nothing of it reached yet; the last block is left as it is.
    void MoveTo(void* block, std::size_t bytes);

private:
    void Work();

    // The block and how far its pages are faulted in; under m_.
    char* block_;
    std::size_t bytes_;
    std::size_t done_ = 0;
    unsigned moves_ = 0; // blocks moved to
    const std::size_t lead_;
    std::atomic<std::size_t> reached_{0};
    std::mutex m_;
    std::condition_variable wake_; // a stop or a move
    bool stopping_ = false;
    std::thread worker_;
};
