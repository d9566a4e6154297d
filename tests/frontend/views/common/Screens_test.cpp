// Every screen's controls: built by the form's construction into the screen's struct, found by
// name where the struct says, hidden until shown, and drawn offscreen (a screenshot).
#include "tests/support/FakeServices.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "frontend/views/movies/FanArtScreen.h"
#include "frontend/views/movies/FanArtScreenSaver.h"
#include "frontend/views/photos/PhotoViewer.h"
#include "frontend/views/music/MusicAlbumScreen.h"
#include "frontend/views/music/MusicMenu.h"
#include "frontend/views/prompts/UpgradeAlert.h"
#include "platform/ui/UiHtmlLabel.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/music/SaveAsPlaylistDialog.h"
#include "frontend/views/music/SongListScreen.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "shared/TGX_Translations.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"
#include "frontend/views/overlays/CheckListOverlay.h"
#include "frontend/views/overlays/SearchOverlay.h"
#include "frontend/views/overlays/AdvFilterOverlay.h"
#include "frontend/views/overlays/SortOverlay.h"
#include "frontend/views/overlays/MediaTypeOverlay.h"
#include "frontend/views/prompts/ExitPanel.h"
#include "frontend/views/prompts/StartupNotices.h"
#include "frontend/views/prompts/UserPicker.h"
#include "frontend/views/music/MusicListsScreen.h"
#include "frontend/views/movies/DetailsPanel.h"
#include "frontend/views/movies/TitleListScreen.h"
#include "frontend/views/movies/SeriesScreen.h"
#include "frontend/views/movies/SelectDiscPicker.h"
#include "frontend/views/prompts/SyncChooser.h"
#include "frontend/views/prompts/SyncErrors.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Gives each test a freshly built form in a program folder of its own. The program's screens are
// driven by globals that outlive a test, so the work is split: SetUp puts those globals in a known
// state before the form exists, and TearDown removes the form before it puts them back. The tests
// share nothing else, and GoogleTest makes a new fixture object for each one, so a test may click,
// show or repaint without disturbing the next.
class Screens : public ::testing::Test
{
protected:
    // The form comes last here on purpose: its constructor builds the screens, so the language and
    // globals set above it are the ones the controls are built under. A new global that
    // construction depends on belongs above that line too.
    void SetUp() override
    {
        // The screenshot test compares control texts with English literals such as "Cancel". A
        // language left loaded by an earlier test would make those comparisons fail.
        Translation.resetToEnglish();
        Fakes().Reset();
        Fakes().Reset();
        Row = RowA;
        // This value and the next are plain starting points for the two globals that the click
        // test writes through pointers. TearDown does not put them back, so a test that cares
        // about either one must rely on SetUp or set it itself.
        ExitIndex = 2;
        // This is the same value that a click on SyncError_Label_No is expected to store. That is
        // why the click test overwrites the index before clicking and does not trust the start
        // value to show a change.
        SettingsIndex = 1;
        // Construction alone has to produce all the controls: the table test reads them straight
        // after this line with no further call. Unlike PlayFormTest and SkinFormTest, this fixture
        // does not assign the global Form1 and loads no cover art, so tests here go through the
        // form pointer, and a test that needs more must arrange it first.
        form = new TForm1;
    }
    // GoogleTest runs this after a failed assertion as well, so an ASSERT that ends a test early
    // still gets its form deleted and its globals put back.
    void TearDown() override
    {
        // Deleted first, while Row, Settings and the fakes still hold the test's values and the
        // program folder still exists. Moved below the resets, the form would be torn down over
        // state that it never ran with. Qt discards events still queued for an object when that
        // object is destroyed, which is what keeps a posted key out of the next test.
        delete form; // also drops a key a click posted
        Row = RowA;
        // SetUp does not touch Settings, so this assignment is what keeps one test's settings out
        // of the next. Without it the result of a test could depend on the order in which the
        // tests run.
        Settings = tSettings();
        Fakes().Reset();
        Fakes().Reset();
    }

    // As a fixture member the folder is made before SetUp runs and outlives TearDown, so it is
    // there for the form's whole life. It is declared before the prompts, and C++ destroys members
    // in reverse order, so it is also the last of the two to go.
    TestProgramDir program;
    // In force from before the form is built until after TearDown has deleted it, so a prompt
    // raised during construction or destruction meets the scripted ones too. Making this a local
    // of a test would leave both of those moments uncovered.
    ScopedScriptedPrompts prompts;
    // A raw pointer that the fixture owns: SetUp creates the form and TearDown deletes it. It
    // starts as null because TearDown also runs when SetUp stops early on an exception, and
    // deleting a null pointer does nothing. Tests must not delete the form themselves.
    TForm1* form = nullptr;
};

// One row per control of every screen: its name, where the screen's struct keeps it, and the
// control it sits on (empty: the scaled layout).
struct tScreenControl
{
    // Used only in the failure trace, never for a lookup, so it does not have to match a class
    // name. "SongList" rows, for instance, are read through tNowPlayingScreen and its
    // SongListControls().
    const char* screen;
    // The name the control must be registered under, compared exactly. It is plain ASCII, which is
    // why the test can convert it with fromLatin1. Renaming a control in its screen means changing
    // it here, and also in the parent column of the rows that sit on it.
    const char* name;
    // Fetches the pointer from the form when the test runs. The table is filled before any form
    // exists, so it cannot hold the control itself; the lambdas capture nothing and work with
    // whichever form they are given. They return label, image or other control types, which
    // convert to the common base pointer, and that conversion needs the headers of those types to
    // be included above.
    std::function<ui::TControl*(const TForm1&)> member;
    // The name of the control that must be the direct parent; a grandparent does not count. It may
    // belong to another screen, as with FanArt_Image_Details_Frame on ImageFanArtBackground, and
    // it need not have a row of its own, as with Image_MusicMenu. An empty text also switches on
    // the hidden check, so it marks a panel that sits directly on the layout.
    const char* parent;
};

