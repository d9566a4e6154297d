// The screens as objects: the form makes the screens of the one list, the row keys go to the
// screen that owns the focused row, and a screen reaches the form only through its host.
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/settings/TGX_SettingsOverlayScreen.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ScreenList.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/views/music/AlbumCarousel.h"
#include "frontend/views/overlays/MediaTypeOverlay.h"
#include "frontend/views/music/MusicAlbumScreen.h"
#include "frontend/views/music/MusicListsScreen.h"
#include "frontend/views/music/MusicMenu.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/music/SaveAsPlaylistDialog.h"
#include "frontend/views/movies/SelectDiscPicker.h"
#include "frontend/views/movies/CoverWall.h"
#include "frontend/views/movies/DetailsPanel.h"
#include "frontend/views/movies/FanArtScreen.h"
#include "frontend/views/movies/FanArtScreenSaver.h"
#include "frontend/views/photos/PhotoViewer.h"
#include "frontend/views/movies/SeriesScreen.h"
#include "frontend/views/movies/TitleListScreen.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "frontend/views/overlays/TGX_OverlayCursors.h"
#include "frontend/views/overlays/SortOverlay.h"
#include "frontend/views/prompts/SyncChooser.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiTimer.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"
#include "frontend/views/overlays/CheckListOverlay.h"
#include "frontend/views/overlays/SearchOverlay.h"
#include "frontend/views/overlays/AdvFilterOverlay.h"
#include "frontend/views/prompts/SyncErrors.h"
#include "frontend/views/music/MusicScreenSaverTimer.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace vk;

namespace {

// A screen that a later issue might add: one label, the row of the sync chooser taken over,
// every key noted; Enter posts a Down through the host.
class tNotingScreen final : public tScreen
{
public:
    void Create(tScreenHost& Host) override
    {
        host = &Host;
        label = new ui::TLabel(Host.Layout(), QStringLiteral("NotingScreen_Label"));
        label->SetVisible(false);
    }
    void Show() override { label->SetVisible(true); }
    void Hide() override { label->SetVisible(false); }
    bool OwnsRow(tRowTypes R) const override { return R == RowSyncType; }
    void RowKey(const QString& Key) override
    {
        keys.append(Key);
        if (Key == QLatin1String("EnterOK"))
            host->PostKey(VK_DOWN);
    }

    tScreenHost* host = nullptr;
    ui::TLabel* label = nullptr;
    QStringList keys;
};

class ScreenObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Translation.resetToEnglish();
        Fakes().Reset();
        TGXMode = Movie;
        Row = RowA;
        ProcessingButton = false;
        form = std::make_unique<TForm1>();
    }
    void Key(quint16 code)
    {
        QChar none(0);
        form->FormKeyDown(nullptr, code, none, 0);
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    std::unique_ptr<TForm1> form;
};

TEST_F(ScreenObjects, TheFormMakesTheListedScreensAndTheChooserOwnsItsRow)
{
    const auto listed = CreateScreens();
    ASSERT_EQ(form->Screens.size(), listed.size() + CreateScreensAboveBackdrop(*form).size());
    auto* chooser = form->FindScreen<tSyncChooserScreen>();
    ASSERT_NE(chooser, nullptr);
    // The controls are the screen's, built hidden on the form's layout and found by name.
    EXPECT_EQ(form->Find<ui::TControl>("ImageSyncOptions"), chooser->Controls().ImageSyncOptions);
    EXPECT_FALSE(chooser->Controls().ImageSyncOptions->Visible());
    EXPECT_EQ(form->ScreenOfRow(RowSyncType), chooser);
    // (The sync-error rows became their own screen's: PromptScreens_test; the grid rows the
    // cover wall's and the carousel's: below.)
    for (tRowTypes r : {RowTop, RowMode})
        EXPECT_EQ(form->ScreenOfRow(r), nullptr) << RowTypeName(r).toStdString();
    // The settings overlay, made over the backdrop, owns its row.
    auto* overlay = form->FindScreen<tSettingsOverlayScreen>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(form->ScreenOfRow(RowSettings), overlay);
}

