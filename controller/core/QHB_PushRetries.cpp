/*
 * Keeps one record per refused mark, keyed by the upper-case id, from which Due decides whether to
 * ask again; Refused lengthens the wait and Taken drops the record.
 */
#include "controller/core/QHB_PushRetries.h"
#include "controller/core/QHB_Vars.h"

#include <algorithm>

bool TPushRetries::Due(const QString& Id, bool Watched, const QDateTime& Now) const
{
    const auto it = marks_.constFind(Id.toUpper());
    // No wait exceeds a day, so a next try further ahead than that means the clock was set back;
    // the mark is then due at once.
    return it == marks_.cend() || it->Watched != Watched || Now >= it->NextTry || Now < it->NextTry.addSecs(-kLongestWaitSecs);
}

void TPushRetries::Refused(const QString& Id, bool Watched, const QDateTime& Now, qint64 FirstWaitSecs)
{
    tMark& m = marks_[Id.toUpper()];
    if (m.Watched != Watched) m.Refusals = 0;
    m.Watched = Watched;
    qint64 wait = std::max<qint64>(1, FirstWaitSecs);
    // With a first wait of 300 seconds the waits run 300, 600, 1200 and so on; the tenth would be
    // 153600 and is cut to 86400.
    for (int i = 0; i < m.Refusals && wait < kLongestWaitSecs; ++i) wait *= 2;
    m.Refusals = std::min(m.Refusals + 1, 64);
    m.NextTry = Now.addSecs(std::min(wait, kLongestWaitSecs));
}

void TPushRetries::Taken(const QString& Id) { marks_.remove(Id.toUpper()); }

int TPushRetries::Waiting(const QDateTime& Now) const
{
    return int(std::count_if(marks_.cbegin(), marks_.cend(), [&](const tMark& m) { return Now < m.NextTry; }));
}

TPushRetries& WatchedPushRetries()
{
    static TPushRetries retries;
    return retries;
}

qint64 WatchedPushFirstWaitSecs() { return qint64(QHB.ExportInterval >= 1 ? QHB.ExportInterval : 5) * 60; }

void ResetPushRetriesGlobals() { WatchedPushRetries().Clear(); }
