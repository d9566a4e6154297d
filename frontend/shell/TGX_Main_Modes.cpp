// The content modes and the mode bar: switching between movies and music, starting launcher
// links, and painting and sliding the bar.
#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenLogic.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "frontend/views/overlays/AdvFilterOverlay.h"
#include "frontend/views/overlays/CheckListOverlay.h"
#include "frontend/views/movies/CoverWall.h"
#include "frontend/views/movies/DetailsPanel.h"
#include "frontend/views/overlays/MediaTypeOverlay.h"
#include "frontend/views/music/MusicAlbumScreen.h"
#include "frontend/views/music/MusicListsScreen.h"
#include "frontend/views/music/NowPlayingControls.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/overlays/SearchOverlay.h"
#include "frontend/views/movies/SelectDiscPicker.h"
#include "frontend/views/movies/SeriesScreen.h"
#include "frontend/views/overlays/SortOverlay.h"
#include "frontend/views/movies/TitleListScreen.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

#include <QGraphicsItem>
#include <QStandardPaths>

namespace {

// Pause between the checks of a database load (its upper bound is DBLoadWaitLimitMs).
constexpr int kDBWaitSleepMs = 10;

// Dividing by 1000.0 rather than 1000 keeps the fraction, so a limit of 2500 ms reads as 2.5 s.
QString DBWaitTimedOut(const QString& Mode)
{
    return QStringLiteral("[UpdateMode] The ") + Mode + QStringLiteral(" database was still loading after ") +
        QString::number(DBLoadWaitLimitMs / 1000.0) + QStringLiteral(" s; the ") + Mode +
        QStringLiteral(" mode starts without it");
}

// Writes to two logs that are switched separately: the error log needs a file name, the debug log
// needs DebugLogging. With neither, the text is dropped.
void LogRefusal(const QString& Text)
{
    if (!ErrorLogFile.isEmpty())
        AppendString(ErrorLogFile, Text);
    if (DebugLogging)
        DebugLogWrite(Text, QString(), false);
}

// Reads the flag under the load lock and lets go of the lock on return, so the answer is a
// snapshot. UpdateMode calls it afresh for each check of its wait and does not hold the lock
// during the pauses between them.
bool MoviesLoadingLocked()
{
    QMutexLocker lock(&CriticalSection_DBLoad);
    return MoviesLoading;
}

} // namespace

// Takes one text for each of two startup logs. An empty QString skips that log, so a caller can
// report to either one or to both.
void TForm1::MainScreenTrace(const QString& DebugText, const QString& PerfText)
{
    if (!DebugText.isEmpty() && Startup && Settings.Debug)
        StartupDebug(DebugText);
    if (!PerfText.isEmpty() && Settings.PerfMon && StartupTimerRunning)
        StartupPerf(PerfText);
}

// Collects the outermost items of a mode's screens, leaving out those that do not exist. A mode
// other than Movie or Music gives an empty list.
QList<QGraphicsItem*> TForm1::ScreensOfMode(tTGXModes Mode) const
{
    QList<QGraphicsItem*> screens;
    // Drops null items, so callers can use the returned pointers without a test.
    auto add = [&](QGraphicsItem* c) {
        if (c)
            screens << c;
    };
    if (Mode == Movie) {
        add(DVDCovers.Box);
        if (auto* details = FindScreen<tDetailsPanelScreen>()) {
            add(details->Controls().ImageDetailsBackground);
            add(details->Controls().ImageDetailsBlank);
        }
        if (auto* list = FindScreen<tTitleListScreen>()) {
            add(list->Controls().ImageFanArtBackground);
            add(list->Controls().FanArt_Image_ActorCrewDetail);
        }
        if (auto* series = FindScreen<tSeriesScreen>())
            add(series->Controls().ImageSeriesBackground);
        if (auto* picker = FindScreen<tSelectDiscScreen>())
            add(picker->Controls().ImageSelectDiscBackground);
        add(SortOverlay.ImageSortBackground);
        add(MediaTypeOverlay.ImageMediaTypeBackground);
        if (auto* overlay = FindScreen<tCheckListOverlayScreen>())
            add(overlay->Controls().ImageGenresBackground);
        if (auto* overlay = FindScreen<tAdvFilterOverlayScreen>())
            add(overlay->Controls().ImageAdvFilterBackground);
        if (auto* overlay = FindScreen<tSearchOverlayScreen>())
            add(overlay->Controls().Rectangle_Search_Background);
    } else if (Mode == Music) {
        add(CDCovers.Box);
        if (auto* lists = FindScreen<tMusicListsScreen>()) {
            add(lists->Controls()->MusicGenreLabels.Box);
            add(lists->Controls()->PlaylistLabels.Box);
        }
        if (auto* album = FindScreen<tMusicAlbumScreen>())
            add(album->Controls()->Music_Image_AlbumBG);
        if (auto* nowPlaying = FindScreen<tNowPlayingScreen>())
            add(nowPlaying->Controls()->Music_Image_NowPlayingBackground);
        add(MusicNowPlayingCover);
        add(MSSCovers.Box);
    }
    return screens;
}