TEST_F(ScreenObjects, RowKeysReachTheScreenThatOwnsTheFocusedRowAndNoOther)
{
    auto owned = std::make_unique<tNotingScreen>();
    tNotingScreen* screen = owned.get();
    screen->Create(*form->ScreenHost);
    form->Screens.insert(form->Screens.begin(), std::move(owned)); // ahead of the chooser
    ExitIndex = 2;
    Row = RowSyncType;
    screen->Show();
    EXPECT_TRUE(form->Find<ui::TControl>("NotingScreen_Label")->Visible());
    for (quint16 k : {VK_UP, VK_LEFT, VK_RIGHT, VK_BACK})
        Key(k);
    Key(VK_RETURN);
    EXPECT_EQ(screen->keys, (QStringList{"Up", "Left", "Right", "Back", "EnterOK"}));
    EXPECT_EQ(ExitIndex, 2) << "the chooser behind it got no key";
    // The key Enter posted through the host arrives at the next pump, as a pressed key.
    WaitUntil([&] { return screen->keys.size() == 6; }, 5, 10000);
    EXPECT_EQ(screen->keys.value(5), "Down");
    // Off its row, the screen hears nothing.
    Row = RowTop;
    Key(VK_DOWN);
    EXPECT_EQ(screen->keys.size(), 6);
}


TEST_F(ScreenObjects, TheSortAndMediaTypeOverlaysAreScreensThatTakeTheirRowsKeys)
{
    auto* sort = form->FindScreen<tSortOverlayScreen>();
    auto* types = form->FindScreen<tMediaTypeOverlayScreen>();
    ASSERT_NE(sort, nullptr);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(form->ScreenOfRow(RowSort), sort);
    EXPECT_EQ(form->ScreenOfRow(RowMediaType), types);
    // The settings' default-sort and media-type rows open the same overlays but keep their keys
    // with the settings overlay.
    auto* settings = form->FindScreen<tSettingsOverlayScreen>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(form->ScreenOfRow(RowSetMovieSort), settings);
    EXPECT_EQ(form->ScreenOfRow(RowSetMediaType), settings);
    EXPECT_EQ(form->SortOverlay.ImageSortBackground, sort->Controls().ImageSortBackground);
    EXPECT_EQ(form->MediaTypeOverlay.ImageMediaTypeBackground, types->Controls().ImageMediaTypeBackground);
    EXPECT_EQ(form->Find<ui::TControl>("ImageSortBackground"), sort->Controls().ImageSortBackground);

    // The sort overlay: Down moves to the next line's arrow, Back closes to the icon bar; the
    // main screen's row handler hears none of it.
    Fakes().ShowSort = [&] { form->FindScreen<tSortOverlayScreen>()->Show(); };
    SortIndex = 0;
    Row = RowSort;
    form->FindScreen<tSortOverlayScreen>()->Show();
    EXPECT_TRUE(sort->Controls().ImageSortBackground->Visible());
    Key(VK_DOWN);
    EXPECT_EQ(SortIndex, 2);
    EXPECT_EQ(sort->Controls().KeyLabels[1]->FontColor(), QColor::fromRgba(ui::claColors::White));
    Key(VK_BACK);
    EXPECT_EQ(Row, RowTop);
    EXPECT_FALSE(sort->Controls().ImageSortBackground->Visible());

    // The media-type overlay: a click on a choice selects it and presses Enter, which applies it.
    Fakes().ShowMediaTypes = [&] { form->FindScreen<tMediaTypeOverlayScreen>()->Show(); };
    MediaTypeIndex = 0;
    Row = RowMediaType;
    form->FindScreen<tMediaTypeOverlayScreen>()->Show();
    types->Controls().Labels[1]->OnClick(types->Controls().Labels[1]);
    EXPECT_EQ(MediaTypeIndex, 1);
    WaitUntil([&] { return !types->Controls().ImageMediaTypeBackground->Visible(); }, 5, 10000);
    EXPECT_FALSE(types->Controls().ImageMediaTypeBackground->Visible());
    EXPECT_EQ(ShowMediaType, static_cast<int>(MediaTypeOfIndex(1, 0)));
    EXPECT_TRUE(Fakes().Calls.contains("SortMovies")) << Fakes().Calls.join('\n').toStdString();
    EXPECT_TRUE(Fakes().Calls.filter("RowKey:").isEmpty()) << Fakes().Calls.join('\n').toStdString();
    ShowMediaType = 0;
    Row = RowA;
}

