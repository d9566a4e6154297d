#pragma once
// The fan-art details screen: one title's fan art full screen with a sliding frame that
// carries a menu bar of seven panels (details, synopsis, cast + crew, audio + subs, extras,
// similar titles, action) and the selected panel.
class TForm1;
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

// Builds the screen, hidden, inside the title-list screen's ImageFanArtBackground.
tFanArtScreenControls CreateFanArtScreen(TForm1& form);

// Draws the screen for title TitleIndex from FAPanel, FARow and FACol.
void ShowFanArt(TForm1& form, int TitleIndex);
// The title's fan art (its series' for a series member; the default background for -1 or
// when there is none) into the named image; then the glow colours follow the picture.
void LoadFanArt(TForm1& form, const QString& TargetImage, int TitleIndex);
// The file LoadFanArt shows for a title (empty: the default background).
QString FanArtFile(int TitleIndex);
// Releases the cast rows, the audio badges and the similar strip.
void FreeHeadshots(TForm1& form);
// Loads "Photos/<name>.jpg" of the program folder into the image when it exists.
void GetHeadShot(const QString& Name, ui::TImage* SetImage);
// The click on similar cover "SimMovieCover_<k>", and on the unwatched toggle.
void SimilarMoviesCoverClick(TForm1& form, const QString& SenderName);
void FanArt_SimilarMovies_Label_ToggleWatchedClick(TForm1& form);
// The menu bar's click at X (the bar's coordinates).
void FanArt_Image_MenuBarMouseDown(TForm1& form, double X);
// The two pictures that fill the menu line (1729 x 113).
QImage MenuGradientPicture(bool Full);