// The order of the rows has no effect, since parents are looked up by name after the whole form is
// built: FanArt_Synopsis_Label_Description comes before the row of its parent
// FanArt_Image_Synopsis. Where a struct keeps controls in an array, the index is part of the
// check. MusicMenu_Label_1_Albums must be Labels[0], counting from one in the name and from zero
// in the array, while MediaType_Label7_Cancel is Labels[7]. Creating an array in another order
// therefore breaks its rows. SortOverlay and MediaTypeOverlay are read as members of the form, the
// others through FindScreen.
const tScreenControl kControls[] = {
    {"SyncChooser", "ImageSyncOptions", [](const TForm1& f) { return f.FindScreen<tSyncChooserScreen>()->Controls().ImageSyncOptions; }, ""},
    {"SyncChooser", "Sync_Label0_FullSync", [](const TForm1& f) { return f.FindScreen<tSyncChooserScreen>()->Controls().Sync_Label0_FullSync; }, "ImageSyncOptions"},
    {"SyncChooser", "Sync_Label1_SmartSync", [](const TForm1& f) { return f.FindScreen<tSyncChooserScreen>()->Controls().Sync_Label1_SmartSync; }, "ImageSyncOptions"},
    {"SyncChooser", "Sync_Label2_Cancel", [](const TForm1& f) { return f.FindScreen<tSyncChooserScreen>()->Controls().Sync_Label2_Cancel; }, "ImageSyncOptions"},
    {"SyncErrors", "ImageSyncErrorBackground", [](const TForm1& f) { return f.FindScreen<tSyncErrorsScreen>()->Controls().ImageSyncErrorBackground; }, ""},
    {"SyncErrors", "SyncError_Label_Header", [](const TForm1& f) { return f.FindScreen<tSyncErrorsScreen>()->Controls().SyncError_Label_Header; }, "ImageSyncErrorBackground"},
    {"SyncErrors", "SyncError_Label_Footer", [](const TForm1& f) { return f.FindScreen<tSyncErrorsScreen>()->Controls().SyncError_Label_Footer; }, "ImageSyncErrorBackground"},
    {"SyncErrors", "SyncError_Label_Yes", [](const TForm1& f) { return f.FindScreen<tSyncErrorsScreen>()->Controls().SyncError_Label_Yes; }, "ImageSyncErrorBackground"},
    {"SyncErrors", "SyncError_Label_No", [](const TForm1& f) { return f.FindScreen<tSyncErrorsScreen>()->Controls().SyncError_Label_No; }, "ImageSyncErrorBackground"},
    {"SyncErrors", "ImageSyncErrorsBackground", [](const TForm1& f) { return f.FindScreen<tSyncErrorsScreen>()->Controls().ImageSyncErrorsBackground; }, ""},
    {"SyncErrors", "SyncErrors_Label_Errors", [](const TForm1& f) { return f.FindScreen<tSyncErrorsScreen>()->Controls().SyncErrors_Label_Errors; }, "ImageSyncErrorsBackground"},
    {"DetailsPanel", "ImageRated", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().ImageRated; }, "ImageTitleSummary"},
    {"DetailsPanel", "ImageStars", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().ImageStars; }, "ImageTitleSummary"},
    {"DetailsPanel", "Rectangle_Title", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().Rectangle_Title; }, "ImageTitleSummary"},
    {"DetailsPanel", "Rectangle_Year", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().Rectangle_Year; }, "ImageTitleSummary"},
    {"DetailsPanel", "Rectangle_Runtime", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().Rectangle_Runtime; }, "ImageTitleSummary"},
    {"SelectDisc", "ImageSelectDiscBackground", [](const TForm1& f) { return f.FindScreen<tSelectDiscScreen>()->Controls().ImageSelectDiscBackground; }, ""},
    {"SelectDisc", "SelectDisc_Label_Header", [](const TForm1& f) { return f.FindScreen<tSelectDiscScreen>()->Controls().SelectDisc_Label_Header; }, "ImageSelectDiscBackground"},
    {"SelectDisc", "SelectDisc_Label_Cancel", [](const TForm1& f) { return f.FindScreen<tSelectDiscScreen>()->Controls().SelectDisc_Label_Cancel; }, "ImageSelectDiscBackground"},
    {"SelectDisc", "SelectDisc_Image_ClipWindow", [](const TForm1& f) { return f.FindScreen<tSelectDiscScreen>()->Controls().SelectDisc_Image_ClipWindow; }, "ImageSelectDiscBackground"},
    {"SelectDisc", "SelectDisc_Image_DiscLabels", [](const TForm1& f) { return f.FindScreen<tSelectDiscScreen>()->Controls().SelectDisc_Image_DiscLabels; }, "SelectDisc_Image_ClipWindow"},
    {"SortOverlay", "ImageSortBackground", [](const TForm1& f) { return f.SortOverlay.ImageSortBackground; }, ""},
    {"SortOverlay", "Sort_Label_byRuntime_Down", [](const TForm1& f) { return f.SortOverlay.DownLabels[2]; }, "ImageSortBackground"},
    {"SortOverlay", "Sort_Label_Cancel", [](const TForm1& f) { return f.SortOverlay.Sort_Label_Cancel; }, "ImageSortBackground"},
    {"MediaTypeOverlay", "ImageMediaTypeBackground", [](const TForm1& f) { return f.MediaTypeOverlay.ImageMediaTypeBackground; }, ""},
    {"MediaTypeOverlay", "MediaType_Label7_Cancel", [](const TForm1& f) { return f.MediaTypeOverlay.Labels[7]; }, "ImageMediaTypeBackground"},
    {"CheckListOverlay", "ImageGenresBackground", [](const TForm1& f) { return f.FindScreen<tCheckListOverlayScreen>()->Controls().ImageGenresBackground; }, ""},
    {"CheckListOverlay", "Genres_Label_FarRt", [](const TForm1& f) { return f.FindScreen<tCheckListOverlayScreen>()->Controls().Columns[3]; }, "ImageGenresBackground"},
    {"CheckListOverlay", "Genres_Label_ShowALL", [](const TForm1& f) { return f.FindScreen<tCheckListOverlayScreen>()->Controls().Genres_Label_ShowALL; }, "ImageGenresBackground"},
    {"AdvFilterOverlay", "ImageAdvFilterBackground", [](const TForm1& f) { return f.FindScreen<tAdvFilterOverlayScreen>()->Controls().ImageAdvFilterBackground; }, ""},
    {"AdvFilterOverlay", "AdvFilter_Image_MaxStars", [](const TForm1& f) { return f.FindScreen<tAdvFilterOverlayScreen>()->Controls().AdvFilter_Image_MaxStars; }, "ImageAdvFilterBackground"},
    {"AdvFilterOverlay", "AdvFilter_Label08_MaxYear", [](const TForm1& f) { return f.FindScreen<tAdvFilterOverlayScreen>()->Controls().AdvFilter_Label08_MaxYear; }, "ImageAdvFilterBackground"},
    {"SearchOverlay", "Rectangle_Search_Background", [](const TForm1& f) { return f.FindScreen<tSearchOverlayScreen>()->Controls().Rectangle_Search_Background; }, ""},
    {"SearchOverlay", "Search_Edit_Producers", [](const TForm1& f) { return f.FindScreen<tSearchOverlayScreen>()->Controls().Edits[5]; }, "Rectangle_Search_Background"},
    {"SearchOverlay", "Search_Label_Browse", [](const TForm1& f) { return f.FindScreen<tSearchOverlayScreen>()->Controls().Search_Label_Browse; }, "Rectangle_Search_Background"},
    {"SearchOverlay", "LabelSearchStr", [](const TForm1& f) { return f.FindScreen<tSearchOverlayScreen>()->Controls().LabelSearchStr; }, ""},
    {"MusicMenu", "MusicMenu_Label_1_Albums", [](const TForm1& f) { return f.FindScreen<tMusicMenuScreen>()->Controls()->Labels[0]; }, "Image_MusicMenu"},
    {"MusicMenu", "MusicMenu_Label_2_Artists", [](const TForm1& f) { return f.FindScreen<tMusicMenuScreen>()->Controls()->Labels[1]; }, "Image_MusicMenu"},
    {"MusicMenu", "MusicMenu_Label_3_Genres", [](const TForm1& f) { return f.FindScreen<tMusicMenuScreen>()->Controls()->Labels[2]; }, "Image_MusicMenu"},
    {"MusicMenu", "MusicMenu_Label_4_Songs", [](const TForm1& f) { return f.FindScreen<tMusicMenuScreen>()->Controls()->Labels[3]; }, "Image_MusicMenu"},
    {"MusicMenu", "MusicMenu_Label_5_Playlists", [](const TForm1& f) { return f.FindScreen<tMusicMenuScreen>()->Controls()->Labels[4]; }, "Image_MusicMenu"},
    {"MusicMenu", "MusicMenu_Label_6_Composers", [](const TForm1& f) { return f.FindScreen<tMusicMenuScreen>()->Controls()->Labels[5]; }, "Image_MusicMenu"},
    {"MusicMenu", "MusicMenu_Label_7_Years", [](const TForm1& f) { return f.FindScreen<tMusicMenuScreen>()->Controls()->Labels[6]; }, "Image_MusicMenu"},
    {"MusicMenu", "MusicMenu_Label_8_AlbumArtists", [](const TForm1& f) { return f.FindScreen<tMusicMenuScreen>()->Controls()->Labels[7]; }, "Image_MusicMenu"},
    {"MusicMenu", "MusicMenu_Label_SelectedCaret_Left", [](const TForm1& f) { return f.FindScreen<tMusicMenuScreen>()->Controls()->MusicMenu_Label_SelectedCaret_Left; }, "Image_MusicMenu"},
    {"MusicMenu", "MusicMenu_Label_SelectedCaret_Right", [](const TForm1& f) { return f.FindScreen<tMusicMenuScreen>()->Controls()->MusicMenu_Label_SelectedCaret_Right; }, "Image_MusicMenu"},
    {"MusicMenu", "IconBar_Label_MusicLibrary", [](const TForm1& f) { return f.FindScreen<tMusicMenuScreen>()->Controls()->IconBar_Label_MusicLibrary; }, "PathLabel_MusicLibrary"},
    {"MusicMenu", "IconBar_Label_SpokenLibrary", [](const TForm1& f) { return f.FindScreen<tMusicMenuScreen>()->Controls()->IconBar_Label_SpokenLibrary; }, "PathLabel_MusicLibrary"},
    {"MusicMenu", "TempFontSegoeUIRegular", [](const TForm1& f) { return f.FindScreen<tMusicMenuScreen>()->Controls()->TempFontSegoeUIRegular; }, ""},
    {"MusicMenu", "TempFontSegoeUILight", [](const TForm1& f) { return f.FindScreen<tMusicMenuScreen>()->Controls()->TempFontSegoeUILight; }, ""},
    {"MusicAlbum", "Music_Image_AlbumBG", [](const TForm1& f) { return f.FindScreen<tMusicAlbumScreen>()->Controls()->Music_Image_AlbumBG; }, ""},
    {"MusicAlbum", "MusicAlbum_Image_CDCover", [](const TForm1& f) { return f.FindScreen<tMusicAlbumScreen>()->Controls()->MusicAlbum_Image_CDCover; }, "Music_Image_AlbumBG"},
    {"MusicAlbum", "MusicAlbum_Label_MenuAlbum", [](const TForm1& f) { return f.FindScreen<tMusicAlbumScreen>()->Controls()->MusicAlbum_Label_MenuAlbum; }, "Music_Image_AlbumBG"},
    {"MusicAlbum", "MusicAlbum_Label_MenuActions", [](const TForm1& f) { return f.FindScreen<tMusicAlbumScreen>()->Controls()->MusicAlbum_Label_MenuActions; }, "Music_Image_AlbumBG"},
    {"MusicAlbum", "MusicAlbum_Label_AlbumName", [](const TForm1& f) { return f.FindScreen<tMusicAlbumScreen>()->Controls()->MusicAlbum_Label_AlbumName; }, "Music_Image_AlbumBG"},
    {"MusicAlbum", "MusicAlbum_Label_Artist", [](const TForm1& f) { return f.FindScreen<tMusicAlbumScreen>()->Controls()->MusicAlbum_Label_Artist; }, "Music_Image_AlbumBG"},
    {"MusicAlbum", "MusicAlbum_Label_AlbumDetails", [](const TForm1& f) { return f.FindScreen<tMusicAlbumScreen>()->Controls()->MusicAlbum_Label_AlbumDetails; }, "Music_Image_AlbumBG"},
    {"MusicAlbum", "MusicAlbum_Label_AddToNowPlaying", [](const TForm1& f) { return f.FindScreen<tMusicAlbumScreen>()->Controls()->MusicAlbum_Label_AddToNowPlaying; }, "Music_Image_AlbumBG"},
    {"MusicAlbum", "MusicAlbum_Label_PlayAlbum", [](const TForm1& f) { return f.FindScreen<tMusicAlbumScreen>()->Controls()->MusicAlbum_Label_PlayAlbum; }, "Music_Image_AlbumBG"},
    {"MusicAlbum", "Image_AlbumDetails_BackButton", [](const TForm1& f) { return f.FindScreen<tMusicAlbumScreen>()->Controls()->Image_AlbumDetails_BackButton; }, "Music_Image_AlbumBG"},
    {"MusicAlbum", "MusicAlbum_Image_ChevronUp", [](const TForm1& f) { return f.FindScreen<tMusicAlbumScreen>()->Controls()->MusicAlbum_Image_ChevronUp; }, "Music_Image_AlbumBG"},
    {"MusicAlbum", "MusicAlbum_Image_Chevron", [](const TForm1& f) { return f.FindScreen<tMusicAlbumScreen>()->Controls()->MusicAlbum_Image_Chevron; }, "Music_Image_AlbumBG"},
    {"PhotoViewer", "Rectangle_PhotoViewer_1", [](const TForm1& f) { return f.FindScreen<tPhotoViewerScreen>()->Controls().Rectangle_PhotoViewer_1; }, ""},
    {"PhotoViewer", "Image_PhotoViewer_1", [](const TForm1& f) { return f.FindScreen<tPhotoViewerScreen>()->Controls().Image_PhotoViewer_1; }, "Rectangle_PhotoViewer_1"},
    {"PhotoViewer", "Rectangle_PhotoViewer_2", [](const TForm1& f) { return f.FindScreen<tPhotoViewerScreen>()->Controls().Rectangle_PhotoViewer_2; }, "Image_PhotoViewer_1"},
    {"PhotoViewer", "Image_PhotoViewer_2", [](const TForm1& f) { return f.FindScreen<tPhotoViewerScreen>()->Controls().Image_PhotoViewer_2; }, "Rectangle_PhotoViewer_2"},
    {"ScreenSaver", "ImageScreenSaver1", [](const TForm1& f) { return f.FindScreen<tFanArtScreenSaver>()->Controls().ImageScreenSaver1; }, ""},
    {"ScreenSaver", "ScreenSaver_Label_Title1", [](const TForm1& f) { return f.FindScreen<tFanArtScreenSaver>()->Controls().ScreenSaver_Label_Title1; }, "ImageScreenSaver1"},
    {"ScreenSaver", "ImageScreenSaver2", [](const TForm1& f) { return f.FindScreen<tFanArtScreenSaver>()->Controls().ImageScreenSaver2; }, "ImageScreenSaver1"},
    {"ScreenSaver", "ScreenSaver_Label_Title2", [](const TForm1& f) { return f.FindScreen<tFanArtScreenSaver>()->Controls().ScreenSaver_Label_Title2; }, "ImageScreenSaver2"},
    {"UpgradeAlert", "ImageUpgradeAlert", [](const TForm1& f) { return f.FindScreen<tUpgradeAlertScreen>()->Controls().ImageUpgradeAlert; }, ""},
    {"UpgradeAlert", "Upgrade_Label_Header", [](const TForm1& f) { return f.FindScreen<tUpgradeAlertScreen>()->Controls().Upgrade_Label_Header; }, "ImageUpgradeAlert"},
    {"UpgradeAlert", "Upgrade_Label_Subtitle", [](const TForm1& f) { return f.FindScreen<tUpgradeAlertScreen>()->Controls().Upgrade_Label_Subtitle; }, "ImageUpgradeAlert"},
    {"UpgradeAlert", "Upgrade_Label_Notes", [](const TForm1& f) { return f.FindScreen<tUpgradeAlertScreen>()->Controls().Upgrade_Label_Notes; }, "ImageUpgradeAlert"},
    {"UpgradeAlert", "Upgrade_HTLabel_Notes", [](const TForm1& f) { return f.FindScreen<tUpgradeAlertScreen>()->Controls().Upgrade_HTLabel_Notes; }, "ImageUpgradeAlert"},
    {"UpgradeAlert", "Upgrade_Label_Yes", [](const TForm1& f) { return f.FindScreen<tUpgradeAlertScreen>()->Controls().Upgrade_Label_Yes; }, "ImageUpgradeAlert"},
    {"UpgradeAlert", "Upgrade_Label_No", [](const TForm1& f) { return f.FindScreen<tUpgradeAlertScreen>()->Controls().Upgrade_Label_No; }, "ImageUpgradeAlert"},
    {"NowPlaying", "Music_Image_NowPlayingBackground", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tNowPlayingScreen>()->Controls()->Music_Image_NowPlayingBackground; }, ""},
    {"NowPlaying", "MusicNP_Image_Labels", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tNowPlayingScreen>()->Controls()->MusicNP_Image_Labels; }, "Music_Image_NowPlayingBackground"},
    {"NowPlaying", "MusicNP_Label_ViewSongList", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tNowPlayingScreen>()->Controls()->MusicNP_Label_ViewSongList; }, "MusicNP_Image_Labels"},
    {"NowPlaying", "MusicNP_Label_Repeat", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tNowPlayingScreen>()->Controls()->MusicNP_Label_Repeat; }, "MusicNP_Image_Labels"},
    {"NowPlaying", "MusicNP_Label_Time", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tNowPlayingScreen>()->Controls()->MusicNP_Label_Time; }, "MusicNP_Image_Labels"},
    {"NowPlaying", "Image_NowPlaying_BackButton", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tNowPlayingScreen>()->Controls()->Image_NowPlaying_BackButton; }, "Music_Image_NowPlayingBackground"},
    {"SongList", "MusicSL_Image_LabelsBox", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tNowPlayingScreen>()->SongListControls()->MusicSL_Image_LabelsBox; }, "Music_Image_NowPlayingBackground"},
    {"SongList", "MusicSL_Label_EditList", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tNowPlayingScreen>()->SongListControls()->MusicSL_Label_EditList; }, "MusicSL_Image_LabelsBox"},
    {"SongList", "MusicNP_Label_NowPlaying", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tNowPlayingScreen>()->SongListControls()->MusicNP_Label_NowPlaying; }, "MusicSL_Image_LabelsBox"},
    {"SongList", "MusicSL_Label_AlbumArtistInfo", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tNowPlayingScreen>()->SongListControls()->MusicSL_Label_AlbumArtistInfo; }, "MusicSL_Image_LabelsBox"},
    {"SongList", "MusicSL_Image_EQ", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tNowPlayingScreen>()->SongListControls()->MusicSL_Image_EQ; }, "MusicSL_Image_LabelsBox"},
    {"SaveAsPlaylist", "Rectangle_SaveAsPlaylist", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tSaveAsPlaylistScreen>()->Controls()->Rectangle_SaveAsPlaylist; }, ""},
    {"SaveAsPlaylist", "Playlist_ComboBox_Directory", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tSaveAsPlaylistScreen>()->Controls()->Playlist_ComboBox_Directory; }, "Rectangle_SaveAsPlaylist"},
    {"SaveAsPlaylist", "Playlist_Edit_Filename", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tSaveAsPlaylistScreen>()->Controls()->Playlist_Edit_Filename; }, "Rectangle_SaveAsPlaylist"},
    {"SaveAsPlaylist", "Playlist_RadioBtn_Relative", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tSaveAsPlaylistScreen>()->Controls()->Playlist_RadioBtn_Relative; }, "Rectangle_SaveAsPlaylist"},
    {"SaveAsPlaylist", "Playlist_Button_Save", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tSaveAsPlaylistScreen>()->Controls()->Playlist_Button_Save; }, "Rectangle_SaveAsPlaylist"},
    {"ExitPanel", "Rectangle_Exit", [](const TForm1& f) { return f.FindScreen<tExitPanelScreen>()->Controls().Rectangle_Exit; }, ""},
    {"ExitPanel", "Exit_Label_Action", [](const TForm1& f) { return f.FindScreen<tExitPanelScreen>()->Controls().Exit_Label_Action; }, "Rectangle_Exit"},
    {"ExitPanel", "Exit_Label_Warning", [](const TForm1& f) { return f.FindScreen<tExitPanelScreen>()->Controls().Exit_Label_Warning; }, "Rectangle_Exit"},
    {"ExitPanel", "Exit_Rectangle_4_Restart", [](const TForm1& f) { return f.FindScreen<tExitPanelScreen>()->Controls().Buttons[4]; }, "Rectangle_Exit"},
    {"ExitPanel", "Exit_Image_4_Restart", [](const TForm1& f) { return f.FindScreen<tExitPanelScreen>()->Controls().Images[4]; }, "Exit_Rectangle_4_Restart"},
    {"StartupNotices", "Rectangle_Default_Language", [](const TForm1& f) { return f.FindScreen<tStartupNoticesScreen>()->Controls().Rectangle_Default_Language; }, ""},
    {"StartupNotices", "DefLanguage_Listbox_Language", [](const TForm1& f) { return f.FindScreen<tStartupNoticesScreen>()->Controls().DefLanguage_Listbox_Language; }, "Rectangle_Default_Language"},
    {"StartupNotices", "DefLanguage_Button_OK", [](const TForm1& f) { return f.FindScreen<tStartupNoticesScreen>()->Controls().DefLanguage_Button_OK; }, "Rectangle_Default_Language"},
    {"StartupNotices", "Rectangle_PrivPol", [](const TForm1& f) { return f.FindScreen<tStartupNoticesScreen>()->Controls().Rectangle_PrivPol; }, ""},
    {"StartupNotices", "PrivPol_Button_ViewNow", [](const TForm1& f) { return f.FindScreen<tStartupNoticesScreen>()->Controls().PrivPol_Button_ViewNow; }, "Rectangle_PrivPol"},
    {"StartupNotices", "PrivPol_Button_Dismiss", [](const TForm1& f) { return f.FindScreen<tStartupNoticesScreen>()->Controls().PrivPol_Button_Dismiss; }, "Rectangle_PrivPol"},
    {"UserPicker", "Rectangle_GetUser", [](const TForm1& f) { return f.FindScreen<tUserPickerScreen>()->Controls().Rectangle_GetUser; }, ""},
    {"UserPicker", "GetUser_Lbl_Who", [](const TForm1& f) { return f.FindScreen<tUserPickerScreen>()->Controls().GetUser_Lbl_Who; }, "Rectangle_GetUser"},
    {"DetailsPanel", "Rectangle_Nums", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().Rectangle_Nums; }, ""},
    {"DetailsPanel", "ImageDetailsBackground", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().ImageDetailsBackground; }, ""},
    {"DetailsPanel", "ImageDetailsBlank", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().ImageDetailsBlank; }, ""},
    {"DetailsPanel", "LabelDetailsTitle", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().LabelDetailsTitle; }, "ImageDetailsBlank"},
    {"DetailsPanel", "LabelDetailsYear", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().LabelDetailsYear; }, "ImageDetailsBlank"},
    {"DetailsPanel", "ImageDetailsStars", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().ImageDetailsStars; }, "ImageDetailsBlank"},
    {"DetailsPanel", "LabelDetailsRuntime", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().LabelDetailsRuntime; }, "ImageDetailsBlank"},
    {"DetailsPanel", "LabelDetailsGenres", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().LabelDetailsGenres; }, "ImageDetailsBlank"},
    {"DetailsPanel", "LabelDetailsRatingReason", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().LabelDetailsRatingReason; }, "ImageDetailsBlank"},
    {"DetailsPanel", "LabelDetailsDescription", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().LabelDetailsDescription; }, "ImageDetailsBlank"},
    {"DetailsPanel", "LabelDetailsActors", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().LabelDetailsActors; }, "ImageDetailsBlank"},
    {"DetailsPanel", "LabelDetailsDirectors", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().LabelDetailsDirectors; }, "ImageDetailsBlank"},
    {"DetailsPanel", "LabelDetailsWriters", [](const TForm1& f) { return f.FindScreen<tDetailsPanelScreen>()->Controls().LabelDetailsWriters; }, "ImageDetailsBlank"},
    {"TitleListScreen", "ImageFanArtBackground", [](const TForm1& f) { return f.FindScreen<tTitleListScreen>()->Controls().ImageFanArtBackground; }, ""},
    {"TitleListScreen", "FanArt_Image_ActorCrewDetail", [](const TForm1& f) { return f.FindScreen<tTitleListScreen>()->Controls().FanArt_Image_ActorCrewDetail; }, ""},
    {"TitleListScreen", "ActorCrewDetail_Label_Name", [](const TForm1& f) { return f.FindScreen<tTitleListScreen>()->Controls().ActorCrewDetail_Label_Name; }, "FanArt_Image_ActorCrewDetail"},
    {"TitleListScreen", "FanArt_Image_ActorCrewCustBackdrop", [](const TForm1& f) { return f.FindScreen<tTitleListScreen>()->Controls().FanArt_Image_ActorCrewCustBackdrop; }, "FanArt_Image_ActorCrewDetail"},
    {"TitleListScreen", "ActorCrewDetails_Image_CoverFade", [](const TForm1& f) { return f.FindScreen<tTitleListScreen>()->Controls().ActorCrewDetails_Image_CoverFade; }, "FanArt_Image_ActorCrewDetail"},
    {"TitleListScreen", "ActorCrewDetail_Label_Title", [](const TForm1& f) { return f.FindScreen<tTitleListScreen>()->Controls().ActorCrewDetail_Label_Title; }, "ActorCrewDetails_Image_CoverFade"},
    {"TitleListScreen", "ActorCrewDetail_Label_TotalTitles", [](const TForm1& f) { return f.FindScreen<tTitleListScreen>()->Controls().ActorCrewDetail_Label_TotalTitles; }, "ActorCrewDetails_Image_CoverFade"},
    {"TitleListScreen", "Image_FanArtBackButton", [](const TForm1& f) { return f.FindScreen<tTitleListScreen>()->Controls().Image_FanArtBackButton; }, "FanArt_Image_ActorCrewDetail"},
    {"SeriesScreen", "ImageSeriesBackground", [](const TForm1& f) { return f.FindScreen<tSeriesScreen>()->Controls().ImageSeriesBackground; }, ""},
    {"SeriesScreen", "Series_Image_Details_Frame", [](const TForm1& f) { return f.FindScreen<tSeriesScreen>()->Controls().Series_Image_Details_Frame; }, "ImageSeriesBackground"},
    {"SeriesScreen", "Series_Label_Located", [](const TForm1& f) { return f.FindScreen<tSeriesScreen>()->Controls().Series_Label_Located; }, "Series_Image_Details_Frame"},
    {"SeriesScreen", "Series_Image_BannerFrame", [](const TForm1& f) { return f.FindScreen<tSeriesScreen>()->Controls().Series_Image_BannerFrame; }, "ImageSeriesBackground"},
    {"SeriesScreen", "Series_Rectangle_ViewDiscs", [](const TForm1& f) { return f.FindScreen<tSeriesScreen>()->Controls().Series_Rectangle_ViewDiscs; }, "Series_Image_BannerFrame"},
    {"SeriesScreen", "Image_SeriesBackButton", [](const TForm1& f) { return f.FindScreen<tSeriesScreen>()->Controls().Image_SeriesBackButton; }, "ImageSeriesBackground"},
    {"SeriesScreen", "Season_Image_Frame", [](const TForm1& f) { return f.FindScreen<tSeriesScreen>()->Controls().Season_Image_Frame; }, "ImageSeriesBackground"},
    {"SeriesScreen", "Season_Image_EpisodeFrame", [](const TForm1& f) { return f.FindScreen<tSeriesScreen>()->Controls().Season_Image_EpisodeFrame; }, "Season_Image_Frame"},
    {"SeriesScreen", "Season_Rectangle_Episode", [](const TForm1& f) { return f.FindScreen<tSeriesScreen>()->Controls().Season_Rectangle_Episode; }, "Season_Image_EpisodeFrame"},
    {"SeriesScreen", "Season_Label_AirDate", [](const TForm1& f) { return f.FindScreen<tSeriesScreen>()->Controls().Season_Label_AirDate; }, "Season_Image_Frame"},
    {"FanArtScreen", "FanArt_Image_Details_Frame", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_Image_Details_Frame; }, "ImageFanArtBackground"},
    {"FanArtScreen", "FanArt_Image_Details_Backdrop", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_Image_Details_Backdrop; }, "FanArt_Image_Details_Frame"},
    {"FanArtScreen", "FanArt_Image_MenuBar", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_Image_MenuBar; }, "FanArt_Image_Details_Frame"},
    {"FanArtScreen", "FanArt_Label_MenuSelected", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_Label_MenuSelected; }, "FanArt_Image_Details_Backdrop"},
    {"FanArtScreen", "FanArt_Image_MenuGradientFull", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_Image_MenuGradientFull; }, "ImageFanArtBackground"},
    {"FanArtScreen", "FanArt_Image_Details", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_Image_Details; }, "FanArt_Image_Details_Frame"},
    {"FanArtScreen", "FanArt_Details_Label_Play", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_Details_Label_Play; }, "FanArt_Image_Details"},
    {"FanArtScreen", "FanArt_Details_Rectangle_FPS", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_Details_Rectangle_FPS; }, "FanArt_Image_Details"},
    {"FanArtScreen", "FanArt_Details_Label_FPSDec", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_Details_Label_FPSDec; }, "FanArt_Details_Rectangle_FPS"},
    {"FanArtScreen", "FanArt_Details_Image_CoverZoom", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_Details_Image_CoverZoom; }, "FanArt_Image_Details"},
    {"FanArtScreen", "FanArt_Synopsis_Label_Description", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_Synopsis_Label_Description; }, "FanArt_Image_Synopsis"},
    {"FanArtScreen", "FanArt_Image_Synopsis", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_Image_Synopsis; }, "FanArt_Image_Synopsis_Parent"},
    {"FanArtScreen", "FanArt_Extras_Label_Extras", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_Extras_Label_Extras; }, "FanArt_Image_Extras"},
    {"FanArtScreen", "FanArt_Image_CastCrew", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_Image_CastCrew; }, "FanArt_Image_CastCrewParent"},
    {"FanArtScreen", "FanArt_CastCrew_Label_Header", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_CastCrew_Label_Header; }, "FanArt_Image_CastCrewParent"},
    {"FanArtScreen", "FanArt_AudioSubs_Label_Subtitles", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_AudioSubs_Label_Subtitles; }, "FanArt_Image_AudioSubs"},
    {"FanArtScreen", "FanArt_SimilarMovies_ImgCoverFrame", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_SimilarMovies_ImgCoverFrame; }, "FanArt_Image_SimilarMovies"},
    {"FanArtScreen", "FanArt_SimilarMovies_Label_TotTits", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_SimilarMovies_Label_TotTits; }, "FanArt_Image_SimilarMovies"},
    {"FanArtScreen", "FanArt_Actions_Label_SetBackground", [](const TForm1& f) -> ui::TControl* { return f.FindScreen<tFanArtScreen>()->Controls().FanArt_Actions_Label_SetBackground; }, "FanArt_Image_Actions"},
};