// Qt hides an item's children along with it, so hiding a background also hides whatever is
// parented to it. Nothing is shown again from here: the branches of UpdateMode do that for the
// mode they enter.
void TForm1::HideScreensOfMode(tTGXModes Mode)
{
    for (QGraphicsItem* screen : ScreensOfMode(Mode))
        screen->setVisible(false);
}

// Carries out the choice held in NewMode. A link starts its target and leaves TGXMode alone, while
// Movie and Music set TGXMode first and then rebuild the screen around it. Errors end in the catch
// below and do not reach the key handler.
void TForm1::UpdateMode()
{
    try {
        // Tested first, so choosing the mode already on screen merely returns to the icon bar,
        // without a reload or a new sort. Back in ModeBarKey relies on this by setting NewMode to
        // TGXMode before it calls here.
        if (NewMode == TGXMode) {
            MainScreenTrace(QStringLiteral("  NewMode=TGXMode"), QString());
            Row = RowTop;
            UpdateModeBar();
            UpdateIcons();
        } else if (const tLink* link = LinkOfMode(NewMode, Settings.Links)) {
            const tLink copy = *link; // the link may change while the program runs
            ProcessLink(copy);
        } else if (NewMode == Movie) {
            MainScreenTrace(QStringLiteral("  NewMode=Movie"), QString());
            TGXMode = Movie;
            MainBars.ImageIconBar->SetVisible(true);
            MainBars.Image_MusicMenu->SetVisible(false);
            HideScreensOfMode(Music);
            if (DVDCovers.Box)
                DVDCovers.Box->SetVisible(DataLoaded);
            RowCount = Settings.DVDRows;
            MainScreenTrace(QStringLiteral("  Updating Background"), QStringLiteral("UMB - Updating Background"));
            UpdateBackground();
            MainScreenTrace(QStringLiteral("  Updating Icons"), QStringLiteral("UMB - Updating Icons"));
            UpdateIcons();
            MainScreenTrace(QString(), QStringLiteral("UMB - Updating Mode Bar"));
            // The now-playing timers rest while movies are shown; the music branch sets the
            // interval and starts them again.
            if (auto* nowPlaying = FindScreen<tNowPlayingScreen>()) {
                nowPlaying->MediaPlayerTimer()->SetEnabled(false);
                nowPlaying->ScreenSaverTimer()->SetEnabled(false);
            }
            // The wait is bounded. When it runs out, the switch goes on, and the DataLoaded tests
            // below decide what can be shown.
            if (MoviesLoadingLocked()) {
                MainScreenTrace(QStringLiteral("  Waiting on Movie DB Load"), QStringLiteral("UMB - Waiting on Movie DB Load"));
                if (!WaitUntil([] { return !MoviesLoadingLocked(); }, kDBWaitSleepMs, DBLoadWaitLimitMs))
                    LogRefusal(DBWaitTimedOut(QStringLiteral("movie")));
            }
            if (Settings.UseQHB && SelUser == -1) {
                MainScreenTrace(QStringLiteral("  Syncing with QHB"), QString());
                ControllerSync().SyncQHB();
            }
            // The background help was chosen while the library may still have been loading:
            // once it is in, the help is that of a loaded library (not "Now run a full sync"
            // over a wall of titles).
            if (Settings.ShowHelp && DataLoaded)
                UpdateBackground();
            // RowLoading survives when the UseQHB setting is on; in every other case the focus
            // goes to the icon bar.
            if (!(Row == RowLoading && Settings.UseQHB))
                Row = RowTop;
            if (DataLoaded) {
                MainScreenTrace(QStringLiteral("  Creating Checkboxes"), QString());
                Views().CreateCheckboxes();
                MainScreenTrace(QString(), QStringLiteral("UMB - Sorting Movies"));
                IconNum = IconCats;
                // The global flag and the setting of the same name are different values. Of their
                // four combinations, sorting is skipped in one: the setting is on and the global
                // is still false.
                if (::UseQHB || !Settings.UseQHB) {
                    MainScreenTrace(QStringLiteral("  Sorting Movies"), QString());
                    Views().SortMovies();
                }
            } else {
                // Without a loaded library IconBarKey does not offer all icons, so the choice
                // starts on the settings icon.
                IconNum = IconSettings;
            }
            ShowQuickStartGuide();
            MainScreenTrace(QStringLiteral("  Updating Remote"), QString());
            UpdateRemote(false, true);
            MainScreenTrace(QStringLiteral("  Updating Mode Bar"), QString());
            UpdateModeBar();
            // Comes after the normal painting because it overrides it: Row may have been left at
            // RowLoading, and moving it to RowTop means that the bar and the icons have to be
            // drawn again.
            if (MovieSyncRequired) {
                MainScreenTrace(QStringLiteral("    ! Movie Sync Required"), QString());
                const auto tr = Translation.get();
                LabelProcessing->SetText(tr->fMoviesNotLoadedHeader);
                LabelProcessingStatus->SetText(
                    QString(tr->fMoviesNotLoadedInstructions).replace(QStringLiteral("%TGXVersion%"), TGXVersion));
                LabelProcessing->SetVisible(true);
                LabelProcessingStatus->SetVisible(true);
                Row = RowTop;
                UpdateModeBar();
                UpdateIcons();
            }
            ImageBackground->SendToBack();
        } else if (NewMode == Music) {
            TGXMode = Music;
            ShowQuickStartGuide(); // the movie library's guide goes
            MainScreenTrace(QString(), QStringLiteral("UMB - Updating Background"));
            UpdateBackground();
            HideScreensOfMode(Movie);
            MainBars.Image_MusicMenu->SetVisible(true);
            if (CDCovers.Box) {
                CDCovers.Box->setVisible(true);
                CDCovers.Box->setOpacity(0.1);
            }
            if (ui::TControl* summary = FindControl(QStringLiteral("ImageTitleSummary")))
                summary->SetOpacity(0);
            RowCount = Settings.CDRows;
            // The same bounded wait as for movies. After it, MusicLoaded decides between the music
            // menu row and the icon bar, and whether there is anything to sort.
            if (MusicLoading) {
                MainScreenTrace(QString(), QStringLiteral("UMB - Waiting on Music DB Load"));
                if (!WaitUntil([] { return !MusicLoading; }, kDBWaitSleepMs, DBLoadWaitLimitMs))
                    LogRefusal(DBWaitTimedOut(QStringLiteral("music")));
            }
            MusicMenuIndex = 1;
            MusicMenuPrevIndex = 1;
            // Skipped while MusicMenuUpdating is set. The call near the end of this branch has no
            // such test, so the menu is still updated once per switch.
            if (!MusicMenuUpdating) {
                MainScreenTrace(QString(), QStringLiteral("UMB - Updating Music Menu"));
                MusicScreens().UpdateMusicMenu();
            }
            Row = MusicLoaded ? RowMusicMenu : RowTop;
            if (MusicLoaded) {
                MainScreenTrace(QString(), QStringLiteral("UMB - Sorting Music"));
                MusicScreens().SortMusic();
            }
            IconNum = IconSettings;
            MainScreenTrace(QString(), QStringLiteral("UMB - Updating Icons"));
            UpdateIcons();
            MainScreenTrace(QString(), QStringLiteral("UMB - Updating Mode Bar"));
            UpdateModeBar();
            // Shows the labels with whatever text they already hold; the tests below replace it
            // when the library is missing.
            if (MusicSyncInProgress) {
                LabelProcessing->SetVisible(true);
                LabelProcessingStatus->SetVisible(true);
            }
            const auto tr = Translation.get();
            // A required sync takes precedence over a library that is merely not loaded. It fills
            // both labels and moves Row back to RowTop, even if RowMusicMenu was chosen above,
            // hence the second painting of bar and icons. The other case sets the header alone.
            if (MusicSyncRequired) {
                LabelProcessing->SetText(tr->fMusicNotLoadedHeader);
                LabelProcessingStatus->SetText(
                    QString(tr->fMusicNotLoadedInstructions).replace(QStringLiteral("%TGXVersion%"), TGXVersion));
                LabelProcessing->SetVisible(true);
                LabelProcessingStatus->SetVisible(true);
                Row = RowTop;
                UpdateModeBar();
                UpdateIcons();
            } else if (!MusicLoaded) {
                LabelProcessing->SetText(tr->fMusicNotLoadedHeader);
                LabelProcessing->SetVisible(true);
            }
            if (auto* nowPlaying = FindScreen<tNowPlayingScreen>()) {
                nowPlaying->MediaPlayerTimer()->SetEnabled(true);
                // The delay is multiplied by 1000 for the timer, so a setting of 300 gives 300000.
                // It is set before the timer is enabled, so the first run already uses it.
                nowPlaying->ScreenSaverTimer()->SetInterval(Settings.MusicScreenSaverDelay * 1000);
                nowPlaying->ScreenSaverTimer()->SetEnabled(true);
            }
            UpdateRemote(true, false);
            MusicScreens().UpdateMusicMenu();
            MainBars.PathLabel_MusicLibrary->BringToFront();
            if (Settings.UseQHB && SelUser == -1) {
                MainScreenTrace(QStringLiteral("  Syncing with QHB"), QString());
                ControllerSync().SyncQHB();
            }
        }
        Pump();
        // With the bar closed, the pending choice falls back to the mode on screen. After a link
        // started from the movies, for example, NewMode goes from the link's slot back to Movie.
        // While the bar is open, the highlighted choice must survive.
        if (Row != RowMode)
            NewMode = TGXMode;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("UpdateMode"), e);
    }
}

