#pragma once
// The fan-art details screen: one title's fan art full screen with a sliding frame that
// carries a menu bar of seven panels (details, synopsis, cast + crew, audio + subs, extras,
// similar titles, action) and the selected panel.
#include "frontend/views/common/TGX_Screen.h"

// The top of the title screen's details frame (1720 x 420) while a panel shows: its foot on the
// title-safe edge, 5 % of the height above the screen's, which a television's overscan keeps.
inline constexpr double kDetailsFrameTop = 606; // 1026 - 420

class QString;
class QImage;
namespace ui {
class TImage;
class TLabel;
class TRectangle;
} // namespace ui

struct tFanArtScreenControls
{
    ui::TImage* FanArt_Image_Details_Frame = nullptr;
    ui::TImage* FanArt_Image_Details_Backdrop = nullptr;
    ui::TImage* FanArt_Image_MenuBar = nullptr;
    ui::TLabel* FanArt_Label_MenuSelected = nullptr;
    ui::TLabel* FanArt_Label_Menus = nullptr;
    ui::TImage* FanArt_Image_MenuGradient = nullptr;
    ui::TImage* FanArt_Image_MenuGradientFull = nullptr;
    // Details panel
    ui::TImage* FanArt_Image_Details = nullptr;
    ui::TLabel* FanArt_Details_Label_Play = nullptr;
    ui::TLabel* FanArt_Details_Label_Trailer = nullptr;
    ui::TLabel* FanArt_Details_Label_Title = nullptr;
    ui::TLabel* FanArt_Details_Label_Year = nullptr;
    ui::TImage* FanArt_Details_Image_Stars = nullptr;
    ui::TLabel* FanArt_Details_Label_DateRuntimeGenre = nullptr;
    ui::TLabel* FanArt_Details_Label_DiscLocation = nullptr;
    ui::TLabel* FanArt_Details_Label_DiscPath = nullptr;
    ui::TImage* FanArt_Details_Image_Rated = nullptr;
    ui::TImage* FanArt_Details_Image_BackCover = nullptr;
    ui::TImage* FanArt_Details_Image_FrontCover = nullptr;
    ui::TRectangle* FanArt_Details_Rectangle_DiscType = nullptr;
    ui::TRectangle* FanArt_Details_Rectangle_Codec = nullptr;
    ui::TRectangle* FanArt_Details_Rectangle_Resolution = nullptr;
    ui::TRectangle* FanArt_Details_Rectangle_FPS = nullptr;
    ui::TRectangle* FanArt_Details_Rectangle_AR = nullptr;
    ui::TImage* FanArt_Details_Image_DiscType = nullptr;
    ui::TLabel* FanArt_Details_Label_CodecBig = nullptr;
    ui::TLabel* FanArt_Details_Label_CodecSmall = nullptr;
    ui::TLabel* FanArt_Details_Label_Resolution = nullptr;
    ui::TLabel* FanArt_Details_Label_FPSInt = nullptr;
    ui::TLabel* FanArt_Details_Label_FPSDec = nullptr;
    ui::TLabel* FanArt_Details_Label_AR = nullptr;
    ui::TImage* FanArt_Details_Image_CoverZoom = nullptr;
    // Synopsis and extras
    ui::TImage* FanArt_Image_Synopsis_Parent = nullptr;
    ui::TImage* FanArt_Image_Synopsis = nullptr;
    ui::TLabel* FanArt_Synopsis_Label_Description = nullptr;
    ui::TImage* FanArt_Image_Extras = nullptr;
    ui::TLabel* FanArt_Extras_Label_Extras = nullptr;
    // Cast + crew
    ui::TImage* FanArt_Image_CastCrewParent = nullptr;
    ui::TImage* FanArt_Image_CastCrew = nullptr;
    ui::TLabel* FanArt_CastCrew_Label_Header = nullptr;
    // Audio + subs
    ui::TImage* FanArt_Image_AudioSubs = nullptr;
    ui::TLabel* FanArt_AudioSubs_Label_AudioTracks = nullptr;
    ui::TLabel* FanArt_AudioSubs_Label_Subtitles = nullptr;
    // Similar titles
    ui::TImage* FanArt_Image_SimilarMovies = nullptr;
    ui::TLabel* FanArt_SimilarMovies_Label_ToggleWatched = nullptr;
    ui::TImage* FanArt_SimilarMovies_ImgCoverFrame = nullptr;
    ui::TImage* FanArt_SimilarMovies_Image_Stars = nullptr;
    ui::TLabel* FanArt_SimilarMovies_Label_Title = nullptr;
    ui::TLabel* FanArt_SimilarMovies_Label_Year = nullptr;
    ui::TLabel* FanArt_SimilarMovies_Label_TitNum = nullptr;
    ui::TLabel* FanArt_SimilarMovies_Label_TotTits = nullptr;
    // Action
    ui::TImage* FanArt_Image_Actions = nullptr;
    ui::TLabel* FanArt_Actions_Label_SetWatchedFlag = nullptr;
    ui::TLabel* FanArt_Actions_Label_SetWatchList = nullptr;
    ui::TLabel* FanArt_Actions_Label_SetBackground = nullptr;
};

