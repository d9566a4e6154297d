// The main form's creation: locks, run-time defaults, configuration, background loaders,
// screens, and the ready mark that the first show waits for.
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_Program.h"
#include "frontend/shell/TGX_ShellServices.h"

#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_GenreMap.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "shared/TGX_Links.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Ratings.h"
#include "shared/TGX_Translations.h"
#include "platform/Exceptions.h"
#include "platform/HardwareId.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <set>

namespace {

QString BoolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// The outside person-data exporter: started only when an executable of that name stands in
// the program folder.
QString PersonDataExporterPath()
{
    const QString path = ProgramDir() + QStringLiteral("TGXEPDE");
    const QFileInfo fi(path);
    return fi.isFile() && fi.isExecutable() ? path : QString();
}

// The marker shortcut that asks an elevated start to rewrite the remote's mapping (the
// all-users applications menu of this desktop).
QString MCEMarkerShortcutPath()
{
    return QStringLiteral("/usr/share/applications/Quillmark.desktop");
}

} // namespace

void TForm1::FormCreate(QObject*)
{
    try {
        // 1. timer and start-up flag
        StartupTimer.start();
        StartupTimerRunning = true;
        StartupTimerStoppedAt = 0;
        Startup = true;
        // 2. the locks live for the whole run (TGX_Vars); nothing to create.
        // 3.
        InitVars();
        // 4.
        AppVersion();
        LabelTitle->SetText(QStringLiteral("Tanager Showcase v") + TGXVersion);
        // 5. The web client's TLS library is the system's; nothing to point at.
        // 6.
        if (QFile::exists(ErrorLogFile))
            QFile::remove(ErrorLogFile);
        if (!QDir(ProgramDir() + QStringLiteral("Logs")).exists())
            QDir().mkpath(ProgramDir() + QStringLiteral("Logs"));
        // 7.
        SystemControl().CloseProgName(QStringLiteral("Person Data Exporter"));
        const QString epde = PersonDataExporterPath();
        if (!epde.isEmpty())
            SystemControl().ExecNewProcess(epde, QStringLiteral("-AUTORUN"));
        // 8.
        LoadLinkOptions(ProgramDir() + QStringLiteral("Links/LinkOptions.json"));
        // 9.
        ConfigLoaded = LoadConfig();
        if (!ConfigLoaded)
            return;
        // 10.
        if (Settings.UseQHB)
            Row = RowLoading;
        // 11.
        const QLocale locale = QLocale::system();
        const QString nowText = locale.toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                locale.toString(QTime::currentTime(), QLocale::ShortFormat);
        const QString dashes(79, QLatin1Char('-'));
        if (Settings.PerfMon) {
            StartupPerfLog = std::make_unique<QStringList>();
            StartupPerfLogger(QStringLiteral("Startup Performance Log Generated ") + nowText + QStringLiteral(" with TGX v") +
                              TGXVersion + QStringLiteral("\r\n") + dashes + QStringLiteral("\r\n\r\n") +
                              QStringLiteral("[0.0000] Loading Config"));
        }
        // 12.
        if (Settings.Debug) {
            DebugLogFile = ProgramDir() + QStringLiteral("Logs/DebugLog_Startup.txt");
            DebugLogWrite(QStringLiteral("Startup Debug Log Generated ") + nowText + QStringLiteral(" with TGX v") + TGXVersion,
                          DebugLogFile.value(), true);
            DebugLogWrite(dashes, DebugLogFile.value(), false);
            DebugLogWrite(GetHardwareDebug(), DebugLogFile.value(), false);
            DebugLogWrite(QStringLiteral(" "), DebugLogFile.value(), false);
            StartupDebug(QStringLiteral("Loading Language"));
        }
        // 13.
        Pump();
        StartupPerf(QStringLiteral("Loading Languages"));
        Databases().StartTranslationLoader();
        // 14.
        StartupPerfAndDebug(QStringLiteral("Loading Ratings Map"));
        LoadRatingsMap(ProgramDir() + QStringLiteral("Languages/Ratings.xml"));
        Pump();
        // 15.
        StartupPerfAndDebug(QStringLiteral("Loading Genre Mappings"));
        LoadGenreMappings();
        Pump();
        // 16.
        StartupDebug(QStringLiteral("Checking Startup Params"));
        TGXMode = StartModeFromArguments(Settings.StartInMusicMode, QCoreApplication::arguments());
        // 17.
        if (TGXMode == Music) {
            StartupPerfAndDebug(QStringLiteral("Starting Background Load of Music DB"));
            Databases().StartMusicDBLoader();
        } else if (TGXMode == Movie) {
            StartupPerfAndDebug(QStringLiteral("Starting Background Load of Movie DB"));
            Databases().StartMovieDBLoader();
        }
        // 18.
        StartupPerfAndDebug(QStringLiteral("Starting Background Load of Remote Mapper Configuration"));
        SettingsScreens().BGLoadRemoteConfig();
        // 19.
        NewMode = TGXMode;
        TGXMode = Link01;
        // 20.
        StartupPerfAndDebug(QStringLiteral("Initializing BASS Audio Library"));
        Audio().InitializeBASS();
        // 21.
        if (Settings.PDVD.ClosePlayer) {
            StartupDebug(QStringLiteral("Closing Players"));
            StartupPerf(QStringLiteral("Closing PDVD and other players"));
            for (const QString& name : ClosePlayerNames(Settings)) {
                Pump();
                SystemControl().CloseProgName(name);
            }
        }
        // 22.
        SetCaption(QStringLiteral("TGX v") + TGXVersion);
        QGuiApplication::setApplicationDisplayName(QString());
        QCoreApplication::setApplicationName(Caption());
        if (OnCaptionSet)
            OnCaptionSet(Caption());
        Pump();
        // 23.
        StartupPerf(QStringLiteral("Adjusting Scaling"));
        AdjustScaling(false);
        // 24.
        StartupPerf(QStringLiteral("Loading Artwork"));
        StartupDebug(QStringLiteral("Pre-Loading Artwork"));
        Views().PreLoadCoverArt(false);
        Pump();
        // 25.
        StartupPerfAndDebug(QStringLiteral("Creating DVD Covers"));
        Views().CreateDVDCovers();
        Pump();
        StartupPerfAndDebug(QStringLiteral("Creating CD Covers"));
        Views().CreateCDCovers(true);
        StartupPerf(QStringLiteral("Creating Music Screensaver Covers"));
        StartupDebug(QStringLiteral("Creating Screensaver Covers"));
        Views().CreateMSSCovers();
        // 26.
        const tMediaPlayerTiming timing = MediaPlayerTiming(ui::CurrentScreenMetrics().Height);
        Timer_MediaPlayer->SetInterval(timing.IntervalMs);
        MediaPlayerTimerInterval = timing.IntervalMs;
        MusicScreenSaverScrollInc = timing.ScrollInc;
        // 27.
        StartupPerfAndDebug(QStringLiteral("Getting VCD Drive List"));
        Playback().GetVCDDrives();
        StartupPerf(QStringLiteral("Creating Cover Profiles"));
        StartupDebug(QStringLiteral("Getting Available Cover Profiles"));
        Views().GetCoverProfiles();
        StartupPerf(QStringLiteral("Creating Drop-Down Menus"));
        PopulateDropDownMenus();
        // 28.
        ShowMediaType = Settings.DefaultMediaType;
        SortMethod = DefaultSortOf(Settings, Settings.DefaultMediaType);
        AdvFilDiscTypes = Settings.DefaultDiscType;
        ShowWatched = Settings.DefaultShowWatched ? 1 : 0;
        StartupPerfAndDebug(QStringLiteral("Updating Mode"));
        MainScreen().UpdateMode();
        // 29.
        StartupPerf(QStringLiteral("Checking MCE Remote Config"));
        StartupDebug(QStringLiteral("Checking MCE Remote Configuration"));
        SettingsScreens().ConfigureMCERemote(false);
        if (SettingsScreens().MCEIsAdmin()) {
            StartupDebug(QStringLiteral("Started as Admin"));
            const QString marker = MCEMarkerShortcutPath();
            if (QFile::exists(marker)) {
                StartupDebug(QStringLiteral("Configuring MCE Remote"));
                QFile::remove(marker);
                SettingsScreens().ConfigureMCERemote(true);
            }
        }
        // 30.
        if (Settings.Folders.isEmpty() && !Settings.UseQHB) {
            LabelProcessing->SetText(Translation->fQuickStartGuideHeader);
            LabelProcessingStatus->SetText(Translation->fQuickStartGuideInstructions);
            LabelProcessing->SetVisible(true);
            LabelProcessingStatus->SetVisible(true);
        } else {
            LabelProcessing->SetVisible(false);
            LabelProcessingStatus->SetVisible(false);
            LabelTitle->SetText(QString());
            LabelYear->SetText(QString());
            LabelRuntime->SetText(QString());
            LabelTitleNum->SetText(QString());
            LabelTotalTitles->SetText(QString());
        }
        // 31.
        if (Settings.AdjRefreshRate && Playback().GetRefreshRate() != Settings.FPSDefault) {
            const quint32 rate = Settings.FPSDefault;
            if (!Playback().SetRefreshRate(rate)) {
                QString text = Translation->fErrorRefreshRateNotSupported;
                ShowMessage(text.replace(QLatin1Char('%'), QString::number(rate)));
            } else if (Settings.Debug) {
                DebugLogWrite(QStringLiteral("Adjusted Refresh Rate to ") + QString::number(rate) + QStringLiteral("Hz"),
                              DebugLogFile.value(), false);
            }
        }
        // 32.
        StartupPerf(QStringLiteral("Form Creation Complete"));
        StartupDebug(QStringLiteral("Form Creation Complete - ConfigLoaded=") + BoolText(ConfigLoaded) +
                     QStringLiteral(", ReadyToLoad=") + BoolText(ReadyToLoad) + QStringLiteral(", Form1 Visible=") +
                     BoolText(FormVisible()));
        // 33.
        ReadyToLoad = true;
        StartupDebug(QStringLiteral("Set ReadyToLoad=") + BoolText(ReadyToLoad) + QStringLiteral(", Form1 Visible=") +
                     BoolText(FormVisible()));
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
    // 1. The command shell of this system.
    CmdExePath = QFileInfo::exists(QStringLiteral("/bin/sh")) ? QStringLiteral("/bin/sh") : QString();
    // 2.
    KillMyself = false;
    // 3. ProgramDir() already ends with a separator.
    const QString dir = ProgramDir();
    ArtCacheDir = dir + QStringLiteral("MovieCache/");
    AlbumCacheDir = dir + QStringLiteral("AlbumCache/");
    SmartSyncFile = dir + QStringLiteral("TGX_SmartSync.bin");
    MusicSyncFile = dir + QStringLiteral("TGX_MusicSync.bin");
    ErrorLogFile = dir + QStringLiteral("TGX_ErrorLog.txt");
    QHB_SyncLog = dir + QStringLiteral("Logs/DebugLog_QHB_Sync.txt");
    // 4.
    SelUser = -1;
    Admin = true;
    ReadyToLoad = false;
    NowPlaying = false;
    DataLoaded = false;
    MusicLoaded = false;
    MusicSyncInProgress = false;
    TakingABreak = false;
    MusicCatIndex = 1;
    MusicMenuIndex = 1;
    Breadcrumb = -1;
    AdvFilMinRating = 1;
    AdvFilMaxRating = 8;
    AdvFilShowUnrated = true;
    AdvFilMinStars = 0;
    AdvFilMaxStars = 10;
    AdvFilMinYear = 1888;
    AdvFilMaxYear = QDate::currentDate().year() + 1;
    ParResShowUnrated = true;
    ParResMaxRating = 8;
    IconBarColor = NoColor;
    IconNum = IconSettings;
    Row = RowTop;
    // 5.
    SelGenres.clear();
    SelCats.clear();
    MusicCatMoveQueue.clear();
    MusicMenuMoveQueue.clear();
    SpokenWordGenres.clear();
    SlideshowDB.clear();
    // 6. The controller's TCP client is made for each connection by the sync client.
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
