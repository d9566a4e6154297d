// The main form's creation: locks, run-time defaults, configuration, background loaders,
// screens, and the ready mark that the first show waits for.
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_Program.h"
#include "frontend/shell/TGX_ShellServices.h"

#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_GenreMap.h"
#include "frontend/data/TGX_MCERemoteService.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "shared/TGX_Links.h"
#include "shared/TGX_MCEShortcuts.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Ratings.h"
#include "shared/TGX_Translations.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/HardwareId.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "frontend/views/music/NowPlayingScreen.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <set>

namespace {

// The outside person-data exporter: started only when an executable of that name stands in
// the program folder.
QString PersonDataExporterPath()
{
    const QString path = ProgramDir() + QStringLiteral("TGXEPDE");
    const QFileInfo fi(path);
    return fi.isFile() && fi.isExecutable() ? path : QString();
}

// The shortcut of an older installation, in the folder of the launcher shortcuts: an elevated
// start that finds it deletes it and rewrites the remote's mapping.
QString MCEMarkerShortcutPath()
{
    return MCEShortcutFolder() + QStringLiteral("Quillmark.desktop");
}

// The clock the start-up logs measure against, and the start-up flag.
void StartStartupClock()
{
    StartupTimer.start();
    StartupTimerRunning = true;
    StartupTimerStoppedAt = 0;
    Startup = true;
}

// A fresh error log for this run, and the folder of the other logs.
void PrepareLogFiles()
{
    if (QFile::exists(ErrorLogFile))
        QFile::remove(ErrorLogFile);
    // Owner-only, also when an earlier run left it readable to others.
    CreateOwnerOnlyFolder(ProgramDir() + QStringLiteral("Logs"));
}

// A data file of the program folder that start-up could not read: its fault goes to the
// error log, naming the file, and to the debug log as a fault of the creation; start-up
// goes on without it (what the file would have given stays empty).
void StartupFileFault(const QString& file, const std::exception& e)
{
    if (Settings.Debug && !DebugLogFile.value().isEmpty())
        DebugLogWrite(QStringLiteral("[ERROR in FormCreate] ") + FaultText(e), DebugLogFile.value(), false);
    AppendString(ErrorLogFile, LogSafeText(QStringLiteral("[FormCreate] ") + file + QStringLiteral(" could not be read, start-up goes on without it: ") + FaultText(e)));
}

// The launcher links of the mode bar; without a readable catalogue the link slots stay
// empty.
void LoadLaunchLinks()
{
    const QString file = ProgramDir() + QStringLiteral("Links/LinkOptions.json");
    try {
        LoadLinkOptions(file);
    } catch (const std::exception& e) {
        LinkOptions = tLinkOptions();
        StartupFileFault(file, e);
    }
}

// The outside person-data exporter restarts with this program when it is installed.
void RestartPersonDataExporter()
{
    SystemControl().CloseProgName(QStringLiteral("Person Data Exporter"));
    const QString epde = PersonDataExporterPath();
    if (!epde.isEmpty())
        SystemControl().ExecNewProcess(epde, QStringLiteral("-AUTORUN"));
}

// The headers of the start-up performance log (setting PerfMon) and of the start-up debug
// log (setting Debug), stamped with the local date and time.
void OpenStartupLogs(TForm1& form)
{
    const QLocale locale = QLocale::system();
    const QString nowText = locale.toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ') +
        locale.toString(QTime::currentTime(), QLocale::ShortFormat);
    const QString dashes(79, QLatin1Char('-'));
    if (Settings.PerfMon) {
        StartupPerfLog = std::make_unique<QStringList>();
        form.StartupPerfLogger(QStringLiteral("Startup Performance Log Generated ") + nowText + QStringLiteral(" with TGX v") +
            TGXVersion + QStringLiteral("\r\n") + dashes + QStringLiteral("\r\n\r\n") +
            QStringLiteral("[0.0000] Loading Config"));
    }
    if (Settings.Debug) {
        DebugLogFile = ProgramDir() + QStringLiteral("Logs/DebugLog_Startup.txt");
        DebugLogWrite(QStringLiteral("Startup Debug Log Generated ") + nowText + QStringLiteral(" with TGX v") + TGXVersion,
            DebugLogFile.value(), true);
        DebugLogWrite(dashes, DebugLogFile.value(), false);
        DebugLogWrite(GetHardwareDebug(), DebugLogFile.value(), false);
        DebugLogWrite(QStringLiteral(" "), DebugLogFile.value(), false);
        form.StartupDebug(QStringLiteral("Loading Language"));
    }
}

// The translations load in the background; the ratings map and the genre mappings here.
void LoadLanguagesRatingsAndGenres(TForm1& form)
{
    Pump();
    form.StartupPerf(QStringLiteral("Loading Languages"));
    Databases().StartTranslationLoader();
    form.StartupPerfAndDebug(QStringLiteral("Loading Ratings Map"));
    const QString ratings = ProgramDir() + QStringLiteral("Languages/Ratings.xml");
    try {
        LoadRatingsMap(ratings);
    } catch (const std::exception& e) {
        // No rating texts and no rating pictures: the library is shown without them.
        StartupFileFault(ratings, e);
    }
    Pump();
    form.StartupPerfAndDebug(QStringLiteral("Loading Genre Mappings"));
    LoadGenreMappings();
    Pump();
}

// The start mode from the setting and the command line; the database of that mode starts
// loading in the background (the first show starts the other one).
void StartLoadOfStartModeDB(TForm1& form)
{
    form.StartupDebug(QStringLiteral("Checking Startup Params"));
    TGXMode = StartModeFromArguments(Settings.StartInMusicMode, QCoreApplication::arguments());
    if (TGXMode == Music) {
        form.StartupPerfAndDebug(QStringLiteral("Starting Background Load of Music DB"));
        Databases().StartMusicDBLoader();
    } else if (TGXMode == Movie) {
        form.StartupPerfAndDebug(QStringLiteral("Starting Background Load of Movie DB"));
        Databases().StartMovieDBLoader();
    }
}

// The configured players are closed before this program takes the screen (setting
// ClosePlayer).
void CloseConfiguredPlayers(TForm1& form)
{
    if (!Settings.PDVD.ClosePlayer)
        return;
    form.StartupDebug(QStringLiteral("Closing Players"));
    form.StartupPerf(QStringLiteral("Closing PDVD and other players"));
    for (const QString& name : ClosePlayerNames(Settings)) {
        Pump();
        SystemControl().CloseProgName(name);
    }
}

// The window title and the application's name (the program block re-registers the window
// under the title).
void SetWindowTitle(TForm1& form)
{
    form.SetCaption(QStringLiteral("TGX v") + TGXVersion);
    QGuiApplication::setApplicationDisplayName(QString());
    QCoreApplication::setApplicationName(form.Caption());
    if (form.OnCaptionSet)
        form.OnCaptionSet(form.Caption());
    Pump();
}

// The cover art and the prepared cover images of the movie, music and screensaver views.
void PrepareCovers(TForm1& form)
{
    form.StartupPerf(QStringLiteral("Loading Artwork"));
    form.StartupDebug(QStringLiteral("Pre-Loading Artwork"));
    Views().PreLoadCoverArt(false);
    Pump();
    form.StartupPerfAndDebug(QStringLiteral("Creating DVD Covers"));
    Views().CreateDVDCovers();
    Pump();
    form.StartupPerfAndDebug(QStringLiteral("Creating CD Covers"));
    Views().CreateCDCovers(true);
    form.StartupPerf(QStringLiteral("Creating Music Screensaver Covers"));
    form.StartupDebug(QStringLiteral("Creating Screensaver Covers"));
    Views().CreateMSSCovers();
}

// The media-player timer and the music screensaver's scroll step follow the screen height.
void SetMediaPlayerTiming(TForm1& form)
{
    const tMediaPlayerTiming timing = MediaPlayerTiming(ui::CurrentScreenMetrics().Height);
    if (auto* nowPlaying = form.FindScreen<tNowPlayingScreen>())
        nowPlaying->MediaPlayerTimer()->SetInterval(timing.IntervalMs);
    MediaPlayerTimerInterval = timing.IntervalMs;
    MusicScreenSaverScrollInc = timing.ScrollInc;
}

// The view the settings choose for the start (media type, sort, disc types, watched), and
// the mode update into the start mode.
void ShowDefaultView(TForm1& form)
{
    ShowMediaType = Settings.DefaultMediaType;
    SortMethod = DefaultSortOf(Settings, Settings.DefaultMediaType);
    AdvFilDiscTypes = Settings.DefaultDiscType;
    ShowWatched = Settings.DefaultShowWatched ? 1 : 0;
    form.StartupPerfAndDebug(QStringLiteral("Updating Mode"));
    MainScreen().UpdateMode();
}

// The remote's key mapping is checked; an elevated start that finds the marker shortcut
// rewrites it.
void CheckRemoteMapping(TForm1& form)
{
    form.StartupPerf(QStringLiteral("Checking MCE Remote Config"));
    form.StartupDebug(QStringLiteral("Checking MCE Remote Configuration"));
    MCERemote().ConfigureMCERemote(false);
    if (MCERegInfo.IsAdmin) {
        form.StartupDebug(QStringLiteral("Started as Admin"));
        const QString marker = MCEMarkerShortcutPath();
        if (QFile::exists(marker)) {
            form.StartupDebug(QStringLiteral("Configuring MCE Remote"));
            QFile::remove(marker);
            MCERemote().ConfigureMCERemote(true);
        }
    }
}

// Without any library folder or controller the quick-start guide shows (on the movie screen
// while no library is on it); otherwise the processing and title labels start blank, unless the
// mode update already put a library on screen: its strip then shows the selected title again.
void ShowQuickStartGuideOrBlankLabels(TForm1& form)
{
    if (Settings.Folders.isEmpty() && !Settings.UseQHB) {
        form.ShowQuickStartGuide();
    } else {
        form.LabelProcessing->SetVisible(false);
        form.LabelProcessingStatus->SetVisible(false);
        form.LabelTitle->SetText(QString());
        form.LabelYear->SetText(QString());
        form.LabelRuntime->SetText(QString());
        form.LabelTitleNum->SetText(QString());
        form.LabelTotalTitles->SetText(QString());
        // A library loaded before the mode update was sorted and shown by it; left blank, its
        // strip would name no title until the first key.
        if ((TGXMode == Movie && DataLoaded && SortedTitles.Count() > 0) || (TGXMode == Music && MusicLoaded))
            Views().UpdateDetails();
        // A controller that answered "Busy" to the mode update's sync keeps its note on the
        // movie screen from the first show, not from the next retry.
        if (TGXMode == Movie)
            form.ShowControllerBusyNote();
    }
}

// The display switches to the default refresh rate when set (setting AdjRefreshRate); a rate
// the display refuses is reported.
void ApplyDefaultRefreshRate()
{
    if (!Settings.AdjRefreshRate || Playback().GetRefreshRate() == Settings.FPSDefault)
        return;
    const quint32 rate = Settings.FPSDefault;
    if (!Playback().SetRefreshRate(rate)) {
        QString text = Translation->fErrorRefreshRateNotSupported;
        ShowMessage(text.replace(QLatin1Char('%'), QString::number(rate)));
    } else if (Settings.Debug) {
        DebugLogWrite(QStringLiteral("Adjusted Refresh Rate to ") + QString::number(rate) + QStringLiteral("Hz"),
            DebugLogFile.value(), false);
    }
}

// The creation is complete: the ready mark that the first show waits for.
void MarkReadyToLoad(TForm1& form)
{
    form.StartupPerf(QStringLiteral("Form Creation Complete"));
    form.StartupDebug(QStringLiteral("Form Creation Complete - ConfigLoaded=") + TrueFalseText(ConfigLoaded) +
        QStringLiteral(", ReadyToLoad=") + TrueFalseText(ReadyToLoad) + QStringLiteral(", Form1 Visible=") +
        TrueFalseText(form.FormVisible()));
    ReadyToLoad = true;
    form.StartupDebug(QStringLiteral("Set ReadyToLoad=") + TrueFalseText(ReadyToLoad) + QStringLiteral(", Form1 Visible=") +
        TrueFalseText(form.FormVisible()));
}

} // namespace