// Ties three views of each control together: the pointer in the screen's struct, the name lookup
// on the form, and the place in Qt's item tree. Code may reach a control in any of these ways, so
// they have to agree. Nothing is shown first; the state checked is the one that construction
// leaves behind.
TEST_F(Screens, ConstructionBuildsEveryScreenIntoItsStruct)
{
    // The rows share one form and only read from it, so no row depends on an earlier one. Adding a
    // control to the check takes a new row in the table and no change here.
    for (const tScreenControl& c : kControls) {
        // The assertions below are the same for each row, so without this trace a failure would
        // not say which control it is about. The first row reads "SyncChooser.ImageSyncOptions".
        // The std::string is needed because two C strings cannot be joined with +.
        SCOPED_TRACE(std::string(c.screen) + "." + c.name);
        ui::TControl* member = c.member(*form);
        // An ASSERT and not an EXPECT, because the lines below call methods on the pointer. It
        // leaves the whole test, so one unset member hides the results of the rows after it; fix
        // the first failure and run again before judging the rest.
        ASSERT_NE(member, nullptr) << "the screen's create call left it unset";
        // Compares addresses, not names. A control registered under another name fails here, and
        // so does a second control of the same name if the lookup finds that one instead of the
        // one in the struct.
        EXPECT_EQ(form->FindControl(QString::fromLatin1(c.name)), member) << "found by name";
        const QString parent = QString::fromLatin1(c.parent);
        // Both branches are cast to QGraphicsItem* because the conditional operator needs one
        // common type and parentItem() returns that type. For example, Sync_Label2_Cancel must
        // have the item of ImageSyncOptions as its parent, while ImageSyncOptions itself must sit
        // on ScaledLayout.
        EXPECT_EQ(member->parentItem(), parent.isEmpty() ? static_cast<QGraphicsItem*>(form->ScaledLayout) : static_cast<QGraphicsItem*>(form->FindControl(parent)));
        // Only panels directly on the layout are checked. In Qt's graphics scene the children of a
        // hidden item are not drawn, so a child's own state does not matter while its panel is
        // hidden. A panel that was visible here would cover part of the form from the start.
        if (parent.isEmpty()) {
            EXPECT_FALSE(member->Visible()) << "hidden until shown";
        }
    }
    // The backdrop is a member of the form itself and not of a screen's struct, so it has no row
    // in the table and gets the same checks by hand, apart from the one on its parent.
    ui::TControl* backdrop = form->FindControl(QStringLiteral("Rectangle_Backdrop"));
    // Stops before the Visible() call below, which needs a real control.
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop, form->Rectangle_Backdrop);
    EXPECT_FALSE(backdrop->Visible());
}

