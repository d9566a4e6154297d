#pragma once
// The movie library views: cover grids, details and series screens, the filter and search
// panels, and the skin pictures they load.
#include "frontend/data/TGX_ServiceSlot.h"

#include <QString>

class tViewsService
{
public:
    static constexpr const char* ServiceName = "Views";
    virtual ~tViewsService() = default;

    // Creation and skin
    virtual void PreLoadCoverArt(bool Reload) = 0;
    virtual bool CoverImagesExist() = 0; // ImageTransparent created
    virtual void CreateDVDCovers() = 0;
    virtual void CreateCDCovers(bool Recreate) = 0;
    virtual void CreateMSSCovers() = 0;
    virtual void GetCoverProfiles() = 0;
    virtual void CreateCheckboxes() = 0; // genre and category check boxes
    // The cover grids and the title list
    virtual void SortMovies() = 0;
    // The list built again with the cursor left where the user had it: on the title TitleID
    // (when it is still listed) and, when OnIconBar, on the icon bar above the wall.
    virtual void SortMoviesKeepingPlace(const QString& TitleID, bool OnIconBar) = 0;
    virtual void LoadDVDCovers(int CoverIndex) = 0;
    virtual void LoadCDCovers(int CDIndex) = 0;
    virtual void CreateDVDCover(int Slot, int TitleIndex, bool Back, bool ForceBoxSet) = 0;
    virtual void ShiftCoverArt(const QString& Direction) = 0;
    virtual void UpdateGlowEffect() = 0;
    // Details, series and lists of a person or box set
    virtual void ToggleDetails(bool Show) = 0;
    virtual void UpdateDetails() = 0;
    // The details timer's tick: opens the panel while the selection rests on the cover rows.
    virtual void TimerShowDetails() = 0;
    virtual void ShowFanArt(int TitleIndex) = 0;
    virtual void ShowTVSeason() = 0;
    virtual void ShowActorCrewDetail() = 0;
    virtual void ShowTVSeries() = 0;
    // The title screens' images: the list covers, the cast head shots, the season banners.
    virtual void FreeActorCrewCovers() = 0;
    virtual void FreeHeadshots() = 0;
    virtual void FreeSeaBanners() = 0;
    // A click on the series screen's column: "Series_Rectangle_ViewDiscs" or "Banner_<n>".
    virtual void Series_Rectangle_ViewDiscsClick(const QString& SenderName) = 0;
    // The "Show Unwatched Only" switch of the similar-titles panel.
    virtual void FanArt_SimilarMovies_Label_ToggleWatchedClick() = 0;
    // The title's fan art into the named image (ImageBackground, ...); adapts the glow colours.
    virtual void LoadFanArt(const QString& TargetImage, int TitleIndex) = 0;
    // A new sync-icon animation player (ImageSyncGIF) with the animation file GIFName.
    virtual void LoadGIFAnimations(const QString& GIFName) = 0;
    virtual void ToggleWatchedStatus2(int TitleIndex, int Duration, int Position, int Season, int Episode) = 0;
    virtual void ToggleWatchList(int TitleIndex) = 0;
    virtual void RecordWatchEvent(int TitleIndex, int Duration, int Position, int Season, int Episode) = 0;
    // Filter, sort and search panels
    virtual void ShowGenre() = 0;
    virtual void ShowCats() = 0;
    virtual void ShowSort() = 0;
    virtual void ShowMediaTypes() = 0;
    virtual void ShowAdvancedFilters() = 0;
    virtual void ShowSearch() = 0;
    virtual void ShowSearchStr() = 0;
    // The search panel's field being typed into (whether one is, its text).
    virtual bool SearchEditNameFocused() = 0;
    virtual QString SearchEditNameText() = 0;
    virtual void SetSearchEditNameText(const QString& Text) = 0;
};

inline tViewsService& Views() { return ServiceInForce<tViewsService>(); }