// Starts whatever the link's type calls for. A refused target is logged and not raised as an
// error, and every case then breaks to the same ending, which closes the mode bar. The result is
// false whether or not something was started.
bool TForm1::ProcessLink(const tLink& Link)
{
    switch (Link.fType) {
    case tLinkTypes::ltApp:
    case tLinkTypes::ltCustom_App: {
        const QString path = MapPath(ExpandLinkPath(Link.fPath));
        // Tested before the empty path, so a shell folder gets its own message rather than the one
        // about a missing program.
        if (IsWindowsShellLink(Link)) {
            LogRefusal(QStringLiteral("[ProcessLink] The link \"") + Link.fName +
                QStringLiteral("\" opens a Windows shell folder and cannot start on Linux"));
            break;
        }
        if (path.trimmed().isEmpty()) {
            LogRefusal(QStringLiteral("[ProcessLink] The link \"") + Link.fName + QStringLiteral("\" names no program"));
            break;
        }
        const QStringList args = LinkArguments(Link.fParams);
        if (Link.fParams.contains(QLatin1String("HDHomeRun"))) {
            // The tuner app: wait for the program we started and for the viewer it leaves
            // running, then hand ourselves F1.
            SystemControl().StartProgram(path, args, true);
            // Looks for the viewer by process name, since it can outlive the program that started
            // it. Pump keeps the interface responsive between the checks, and Closing ends the
            // wait so that the shell can shut down. If no viewer is running at the first check,
            // the loop is skipped.
            while (!Closing && SystemControl().ProcessExists(QStringLiteral("HDHomeRunView.exe"))) {
                SleepMs(1000);
                Pump();
            }
            SleepMs(1000);
            PostKey(vk::VK_F1);
        } else {
            SystemControl().StartProgram(path, args, true);
        }
        break;
    }
    case tLinkTypes::ltURL:
    case tLinkTypes::ltShw:
    case tLinkTypes::ltCustom_URL: {
        // The search for executables is handed in as a function. QStandardPaths::findExecutable
        // returns an empty string for a program it cannot find.
        const tBrowserStart b = BrowserStart(Settings.BrowserForURLs, Link.fPath,
            [](const QString& exe) { return QStandardPaths::findExecutable(exe); });
        if (b.Refused) {
            LogRefusal(QStringLiteral("[OpenURLinBrowser] Not opened: \"") + Link.fPath + QStringLiteral("\" (") +
                b.Why + QLatin1Char(')'));
            break;
        }
        // Passes false where the program links pass true, so the shell does not wait for the
        // browser to end.
        SystemControl().StartProgram(b.Program, b.Arguments, false);
        break;
    }
    case tLinkTypes::ltPlayer: {
        const tPlayerStart p = PlayerLinkStart(Link.fName, Settings);
        // There are three outcomes: a store app is logged, a named program is started, and an
        // empty program does nothing and leaves no log entry.
        if (p.Windows) {
            LogRefusal(QStringLiteral("[ProcessLink] \"") + Link.fName +
                QStringLiteral("\" is a Windows store app and cannot start on Linux"));
        } else if (!p.Program.isEmpty()) {
            SystemControl().ExecNewProcess(p.Program, p.Command);
        }
        break;
    }
    case tLinkTypes::ltNone: break;
    }
    // Reached after a start, a refusal and ltNone alike. Row has to change first, because
    // UpdateModeBar slides the bar according to it.
    Row = RowTop;
    UpdateModeBar();
    UpdateIcons();
    return false;
}

