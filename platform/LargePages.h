#pragma once
// A large block that is about to be written from start to end (a library's title array)
// can be backed by large pages where the system offers them: one page fault per large page
// instead of one per small page. Only a hint; the memory behaves the same either way.
#include <cstddef>

void AdviseLargePages(void* block, std::size_t bytes);