// Checks the wiring from a label to the global that records the choice. The labels are clicked
// without showing their panels, because Click() is called directly and no mouse event has to find
// them on screen. The result is read straight after the call, so the click handler must store the
// index at once and not from a queued event.
TEST_F(Screens, ClicksOfAScreenReachTheForm)
{
    // The first two rows belong to the sync chooser and store into ExitIndex, the last two to the
    // sync error prompt and store into SettingsIndex. The pairing of label and global is the thing
    // under test, so a handler that writes the right number to the wrong global fails.
    const struct
    {
        // Also the trace text of the row. The four names are among those that the table test
        // checks, so if one is renamed, both tests need the change.
        const char* label;
        // Points at the global itself, so the loop can both clear it and read it back without
        // knowing which of the two it is.
        int* index;
        int expected;
    } clicks[] = {
        {"Sync_Label1_SmartSync", &ExitIndex, 1},
        {"Sync_Label0_FullSync", &ExitIndex, 0},
        {"SyncError_Label_Yes", &SettingsIndex, 0},
        {"SyncError_Label_No", &SettingsIndex, 1},
    };
    for (const auto& c : clicks) {
        // The index is set to -1 next, a value that no row expects, so that only the click can
        // produce the right answer. Without that step SyncError_Label_No would pass even with a
        // dead handler as long as SettingsIndex still held the 1 from SetUp.
        SCOPED_TRACE(c.label);
        *c.index = -1;
        // Find takes the control type as well as the name, since Click() is called on the label
        // type here. The click may also post a key to the form; this test never runs the event
        // loop, so that key stays queued and goes away with the form in TearDown.
        form->Find<ui::TLabel>(QString::fromLatin1(c.label))->Click();
        EXPECT_EQ(*c.index, c.expected);
    }
}