void TForm1::FormCreate(QObject*)
{
    try {
        StartStartupClock();
        // The locks live for the whole run (TGX_Vars); nothing to create.
        InitVars();
        // What a killed program was writing is never taken (the next sync writes its snapshot
        // anew): the unfinished writes of the program folder's own files go.
        for (const QString& file : {SmartSyncFile, MusicSyncFile, ProgramPath(QStringLiteral("TGX_MovieDB.bin")),
                 ProgramPath(QStringLiteral("TGX_MovieDB.xml")), ProgramPath(MusicDBFileName), ProgramPath(MusicDBXmlFileName), ConfigFileName()})
            RemoveUnfinishedWrites(file);
        AppVersion();
        LabelTitle->SetText(QStringLiteral("Tanager Showcase v") + TGXVersion);
        // The web client's TLS library is the system's; nothing to point at.
        PrepareLogFiles();
        RestartPersonDataExporter();
        LoadLaunchLinks();
        ConfigLoaded = LoadConfig();
        if (!ConfigLoaded)
            return;
        // With the controller the library comes from it: the loading row until then.
        if (Settings.UseQHB)
            Row = RowLoading;
        OpenStartupLogs(*this);
        // The automatic sync follows the first show. Without a saved library its folder scans
        // (the whole first import) need only the configuration and start now, before the
        // first event pass below. With one they start once the wall is painted
        // (RunStartupSync): meanwhile they would take the cores and the memory that the
        // library's decode and the wall's first paint need.
        if (StartupSyncWanted() && !QFileInfo::exists(ProgramPath(QStringLiteral("TGX_MovieDB.bin"))))
            StartScanAhead();
        LoadLanguagesRatingsAndGenres(*this);
        StartLoadOfStartModeDB(*this);
        StartupPerfAndDebug(QStringLiteral("Starting Background Load of Remote Mapper Configuration"));
        SettingsScreens().BGLoadRemoteConfig();
        // The mode update below switches from a link mode into the start mode.
        NewMode = TGXMode;
        TGXMode = Link01;
        StartupPerfAndDebug(QStringLiteral("Initializing BASS Audio Library"));
        Audio().InitializeBASS();
        CloseConfiguredPlayers(*this);
        SetWindowTitle(*this);
        StartupPerf(QStringLiteral("Adjusting Scaling"));
        AdjustScaling(false);
        PrepareCovers(*this);
        SetMediaPlayerTiming(*this);
        StartupPerfAndDebug(QStringLiteral("Getting VCD Drive List"));
        Playback().GetVCDDrives();
        StartupPerf(QStringLiteral("Creating Cover Profiles"));
        StartupDebug(QStringLiteral("Getting Available Cover Profiles"));
        Views().GetCoverProfiles();
        StartupPerf(QStringLiteral("Creating Drop-Down Menus"));
        PopulateDropDownMenus();
        ShowDefaultView(*this);
        CheckRemoteMapping(*this);
        ShowQuickStartGuideOrBlankLabels(*this);
        ApplyDefaultRefreshRate();
        MarkReadyToLoad(*this);
    } catch (const std::exception& e) {
        CreationFailed = true;
        if (Settings.Debug)
            DebugLogWrite(QStringLiteral("[ERROR in FormCreate] ") + FaultText(e),
                DebugLogFile.value(), false);
        ShowMessage(FormatFault(QStringLiteral("FormCreate"), e));
    }
}

