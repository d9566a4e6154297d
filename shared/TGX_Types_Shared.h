/*
 * Holds the library as plain value records: lists own their elements, and records refer to one
 * another through ID strings or numbers instead of pointers. tMovieDB is the root; its titles
 * contain discs, seasons and episodes, while tUserDB beside them holds accounts, watch events and
 * watch lists. The version 7 and 6 roots reuse the current title and preference records and swap
 * in older user records. Enumerations come with name tables indexed by ordinal, so enumerators,
 * tables and stored bytes have to agree. A separate group of scan records describes folders on
 * disk. Members start at zero, false or empty, which for an enumeration means its first
 * enumerator.
 */
#pragma once
// The movie library as every program holds and stores it: the database record, the title
// and its parts, the user database, the shared enumerations, and the library globals that
// every program links. Members are declared in stored order; the record-stream layouts
// (offsets in the 32-bit image) live in TGX_TypeDescriptors.
#include "shared/TGX_Enum.h"
#include "platform/DelphiDateTime.h"

#include <QList>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// ---------------------------------------------------------------------------------------
// Enumerations (stored as one byte holding the ordinal)

enum tMediaType : std::uint8_t {
    // The ordinal is what gets stored, so inserting a value ahead of mtMovie would change the
    // meaning of each 1 already on disk. Adding at the end, after mtCols (6), leaves the existing
    // ordinals alone.
    mtNotSet,
    mtMovie,
    mtTV,
    mtMusic,
    mtDoc,
    mtOther,
    mtCols
};
template <>
struct TEnumInfo<tMediaType>
{
    // The array size is written by hand and has to follow the enumeration. Too many names fail to
    // compile, but too few do not: the remaining slots become null pointers, which a lookup by
    // ordinal would then hand out.
    static constexpr std::array<const char*, 7> Names = {"mtNotSet", "mtMovie", "mtTV", "mtMusic",
        "mtDoc", "mtOther", "mtCols"};
};

enum tDiscTypes : std::uint8_t {
    dtDVD,
    dtHDDVD,
    dtBluray,
    dt4KUltraHD,
    dtDigitalCopy
};
template <>
struct TEnumInfo<tDiscTypes>
{
    static constexpr std::array<const char*, 5> Names = {"dtDVD", "dtHDDVD", "dtBluray", "dt4KUltraHD",
        "dtDigitalCopy"};
};

enum tDiscSides : std::uint8_t {
    dsA,
    dsB
};
template <>
struct TEnumInfo<tDiscSides>
{
    static constexpr std::array<const char*, 2> Names = {"dsA", "dsB"};
};

enum tSort : std::uint8_t {
    // Values come in pairs, ascending on the even ordinal and descending on the odd one after it:
    // SortRuntimeAsc is 4 and SortRuntimeDes is 5. A new sort key added as such a pair at the end
    // keeps both this pattern and the stored values.
    SortTitleAsc,
    SortTitleDes,
    SortStarsAsc,
    SortStarsDes,
    SortRuntimeAsc,
    SortRuntimeDes,
    SortProdYearAsc,
    SortProdYearDes,
    SortReleasedAsc,
    SortReleasedDes,
    SortAddedAsc,
    SortAddedDes,
    SortColNumAsc,
    SortColNumDes
};
template <>
struct TEnumInfo<tSort>
{
    static constexpr std::array<const char*, 14> Names = {
        "SortTitleAsc", "SortTitleDes", "SortStarsAsc", "SortStarsDes", "SortRuntimeAsc",
        "SortRuntimeDes", "SortProdYearAsc", "SortProdYearDes", "SortReleasedAsc", "SortReleasedDes",
        "SortAddedAsc", "SortAddedDes", "SortColNumAsc", "SortColNumDes"};
};

enum tVerboseTypes : std::uint8_t {
    vtSilent,
    vtQuiet,
    vtVerbose,
    vtDebug
};
template <>
struct TEnumInfo<tVerboseTypes>
{
    static constexpr std::array<const char*, 4> Names = {"vtSilent", "vtQuiet", "vtVerbose", "vtDebug"};
};

