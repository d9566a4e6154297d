#pragma once
// Test hook of the atomic file writer (platform/AtomicFile.h): when set, it is asked before
// every write with the file name and returns the error number the write then fails with
// (the old file untouched), or 0 to let it go ahead. It stands in for faults that file modes
// cannot cause for root (a read-only folder, a full disk). An empty function removes it.
#include <QString>
#include <functional>

void SetAtomicWriteFault(std::function<int(const QString& fileName)> fault);