TEST_F(ScreenObjects, TheMusicScreensOwnTheirControlsAndTheirRowsKeys)
{
    auto* album = form->FindScreen<tMusicAlbumScreen>();
    auto* nowPlaying = form->FindScreen<tNowPlayingScreen>();
    auto* saveAs = form->FindScreen<tSaveAsPlaylistScreen>();
    ASSERT_NE(album, nullptr);
    ASSERT_NE(nowPlaying, nullptr);
    ASSERT_NE(saveAs, nullptr);
    // The screens' controls are built on the form's layout (found there by name); the song list
    // lies in the now-playing background.
    EXPECT_EQ(form->Find<ui::TControl>("Music_Image_NowPlayingBackground"),
        nowPlaying->Controls()->Music_Image_NowPlayingBackground);
    EXPECT_EQ(form->Find<ui::TControl>("MusicSL_Image_LabelsBox"), nowPlaying->SongListControls()->MusicSL_Image_LabelsBox);
    // The screen's timers are children of the form under their names: the music screens arm the
    // screensaver timer by that name, the start sets the media player's interval.
    EXPECT_EQ(form->findChild<ui::TTimer*>("Timer_MediaPlayer"), nowPlaying->MediaPlayerTimer());
    EXPECT_EQ(form->findChild<ui::TTimer*>("Timer_MusicScreenSaverUpdate"), nowPlaying->ScreenSaverTimer());
    EXPECT_EQ(MusicScreenSaverTimer(*form->ScreenHost), nowPlaying->ScreenSaverTimer());
    ASSERT_NE(saveAs->Controls(), nullptr);
    EXPECT_EQ(form->Find<ui::TControl>("Music_Image_AlbumBG"), album->Controls()->Music_Image_AlbumBG);
    EXPECT_EQ(nowPlaying->SongListControls()->MusicSL_Image_LabelsBox->ParentControl(),
        nowPlaying->Controls()->Music_Image_NowPlayingBackground);
    for (tRowTypes r : {RowMusicAlbumDetails, RowMusicSongDetails})
        EXPECT_EQ(form->ScreenOfRow(r), album) << RowTypeName(r).toStdString();
    for (tRowTypes r : {RowMusicNowPlaying, RowMusicSongList, RowMusicSongListEdit})
        EXPECT_EQ(form->ScreenOfRow(r), nowPlaying) << RowTypeName(r).toStdString();
    // The dialog's name field has the keys while it is open: its row goes to no screen.
    EXPECT_EQ(form->ScreenOfRow(RowSaveAsPlaylist), nullptr);

    // Now playing: Down moves to the next option and redraws through the music screens; the
    // main screen's row handler hears none of it.
    TGXMode = Music;
    Row = RowMusicNowPlaying;
    OptionIndex = 1;
    Key(VK_DOWN);
    EXPECT_EQ(OptionIndex, 2);
    EXPECT_TRUE(Fakes().Calls.contains("UpdateMusicNowPlaying")) << Fakes().Calls.join('\n').toStdString();
    // Song list: Right goes into the list, Back returns to the options.
    Row = RowMusicSongList;
    Key(VK_RIGHT);
    EXPECT_EQ(Row, RowMusicSongListEdit);
    Key(VK_BACK);
    EXPECT_EQ(Row, RowMusicSongList);
    // Album details: Back closes the panel.
    Row = RowMusicAlbumDetails;
    Key(VK_BACK);
    EXPECT_TRUE(Fakes().Calls.contains("HideMusicAlbum")) << Fakes().Calls.join('\n').toStdString();
    EXPECT_TRUE(Fakes().Calls.filter("RowKey:").isEmpty()) << Fakes().Calls.join('\n').toStdString();
    TGXMode = Movie;
    Row = RowA;
}

