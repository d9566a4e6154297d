// The navigation keys on the rows of the main screen: the mode bar, the icon bar, the cover
// grid and album carousel, the now-playing icon and the music category, menu, genre and
// playlist rows.
#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenLogic.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "frontend/views/MusicListsScreen.h"
#include "frontend/views/MusicMenu.h"
#include "platform/Pump.h"
#include "shared/TGX_VirtualKeys.h"

using namespace vk;

namespace {

constexpr int kChannelPlaying = 1;
const QString kLeft = QStringLiteral("Left"), kRight = QStringLiteral("Right"), kUp = QStringLiteral("Up"),
              kDown = QStringLiteral("Down"), kEnter = QStringLiteral("EnterOK"), kBack = QStringLiteral("Back");

bool CarouselView() { return TGXMode == Music && (MusicMenuIndex == 2 || MusicMenuIndex == 8); }

// Opens the list row of the selected title (its box set's or series' titles) from the top,
// remembering the row to go back to.
void EnterTitleListRow(tRowTypes ListRow)
{
    PrevRow = Row;
    PrevACIndex = 0;
    ACIndex = 0;
    CoverRowOffset = 0;
    Row = ListRow;
    Breadcrumb = TitleIndex;
}

} // namespace

bool TForm1::MusicPlaying()
{
    return Audio().AudioChannelState() == kChannelPlaying;
}

void TForm1::MainScreenRowKey(const QString& Key)
{
    if (Key == kBack && MusicScreenSaverRunning && Row != RowMode) {
        MusicScreens().HideMusicScreenSaver();
        return;
    }
    switch (Row) {
    case RowMode: ModeBarKey(Key); break;
    case RowTop: IconBarKey(Key); break;
    case RowA:
    case RowB:
    case RowC:
    case RowD:
    case RowE: GridKey(Key); break;
    case RowNowPlayingIcon:
        if (Key == kUp || Key == kEnter) {
            Row = GetRow(RowCount - 1);
            Views().ShiftCoverArt(kUp);
            if (Key == kUp) {
                if (!MusicMenuUpdating)
                    MusicScreens().UpdateMusicMenu();
            } else {
                MusicScreens().ShowMusicNowPlaying();
            }
        }
        break;
    case RowMusicCat:
    case RowMusicMenu:
        if (auto* menu = FindScreen<tMusicMenuScreen>())
            menu->RowKey(Key);
        break;
    case RowMusicGenres:
    case RowPlaylists:
        if (auto* lists = FindScreen<tMusicListsScreen>())
            lists->RowKey(Key);
        break;
    default: break;
    }
}

void TForm1::ModeBarKey(const QString& Key)
{
    if (Key == kLeft || Key == kRight) {
        NewMode = ModeBarMove(NewMode, Key == kRight, AvailableModeSlots(Settings.Links));
        UpdateModeBar();
    } else if (Key == kDown) {
        Row = RowTop;
        UpdateModeBar();
        UpdateIcons();
    } else if (Key == kEnter) {
        UpdateMode();
    } else if (Key == kBack) {
        NewMode = TGXMode;
        UpdateMode();
    }
}

void TForm1::IconBarKey(const QString& Key)
{
    if (Key == kLeft || Key == kRight) {
        const bool allIcons = TGXMode == Movie && DataLoaded;
        const bool syncIcon =
            (MainBars.Icons[IconSync]->Visible() || MainBars.ImageSyncGIF->Visible()) && !MusicSyncInProgress;
        IconNum = IconBarMove(IconNum, Key == kRight, allIcons, syncIcon);
        UpdateIcons();
    } else if (Key == kUp) {
        Row = RowMode;
        if (!MusicMenuUpdating)
            MusicScreens().UpdateMusicMenu();
        UpdateModeBar();
        Pump();
    } else if (Key == kDown) {
        if (TGXMode == Movie && DataLoaded && SortedTitles.Count() > 0) {
            Row = RowA;
            UpdateIcons();
            Views().ShiftCoverArt(kDown);
            Pump();
        } else if (TGXMode == Music && MusicLoaded) {
            Row = RowMusicCat;
            UpdateIcons();
            if (!MusicCatUpdating)
                MusicScreens().UpdateMusicCat();
            Pump();
        }
    } else if (Key == kEnter) {
        IconBarEnter();
    } else if (Key == kBack) {
        if (TGXMode == Music && MusicGenreFilter) {
            ClearMusicGenreFilter(true);
        } else if (IconNum != IconExit) {
            IconNum = IconExit;
            UpdateIcons();
        } else {
            PostKey(VK_RETURN);
        }
    }
}

