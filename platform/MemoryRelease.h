#pragma once
// After a large short-lived use of memory (a library loaded from its file, an import, a
// save), the allocator keeps the freed memory of every thread for later; this gives it
// back to the system, so what the program holds at rest is what it still uses.
void ReleaseFreeMemory();
