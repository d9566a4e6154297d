/*
 * Takes the ids My Movies reports out of TGXME.TitleIDList, at once or collected by the innermost
 * tTitleIDsSeen. Scopes nest like a stack: the constructor makes itself current, and the
 * destructor flushes and then gives the outer one back.
 */
#include "controller/engine/MMAPI_TitleIDList.h"

#include "controller/engine/TGXME_Vars_Shared.h"

#include <QMutexLocker>

namespace {
// The innermost scope of the engine's (main) thread.
tTitleIDsSeen* current = nullptr;

void RemoveNow(const QString& Id, bool IgnoreCase)
{
    QMutexLocker lock(&DatabaseLock);
    if (!IgnoreCase) {
        TGXME.TitleIDList.removeAll(Id);
        return;
    }
    for (qsizetype i = 0; i < TGXME.TitleIDList.size(); ++i)
        if (TGXME.TitleIDList.at(i).compare(Id, Qt::CaseInsensitive) == 0) {
            TGXME.TitleIDList.removeAt(i);
            return;
        }
}
} // namespace

tTitleIDsSeen::tTitleIDsSeen() : outer_(current) { current = this; }

tTitleIDsSeen::~tTitleIDsSeen()
{
    Flush();
    current = outer_;
}

void tTitleIDsSeen::Flush()
{
    if (exact_.isEmpty() && folded_.isEmpty()) return;
    QMutexLocker lock(&DatabaseLock);
    QStringList& ids = TGXME.TitleIDList;
    qsizetype kept = 0;
    // Compacts in place: kept never passes i. Each folded report takes one entry, so for "A", "a"
    // one report of "a" removes only "A", two remove both. An entry that leaves by its exact id
    // uses up no folded report.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (exact_.contains(ids.at(i))) continue;
        if (!folded_.isEmpty()) {
            const auto at = folded_.find(ids.at(i).toCaseFolded());
            if (at != folded_.end()) {
                if (--at.value() == 0) folded_.erase(at);
                continue;
            }
        }
        if (kept != i) ids[kept] = std::move(ids[i]);
        ++kept;
    }
    ids.resize(kept);
    exact_.clear();
    folded_.clear();
}

void TitleIDSeen(const QString& Id, bool IgnoreCase)
{
    if (!current) {
        RemoveNow(Id, IgnoreCase);
        return;
    }
    if (IgnoreCase)
        ++current->folded_[Id.toCaseFolded()];
    else
        current->exact_.insert(Id);
}
