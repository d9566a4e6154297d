// The views interface: the screens of the form (covers, title list, details, fan art, series,
// overlays) and the watched toggles.
#include "frontend/shell/TGX_MovieViewsService.h"

#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ClockTick.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/AlbumCarousel.h"
#include "frontend/views/movies/CoverWall.h"
#include "frontend/views/music/NowPlayingControls.h"
#include "frontend/views/movies/DetailsPanel.h"
#include "frontend/views/movies/FanArtScreen.h"
#include "frontend/views/movies/SeriesScreen.h"
#include "frontend/views/movies/TitleListScreen.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "frontend/views/overlays/AdvFilterOverlay.h"
#include "frontend/views/overlays/CheckListOverlay.h"
#include "frontend/views/overlays/MediaTypeOverlay.h"
#include "frontend/views/overlays/SearchOverlay.h"
#include "frontend/views/overlays/SortOverlay.h"
#include "frontend/views/movies/TGX_WatchedToggles.h"
#include "frontend/views/movies/TGX_CoverImages.h"
#include "frontend/shell/TGX_SkinArtLoad.h"

namespace {

// The screen of type T of the main form (nullptr without a form).
template <class T>
T* ScreenOfForm1()
{
    // Callers test the result once, which covers both a missing form and a form whose FindScreen
    // gives nothing.
    return Form1 ? Form1->FindScreen<T>() : nullptr;
}

// Holds no state of its own: Form1 is read anew in each call that needs it, so the service can be
// created before the form. Calls that need the form or one of its screens do nothing when it is
// absent, and the caller gets no sign of that.
class tMovieViews final : public tViewsService
{
public:
    void SortMovies() override
    {
        if (Form1)
            ::SortMovies(*Form1);
    }
    void SortMoviesKeepingPlace(const QString& TitleID, bool OnIconBar) override
    {
        // The list is rebuilt first and TitleID is then looked up in it, ignoring case. An empty
        // or vanished ID leaves the selection where SortMovies put it, on the first title.
        // OnIconBar afterwards moves the row up to RowTop.
        if (Form1)
            ::SortMoviesKeepingPlace(*Form1, TitleID, OnIconBar);
    }
    // The three watched calls are passed on without a test of Form1, so they also take effect
    // while there is no form.
    void ToggleWatchedStatus2(int TitleIndex, int Duration, int Position, int Season, int Episode) override
    {
        ::ToggleWatchedStatus2(TitleIndex, Duration, Position, Season, Episode);
    }
    // The :: matters here: without it the name would find this member, which has the same
    // parameters, and the call would recurse without end.
    void ToggleWatchList(int TitleIndex) override { ::ToggleWatchList(TitleIndex); }
    void RecordWatchEvent(int TitleIndex, int Duration, int Position, int Season, int Episode) override
    {
        ::RecordWatchEvent(TitleIndex, Duration, Position, Season, Episode);
    }

