/*
 * Sorts the global MovieDB through the overload that takes a database, and supplies a descending
 * comparator for string lists.
 */
#include "frontend/data/TGX_Sort.h"

#include "frontend/data/TGX_Vars.h"
#include "library/TGX_SortMovieDB.h"
#include "platform/Exceptions.h"

void SortMovieDB() { SortMovieDB(MovieDB); }

int StringListReverseSortCompare(const QStringList& List, int Index1, int Index2)
{
    try {
        for (int idx : {Index1, Index2})
            if (idx < 0 || idx >= List.size())
                throw EListError(QStringLiteral("List index out of bounds (%1)").arg(idx));
        // With "a" at Index1 and "b" at Index2 the result is positive, so "b" goes first.
        return QString::localeAwareCompare(List[Index2], List[Index1]);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("SLReverseSortCompare"), e);
        return 0;
    }
}
