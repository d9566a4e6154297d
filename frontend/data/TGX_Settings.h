#pragma once
// The front end's whole configuration in memory: the record tSettings, the globals Settings
// and BackupSettings, and the working copies that worker threads and shared units read
// instead of the record. TGX_Config.* loads and saves it (TGX.cfg).
#include <QString>
#include <QList>
#include <array>
#include <cstdint>
#include <stdexcept>
#include "platform/DelphiDateTime.h"
#include "shared/TGX_Links.h"

#include "shared/TGX_Types_Shared.h"

// tPlayers, tPDVDLP and tScannedFolders come with the library types.

struct tPDVD
{
    QString Filepath;
    bool AutoPlay = true;
    tPDVDLP LaunchProgram = tPDVDLP::PowerDVDCinema;
    QString OtherOptions = QStringLiteral("/fullscreen_mode_on");
    bool ClosePlayer = false; // force players to close when playback returns
    bool operator==(const tPDVD&) const = default;
};

// The 49 link slots of the mode bar (Link01..Link49). Every slot always holds a link; an
// unused slot has fType ltNone. Slot(n) reaches slot n (1..49).
// clang-format off
#define TGX_LINK_SLOTS(X) \
    X(01) X(02) X(03) X(04) X(05) X(06) X(07) X(08) X(09) X(10) \
    X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) \
    X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) \
    X(31) X(32) X(33) X(34) X(35) X(36) X(37) X(38) X(39) X(40) \
    X(41) X(42) X(43) X(44) X(45) X(46) X(47) X(48) X(49)
// clang-format on

struct tLinks
{
#define TGX_LINK_FIELD(nn) tLink Link##nn;
    TGX_LINK_SLOTS(TGX_LINK_FIELD)
#undef TGX_LINK_FIELD

    static constexpr int Count = 49;
    tLink& Slot(int n);
    const tLink& Slot(int n) const;
    bool operator==(const tLinks&) const = default;
};

struct tWOLDevice
{
    QString MACAddress;
    QString PCName;
    bool WakeOnTGXStart = false;
    bool WakeOnPlayback = false;
    bool WakeOnResuming = false;
    bool operator==(const tWOLDevice&) const = default;
};

// Devices indexed 1..11 as the configuration numbers them.
struct tWOLDevices
{
    static constexpr int Low = 1, High = 11;
    std::array<tWOLDevice, 11> Items;
    tWOLDevice& operator[](int i) { return Items.at(static_cast<std::size_t>(i - Low)); }
    const tWOLDevice& operator[](int i) const { return Items.at(static_cast<std::size_t>(i - Low)); }
    bool operator==(const tWOLDevices&) const = default;
};

struct tEvtHan_WakeOnLAN
{
    tWOLDevices Devices;
    int Timeout = 300; // seconds to wait for a woken device
    bool operator==(const tEvtHan_WakeOnLAN&) const = default;
};

// Vera home controller: its address and one scene number per event ("-1" = none).
struct tEvtHan_MiCasaVerde
{
    QString ControllerIPName;
    QString PowerOn = QStringLiteral("-1");
    QString TGXStart = QStringLiteral("-1");
    QString PlaybackStart = QStringLiteral("-1");
    QString MoviePlaybackStart = QStringLiteral("-1");
    QString CreditsEndStart = QStringLiteral("-1");
    QString PlaybackPaused = QStringLiteral("-1");
    QString MoviePlaybackStop = QStringLiteral("-1");
    QString PlaybackStop = QStringLiteral("-1");
    QString TGXClose = QStringLiteral("-1");
    QString PowerOff = QStringLiteral("-1");
    bool operator==(const tEvtHan_MiCasaVerde&) const = default;
};

struct tEventHandlers
{
    tEvtHan_WakeOnLAN WakeOnLAN;
    tEvtHan_MiCasaVerde MiCasaVerde;
    bool operator==(const tEventHandlers&) const = default;
};

