#pragma once
// The title list of a person, a box set or collection, or a TV series: a six-wide grid of
// covers over the fan art, the heading at the top and the focused title's band at the bottom.
class TForm1;
class QString;
namespace ui {
class TImage;
class TLabel;
} // namespace ui

struct tTitleListScreenControls
{
    ui::TImage* ImageFanArtBackground = nullptr;
    ui::TImage* FanArt_Image_ActorCrewDetail = nullptr;
    ui::TLabel* ActorCrewDetail_Label_Name = nullptr;
    ui::TImage* FanArt_Image_ActorCrewCustBackdrop = nullptr;
    ui::TImage* ActorCrewDetails_Image_CoverFade = nullptr;
    ui::TLabel* ActorCrewDetail_Label_Title = nullptr;
    ui::TLabel* ActorCrewDetail_Label_Year = nullptr;
    ui::TLabel* ActorCrewDetail_Label_Runtime = nullptr;
    ui::TLabel* ActorCrewDetail_Label_TitleNum = nullptr;
    ui::TLabel* ActorCrewDetail_Label_TotalTitles = nullptr;
    ui::TImage* ActorCrewDetail_Image_Rating = nullptr;
    ui::TImage* ActorCrewDetail_Image_Stars = nullptr;
    ui::TImage* Image_FanArtBackButton = nullptr;
};

// Builds the screen, hidden, on the form's scaled layout.
tTitleListScreenControls CreateTitleListScreen(TForm1& form);

// Builds (or keeps, when nothing that feeds it changed) the list for Row and draws it with
// the focus on ACIndex.
void ShowActorCrewDetail(TForm1& form);
void FreeActorCrewCovers(TForm1& form);
// A click on cover "Cover_<k>".
void ACCoverClick(TForm1& form, const QString& SenderName);
