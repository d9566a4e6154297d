#include "controller/engine/TGXME_RunSection.h"

#include <atomic>

namespace {
std::atomic<QRecursiveMutex*> current{nullptr};
}

tExportRunSection::tExportRunSection() { current = &lock_; }

tExportRunSection::~tExportRunSection() { current = nullptr; }

QRecursiveMutex* ExportCriticalSection() { return current; }
