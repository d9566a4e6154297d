#pragma once
// The two top rows of music mode: the category titles in the path label (music library,
// spoken-word library) and the music menu's eight view names in a wrapping carousel, their
// moves, looks and clicks. The move rules are in TGX_MusicScreensLogic.h.
#include <QString>
#include <array>

class TForm1;
namespace ui {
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

// Builds the labels into the menu strip (Image_MusicMenu) and the path label of the main bars.
tMusicMenuControls CreateMusicMenu(TForm1& form);

void UpdateMusicMenu(TForm1& form);
void UpdateMusicCat(TForm1& form);
void MusicMenuClick(TForm1& form, const QString& LabelName);
void IconBar_Label_MusicLibraryClick(TForm1& form);
void IconBar_Label_SpokenLibraryClick(TForm1& form);