TEST_F(ScreenObjects, TheMusicMenuListsAndCarouselAreScreensAndTheMenuAndListsTakeTheirRowsKeys)
{
    auto* menu = form->FindScreen<tMusicMenuScreen>();
    auto* lists = form->FindScreen<tMusicListsScreen>();
    auto* carousel = form->FindScreen<tAlbumCarouselScreen>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(lists, nullptr);
    ASSERT_NE(carousel, nullptr);
    ASSERT_NE(menu->Controls(), nullptr);
    ASSERT_NE(lists->Controls(), nullptr);
    // The menu's labels are built into the main bars' strip, found by name.
    EXPECT_EQ(menu->Controls()->Labels[0]->ParentControl(), form->MainBars.Image_MusicMenu);
    for (tRowTypes r : {RowMusicMenu, RowMusicCat})
        EXPECT_EQ(form->ScreenOfRow(r), menu) << RowTypeName(r).toStdString();
    for (tRowTypes r : {RowMusicGenres, RowPlaylists})
        EXPECT_EQ(form->ScreenOfRow(r), lists) << RowTypeName(r).toStdString();
    // The carousel's rows are the grid's: the wall's in movie mode, the carousel's in music
    // mode (below); the now-playing icon's stays with the main screen's handler.
    for (tRowTypes r : {RowA, RowB})
        EXPECT_EQ(form->ScreenOfRow(r), form->FindScreen<tCoverWallScreen>()) << RowTypeName(r).toStdString();
    EXPECT_EQ(form->ScreenOfRow(RowNowPlayingIcon), nullptr);

    TGXMode = Music;
    MusicLoaded = true;
    Fakes().Calls.clear();
    // The category row: Up goes to the icon bar.
    Row = RowMusicCat;
    Key(VK_UP);
    EXPECT_EQ(Row, RowTop);
    // The menu: Up goes to the category row and repaints it through the music screens.
    Row = RowMusicMenu;
    Key(VK_UP);
    EXPECT_EQ(Row, RowMusicCat);
    EXPECT_TRUE(Fakes().Calls.contains("UpdateMusicCat")) << Fakes().Calls.join('\n').toStdString();
    // The genre list: Up from its first line leaves to the menu.
    Row = RowMusicGenres;
    MusicGenreLabelCount = 5;
    MusicGenreIndex = 0;
    Key(VK_UP);
    EXPECT_EQ(Row, RowMusicMenu);
    EXPECT_TRUE(Fakes().Calls.filter("RowKey:").isEmpty()) << Fakes().Calls.join('\n').toStdString();
    MusicGenreLabelCount = 0;
    MusicLoaded = false;
    TGXMode = Movie;
    Row = RowA;
}

