#pragma once
// The two top rows of music mode: the category titles in the path label (music library,
// spoken-word library) and the music menu's eight view names in a wrapping carousel, their
// moves, looks, clicks and keys. The move rules are in TGX_MusicScreensLogic.h.
#include "frontend/views/common/TGX_Screen.h"

#include <QString>
#include <array>
#include <memory>

namespace ui {
class TImage;
class TLabel;
} // namespace ui

struct tMusicMenuControls
{
    std::array<ui::TLabel*, 8> Labels{}; // MusicMenu_Label_1_Albums .. MusicMenu_Label_8_AlbumArtists
    ui::TLabel* MusicMenu_Label_SelectedCaret_Left = nullptr;
    ui::TLabel* MusicMenu_Label_SelectedCaret_Right = nullptr;
    ui::TLabel* IconBar_Label_MusicLibrary = nullptr;
    ui::TLabel* IconBar_Label_SpokenLibrary = nullptr;
    ui::TLabel* TempFontSegoeUIRegular = nullptr;
    ui::TLabel* TempFontSegoeUILight = nullptr;
};

// The music menu and the category row as a screen: it owns their controls and the keys of the
// rows RowMusicMenu and RowMusicCat.
class tMusicMenuScreen final : public tScreen
{
public:
    tMusicMenuScreen();
    // Builds the labels into the menu strip (Image_MusicMenu) and the path label
    // (PathLabel_MusicLibrary) of the main bars, which the form made before.
    void Create(tScreenHost& Host) override;
    void Show() override { UpdateMusicMenu(); }
    // The menu strip hidden (the movie mode's look).
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return Row == RowMusicMenu || Row == RowMusicCat; }
    // Left and Right queue a move of the row and run its painter once the key is handled; Up and
    // Down go between the icon bar, the category row, the menu and the view below it; Back on
    // the menu ends the genre filter or opens the playing music (Back ends a running cover-wall
    // screensaver first).
    void RowKey(const QString& Key) override;

    void UpdateMusicMenu();
    void UpdateMusicCat();
    void MusicMenuClick(const QString& LabelName);
    void IconBar_Label_MusicLibraryClick();
    void IconBar_Label_SpokenLibraryClick();
    // Ends the genre filter: back to the genre view's list at the filtered genre (from the icon
    // bar, the menu gets the focus first).
    void ClearMusicGenreFilter(bool FromIconBar);
    // The controls (shared with the form's MusicMenu).
    const std::shared_ptr<tMusicMenuControls>& Controls() const { return Controls_; }

private:
    tMusicMenuControls* Menu() const;
    // A key press sent to our own window and handled before the next one.
    void Press(quint16 Key);

    tScreenHost* Host_ = nullptr;
    std::shared_ptr<tMusicMenuControls> Controls_;
    ui::TImage* Strip_ = nullptr; // Image_MusicMenu
    ui::TLabel* Path_ = nullptr;  // PathLabel_MusicLibrary
};
