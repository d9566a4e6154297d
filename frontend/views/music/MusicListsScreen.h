#pragma once
// What the music screen shows for the menu's view: the album carousel's list (SortMusic), the
// genre and playlist label lists in columns of 13 with their highlight, paging and fades, and
// the placeholder of the views still in development, and the keys of the two lists' rows. The
// list rules are in TGX_MusicLists.h.
#include "frontend/views/common/TGX_Screen.h"

#include <QList>
#include <QPointer>
#include <memory>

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

// The genre and playlist lists as a screen: it owns their controls and the keys of the rows
// RowMusicGenres and RowPlaylists.
class tMusicListsScreen final : public tScreen
{
public:
    tMusicListsScreen();
    void Create(tScreenHost& Host) override;
    // The view of the menu's choice (SortMusic).
    void Show() override { SortMusic(); }
    // Both lists hidden.
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return Row == RowMusicGenres || Row == RowPlaylists; }
    // The cursor keys move the list's highlight (Up from the first line, or off the list's
    // start, leaves to the menu); Enter on a genre sets or ends the genre filter; Back on the
    // playlists opens the playing music (Back ends a running cover-wall screensaver first).
    void RowKey(const QString& Key) override;

    void SortMusic();
    void CreateMusicGenreLabels();
    void CreatePlaylistLabels();
    void UpdateMusicGenreLabels();
    void UpdatePlaylistLabels();
    // The controls (shared with the form's MusicLists).
    const std::shared_ptr<tMusicListsControls>& Controls() const { return Controls_; }

private:
    ui::TImage* NewBox(const QString& Name, int Labels);
    void PaintList(tPlaylistLabels& L, int& Index, tRowTypes FocusRow);
    void SortCoverView();
    void ShowListView(bool Genres);
    void ShowPlaceholder();
    void ClearProcessing();
    // The form's controls these views use, by name (made before the screens).
    template <class T>
    T* FormControl(const char* Name) const;

    tScreenHost* Host_ = nullptr;
    std::shared_ptr<tMusicListsControls> Controls_;
};
