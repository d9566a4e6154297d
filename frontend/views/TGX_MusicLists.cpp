/*
 * Builds the sorted album list and the genre list of the music screens, and works out label texts,
 * label positions and click results. Most functions depend on their arguments alone; SortMusicList
 * and RefreshInUseGenres at the end connect them to the global music state. The genre filter is an
 * index into InUseGenres, so that list has to be current before SortMusicList resolves the filter
 * through it. Both builders apply the same category test, which keeps genres and albums in step.
 */
#include "frontend/views/TGX_MusicLists.h"

#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "shared/TGX_TextMappers.h"

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <vector>

namespace {

const QString kAnd = QStringLiteral(" & ");
const QChar kBar = QLatin1Char('|');

struct tCandidate
{
    QString Key;
    // Index into DB.Albums, handed to the result as the object of its key.
    int Album;
};

} // namespace

bool IsCoverView(int MenuIndex) { return MenuIndex == 1 || MenuIndex == 2 || MenuIndex == 8; }

bool InMusicCategory(const tMusic& Album, int CatIndex)
{
    if (CatIndex == 1)
        return !Album.SpokenWord;
    if (CatIndex == 2)
        return Album.SpokenWord;
    return true;
}

bool GenresMatch(const QStringList& Genres, const QStringList& MappedGenres, const QString& Genre, bool Mapping)
{
    const QString wanted = Genre.toLower();
    for (qsizetype i = 0; i < Genres.size(); ++i) {
        // a mapped list shorter than the tagged one has no name at that position
        const QString& name = Mapping ? (i < MappedGenres.size() ? MappedGenres.at(i) : QString()) : Genres.at(i);
        // The null test skips positions without a mapped name; otherwise they would equal an empty
        // wanted genre.
        if (!name.isNull() && name.toLower() == wanted)
            return true;
    }
    return false;
}

tSortedList BuildSortedAlbums(const tAlbums& DB, const tAlbumListFilter& Filter)
{
    tSortedList result;
    if (!IsCoverView(Filter.MenuIndex))
        return result;
    // Keys in the order they are added; a key seen before is equal to itself and dropped.
    std::vector<tCandidate> keys;
    // Dropping exact repeats here only shortens the sort, as the pass over equal runs would remove
    // them anyway.
    QSet<QString> seen;
    auto add = [&](QString key, int album) {
        if (seen.contains(key))
            return;
        seen.insert(key);
        keys.push_back({std::move(key), album});
    };
    for (int a = 0; a < DB.Albums.size(); ++a) {
        const tMusic& album = DB.Albums.at(a);
        if (!InMusicCategory(album, Filter.CatIndex))
            continue;
        // This view filters by the genres of each track, not of the album, so one album can
        // contribute some of its artists and not others.
        if (Filter.MenuIndex == 2) {
            for (const tTracks& track : album.Tracks) {
                if (Filter.GenreFilter && !GenresMatch(track.Genres, track.MappedGenres, Filter.Genre, Filter.Mapping))
                    continue;
                // The album ID keeps one artist's entries on different albums apart, while ten
                // tracks by the same artist on one album yield a single key.
                add(track.Artist.join(kAnd) + kBar + album.ID, a);
            }
            continue;
        }
        if (Filter.GenreFilter && !GenresMatch(album.AlbumGenres, album.AlbumMappedGenres, Filter.Genre, Filter.Mapping))
            continue;
        if (Filter.MenuIndex == 1)
            add(RemoveSpecialChars(album.Album), a);
        else
            add(album.AlbumArtist.join(kAnd) + kBar + album.ID, a);
    }
    // Sorted insertion that drops a newcomer equal to a present key keeps, of every group of
    // equal keys, the one added first, in collation order: a stable sort, then the first of
    // each run of equals. Each key is compared through a sort key made once: the case-folded
    // text in the C locale (what the collator compares there), the collator's own otherwise.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const bool plain = collator.locale().language() == QLocale::C;
    // Indexes are sorted instead of the candidates, so position i means the same entry in keys and
    // in the comparison keys.
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (plain) {
        std::vector<QString> folded;
        folded.reserve(keys.size());
        for (const tCandidate& k : keys)
            folded.push_back(k.Key.toCaseFolded());
        // Stability decides which spelling survives: "Beta", "alpha", "ALPHA" sort to alpha,
        // ALPHA, Beta, and the loop below keeps "alpha" and "Beta".
        std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return folded[x] < folded[y]; });
        for (size_t i = 0; i < order.size(); ++i)
            if (i == 0 || folded[order[i - 1]] != folded[order[i]])
                result.AddObject(keys[order[i]].Key, keys[order[i]].Album);
    } else {
        std::vector<QCollatorSortKey> sortKeys;
        sortKeys.reserve(keys.size());
        for (const tCandidate& k : keys)
            sortKeys.push_back(collator.sortKey(k.Key));
        std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return sortKeys[x].compare(sortKeys[y]) < 0; });
        for (size_t i = 0; i < order.size(); ++i)
            if (i == 0 || sortKeys[order[i - 1]].compare(sortKeys[order[i]]) != 0)
                result.AddObject(keys[order[i]].Key, keys[order[i]].Album);
    }
    return result;
}

