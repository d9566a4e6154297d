#pragma once
// The import passes of an export run (disc titles, stand-alone TV series, discless movies).
// While a run section exists, ExportCriticalSection() is the run's lock over its parse
// warnings list (TGXME.ParseWarnings); outside one it is null, and work done outside a run
// (the watched push, the exporter's flag scan) writes its warnings to the current activity's
// run log instead. The run drivers hold one tExportRunSection around their import passes; it
// starts the run's parse warnings list empty.
#include <QRecursiveMutex>

class tExportRunSection
{
public:
    tExportRunSection();
    ~tExportRunSection();
    tExportRunSection(const tExportRunSection&) = delete;
    tExportRunSection& operator=(const tExportRunSection&) = delete;

private:
    QRecursiveMutex lock_;
};

// The lock of the run section in force, or null.
QRecursiveMutex* ExportCriticalSection();