void TForm1::InitVars()
{
    // What is computed at start; every other global starts from its first value (the state
    // structs of the headers that declare them).
    // The command shell of this system.
    CmdExePath = QFileInfo::exists(QStringLiteral("/bin/sh")) ? QStringLiteral("/bin/sh") : QString();
    // The program folder's files and folders; ProgramDir() already ends with a separator.
    const QString dir = ProgramDir();
    ArtCacheDir = dir + QStringLiteral("MovieCache/");
    AlbumCacheDir = dir + QStringLiteral("AlbumCache/");
    SmartSyncFile = dir + QStringLiteral("TGX_SmartSync.bin");
    MusicSyncFile = dir + QStringLiteral("TGX_MusicSync.bin");
    ErrorLogFile = dir + QStringLiteral("TGX_ErrorLog.txt");
    QHB_SyncLog = dir + QStringLiteral("Logs/DebugLog_QHB_Sync.txt");
    // The year filter ends after the current year.
    AdvFilMaxYear = QDate::currentDate().year() + 1;
    ClearShellLists();
    // The controller's TCP client is made for each connection by the sync client.
}

void TForm1::StartupPerfLogger(const QString& Text)
{
    if (!Settings.PerfMon || !StartupPerfLog)
        return;
    if (!StartupPerfLog->isEmpty())
        StartupPerfLog->append(QString());
    StartupPerfLog->append(Text);
}