// The order matters beyond storage. PlayContainers is a range over ordinals 3 (ctISO) to 20
// (ctWMV), so a value inserted between them becomes playable without further edits, and one added
// after ctWMV does not. ContNames uses the same index: ctMKV is 6 and yields "MKV". A value
// appended as 28 without a text there would come out of ContName as "Unknown". ctTVSeries and
// ctSeries share the text "TV Series", so a text cannot be turned back into a unique container.
enum tContainers : std::uint8_t {
    ctDVDFolder,
    ctBRFolder,
    ctHDDVDFolder,
    ctISO,
    ctMP4,
    ctM4V,
    ctMKV,
    ctWTV,
    ctAVI,
    ctDIVX,
    ctDVX,
    ctFLV,
    ctMOV,
    ctMPEG,
    ctMPG,
    ctMPG2,
    ctMPEG2,
    ctQT,
    ctTS,
    ctM2TS,
    ctWMV,
    ctTVSeries,
    ctBoxSet,
    ctSeries,
    ctEpisode,
    ctTXT,
    ctOffline,
    ctUnknown
};
template <>
struct TEnumInfo<tContainers>
{
    static constexpr std::array<const char*, 28> Names = {
        "ctDVDFolder", "ctBRFolder", "ctHDDVDFolder", "ctISO", "ctMP4", "ctM4V", "ctMKV",
        "ctWTV", "ctAVI", "ctDIVX", "ctDVX", "ctFLV", "ctMOV", "ctMPEG",
        "ctMPG", "ctMPG2", "ctMPEG2", "ctQT", "ctTS", "ctM2TS", "ctWMV",
        "ctTVSeries", "ctBoxSet", "ctSeries", "ctEpisode", "ctTXT", "ctOffline", "ctUnknown"};
};

// Display texts of the containers, indexed by tContainers.
inline constexpr std::array<const char*, 28> ContNames = {
    "DVD Folder", "BR Folder", "HD-DVD Folder", "ISO", "MP4", "M4V", "MKV",
    "WTV", "AVI", "DIVX", "DVX", "FLV", "MOV", "MPEG",
    "MPG", "MPG2", "MPEG2", "QT", "TS", "M2TS", "WMV",
    "TV Series", "Box Set", "TV Series", "TV Episode", "Text File", "Offline", "Unknown"};

// The display text of a container; "Unknown" for a value outside the enumeration.
QString ContName(tContainers c);

using tContainersSet = TEnumSet<tContainers>;
// The containers that are files a player opens directly (ctISO .. ctWMV).
inline constexpr tContainersSet PlayContainers = tContainersSet::Range(ctISO, ctWMV);

// Value vocabularies of the configuration that the settings record and the players share.
enum tPlayers : std::uint8_t {
    // These enumerators are unscoped, so short names such as VLC and TMT enter the surrounding
    // scope wherever this header is included. A new name must not clash with another enumerator or
    // a macro.
    PDVD,
    MPCHC,
    MPCBE,
    DVDFab,
    JRiver,
    VLC,
    PotPlayer,
    TMT,
    W10MTV
};
template <>
struct TEnumInfo<tPlayers>
{
    static constexpr std::array<const char*, 9> Names = {"PDVD", "MPCHC", "MPCBE", "DVDFab", "JRiver",
        "VLC", "PotPlayer", "TMT", "W10MTV"};
};

enum tPDVDLP : std::uint8_t {
    PowerDVD,
    PowerDVDCinema,
    PowerCinema
};
template <>
struct TEnumInfo<tPDVDLP>
{
    static constexpr std::array<const char*, 3> Names = {"PowerDVD", "PowerDVDCinema", "PowerCinema"};
};

// One library folder of the configuration.
struct tScannedFolders
{
    QString Folder;    // the folder path as the user entered it
    bool Done = false; // the scan of this folder has finished or was skipped
};

// ---------------------------------------------------------------------------------------
// Title records

struct tWebServiceID
{
    QString Service;
    QString ID;
};

struct tActor
{
    QString Actor;
    QString Role;
    QString ID;
};
// Lets QList move elements as raw bytes when it grows or shifts, instead of running move
// constructors and destructors. This holds only while no member points into its own record. The
// declaration has to follow the complete type and precede the first use that makes Qt inspect it,
// which is why it stands directly below the struct.
Q_DECLARE_TYPEINFO(tActor, Q_RELOCATABLE_TYPE);

