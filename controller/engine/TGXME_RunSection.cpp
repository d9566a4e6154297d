#include "controller/engine/TGXME_RunSection.h"

#include "controller/engine/TGXME_Vars_Shared.h"

#include <atomic>

namespace {
std::atomic<QRecursiveMutex*> current{nullptr};
}

tExportRunSection::tExportRunSection()
{
    TGXME.ParseWarnings.clear(); // the list lives for one run
    current = &lock_;
}

tExportRunSection::~tExportRunSection() { current = nullptr; }

QRecursiveMutex* ExportCriticalSection() { return current; }