TEST_F(ScreenObjects, TheTitleAndPhotoScreensOwnTheirRowsAndTheirControls)
{
    auto* list = form->FindScreen<tTitleListScreen>();
    auto* series = form->FindScreen<tSeriesScreen>();
    auto* photos = form->FindScreen<tPhotoViewerScreen>();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(series, nullptr);
    ASSERT_NE(photos, nullptr);
    const struct
    {
        tRowTypes row;
        tScreen* owner;
    } rows[] = {
        {RowActorCrewDetail, list},
        {RowSeriesDetail, list},
        {RowBoxSetDetail, list},
        {RowSeries, series},
        {RowSeason, series},
        {RowSelectSlideshow, photos},
        {RowSlideshowPlaying, photos},
        // The details screen with its cover zoom, the grid rows (the wall's in movie mode), the
        // disc chooser and now playing are screens of their own.
        {RowFanArt, form->FindScreen<tFanArtScreen>()},
        {RowBoxFanArtZoom, form->FindScreen<tFanArtScreen>()},
        {RowSelectDisc, form->FindScreen<tSelectDiscScreen>()},
        {RowA, form->FindScreen<tCoverWallScreen>()},
        {RowMusicNowPlaying, form->FindScreen<tNowPlayingScreen>()},
    };
    for (const auto& r : rows)
        EXPECT_EQ(form->ScreenOfRow(r.row), r.owner) << RowTypeName(r.row).toStdString();
    // The wall, the details panel and the screensaver are screens of the list too (the details
    // panel and the screensaver owning no row).
    ASSERT_NE(form->FindScreen<tCoverWallScreen>(), nullptr);
    ASSERT_NE(form->FindScreen<tDetailsPanelScreen>(), nullptr);
    ASSERT_NE(form->FindScreen<tFanArtScreenSaver>(), nullptr);

    // The screens' controls are built on the form (found there by name); the viewer's timer is
    // the form's child of that name.
    EXPECT_EQ(form->Find<ui::TControl>("FanArt_Image_ActorCrewDetail"), list->Controls().FanArt_Image_ActorCrewDetail);
    EXPECT_EQ(form->Find<ui::TControl>("ImageSeriesBackground"), series->Controls().ImageSeriesBackground);
    EXPECT_EQ(form->Find<ui::TControl>("ImageScreenSaver1"), form->FindScreen<tFanArtScreenSaver>()->Controls().ImageScreenSaver1);
    EXPECT_EQ(form->Find<ui::TControl>("ImageDetailsBlank"), form->FindScreen<tDetailsPanelScreen>()->Controls().ImageDetailsBlank);
    EXPECT_EQ(form->Find<ui::TControl>("Rectangle_PhotoViewer_1"), photos->Controls().Rectangle_PhotoViewer_1);
    EXPECT_EQ(form->findChild<ui::TTimer*>("Timer_PhotoViewer"), photos->Timer());
    EXPECT_EQ(photos->Timer()->Interval(), 30);

    // The running slideshow's Back stops it; the series screen's Back leaves it, both without
    // the shell's handlers.
    Slideshow.Running = true;
    Row = RowSlideshowPlaying;
    Key(VK_BACK);
    EXPECT_FALSE(Slideshow.Running);
    EXPECT_EQ(Row, RowMusicNowPlaying);
    PrevRow = RowB;
    Row = RowSeries;
    Fakes().Calls.clear();
    Key(VK_BACK);
    EXPECT_EQ(Row, RowB);
    EXPECT_TRUE(Fakes().Calls.contains("FreeSeaBanners")) << Fakes().Calls.join('\n').toStdString();
    Slideshow = {};
    Row = RowA;
}