// 1753-01-01 00:00:00, the "never" of LastQHBSync (days before 1899-12-30; a constant,
// since the globals are built before any date helper may be used).
constexpr TDateTime NeverSyncedDateTime() { return -53688.0; }

struct tSettings
{
    std::int32_t PrivPolNotifyDate = 0;
    bool UseQHB = true;
    TDateTime LastQHBSync = NeverSyncedDateTime();
    QString QHBNameOrIP;
    std::int32_t QHBTimeout = 1;
    std::int32_t LastUserID = -1;
    bool UserPromptOnStartup = true;
    QList<tScannedFolders> Folders;
    QList<tScannedFolders> MusicFolders;
    bool AutoScan = false;
    bool ImportMyMoviesXML = false;
    bool ImportTitlesMissingXML = false;
    tSort DefaultSort = tSort::SortTitleAsc;
    tSort DefaultMoviesSort = tSort::SortTitleAsc;
    tSort DefaultTVSeriesSort = tSort::SortTitleAsc;
    tSort DefaultMusicSort = tSort::SortTitleAsc;
    tSort DefaultDocsSort = tSort::SortTitleAsc;
    tSort DefaultOtherSort = tSort::SortTitleAsc;
    tSort DefaultBoxSort = tSort::SortTitleAsc;
    bool DefaultShowWatched = true;
    tMediaType DefaultMediaType = tMediaType::mtNotSet;
    std::int32_t DefaultDiscType = 0;
    bool SyncOfflineTitles = false;
    bool KeepOfflineTitles = false;
    std::int32_t ISOMountTimeout = 30;
    std::int32_t RedFoxDelay = 0;
    bool RedFoxEnhanced = true;
    bool UseVCD = true;
    bool UnmountOnExit = true;
    QString VCDFilePath;
    QString VCDDriveLetter;
    tPlayers Player4DVDs = tPlayers::PDVD;
    tPlayers Player4BluRays = tPlayers::PDVD;
    tPlayers Player4UHD = tPlayers::PDVD;
    tPlayers Player4EncMedia = tPlayers::W10MTV;
    tPlayers Player4DVDEpisodes = tPlayers::PDVD;
    tPlayers Player4BluRayEpisodes = tPlayers::PDVD;
    bool PlayInsertedDiscs = true;
    bool AutoplayNextEpisode = true;
    bool AutomarkWatched = true;
    std::int32_t AutomarkWatchedThreshold = 85;
    tPDVD PDVD;
    QString MPCHCFilepath;
    QString MPCBEFilepath;
    QString DVDFabFilepath;
    std::int32_t DVDFabVersion = 0;
    QString VLCFilepath;
    QString JRFilepath;
    std::int32_t JRMCver = 0;
    QString PPFilepath;
    QString TMTFilepath;
    QString Language = QStringLiteral("English");
    QString Region = QStringLiteral("United States");
    tVerboseTypes GUIVerboseLevel = tVerboseTypes::vtQuiet;
    bool Force235AspectRatio = false;
    bool LocalDB = true;
    bool LocalArt = true;
    QString CoverProfile = QStringLiteral("TGX");
    QString TGXSkin = QStringLiteral("TGX Default");
    QString MTAllBackground;
    QString MTMoviesBackground;
    QString MTTVSeriesBackground;
    QString MTMusicBackground;
    QString MTDocsBackground;
    QString MTOtherBackground;
    bool ShowClock = true;
    bool ShowRemote = false;
    std::int32_t IconBarTrans = 10;
    std::int32_t DVDRows = 2;
    bool ShowOverlays = true;
    bool WrapCovers = true;
    std::int32_t SeasonButtons = 1;
    bool EnhancedTVSeriesView = true;
    bool NestMovies = false;
    bool UseMoviePosters = false;
    bool PerfMon = false;
    bool Debug = false;
    bool CheckForUpdates = true;
    bool CheckForAnyDVDUpdates = true;
    bool UseAdvRemoteMapper = false;
    QString ButtonLaunch;
    QString ButtonMovie;
    QString ButtonMusic;
    QString ButtonClose;
    bool ShowHelp = true;
    std::int32_t DetailsDelay = 5;
    bool KeepPCAwake = false;
    bool ScreenSaver = true;
    std::int32_t ScreenSaverDelay = 60;
    std::int32_t ScreenSaverInterval = 3;
    bool ScreenSaverTitle = true;
    bool ScreenSaverUnwatchedOnly = false;
    std::int32_t ScreenSaverMaxParRating = 8;
    bool AdjRefreshRate = false;
    std::uint32_t FPSDefault = 60;
    std::uint32_t FPS23 = 60;
    std::uint32_t FPS24 = 60;
    std::uint32_t FPS25 = 50;
    std::uint32_t FPS29 = 60;
    std::uint32_t FPS30 = 60;
    std::uint32_t FPS50 = 50;
    std::uint32_t FPS59 = 60;
    std::uint32_t FPS60 = 60;
    bool CreateEpiFiles = false;
    bool LocalAlbumArt = false;
    bool MusicGenreMappingEnabled = true;
    std::int32_t CDRows = 4;
    std::int32_t VisualizerMode = 1;
    std::int32_t MusicScreenSaverDelay = 30;
    std::int32_t MusicScreenSaverMode = 1;
    std::int32_t Frequency = 44100;
    std::int32_t Speakers = 2;
    bool StartInMusicMode = false;
    QString BrowserForURLs = QStringLiteral("Chrome");
    tLinks Links;
    tEventHandlers EventHandlers;
    bool Loaded = false;    // the configuration file was read completely
    bool Changed = false;   // edited on the settings screens and not yet saved
    bool ReloadArt = false; // cover artwork must be preloaded again on save
    bool Saved = false;     // the file was written at least once in this run
};

