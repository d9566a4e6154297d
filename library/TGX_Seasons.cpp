#include "library/TGX_Seasons.h"

namespace {

// The first entry of a list comes with room for a few more: a season's episodes come one by
// one, and a list grown from one entry moved its episodes to a new block at each of the
// first few. (Later growth is the list's own, which moves the block without copying.)
constexpr qsizetype kFirstRoom = 8;

// The index of the first entry numbered n; an entry holding only n is appended when none is.
template <typename Entry>
int FindOrAdd(QList<Entry>& list, qint32 Entry::*number, int n)
{
    for (int k = 0; k < list.size(); ++k)
        if (list[k].*number == n) return k;
    if (list.capacity() == 0) list.reserve(kFirstRoom);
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