// Shows two panels at once and judges them from a single image. That works because each is sampled
// at a point of its own, and a third point lies outside both and serves as the background. The
// checks ask whether something was drawn and not how it looks, so a change of colours or fonts
// does not break them.
TEST_F(Screens, ChooserAndPromptScreenshot)
{
    // Gives the background a known colour. The later checks depend on it: the reference pixel must
    // be black, and the panel pixels must differ from it.
    form->SetFill(Qt::black);
    form->FindScreen<tSyncChooserScreen>()->Show();
    form->FindScreen<tSyncErrorsScreen>()->ShowPrompt(QString());
    // Taken after both panels are shown and used for every pixel check below. Anything shown after
    // this line would not be in the image.
    const QImage shot = form->Grab();
    // Lets a person keep the picture. With the variable set to "shots", the file becomes
    // shots/views_sync_screens.png; when it is unset or empty, the picture goes into the test's
    // own program folder. Neither choice changes what is checked.
    const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR");
    // QImage::save does not create folders, so a missing target folder would make the save fail.
    // An existing one is no problem for mkpath.
    if (!keep.isEmpty())
        QDir().mkpath(keep);
    // The slash is added only for the variable's folder, because program.path() already ends with
    // one. The picture format follows from the .png ending. A failed save is reported, but the
    // pixel checks still run, as they read the image in memory and not the file.
    EXPECT_TRUE(shot.save((keep.isEmpty() ? program.path() : keep + "/") + "views_sync_screens.png"));
    // The sample points below are fixed positions that only make sense at this size. With a
    // smaller image a point such as (1800, 1000) could lie outside it, where QImage::pixel gives
    // no usable value, so the test stops here.
    ASSERT_EQ(shot.size(), QSize(1920, 1080));
    // This point is the reference for the next two checks, so it is pinned down first. qGray
    // weighs red, green and blue into one number and ignores alpha; pure black gives 0. If a panel
    // ever grew over this point, the two comparisons below would lose their meaning, and this line
    // would show it.
    EXPECT_EQ(qGray(shot.pixel(1800, 1000)), 0) << "outside every panel";
    // Compares the whole pixel value with the background and asks only for a difference. If the
    // panel moves away from (270, 900), choose a new point inside it that lies outside the
    // chooser's panel, or one panel could pass for the other.
    EXPECT_NE(shot.pixel(270, 900), shot.pixel(1800, 1000)) << "the prompt's panel is drawn";
    EXPECT_NE(shot.pixel(200, 320), shot.pixel(1800, 1000)) << "the chooser's panel is drawn";
    // Read after ShowPrompt, so it is the text that the user would see with the prompt open. The
    // expected words are the English ones that SetUp's language reset provides; a change to that
    // text in the translations has to be repeated here.
    EXPECT_EQ(form->FindScreen<tSyncErrorsScreen>()->Controls().SyncError_Label_Header->Text(), "Show Sync Errors?");
    EXPECT_EQ(form->FindScreen<tSyncChooserScreen>()->Controls().Sync_Label2_Cancel->Text(), "Cancel");
}

} // namespace