// The rows RowFanArt, RowSeriesFanArt and RowBoxFanArt (the details of a title opened from the
// grid, a series' or a box set's list) and their cover-zoom rows. The screen is drawn inside the
// title-list screen's ImageFanArtBackground and borrows its back button, so it is made after it.
class tFanArtScreen final : public tScreen
{
public:
    // Builds the screen, hidden, inside the title-list screen's ImageFanArtBackground.
    void Create(tScreenHost& Host) override;
    // Draws the shown title (the breadcrumb's, else TitleIndex) from FAPanel, FARow and FACol.
    void Show() override;
    // Hides the fan-art page the screen is drawn on, as its Back does.
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override
    {
        return Row == RowFanArt || Row == RowSeriesFanArt || Row == RowBoxFanArt || Row == RowFanArtZoom ||
            Row == RowSeriesFanArtZoom || Row == RowBoxFanArtZoom;
    }
    // On a zoom row Enter closes the zoom; on the details rows the cursor keys move over the
    // panels, Enter acts on the focused item and Back steps back (FanArtRowKey).
    void RowKey(const QString& Key) override;
    void FanArtRowKey(const QString& Key);

    // Draws the screen for title TitleIndex from FAPanel, FARow and FACol.
    void ShowFanArt(int TitleIndex);
    // The title's fan art (its series' for a series member; the default background for -1 or
    // when there is none) into the named image; then the glow colours follow the picture.
    void LoadFanArt(const QString& TargetImage, int TitleIndex);
    // The click on similar cover "SimMovieCover_<k>", and on the unwatched toggle.
    void SimilarMoviesCoverClick(const QString& SenderName);
    void FanArt_SimilarMovies_Label_ToggleWatchedClick();
    // The menu bar's click at X (the bar's coordinates).
    void FanArt_Image_MenuBarMouseDown(double X);
    // Enter on the action panel's rows: watched flag, watch list, background.
    void ActionPanelEnter();
    // Plays title T's trailer: its own file, else the trailer site's page when one is built in.
    void PlayTrailerOf(int T);

    const tFanArtScreenControls& Controls() const { return Controls_; }
    tScreenHost& Host() { return *Host_; }

private:
    tScreenHost* Host_ = nullptr;
    tFanArtScreenControls Controls_;
    ui::TImage* Background_ = nullptr; // the title list's ImageFanArtBackground
    ui::TImage* BackButton_ = nullptr; // the title list's Image_FanArtBackButton
};

// The file LoadFanArt shows for a title (empty: the default background).
QString FanArtFile(int TitleIndex);
// Releases the cast rows, the audio badges and the similar strip.
void FreeHeadshots();
// Loads "Photos/<name>.jpg" of the program folder into the image when it exists.
void GetHeadShot(const QString& Name, ui::TImage* SetImage);
// The two pictures that fill the menu line (1729 x 113).
QImage MenuGradientPicture(bool Full);
