#pragma once
// The list logic of the music screens, free of any control: the keys and order of the album
// list of the three cover views (albums, artists, album artists), the category and genre
// filters, the genre names of the genre list, the playlist label texts and the list geometry.
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_KeyState.h"

#include <QPointF>
#include <QString>
#include <QStringList>

// What the album list is built for.
struct tAlbumListFilter
{
    int MenuIndex = 1;        // 1 albums, 2 artists, 8 album artists (other views build nothing)
    int CatIndex = 0;         // 1 music only, 2 spoken word only, other values all albums
    bool GenreFilter = false; // only albums (artists view: tracks) of Genre
    QString Genre;            // the selected genre, any letter case
    bool Mapping = false;     // compare the mapped genre names instead of the tagged ones
};

// Whether a view shows the album carousel (albums, artists, album artists).
bool IsCoverView(int MenuIndex);
// Whether an album belongs to the music category CatIndex.
bool InMusicCategory(const tMusic& Album, int CatIndex);
// Whether one of the genres (mapped or tagged, position by position) equals Genre, letters
// compared without regard to case.
bool GenresMatch(const QStringList& Genres, const QStringList& MappedGenres, const QString& Genre, bool Mapping);
// The album list: one key per album (albums, album artists) or per track (artists), each
// carrying the album's index; ordered by a case-insensitive collation of the keys, and of
// keys that collate equal only the first one added is kept.
tSortedList BuildSortedAlbums(const tAlbums& DB, const tAlbumListFilter& Filter);

// The genre names of the genre list: the (mapped or tagged) genres of the albums of the
// category, a name that differs from an earlier one only in letter case left out, ordered by
// UTF-16 code units.
QStringList BuildInUseGenres(const tAlbums& DB, int CatIndex, bool Mapping);

// The label text of playlist file Path: its file name without folder and with every
// occurrence of its extension removed, each "&" doubled.
QString PlaylistLabelText(const QString& Path);
// A genre name as a label shows it ("&" doubled).
QString GenreLabelText(const QString& Genre);

// Geometry of the genre and playlist lists: columns of 13 labels, 850 px apart.
inline constexpr int cListLabelsPerColumn = 13;
inline constexpr int cListColumnWidth = 850;
QPointF ListLabelPosition(int Index);
int ListBoxWidth(int LabelCount);
// The box's X that keeps the label Index in view.
int ListPagingTarget(int Index);
// Index kept within a list of Count labels (0 for an empty list).
int ClampListIndex(int Index, int Count);
// Whether the genre list must be rebuilt before it is painted.
bool GenreListNeedsRebuild(bool GenreFilter, int LabelCount, int InUseGenreCount);

// A click on a genre or playlist label: the label number is the part of its name after "_"
// (0 when that is no number).
enum class tLabelClick {
    Nothing,    // no sender
    FocusRow,   // the list takes the focus
    PressEnter, // the selected label again: an Enter key press acts on it
    Select      // another label becomes the selection
};
struct tLabelClickResult
{
    tLabelClick Action = tLabelClick::Nothing;
    int Index = 0; // the new selection for Select
};
tLabelClickResult LabelClickAction(const QString& SenderName, bool RowHasFocus, int SelectedIndex);

// The globals' forms, for the screens: the album list of the current view, category and genre
// filter into SortedAlbums (ItemIndex 0, or -1 for an empty list), and InUseGenres for the
// current category (MusicGenreIndex kept within it).
void SortMusicList();
void RefreshInUseGenres();