double TForm1::ModeBarHiddenY() const
{
    const double scale = ScaledLayout->ScaleY() != 0 ? ScaledLayout->ScaleY() : 1.0;
    return -182.0 - ScaledLayout->Y() / scale;
}

// Paints the slots from NewMode, then slides the bar to match Row, so callers set both beforehand.
// A slide blocks the caller for at least 40 x 5 = 200 ms while events are pumped, which means
// other handlers can run before it returns.
void TForm1::UpdateModeBar()
{
    try {
        tMainBarsControls& c = MainBars;
        c.TGXModeMovie_GlowEffect->SetEnabled(false);
        c.TGXModeMusic_GlowEffect->SetEnabled(false);
        // Builds the picture's key from the slot, counting from one with two digits: slot 0 with
        // "Off" gives ModeBar_Link01_Off, and slot 10 with "Sel" gives ModeBar_Link11_Sel.
        auto picture = [&c](int slot, const char* kind) {
            return c.Pictures.value(QStringLiteral("ModeBar_Link%1_").arg(slot + 1, 2, 10, QLatin1Char('0')) +
                QLatin1String(kind));
        };
        // Resets all eleven slots first, so the previous highlight goes before the new one is
        // drawn.
        for (int s = 0; s < 11; ++s)
            c.ModeSlots[s]->SetPicture(picture(s, "Off"));
        ImageModeBar->SetVisible(true);
        c.ImageTGXModeMovie->SetVisible(true);
        c.ImageTGXModeMusic->SetVisible(true);
        // The bar is still up although its row is chosen, so it is about to open, and the
        // highlight starts on the current mode. Once it is open at 0 the test fails, and Left and
        // Right can move NewMode freely.
        if (Row == RowMode && ImageModeBar->Y() < -100)
            NewMode = TGXMode;
        // The mode's value doubles as the index into the slots; the test keeps values past Link11
        // out of the array.
        if (NewMode <= Link11)
            c.ModeSlots[NewMode]->SetPicture(picture(NewMode, "Sel"));
        ImageModeBar->BringToFront();
        if (Row == RowMode) {
            // The open bar covers the top of the screen: the clock would be under it, and the
            // wall's first row too; the wall fades as it does for the icon bar.
            c.LabelClock->SetVisible(false);
            if (TGXMode == Movie && DataLoaded)
                Views().ShiftCoverArt(QStringLiteral("Up"));
        }
        // The open bar lies over the icon bar: the icons' help names under it go while it is
        // open (its lower edge would cross them) and come back with the icons.
        ShowHelpIconNames(c, HelpIconNamesCovered());
        const double hidden = ModeBarHiddenY();
        if (Row != RowMode) {
            // Slides from the fully open position alone; from anywhere else the bar jumps to its
            // hidden place. With hidden at -182 each step is -4.55, so step 20 stands at -91.
            if (ImageModeBar->Y() == 0) {
                const double step = hidden / 40;
                for (int i = 1; i <= 40; ++i) {
                    ImageModeBar->SetY(i * step);
                    Pump();
                    SleepMs(5);
                }
            }
            ImageModeBar->SetY(hidden);
        } else {
            // A closed bar stands at -182, or higher still when the layout is offset downwards, so
            // -180 tells it from an open one. Repainting an open bar, as on Left and Right,
            // therefore does not slide it again.
            if (ImageModeBar->Y() < -180) {
                const double step = (0 - ImageModeBar->Y()) / 40;
                for (int i = 1; i <= 40; ++i) {
                    ImageModeBar->SetY(hidden + i * step);
                    Pump();
                    SleepMs(5);
                }
            }
            // Sets exactly 0 rather than trusting the sum of 40 fractional steps, because closing
            // compares the position with 0.
            ImageModeBar->SetY(0);
        }
        Pump();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("UpdateModeBar"), e);
    }
}