struct tCrewMember
{
    QString Name;
    QString ID;
};
Q_DECLARE_TYPEINFO(tCrewMember, Q_RELOCATABLE_TYPE);

struct tCrew
{
    QList<tCrewMember> Director;
    QList<tCrewMember> Writer;
    QList<tCrewMember> Producer;
    QList<tCrewMember> Cinematography;
    QList<tCrewMember> Editor;
    QList<tCrewMember> Music;
    QList<tCrewMember> Sound;
    QList<tCrewMember> Art;
};

struct tCastCrew
{
    QList<tActor> Actors;
    tCrew Crew;
};

struct tEpisode
{
    qint32 EpiNum = 0;
    QString ID;
    QString IMDB;
    QString Name;
    QString Description;
    QString Rating;
    QString Runtime;
    qint32 RuntimeInSeconds = 0;
    bool Watched = false;
    bool WatchedTGX = false;
    QString MPLS;
    QString TitNum;
    QString ChpNum;
    QString Loc;
    // Ordinal 0 is a real container, so an episode whose container was never filled in looks like
    // a DVD folder. Code that means "not known" has to assign ctUnknown itself.
    tContainers Container = ctDVDFolder;
    qint32 AbsNum = 0;
    QString Country;
    QString FirstAired;
    QString ImgEpisode;
    tCastCrew CastCrew;
};
Q_DECLARE_TYPEINFO(tEpisode, Q_RELOCATABLE_TYPE);

struct tDiscInfo
{
    tDiscSides Side = dsA;
    QString ID;
    QString Loc;
    QString Typ;
    tContainers Container = ctDVDFolder;
    bool TVSeries = false;
    QString Name;
    bool InDrive = false;
    QString ChangerSlot;
    // tSeason has an episode list too. Both hold values, so an episode present under a disc and
    // under a season is two independent records: setting Watched in one leaves the other as it
    // was.
    QList<tEpisode> Episodes;
};
Q_DECLARE_TYPEINFO(tDiscInfo, Q_RELOCATABLE_TYPE);

struct tSeason
{
    qint32 SeaNum = 0;
    QList<tEpisode> Episodes;
    QString ImgPoster;
    QString ImgBanner;
};
Q_DECLARE_TYPEINFO(tSeason, Q_RELOCATABLE_TYPE);

struct tSeries
{
    qint32 OrigRunTime = 0;
    qint32 DiscRunTime = 0;
    QString OrigNetwork;
    QString OrigStatus;
    QString FirstAired;
    QString OrigAirTime;
    QString OrigCountry;
    QString ImgSeriesBanner;
    bool XMLLoaded = false;
};

struct tAudioTracks
{
    QString Channels;
    QString AudioType;
    QString Language;
    QString Codec;
    QString Format;
    QString DisplayLanguage;
};

struct tMovie
{
    QString ID;
    QString Title;
    qint32 Order = 0;
    tMediaType MediaType = mtNotSet;
    QStringList TitleIDs;
};

struct tTrailer
{
    QString TrailerType;
    QString TrailerLoc;
};

