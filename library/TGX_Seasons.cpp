#include "library/TGX_Seasons.h"

namespace {

// The index of the first entry numbered n; an entry holding only n is appended when none is.
template <typename Entry>
int FindOrAdd(QList<Entry>& list, qint32 Entry::*number, int n)
{
    for (int k = 0; k < list.size(); ++k)
        if (list[k].*number == n) return k;
    list.emplaceBack().*number = n;
    return int(list.size()) - 1;
}

} // namespace

int FindOrAddSeason(tTitle& Title, int SeaNum)
{
    return FindOrAdd(Title.Season, &tSeason::SeaNum, SeaNum);
}

int FindOrAddEpisode(tSeason& Season, int EpiNum)
{
    return FindOrAdd(Season.Episodes, &tEpisode::EpiNum, EpiNum);
}
