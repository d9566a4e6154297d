#pragma once
// After a large short-lived use of memory (a library loaded from its file, an import, a
// save), the allocator keeps the freed memory of every thread for later; this gives it
// back to the system, so what the program holds at rest is what it still uses.
void ReleaseFreeMemory();

// Blocks from 256 KiB up (pictures, file buffers, large arrays) get memory of their own that
// goes back to the system as soon as they are freed, instead of the allocator raising that
// limit as it sees them freed and keeping them in its heaps, where what stays behind breaks
// the heap up for good. Call once at program start, before any other thread runs.
void ReturnLargeBlocksWhenFreed();