// A large record, but its strings and lists are implicitly shared by Qt, so a copy duplicates
// handles and flags, not the texts. Writing through a copy detaches it and never reaches the title
// in the library; to edit a title in place, take a reference to the list element.
struct tTitle
{
    QString ID;
    QString PID;
    QString Title;
    QString SortTitle;
    QString Directory;
    qint32 CollectionNum = 0;
    QString Barcode;
    QString Country;
    QStringList Studios;
    QList<tWebServiceID> WebServiceIDs;
    QString IMDB;
    QList<tDiscInfo> DiscInfo;
    bool TVSeriesParent = false;
    QString TVSeriesID;
    bool ShowEpisodes = false;
    tSeries SeriesInfo;
    QList<tSeason> Season;
    bool InDrive = false;
    tMediaType MediaType = mtNotSet;
    bool Lent = false;
    QString LentTo;
    QString DiscLoc;
    bool New = false;
    bool Online = false;
    bool SeriesBoxSetParent = false;
    bool SeriesBoxSetChild = false;
    bool MovieColChild = false;
    QString Edition;
    QString AspectRatio;
    QString FPS;
    QString Format;
    QString VideoStandard;
    QList<tAudioTracks> AudioTracks;
    QStringList Subtitles;
    tDiscTypes DiscType = dtDVD;
    bool MasteredIn4K = false;
    bool UseSameCoverOnChildTitles = false;
    bool BluRay3D = false;
    qint32 CountAs = 0;
    QStringList HighDynamicRanges;
    QString ImgFolder;
    QString ImgFront;
    QString ImgCoverFront;
    QString ImgCoverBack;
    QString ImgFanArt;
    qint32 Year = 0;
    qint32 Runtime = 0;
    QString ReleaseDate;
    QString AddedDate;
    bool Watched = false;
    bool WatchedTGX = false;
    bool BoxSetWatched = false;
    bool WatchList = false;
    QString Description;
    QString ExtraFeatures;
    QString WebSite;
    QList<tMovie> Movie;
    qint32 Stars = 0;
    qint32 RatingID = 0;
    QString Rated;
    QString RatedDesc;
    bool RatedAdult = false;
    bool TVRating = false;
    // Strings, not nested tTitle records: a title does not own its children, and the library
    // remains one flat list. Removing a title from that list therefore leaves any text naming it
    // here untouched.
    QStringList ChildTitles;
    QStringList Genres;
    QStringList Cats;
    tCastCrew CastCrew;
    QString YouTubeTrailerID;
    QList<tTrailer> Trailers;
    TDateTime LastChanged = 0;
    bool Sync = false;
};
Q_DECLARE_TYPEINFO(tTitle, Q_RELOCATABLE_TYPE);

// ---------------------------------------------------------------------------------------
// User database (current layout: version 8)

struct tUserPreferences
{
    QString Language;
    QString Region;
    tVerboseTypes GUIVerboseLevel = vtSilent;
    QString CoverProfile;
    QString TGXSkin;
    QString MTAllBackground;
    QString MTMoviesBackground;
    QString MTTVSeriesBackground;
    QString MTMusicBackground;
    QString MTDocsBackground;
    QString MTOtherBackground;
    bool ShowClock = false;
    qint32 IconBarTrans = 0;
    qint32 DVDRows = 0;
    bool ShowOverlays = false;
    bool WrapCovers = false;
    bool EnhancedTVSeriesView = false;
    qint32 SeasonButtons = 0;
    qint32 DetailsDelay = 0;
    qint32 ScreenSaverDelay = 0;
    qint32 ScreenSaverInterval = 0;
    bool ScreenSaverTitle = false;
    bool ScreenSaverUnwatchedOnly = false;
    qint32 ScreenSaverMaxParRating = 0;
    tSort DefaultSort = SortTitleAsc;
    tSort DefaultMoviesSort = SortTitleAsc;
    tSort DefaultTVSeriesSort = SortTitleAsc;
    tSort DefaultMusicSort = SortTitleAsc;
    tSort DefaultDocsSort = SortTitleAsc;
    tSort DefaultOtherSort = SortTitleAsc;
    tSort DefaultBoxSort = SortTitleAsc;
    bool DefaultShowWatched = false;
    tMediaType DefaultMediaType = mtNotSet;
    // A plain 32-bit integer, unlike the one-byte tSort and tMediaType fields before it. Retyping
    // it as tDiscTypes would shrink the stored field and shift the ones behind it.
    qint32 DefaultDiscType = 0;
    bool MusicGenreMappingEnabled = false;
    qint32 CDRows = 0;
    qint32 MusicScreenSaverDelay = 0;
    qint32 MusicScreenSaverMode = 0;
    qint32 VisualizerMode = 0;
    // The 49 reserved link slots of the stored layout (196 bytes) have no counterpart here:
    // they are written as zeros and skipped on read.
    QString FutureString1;
    QString FutureString2;
    QString FutureString3;
    QString FutureString4;
    QString FutureString5;
    QString FutureString6;
    QString FutureString7;
    QString FutureString8;
    QString FutureString9;
    bool NestMovies = false;
    bool UseMoviePosters = false;
    // The spare flags start at 3 because NestMovies and UseMoviePosters fill the first two places
    // of this run of nine. A spare can be given a meaning without a new layout as long as its type
    // and position stay; records that never set it carry the default, so false, 0 or empty should
    // mean the feature is unused.
    bool FutureBoolean3 = false;
    bool FutureBoolean4 = false;
    bool FutureBoolean5 = false;
    bool FutureBoolean6 = false;
    bool FutureBoolean7 = false;
    bool FutureBoolean8 = false;
    bool FutureBoolean9 = false;
    qint32 FutureInteger1 = 0;
    qint32 FutureInteger2 = 0;
    qint32 FutureInteger3 = 0;
    qint32 FutureInteger4 = 0;
    qint32 FutureInteger5 = 0;
    qint32 FutureInteger6 = 0;
    qint32 FutureInteger7 = 0;
    qint32 FutureInteger8 = 0;
    qint32 FutureInteger9 = 0;
    tSort FutureSort1 = SortTitleAsc;
    tSort FutureSort2 = SortTitleAsc;
    tSort FutureSort3 = SortTitleAsc;
    bool Sync = false;
};

