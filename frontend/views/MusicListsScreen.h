#pragma once
// What the music screen shows for the menu's view: the album carousel's list (SortMusic), the
// genre and playlist label lists in columns of 13 with their highlight, paging and fades, and
// the placeholder of the views still in development. The list rules are in TGX_MusicLists.h.
#include <QList>
#include <QPointer>

class TForm1;
namespace ui {
class TImage;
class TLabel;
} // namespace ui

// A label list: the box that holds the labels, and the labels.
struct tPlaylistLabels
{
    QPointer<ui::TImage> Box;
    QList<QPointer<ui::TLabel>> PLabel;
    quint64 Fades = 0; // counts the updates; a fade stops when a newer update started
};

struct tMusicListsControls
{
    tPlaylistLabels MusicGenreLabels;
    tPlaylistLabels PlaylistLabels;
};

void SortMusic(TForm1& form);
void CreateMusicGenreLabels(TForm1& form);
void CreatePlaylistLabels(TForm1& form);
void UpdateMusicGenreLabels(TForm1& form);
void UpdatePlaylistLabels(TForm1& form);