    void PreLoadCoverArt(bool Reload) override
    {
        if (Form1)
            ::PreLoadCoverArt(*Form1, Reload);
    }
    // Reports the global flag alone; neither the form nor any image is looked at.
    bool CoverImagesExist() override { return CoverImagesCreated; }
    void CreateDVDCovers() override
    {
        if (auto* wall = ScreenOfForm1<tCoverWallScreen>())
            wall->CreateDVDCovers();
    }
    void CreateCDCovers(bool Recreate) override
    {
        if (auto* carousel = Form1 ? Form1->FindScreen<tAlbumCarouselScreen>() : nullptr)
            carousel->CreateCDCovers(Recreate);
    }
    void CreateMSSCovers() override
    {
        if (Form1)
            ::CreateMSSCovers(Form1->ScaledLayout);
    }
    void GetCoverProfiles() override
    {
        // The function takes no form, yet it is held back until one exists.
        if (Form1)
            ::GetCoverProfiles();
    }
    void CreateCheckboxes() override
    {
        if (auto* overlay = ScreenOfForm1<tCheckListOverlayScreen>())
            overlay->CreateCheckboxes();
    }
    void LoadDVDCovers(int CoverIndex) override
    {
        // CoverIndex can be -1: SortMovies passes ItemIndex on, and that is -1 after it has built
        // an empty list.
        if (auto* wall = ScreenOfForm1<tCoverWallScreen>())
            wall->LoadDVDCovers(CoverIndex);
    }
    void LoadCDCovers(int CDIndex) override
    {
        if (auto* carousel = Form1 ? Form1->FindScreen<tAlbumCarouselScreen>() : nullptr)
            carousel->LoadCDCovers(CDIndex);
    }
    // Into the grid's cell "DVDCover_<Slot>" once the grid has cells.
    void CreateDVDCover(int Slot, int TitleIndex, bool Back, bool ForceBoxSet) override
    {
        // Slot 3 looks for the control "DVDCover_3". Without a form or such a cell the cover is
        // dropped, not kept for later, so the grid's cells must exist before this call.
        ui::TImage* cell = Form1 ? Form1->Find<ui::TImage>(QStringLiteral("DVDCover_%1").arg(Slot)) : nullptr;
        if (cell)
            PutDVDCover(cell, TitleIndex, Back, ForceBoxSet);
    }
    void ShiftCoverArt(const QString& Direction) override
    {
        // The mode picks the receiver: Music shifts the album carousel, Movie the cover wall, and
        // in other modes nothing moves. Music without a form falls to the second branch, where the
        // mode test gives nullptr and ends it.
        if (TGXMode == Music && Form1) {
            if (auto* carousel = Form1->FindScreen<tAlbumCarouselScreen>())
                carousel->ShiftCDCovers(Direction);
        } else if (auto* wall = TGXMode == Movie ? ScreenOfForm1<tCoverWallScreen>() : nullptr)
            wall->ShiftDVDCovers(Direction);
    }
    // The glow colours belong to the main screen.
    void UpdateGlowEffect() override
    {
        if (Form1)
            Form1->UpdateGlowEffect();
    }
    void ToggleDetails(bool Show) override
    {
        if (auto* details = ScreenOfForm1<tDetailsPanelScreen>())
            details->ToggleDetails(Show);
    }
    void UpdateDetails() override
    {
        if (auto* details = ScreenOfForm1<tDetailsPanelScreen>())
            details->UpdateDetails();
    }
    void TimerShowDetails() override
    {
        if (auto* details = ScreenOfForm1<tDetailsPanelScreen>())
            details->TimerShowDetailsTimer();
    }
    void ShowFanArt(int TitleIndex) override
    {
        // The index is passed on unchecked. The fan art background click, for one, passes
        // Breadcrumb when that is 0 or more and TitleIndex otherwise.
        if (auto* fanArt = ScreenOfForm1<tFanArtScreen>())
            fanArt->ShowFanArt(TitleIndex);
    }
    void ShowTVSeason() override
    {
        // Season and series views share the one tSeriesScreen; ShowTVSeries differs only in
        // calling its Show.
        if (auto* series = ScreenOfForm1<tSeriesScreen>())
            series->ShowSeason();
    }
    void ShowActorCrewDetail() override
    {
        // The actor and crew detail has no screen of its own here: it is the title list screen
        // that is shown.
        if (auto* list = ScreenOfForm1<tTitleListScreen>())
            list->Show();
    }
    void ShowTVSeries() override
    {
        if (auto* series = ScreenOfForm1<tSeriesScreen>())
            series->Show();
    }
    void FreeActorCrewCovers() override
    {
        // The free function takes no form; the test only ties the release to a living form, as in
        // the two calls below.
        if (Form1)
            ::FreeActorCrewCovers();
    }
    void FreeHeadshots() override
    {
        if (Form1)
            ::FreeHeadshots();
    }
    void FreeSeaBanners() override
    {
        if (Form1)
            ::FreeSeaBanners();
    }
    void Series_Rectangle_ViewDiscsClick(const QString& SenderName) override
    {
        if (auto* series = ScreenOfForm1<tSeriesScreen>())
            series->ViewDiscsClick(SenderName);
    }
    void FanArt_SimilarMovies_Label_ToggleWatchedClick() override
    {
        if (auto* fanArt = ScreenOfForm1<tFanArtScreen>())
            fanArt->FanArt_SimilarMovies_Label_ToggleWatchedClick();
    }
    void LoadFanArt(const QString& TargetImage, int TitleIndex) override
    {
        if (auto* fanArt = ScreenOfForm1<tFanArtScreen>())
            fanArt->LoadFanArt(TargetImage, TitleIndex);
    }
    void LoadGIFAnimations(const QString& GIFName) override
    {
        if (Form1)
            ::LoadGIFAnimations(*Form1, GIFName);
    }
    void ShowGenre() override
    {
        // Genres and categories are two fillings of the same check list overlay, the one
        // CreateCheckboxes also works on.
        if (auto* overlay = ScreenOfForm1<tCheckListOverlayScreen>())
            overlay->ShowGenre();
    }
    void ShowCats() override
    {
        if (auto* overlay = ScreenOfForm1<tCheckListOverlayScreen>())
            overlay->ShowCats();
    }
    void ShowSort() override
    {
        if (auto* overlay = ScreenOfForm1<tSortOverlayScreen>())
            overlay->Show();
    }
    void ShowMediaTypes() override
    {
        if (auto* overlay = ScreenOfForm1<tMediaTypeOverlayScreen>())
            overlay->Show();
    }
    void ShowAdvancedFilters() override
    {
        if (auto* overlay = ScreenOfForm1<tAdvFilterOverlayScreen>())
            overlay->Show();
    }
    void ShowSearch() override
    {
        if (auto* overlay = ScreenOfForm1<tSearchOverlayScreen>())
            overlay->Show();
    }
    void ShowSearchStr() override
    {
        // An overlay can only be found through a form, so Form1 needs no test of its own inside
        // this block.
        if (auto* overlay = ScreenOfForm1<tSearchOverlayScreen>()) {
            // The text is shown before the clock tick is scheduled, so the tick finds something to
            // fade.
            overlay->ShowSearchStr();
            ScheduleClockTick(*Form1); // the clock timer fades the text out
        }
    }
    // The search field being typed into.
    bool SearchEditNameFocused() override { return FocusedSearchEdit() != nullptr; }
    QString SearchEditNameText() override
    {
        tSearchEdit* edit = FocusedSearchEdit();
        // An empty string means either an empty field or no focused field; SearchEditNameFocused
        // tells the two apart.
        return edit ? edit->Text() : QString();
    }
    void SetSearchEditNameText(const QString& Text) override
    {
        // Without a focused field the text is discarded.
        if (tSearchEdit* edit = FocusedSearchEdit())
            edit->SetText(Text);
    }

private:
    // Looks the field up on each call instead of keeping a pointer, since the focus can move
    // between calls. The result is nullptr when the form, the overlay or the focus is missing.
    static tSearchEdit* FocusedSearchEdit()
    {
        auto* overlay = ScreenOfForm1<tSearchOverlayScreen>();
        return overlay ? overlay->Controls().Focused() : nullptr;
    }
};

} // namespace

// Each call makes a new object that the caller owns. The class stays private to this file, so
// callers see only tViewsService.
std::unique_ptr<tViewsService> NewMovieViewsService() { return std::make_unique<tMovieViews>(); }