struct tUserAccount
{
    qint32 UserID = 0;
    QString UserName;
    QString PIN;
    qint32 MaxParRating = 0;
    bool CanSeeAdult = false;
    bool CanSeeUnrated = false;
    // This text and the two after it are what tUserAccountV1 lacks. Converting an older account
    // has nothing to copy into them, so they remain empty unless the conversion chooses a value.
    QString BlockOutside;
    QString BlockInside;
    QString UnblockInside;
    bool Admin = false;
    bool Enabled = false;
    bool UpdateMMWatched = false;
    bool IgnoreMMWatched = false;
    tUserPreferences Preferences;
};

struct tWatchedEvent
{
    qint32 WEID = 0;
    qint32 UserID = 0;
    TDateTime Timestamp = 0;
    QString TitID;
    qint32 Season = 0;
    qint32 Episode = 0;
    qint32 Duration = 0;
    double Position = 0;
    bool Watched = false;
    bool ManuallyToggled = false;
    // Absent from tWatchedEventV6, so an event converted from version 6 has no source text to
    // carry over. The other members match by name and type.
    QString Source;
    bool Sync = false;
};

struct tWatchListEntry
{
    qint32 WLID = 0;
    qint32 UserID = 0;
    QString TitID;
    bool Selected = false;
    bool Sync = false;
};

struct tUserDB
{
    QList<tUserAccount> Users;
    QList<tWatchedEvent> WatchEvents;
    QList<tWatchListEntry> WatchLists;
};

// Older user layouts (versions 7 and 6), read from old files and converted to version 8.

struct tUserAccountV1
{
    qint32 UserID = 0;
    QString UserName;
    QString PIN;
    qint32 MaxParRating = 0;
    bool CanSeeAdult = false;
    bool CanSeeUnrated = false;
    bool Admin = false;
    bool Enabled = false;
    bool UpdateMMWatched = false;
    bool IgnoreMMWatched = false;
    // The current preferences type is used here as well. A member added to tUserPreferences
    // therefore also changes how version 7 and 6 accounts are laid out; keeping old files readable
    // would then need a frozen copy of the present struct.
    tUserPreferences Preferences;
};

struct tWatchedEventV6
{
    qint32 WEID = 0;
    qint32 UserID = 0;
    TDateTime Timestamp = 0;
    QString TitID;
    qint32 Season = 0;
    qint32 Episode = 0;
    qint32 Duration = 0;
    double Position = 0;
    bool Watched = false;
    bool ManuallyToggled = false;
    bool Sync = false;
};

struct tUserDBv7
{
    QList<tUserAccountV1> Users;
    // Version 7 pairs old accounts with current events, so only its accounts need converting.
    // Version 6 needs both converted. Watch list entries have the same type in all three layouts
    // and can be taken over as they are.
    QList<tWatchedEvent> WatchEvents;
    QList<tWatchListEntry> WatchLists;
};

struct tUserDBv6
{
    QList<tUserAccountV1> Users;
    QList<tWatchedEventV6> WatchEvents;
    QList<tWatchListEntry> WatchLists;
};

// ---------------------------------------------------------------------------------------
// Movie database

// The counts written with the database (plain record).
struct tIntegrity
{
    // Nothing here ties the counts to the lists. After a title is appended to a list of 300,
    // NumTitles still says 300 until code sets it to 301, so the counts have to be refreshed from
    // the lists before they are relied on.
    qint32 NumGenres = 0;
    qint32 NumCats = 0;
    qint32 NumTitles = 0;
};