// The configuration in memory and the copy taken when the settings screens open (restored
// when their changes are discarded). Main thread; the folder scans touch only Folders[i]
// under CriticalSection_Settings.
// Reset with the working copies below by ResetSettingsGlobals.
inline tSettings Settings;
inline tSettings BackupSettings;

// Working copies, refreshed whenever the configuration is loaded or saved. Worker threads
// and shared units read these instead of the record.
// (PerfMon and CreateEpiFiles are declared with the library globals, DebugLogging with
// the logging.)
inline QString QHBShareDir;       // "\\" + QHBNameOrIP + "\QHB\MovieCache\"
inline bool UseQHB = false;       // Settings.UseQHB and a user is selected
inline std::int32_t RowCount = 0; // cover rows of the current view
inline bool NewInstall = false;   // no configuration file existed at start

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetSettingsGlobals()
{
    Settings = decltype(Settings){};
    BackupSettings = decltype(BackupSettings){};
    QHBShareDir = decltype(QHBShareDir){};
    UseQHB = false;
    RowCount = 0;
    NewInstall = false;
}
inline const tGlobalsResetRegistrar SettingsGlobalsRegistrar{ResetSettingsGlobals};

// Resets S to the defaults the loader assigns before reading the file: everything except
// MusicFolders, DefaultBoxSort and the detected player paths and versions. The default link
// slots (and HDHomeRunLink / SteamLink) are built through AddLink from LinkOptions.
void ResetSettingsToDefaults(tSettings& S);
// Builds the default link slots into L (AddLink against the catalogue in LinkOptions).
void BuildDefaultLinks(tLinks& L);

// Member names of the enumerations, as TGX.cfg stores them. Read* return false for a text
// that is no member name (the value is left unchanged).
QString PlayersName(tPlayers v);
bool ReadPlayers(const QString& name, tPlayers& out);
QString PDVDLPName(tPDVDLP v);
bool ReadPDVDLP(const QString& name, tPDVDLP& out);
QString SortName(tSort v);
bool ReadSort(const QString& name, tSort& out);
QString MediaTypeName(tMediaType v);
bool ReadMediaType(const QString& name, tMediaType& out);
QString VerboseTypesName(tVerboseTypes v);
bool ReadVerboseTypes(const QString& name, tVerboseTypes& out);