void TForm1::IconBarEnter()
{
    switch (IconNum) {
    case IconSettings:
        Row = RowSettings;
        BackupSettings = Settings;
        if (!Admin)
            MenuCat = 3;
        else if (TGXMode == Movie)
            MenuCat = 0;
        else if (TGXMode == Music)
            MenuCat = 2;
        MenuRow = 0;
        MenuCol = 0;
        SettingsScreens().ShowSettings();
        break;
    case IconSync:
        if (TGXMode == Music || !MovieArtSyncInProgress) {
            Row = RowSyncType;
            ExitIndex = 2;
            ShowSync();
        }
        break;
    case IconMovieTV:
        Row = RowMediaType;
        MediaTypeIndex = ShowMediaType;
        Views().ShowMediaTypes();
        break;
    case IconWatched:
        ShowWatched = ShowWatched ? 0 : 1;
        UpdateIcons();
        Views().SortMovies();
        break;
    case IconGenre: CtrlHotKey('G', ssCtrl); break;
    case IconCats: CtrlHotKey('C', ssCtrl); break;
    case IconSort: CtrlHotKey('S', ssCtrl); break;
    case IconFilter: CtrlHotKey(VK_OEM_5, ssCtrl | ssShift); break;
    case IconSearch: CtrlHotKey(VK_OEM_2, ssCtrl | ssShift); break;
    case IconWatchList: CtrlHotKey('W', ssCtrl); break;
    case IconExit:
        Row = RowExit;
        ExitIndex = MovieArtSyncInProgress ? 2 : 1;
        ShellPrompts().ShowExit();
        break;
    }
}

void TForm1::GridKey(const QString& Key)
{
    const bool music = TGXMode == Music;
    if (Key == kLeft || Key == kRight || Key == kUp || Key == kDown) {
        LastNumPress.SearchString.clear();
        Views().ShowSearchStr();
    }
    if (Key == kEnter) {
        if (music)
            MusicScreens().ShowMusicAlbum(-2);
        else
            OpenSelectedTitle();
        return;
    }
    if (Key == kBack) {
        if (MusicPlaying()) {
            MusicScreens().ShowMusicNowPlaying();
        } else {
            Escaped = true;
            LastNumPress.SearchString.clear();
            Views().ShowSearchStr();
        }
        return;
    }
    tGridState s;
    s.ItemIndex = ItemIndex;
    s.Row = Row;
    s.RowCount = RowCount;
    s.Count = music ? SortedAlbums.Count() : SortedTitles.Count();
    s.Wrap = Settings.WrapCovers;
    s.Music = music;
    s.Playing = MusicPlaying();

    tGridStep step;
    if (CarouselView() && (Key == kLeft || Key == kRight)) {
        const int selected = GetSelectedCDCover();
        const bool moves = Key == kLeft ? CarouselLeftMoves(CDCovers.Cover, RowCount, selected)
                                        : CarouselRightMoves(CDCovers.Cover, RowCount, Columns, selected);
        if (moves) {
            Views().ShiftCoverArt(Key);
            Views().UpdateDetails();
            Pump();
        }
        return;
    }
    if (CarouselView() && Key == kDown)
        step = CarouselDown(s, CDCovers.Cover, GetSelectedCDCover());
    else
        step = ::GridKey(s, Key);

    switch (step.Kind) {
    case tGridStep::None: break;
    case tGridStep::Shift:
        ItemIndex = step.ItemIndex;
        Row = step.Row;
        if (step.Direction == kUp) {
            Views().UpdateDetails();
            Views().ShiftCoverArt(kUp);
        } else {
            Views().ShiftCoverArt(step.Direction);
            if (step.Details) {
                Views().UpdateDetails();
                Pump();
            }
        }
        break;
    case tGridStep::Load:
        ItemIndex = step.ItemIndex;
        if (music)
            Views().LoadCDCovers(ItemIndex);
        else
            Views().LoadDVDCovers(ItemIndex);
        Row = step.Row;
        Views().UpdateDetails();
        Pump();
        break;
    case tGridStep::Leave:
        Row = step.Row;
        if (music) {
            Views().ShiftCoverArt(kUp);
            if (!MusicMenuUpdating)
                MusicScreens().UpdateMusicMenu();
        } else {
            UpdateIcons();
            Views().ShiftCoverArt(kUp);
        }
        Pump();
        break;
    }
}

void TForm1::OpenSelectedTitle()
{
    if (TitleIndex < 0 || TitleIndex >= MovieDB.Title.size())
        return;
    switch (CoverOpenKind(MovieDB.Title.at(TitleIndex), Settings.EnhancedTVSeriesView)) {
    case tCoverOpen::BoxSet:
        EnterTitleListRow(RowBoxSetDetail);
        Views().ShowActorCrewDetail();
        UpdateGlowEffect();
        break;
    case tCoverOpen::SeriesEnhanced:
        EnterTitleListRow(RowSeries);
        SeasonIndex = -1;
        Views().ShowTVSeries();
        UpdateGlowEffect();
        UpdateRemote(false, true);
        break;
    case tCoverOpen::Series:
        EnterTitleListRow(RowSeriesDetail);
        Views().ShowActorCrewDetail();
        UpdateGlowEffect();
        break;
    case tCoverOpen::Details:
        PrevRow = Row;
        Row = RowFanArt;
        FARow = 1;
        FACol = 0;
        FAPanel = 0;
        ACIndex = -1;
        Breadcrumb = TitleIndex;
        Views().ShowFanArt(TitleIndex);
        break;
    }
}

void TForm1::ClearMusicGenreFilter(bool FromIconBar)
{
    if (auto* menu = FindScreen<tMusicMenuScreen>())
        menu->ClearMusicGenreFilter(FromIconBar);
}