void TForm1::StartupPerf(const QString& step)
{
    StartupPerfLogger(ElapsedPrefix() + step);
}

void TForm1::StartupDebug(const QString& step)
{
    if (Settings.Debug)
        DebugLogWrite(ElapsedPrefix() + step, DebugLogFile.value(), false);
}

void TForm1::StartupPerfAndDebug(const QString& step)
{
    StartupPerf(step);
    StartupDebug(step);
}

void TForm1::CreateHandle()
{
    try {
        winId();
        fWindowHandle = static_cast<quintptr>(winId());
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("CreateHandle"), e));
    }
}

void TForm1::DestroyHandle()
{
    try {
        UnsubClass();
        if (fWindowHandle != 0) {
            destroy();
            fWindowHandle = 0;
        }
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("DestroyHandle"), e));
    }
}

// ---- free helpers -----------------------------------------------------------------------

void ClearShellLists()
{
    SelGenres.clear();
    SelCats.clear();
    MusicCatMoveQueue.clear();
    MusicMenuMoveQueue.clear();
    SpokenWordGenres.clear();
    SlideshowDB.Slideshows.clear();
}

tTGXModes StartModeFromArguments(bool startInMusicMode, const QStringList& arguments)
{
    tTGXModes mode = startInMusicMode ? Music : Movie;
    auto has = [&](const QString& flag) {
        for (const QString& a : arguments)
            if (a.compare(flag, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (has(QStringLiteral("-Music")))
        mode = Music;
    else if (has(QStringLiteral("-Movie")))
        mode = Movie;
    return mode;
}

QStringList ClosePlayerNames(const tSettings& S)
{
    std::set<QString> names;
    for (tPlayers p : {S.Player4DVDs, S.Player4BluRays, S.Player4UHD, S.Player4EncMedia, S.Player4DVDEpisodes,
             S.Player4BluRayEpisodes}) {
        const QString n = GetPlayerName(static_cast<int>(p));
        if (!n.isEmpty())
            names.insert(n);
    }
    return QStringList(names.begin(), names.end());
}

tMediaPlayerTiming MediaPlayerTiming(double screenHeight)
{
    if (screenHeight < 2000)
        return {163, 0.5};
    return {78, 0.25};
}

int DefaultSortOf(const tSettings& S, int mediaType)
{
    switch (mediaType) {
    case mtNotSet: return S.DefaultSort;
    case mtMovie: return S.DefaultMoviesSort;
    case mtTV: return S.DefaultTVSeriesSort;
    case mtMusic: return S.DefaultMusicSort;
    case mtDoc: return S.DefaultDocsSort;
    case mtOther: return S.DefaultOtherSort;
    case mtCols: return S.DefaultBoxSort;
    default: return SortTitleAsc;
    }
}
