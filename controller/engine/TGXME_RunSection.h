#pragma once
// The import passes of an export run (disc titles, stand-alone TV series, discless movies).
// While a run section exists, ExportCriticalSection() is the run's lock over its parse
// warnings list (TGXME.ParseWarnings); outside one it is null, and work done outside a run
// (the watched push, the exporter's flag scan) writes its warnings to the current activity's
// run log instead. The run drivers hold one tExportRunSection around their import passes; it
// starts the run's parse warnings list empty.
//
// The section also remembers the picture files the run has asked My Movies for: a series met
// again by a later disc title (its seasons and pictures exported anew because its discs lie
// elsewhere, or a season that got another episode) asks for each picture of one place once.
#include <QRecursiveMutex>
#include <QSet>
#include <QString>

class tExportRunSection
{
public:
    tExportRunSection();
    ~tExportRunSection();
    tExportRunSection(const tExportRunSection&) = delete;
    tExportRunSection& operator=(const tExportRunSection&) = delete;

    // True the first time a picture file (a target of the artwork export) is asked for in
    // this run, false after.
    bool FirstRequestOf(const QString& Target);

private:
    QRecursiveMutex lock_;
    QSet<QString> pictures_;
};

// The lock of the run section in force, or null.
QRecursiveMutex* ExportCriticalSection();
// The run section in force (main thread), or null.
tExportRunSection* CurrentExportRunSection();
