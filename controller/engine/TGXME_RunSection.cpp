/*
 * Publishes the lock and section of the current run through two file-level pointers that the
 * constructor sets and the destructor clears, so sections must not nest.
 */
#include "controller/engine/TGXME_RunSection.h"

#include "controller/engine/TGXME_Vars_Shared.h"

#include <atomic>

namespace {
std::atomic<QRecursiveMutex*> current{nullptr};
tExportRunSection* currentSection = nullptr;
} // namespace

tExportRunSection::tExportRunSection()
{
    TGXME.ParseWarnings.clear(); // the list lives for one run
    current = &lock_;
    currentSection = this;
}

tExportRunSection::~tExportRunSection()
{
    current = nullptr;
    currentSection = nullptr;
}

bool tExportRunSection::FirstRequestOf(const QString& Target)
{
    // Paths differing only in case count as one: "A.jpg" gives true, then "a.JPG" false.
    const QString key = Target.toCaseFolded();
    if (pictures_.contains(key)) return false;
    pictures_.insert(key);
    return true;
}

QRecursiveMutex* ExportCriticalSection() { return current; }

tExportRunSection* CurrentExportRunSection() { return currentSection; }