// The movie library. The stored image starts with a reserved byte that has no member here:
// it is written as 0 and ignored on read. Versions 7 and 6 differ only in the user database.
struct tMovieDB // stream version 8
{
    QStringList MyGenres;
    QStringList MyCats;
    QList<tTitle> Title;
    tUserDB UserDB;
    tIntegrity Integrity;
    TDateTime LastRefresh = 0;
    QString ShareUsername;
    QString SharePassword;
};

struct tMovieDBv7 // stream version 7
{
    QStringList MyGenres;
    QStringList MyCats;
    // Same tTitle as in version 8, so the list can be moved across without conversion. The price
    // is that changing tTitle alters all three database layouts at once.
    QList<tTitle> Title;
    tUserDBv7 UserDB;
    tIntegrity Integrity;
    TDateTime LastRefresh = 0;
    QString ShareUsername;
    QString SharePassword;
};

struct tMovieDBv6 // stream version 6
{
    QStringList MyGenres;
    QStringList MyCats;
    QList<tTitle> Title;
    tUserDBv6 UserDB;
    tIntegrity Integrity;
    TDateTime LastRefresh = 0;
    QString ShareUsername;
    QString SharePassword;
};

// Stream versions of the stored library types.
inline constexpr quint16 cMovieDBVersion = 8;
inline constexpr quint16 cMovieDBVersionV7 = 7;
inline constexpr quint16 cMovieDBVersionV6 = 6;
// The user database has its own numbers but is also embedded in tMovieDB. A layout change in
// tUserDB therefore affects both streams and both current versions, whereas a change in tTitle
// touches only the movie database.
inline constexpr quint16 cUserDBVersion = 8;
inline constexpr quint16 cUserDBVersionV7 = 7;
inline constexpr quint16 cUserDBVersionV6 = 6;

// ---------------------------------------------------------------------------------------
// Folder scan records: one scanned library folder with its discs (stored in the smart-sync
// snapshot), and one scanned music folder with its files (the music snapshot).
#define TGX_HAVE_SCAN_RECORDS 1

struct tDirDiscInfo
{
    QString XML;
    TDateTime FileDate = 0;
    QString Loc;
    tContainers Container = ctDVDFolder;
    tContainers EpiContainer = ctDVDFolder;
    bool TVSeries = false;
    // Watched and not-watched are two separate flags, each with its own file date, so a disc can
    // have neither, either or both set. Testing only EpWatched cannot tell "marked as not watched"
    // from "not marked at all".
    bool EpWatched = false;
    TDateTime EpWatchedFileDate = 0;
    bool EpNotWatched = false;
    TDateTime EpNotWatchedFileDate = 0;
    bool Found = false;
};
Q_DECLARE_TYPEINFO(tDirDiscInfo, Q_RELOCATABLE_TYPE);

struct tDirectoryRec
{
    QString Directory;
    QString mmXMLFile;
    TDateTime FileDate = 0;
    bool Imported = false;
    QString ID;
    // The folder level repeats the disc-level pattern: a flag, then the date belonging to it. The
    // watch list flag has no opposite, so false there covers every case other than being listed.
    bool TGXWatched = false;
    TDateTime TGXWatchedFileDate = 0;
    bool TGXNotWatched = false;
    TDateTime TGXNotWatchedFileDate = 0;
    bool TGXWatchList = false;
    TDateTime TGXWatchListFileDate = 0;
    QList<tDirDiscInfo> DiscInfo;
    QStringList Artwork;
    bool GroupDir = false;
};
Q_DECLARE_TYPEINFO(tDirectoryRec, Q_RELOCATABLE_TYPE);
using tDirectories = QList<tDirectoryRec>;

// Without a relocation declaration, QList moves these records through their constructors when it
// reallocates; the result is the same, only slower.
struct tMusicFileRec
{
    QString FileName;
    TDateTime FileDate = 0;
};

struct tMusicDirRec
{
    QString Directory;
    QList<tMusicFileRec> Files;
    QList<tMusicFileRec> Playlists;
};
using tMusicDirectories = QList<tMusicDirRec>;

// One number covers both snapshots, so raising it for a change in tDirectoryRec also changes the
// version of the music snapshot, even if tMusicDirRec stayed the same.
inline constexpr quint16 cSnapshotVersion = 1; // both snapshot files
