#pragma once
// The TV series screen (fan art, details frame, the column of season banners under "View
// Discs") and the season screen that fades in over it (episode list and episode details).
#include "frontend/views/common/TGX_Screen.h"

class QString;
namespace ui {
class TControl;
class TImage;
class TLabel;
class TRectangle;
} // namespace ui

struct tSeriesScreenControls
{
    ui::TImage* ImageSeriesBackground = nullptr;
    ui::TRectangle* Series_Image_Details_Frame = nullptr;
    ui::TLabel* Series_Label_Title = nullptr;
    ui::TLabel* Series_Label_Years = nullptr;
    ui::TImage* Series_Image_Stars = nullptr;
    ui::TLabel* Series_Label_Runtime = nullptr;
    ui::TLabel* Series_Label_Located = nullptr;
    ui::TLabel* Series_Label_Description = nullptr;
    ui::TImage* Series_Image_Rated = nullptr;
    ui::TImage* Series_Image_BannerFrame = nullptr;
    ui::TRectangle* Series_Rectangle_ViewDiscs = nullptr;
    ui::TLabel* Series_Label_ViewDiscs = nullptr;
    // The gold frame around the button or season banner under the cursor (their dimming alone
    // hardly shows across the room).
    ui::TRectangle* Series_Rectangle_Focus = nullptr;
    ui::TImage* Image_SeriesBackButton = nullptr;
    // Season screen
    ui::TImage* Season_Image_Frame = nullptr;
    ui::TImage* Season_Image_EpisodeFrame = nullptr;
    ui::TRectangle* Season_Rectangle_Episode = nullptr;
    ui::TLabel* Season_Label_Episode_Title = nullptr;
    ui::TLabel* Season_Label_Episode_SeaEpiNumber = nullptr;
    ui::TImage* Season_Image_Episode_Stars = nullptr;
    ui::TLabel* Season_Label_AirDate = nullptr;
    ui::TImage* Season_Image_Episode = nullptr;
    ui::TLabel* Season_Label_Episode_Name = nullptr;
    ui::TLabel* Season_Label_Episode_Description = nullptr;
    ui::TLabel* Season_Label_Episode_Cast = nullptr;
    ui::TLabel* Season_Label_Episode_Director = nullptr;
    ui::TLabel* Season_Label_Episode_Writer = nullptr;
    ui::TLabel* Season_Label_Episode_Number = nullptr;
    ui::TLabel* Season_Label_Total_Episodes = nullptr;
};

// The rows RowSeries and RowSeason.
class tSeriesScreen final : public tScreen
{
public:
    // Builds both screens, hidden, on Host's layout.
    void Create(tScreenHost& Host) override;
    // (Re)draws the series screen of TitleIndex for SeasonIndex (-1: opening) (ShowTVSeries).
    void Show() override;
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return Row == RowSeries || Row == RowSeason; }
    // The series screen's keys: Up and Down move the season, Enter opens it (or the discs),
    // Back closes; the season screen's: Up and Down move the episode, Enter plays it, Back
    // fades back to the series.
    void RowKey(const QString& Key) override;
    // (Re)draws the season screen for SeasonIndex and EpisodeIndex (-1: opening) (ShowTVSeason).
    void ShowSeason();
    // A click on the column: SenderName "Series_Rectangle_ViewDiscs" or "Banner_<n>"
    // (Series_Rectangle_ViewDiscsClick).
    void ViewDiscsClick(const QString& SenderName);
    // A click on episode line "<label>_<n>".
    void EpisodeClick(const QString& SenderName);
    const tSeriesScreenControls& Controls() const { return Controls_; }

private:
    void SeriesKey(const QString& Key);
    void SeasonKey(const QString& Key);
    void SetNamedVisible(const QString& Name, bool Visible);

    tScreenHost* Host_ = nullptr;
    tSeriesScreenControls Controls_;
};

// The banner picture of season position Season of TitleIndex into TargetImage.
void LoadBanner(ui::TImage* TargetImage, int Season);
void FreeSeaBanners();
void LoadEpisodeImg(ui::TImage* TargetImage, int Season, int Episode);