TEST_F(ScreenObjects, TheDetailsScreenAndTheGridRowsAreScreensThatTakeTheirRowsKeys)
{
    auto* fanArt = form->FindScreen<tFanArtScreen>();
    auto* wall = form->FindScreen<tCoverWallScreen>();
    auto* carousel = form->FindScreen<tAlbumCarouselScreen>();
    ASSERT_NE(fanArt, nullptr);
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(carousel, nullptr);
    // The details rows and their zoom rows are the details screen's; the grid rows the wall's,
    // in music mode the carousel's.
    for (tRowTypes r : {RowFanArt, RowSeriesFanArt, RowBoxFanArt, RowFanArtZoom, RowSeriesFanArtZoom, RowBoxFanArtZoom})
        EXPECT_EQ(form->ScreenOfRow(r), fanArt) << RowTypeName(r).toStdString();
    for (tRowTypes r : {RowA, RowB, RowC, RowD, RowE}) {
        TGXMode = Movie;
        EXPECT_EQ(form->ScreenOfRow(r), wall) << RowTypeName(r).toStdString();
        TGXMode = Music;
        EXPECT_EQ(form->ScreenOfRow(r), carousel) << RowTypeName(r).toStdString();
    }
    TGXMode = Movie;
    for (tRowTypes r : {RowTop, RowMode, RowNowPlayingIcon})
        EXPECT_EQ(form->ScreenOfRow(r), nullptr) << RowTypeName(r).toStdString();
    // The details controls are built hidden on the title list's fan-art page.
    const tFanArtScreenControls& c = fanArt->Controls();
    EXPECT_EQ(form->Find<ui::TControl>("FanArt_Details_Image_CoverZoom"), c.FanArt_Details_Image_CoverZoom);
    EXPECT_EQ(c.FanArt_Image_Details_Frame->ParentControl(), form->FindScreen<tTitleListScreen>()->Controls().ImageFanArtBackground);
    EXPECT_FALSE(c.FanArt_Image_Details->Visible());

    MovieDB = tMovieDB();
    for (int i = 0; i < 7; ++i) {
        tTitle t;
        t.ID = QString::number(i);
        t.Title = t.SortTitle = QStringLiteral("Title %1").arg(i);
        MovieDB.Title.append(t);
        SortedTitles.AddObject(t.SortTitle, i);
    }
    // The zoom: Enter closes it and returns to the details row of its kind.
    const struct
    {
        tRowTypes zoom, back;
    } zooms[] = {{RowFanArtZoom, RowFanArt}, {RowSeriesFanArtZoom, RowSeriesFanArt}, {RowBoxFanArtZoom, RowBoxFanArt}};
    for (const auto& z : zooms) {
        Row = z.zoom;
        c.FanArt_Details_Image_CoverZoom->SetVisible(true);
        Key(VK_RETURN);
        EXPECT_EQ(Row, z.back) << RowTypeName(z.zoom).toStdString();
        EXPECT_FALSE(c.FanArt_Details_Image_CoverZoom->Visible());
    }
    // The details: Right moves to the next panel and redraws the shown title; Back leaves to
    // the row it was opened from and hides the fan-art page.
    Fakes().Calls.clear();
    Row = RowFanArt;
    PrevRow = RowB;
    Breadcrumb = 5;
    FAPanel = 0;
    FARow = 0;
    Key(VK_RIGHT);
    EXPECT_EQ(FAPanel, 1);
    EXPECT_TRUE(Fakes().Calls.contains("ShowFanArt:5")) << Fakes().Calls.join('\n').toStdString();
    form->FindScreen<tTitleListScreen>()->Controls().ImageFanArtBackground->SetVisible(true);
    Key(VK_BACK);
    EXPECT_EQ(Row, RowB);
    EXPECT_EQ(Breadcrumb, -1);
    EXPECT_FALSE(form->FindScreen<tTitleListScreen>()->Controls().ImageFanArtBackground->Visible());
    EXPECT_TRUE(Fakes().Calls.contains("FreeHeadshots")) << Fakes().Calls.join('\n').toStdString();

    // The grid: Down on the bottom row moves to the top of the next column; Enter opens the
    // selected title's details.
    Settings.EnhancedTVSeriesView = false;
    RowCount = 3;
    ItemIndex = 2;
    Row = RowC;
    Key(VK_DOWN);
    EXPECT_EQ(ItemIndex, 3);
    EXPECT_EQ(Row, RowA);
    EXPECT_TRUE(Fakes().Calls.contains("ShiftCoverArt:Right")) << Fakes().Calls.join('\n').toStdString();
    TitleIndex = 3;
    Key(VK_RETURN);
    EXPECT_EQ(Row, RowFanArt);
    EXPECT_EQ(PrevRow, RowA);
    EXPECT_TRUE(Fakes().Calls.contains("ShowFanArt:3")) << Fakes().Calls.join('\n').toStdString();
    // In music mode the grid's Enter opens the album; Back first ends a running screensaver.
    TGXMode = Music;
    Row = RowB;
    Key(VK_RETURN);
    EXPECT_TRUE(Fakes().Calls.contains("ShowMusicAlbum:-2")) << Fakes().Calls.join('\n').toStdString();
    MusicScreenSaverRunning = true;
    Key(VK_BACK);
    EXPECT_TRUE(Fakes().Calls.contains("HideMusicScreenSaver")) << Fakes().Calls.join('\n').toStdString();
    EXPECT_FALSE(Fakes().Calls.contains("ShowMusicNowPlaying")) << Fakes().Calls.join('\n').toStdString();
    // None of these keys reached the main screen's row handler.
    EXPECT_TRUE(Fakes().Calls.filter("RowKey:").isEmpty()) << Fakes().Calls.join('\n').toStdString();
    MusicScreenSaverRunning = false;
    TGXMode = Movie;
    SortedTitles.Clear();
    MovieDB = tMovieDB();
    Row = RowA;
}

} // namespace