QStringList BuildInUseGenres(const tAlbums& DB, int CatIndex, bool Mapping)
{
    QStringList genres;
    QSet<QString> folded;
    for (const tMusic& album : DB.Albums) {
        if (!InMusicCategory(album, CatIndex))
            continue;
        const QStringList& names = Mapping ? album.AlbumMappedGenres : album.AlbumGenres;
        for (const QString& name : names) {
            // Folding serves only the duplicate test; the list keeps the spelling met first.
            const QString key = name.toCaseFolded();
            if (folded.contains(key))
                continue;
            folded.insert(key);
            genres.append(name);
        }
    }
    std::sort(genres.begin(), genres.end());
    return genres;
}

QString PlaylistLabelText(const QString& Path)
{
    // Either separator counts, whichever comes last. With neither, cut is -1 and the whole path is
    // the name.
    const qsizetype cut = std::max(Path.lastIndexOf(QLatin1Char('/')), Path.lastIndexOf(QLatin1Char('\\')));
    QString name = Path.mid(cut + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString ext = name.mid(dot);
        // Replaces each occurrence, not just the last: "a.m3u.m3u" becomes "a".
        name.replace(ext, QString());
    }
    return name.replace(QStringLiteral("&"), QStringLiteral("&&"));
}

QString GenreLabelText(const QString& Genre)
{
    QString text = Genre;
    return text.replace(QStringLiteral("&"), QStringLiteral("&&"));
}

QPointF ListLabelPosition(int Index)
{
    // Integer division picks the column and the remainder the row: index 14 is column 1, row 1, at
    // (950, 70).
    return QPointF((Index / cListLabelsPerColumn) * cListColumnWidth + 100, (Index % cListLabelsPerColumn) * 50 + 20);
}

// For 30 labels, 30 / 13 gives 2, so the width is 2 * 850 + 1070 = 2770.
int ListBoxWidth(int LabelCount) { return (LabelCount / cListLabelsPerColumn) * cListColumnWidth + 1070; }

int ListPagingTarget(int Index)
{
    // The first two columns need no shift. Index 26 opens the third and gives -850, and each
    // further column moves the box another 850.
    if (Index > cListLabelsPerColumn)
        return -cListColumnWidth * ((Index - cListLabelsPerColumn) / cListLabelsPerColumn);
    return 0;
}

int ClampListIndex(int Index, int Count)
{
    // Must precede the min below, which would return -1 for an empty list.
    if (Count <= 0 || Index < 0)
        return 0;
    return std::min(Index, Count - 1);
}

bool GenreListNeedsRebuild(bool GenreFilter, int LabelCount, int InUseGenreCount)
{
    if (GenreFilter)
        return LabelCount != 1;
    // With no genres, 0 labels would equal 0 genres and pass as current, so that case asks for a
    // rebuild explicitly.
    return LabelCount != InUseGenreCount || InUseGenreCount == 0;
}

tLabelClickResult LabelClickAction(const QString& SenderName, bool RowHasFocus, int SelectedIndex)
{
    if (SenderName.isEmpty())
        return {tLabelClick::Nothing, SelectedIndex};
    if (!RowHasFocus)
        return {tLabelClick::FocusRow, SelectedIndex};
    const qsizetype bar = SenderName.indexOf(QLatin1Char('_'));
    bool ok = false;
    // The cut is at the first underscore: "X_12" gives 12, but "X_Y_3" leaves "Y_3", which is no
    // number and so gives 0.
    int n = bar < 0 ? 0 : SenderName.mid(bar + 1).toInt(&ok);
    if (!ok)
        n = 0;
    if (n == SelectedIndex)
        return {tLabelClick::PressEnter, SelectedIndex};
    return {tLabelClick::Select, n};
}

void SortMusicList()
{
    if (!IsCoverView(MusicMenuIndex))
        return;
    tAlbumListFilter filter;
    filter.MenuIndex = MusicMenuIndex;
    filter.CatIndex = MusicCatIndex;
    filter.GenreFilter = MusicGenreFilter;
    filter.Mapping = Settings.MusicGenreMappingEnabled;
    if (MusicGenreFilter) {
        // a filter index outside the list selects no genre: nothing matches
        if (MusicGenreFilterIndex >= 0 && MusicGenreFilterIndex < InUseGenres.size())
            filter.Genre = InUseGenres.at(MusicGenreFilterIndex);
        else
            filter.Genre = QString();
    }
    SortedAlbums = BuildSortedAlbums(MusicDB, filter);
    // A null genre still compares equal to an empty, non-null tag, so albums could have matched;
    // clearing makes the result empty for certain.
    if (MusicGenreFilter && filter.Genre.isNull())
        SortedAlbums.Clear();
    // Any rebuild moves the selection back to the first entry.
    ItemIndex = SortedAlbums.Count() > 0 ? 0 : -1;
}

void RefreshInUseGenres()
{
    InUseGenres = BuildInUseGenres(MusicDB, MusicCatIndex, Settings.MusicGenreMappingEnabled);
    // Under a genre filter the list counts as one label, which forces the index to 0. The clamp
    // comes after the rebuild because it needs the new size.
    MusicGenreIndex = ClampListIndex(MusicGenreIndex, MusicGenreFilter ? 1 : int(InUseGenres.size()));
}
