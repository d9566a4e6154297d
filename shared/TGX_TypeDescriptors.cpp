/*
 * Describes how the library, user and folder records lie in their stored form: for each member the
 * byte offset, and for each record the total size. Every descriptor defines TQDType<R>::Get, which
 * builds its TTypeInfo on the first call and then returns the same pointer. The offsets are
 * written by hand and do not follow the C++ layout, so a member that is moved, added or changed in
 * width needs new offsets after it, a new size, and the same care in each record that embeds this
 * one. Data already stored has the old offsets.
 */
#include "shared/TGX_TypeDescriptors.h"

// Offsets are those of the stored 32-bit image; bytes that no member covers (alignment
// gaps and reserved slots) are written as zeros and skipped on read.

#define TGX_RECORD_DESCRIPTOR(R, SIZE, FIELDS)                                         \
    const TTypeInfo* TQDType<R>::Get()                                                 \
    {                                                                                  \
        static const TTypeInfo* info = TRecordInfoBuilder<R>(#R, SIZE) FIELDS.Build(); \
        return info;                                                                   \
    }

// FIELDS is pasted straight behind the builder, so each entry starts with a dot and no comma
// stands between entries; commas inside the parentheses do not split the macro's arguments. Sizes
// carry through nested records: tCastCrew has 36 bytes, so tEpisode with CastCrew at 72 ends at
// 108, and tUserAccount is 36 + 404 = 440 with its Preferences, tUserAccountV1 24 + 404 = 428.
// Changing tUserPreferences therefore shifts both accounts. The three database versions share
// TGX_MOVIEDB_FIELDS, so an edit there changes all of them, and the older records need their own
// offsets kept as they are.
TGX_RECORD_DESCRIPTOR(tScannedFolders, 8,
    .Field(&tScannedFolders::Folder, 0)
        .Field(&tScannedFolders::Done, 4))

TGX_RECORD_DESCRIPTOR(tWebServiceID, 8,
    .Field(&tWebServiceID::Service, 0)
        .Field(&tWebServiceID::ID, 4))

TGX_RECORD_DESCRIPTOR(tActor, 12,
    .Field(&tActor::Actor, 0)
        .Field(&tActor::Role, 4)
        .Field(&tActor::ID, 8))

TGX_RECORD_DESCRIPTOR(tCrewMember, 8,
    .Field(&tCrewMember::Name, 0)
        .Field(&tCrewMember::ID, 4))

TGX_RECORD_DESCRIPTOR(tCrew, 32,
    .Field(&tCrew::Director, 0)
        .Field(&tCrew::Writer, 4)
        .Field(&tCrew::Producer, 8)
        .Field(&tCrew::Cinematography, 12)
        .Field(&tCrew::Editor, 16)
        .Field(&tCrew::Music, 20)
        .Field(&tCrew::Sound, 24)
        .Field(&tCrew::Art, 28))

TGX_RECORD_DESCRIPTOR(tCastCrew, 36,
    .Field(&tCastCrew::Actors, 0)
        .Field(&tCastCrew::Crew, 4))

TGX_RECORD_DESCRIPTOR(tEpisode, 108,
    .Field(&tEpisode::EpiNum, 0)
        .Field(&tEpisode::ID, 4)
        .Field(&tEpisode::IMDB, 8)
        .Field(&tEpisode::Name, 12)
        .Field(&tEpisode::Description, 16)
        .Field(&tEpisode::Rating, 20)
        .Field(&tEpisode::Runtime, 24)
        .Field(&tEpisode::RuntimeInSeconds, 28)
        .Field(&tEpisode::Watched, 32)
        .Field(&tEpisode::WatchedTGX, 33)
        .Field(&tEpisode::MPLS, 36)
        .Field(&tEpisode::TitNum, 40)
        .Field(&tEpisode::ChpNum, 44)
        .Field(&tEpisode::Loc, 48)
        .Field(&tEpisode::Container, 52)
        .Field(&tEpisode::AbsNum, 56)
        .Field(&tEpisode::Country, 60)
        .Field(&tEpisode::FirstAired, 64)
        .Field(&tEpisode::ImgEpisode, 68)
        .Field(&tEpisode::CastCrew, 72))

TGX_RECORD_DESCRIPTOR(tDiscInfo, 36,
    .Field(&tDiscInfo::Side, 0)
        .Field(&tDiscInfo::ID, 4)
        .Field(&tDiscInfo::Loc, 8)
        .Field(&tDiscInfo::Typ, 12)
        .Field(&tDiscInfo::Container, 16)
        .Field(&tDiscInfo::TVSeries, 17)
        .Field(&tDiscInfo::Name, 20)
        .Field(&tDiscInfo::InDrive, 24)
        .Field(&tDiscInfo::ChangerSlot, 28)
        .Field(&tDiscInfo::Episodes, 32))

TGX_RECORD_DESCRIPTOR(tSeason, 16,
    .Field(&tSeason::SeaNum, 0)
        .Field(&tSeason::Episodes, 4)
        .Field(&tSeason::ImgPoster, 8)
        .Field(&tSeason::ImgBanner, 12))

TGX_RECORD_DESCRIPTOR(tSeries, 36,
    .Field(&tSeries::OrigRunTime, 0)
        .Field(&tSeries::DiscRunTime, 4)
        .Field(&tSeries::OrigNetwork, 8)
        .Field(&tSeries::OrigStatus, 12)
        .Field(&tSeries::FirstAired, 16)
        .Field(&tSeries::OrigAirTime, 20)
        .Field(&tSeries::OrigCountry, 24)
        .Field(&tSeries::ImgSeriesBanner, 28)
        .Field(&tSeries::XMLLoaded, 32))

TGX_RECORD_DESCRIPTOR(tAudioTracks, 24,
    .Field(&tAudioTracks::Channels, 0)
        .Field(&tAudioTracks::AudioType, 4)
        .Field(&tAudioTracks::Language, 8)
        .Field(&tAudioTracks::Codec, 12)
        .Field(&tAudioTracks::Format, 16)
        .Field(&tAudioTracks::DisplayLanguage, 20))

TGX_RECORD_DESCRIPTOR(tMovie, 20,
    .Field(&tMovie::ID, 0)
        .Field(&tMovie::Title, 4)
        .Field(&tMovie::Order, 8)
        .Field(&tMovie::MediaType, 12)
        .Field(&tMovie::TitleIDs, 16))

TGX_RECORD_DESCRIPTOR(tTrailer, 8,
    .Field(&tTrailer::TrailerType, 0)
        .Field(&tTrailer::TrailerLoc, 4))

TGX_RECORD_DESCRIPTOR(tTitle, 312,
    .Field(&tTitle::ID, 0)
        .Field(&tTitle::PID, 4)
        .Field(&tTitle::Title, 8)
        .Field(&tTitle::SortTitle, 12)
        .Field(&tTitle::Directory, 16)
        .Field(&tTitle::CollectionNum, 20)
        .Field(&tTitle::Barcode, 24)
        .Field(&tTitle::Country, 28)
        .Field(&tTitle::Studios, 32)
        .Field(&tTitle::WebServiceIDs, 36)
        .Field(&tTitle::IMDB, 40)
        .Field(&tTitle::DiscInfo, 44)
        .Field(&tTitle::TVSeriesParent, 48)
        .Field(&tTitle::TVSeriesID, 52)
        .Field(&tTitle::ShowEpisodes, 56)
        .Field(&tTitle::SeriesInfo, 60)
        .Field(&tTitle::Season, 96)
        .Field(&tTitle::InDrive, 100)
        .Field(&tTitle::MediaType, 101)
        .Field(&tTitle::Lent, 102)
        .Field(&tTitle::LentTo, 104)
        .Field(&tTitle::DiscLoc, 108)
        .Field(&tTitle::New, 112)
        .Field(&tTitle::Online, 113)
        .Field(&tTitle::SeriesBoxSetParent, 114)
        .Field(&tTitle::SeriesBoxSetChild, 115)
        .Field(&tTitle::MovieColChild, 116)
        .Field(&tTitle::Edition, 120)
        .Field(&tTitle::AspectRatio, 124)
        .Field(&tTitle::FPS, 128)
        .Field(&tTitle::Format, 132)
        .Field(&tTitle::VideoStandard, 136)
        .Field(&tTitle::AudioTracks, 140)
        .Field(&tTitle::Subtitles, 144)
        .Field(&tTitle::DiscType, 148)
        .Field(&tTitle::MasteredIn4K, 149)
        .Field(&tTitle::UseSameCoverOnChildTitles, 150)
        .Field(&tTitle::BluRay3D, 151)
        .Field(&tTitle::CountAs, 152)
        .Field(&tTitle::HighDynamicRanges, 156)
        .Field(&tTitle::ImgFolder, 160)
        .Field(&tTitle::ImgFront, 164)
        .Field(&tTitle::ImgCoverFront, 168)
        .Field(&tTitle::ImgCoverBack, 172)
        .Field(&tTitle::ImgFanArt, 176)
        .Field(&tTitle::Year, 180)
        .Field(&tTitle::Runtime, 184)
        .Field(&tTitle::ReleaseDate, 188)
        .Field(&tTitle::AddedDate, 192)
        .Field(&tTitle::Watched, 196)
        .Field(&tTitle::WatchedTGX, 197)
        .Field(&tTitle::BoxSetWatched, 198)
        .Field(&tTitle::WatchList, 199)
        .Field(&tTitle::Description, 200)
        .Field(&tTitle::ExtraFeatures, 204)
        .Field(&tTitle::WebSite, 208)
        .Field(&tTitle::Movie, 212)
        .Field(&tTitle::Stars, 216)
        .Field(&tTitle::RatingID, 220)
        .Field(&tTitle::Rated, 224)
        .Field(&tTitle::RatedDesc, 228)
        .Field(&tTitle::RatedAdult, 232)
        .Field(&tTitle::TVRating, 233)
        .Field(&tTitle::ChildTitles, 236)
        .Field(&tTitle::Genres, 240)
        .Field(&tTitle::Cats, 244)
        .Field(&tTitle::CastCrew, 248)
        .Field(&tTitle::YouTubeTrailerID, 284)
        .Field(&tTitle::Trailers, 288)
        .Field(&tTitle::LastChanged, 296)
        .Field(&tTitle::Sync, 304))

// Bytes 120..315 are the 49 reserved link slots: zeros.
TGX_RECORD_DESCRIPTOR(tUserPreferences, 404,
    .Field(&tUserPreferences::Language, 0)
        .Field(&tUserPreferences::Region, 4)
        .Field(&tUserPreferences::GUIVerboseLevel, 8)
        .Field(&tUserPreferences::CoverProfile, 12)
        .Field(&tUserPreferences::TGXSkin, 16)
        .Field(&tUserPreferences::MTAllBackground, 20)
        .Field(&tUserPreferences::MTMoviesBackground, 24)
        .Field(&tUserPreferences::MTTVSeriesBackground, 28)
        .Field(&tUserPreferences::MTMusicBackground, 32)
        .Field(&tUserPreferences::MTDocsBackground, 36)
        .Field(&tUserPreferences::MTOtherBackground, 40)
        .Field(&tUserPreferences::ShowClock, 44)
        .Field(&tUserPreferences::IconBarTrans, 48)
        .Field(&tUserPreferences::DVDRows, 52)
        .Field(&tUserPreferences::ShowOverlays, 56)
        .Field(&tUserPreferences::WrapCovers, 57)
        .Field(&tUserPreferences::EnhancedTVSeriesView, 58)
        .Field(&tUserPreferences::SeasonButtons, 60)
        .Field(&tUserPreferences::DetailsDelay, 64)
        .Field(&tUserPreferences::ScreenSaverDelay, 68)
        .Field(&tUserPreferences::ScreenSaverInterval, 72)
        .Field(&tUserPreferences::ScreenSaverTitle, 76)
        .Field(&tUserPreferences::ScreenSaverUnwatchedOnly, 77)
        .Field(&tUserPreferences::ScreenSaverMaxParRating, 80)
        .Field(&tUserPreferences::DefaultSort, 84)
        .Field(&tUserPreferences::DefaultMoviesSort, 85)
        .Field(&tUserPreferences::DefaultTVSeriesSort, 86)
        .Field(&tUserPreferences::DefaultMusicSort, 87)
        .Field(&tUserPreferences::DefaultDocsSort, 88)
        .Field(&tUserPreferences::DefaultOtherSort, 89)
        .Field(&tUserPreferences::DefaultBoxSort, 90)
        .Field(&tUserPreferences::DefaultShowWatched, 91)
        .Field(&tUserPreferences::DefaultMediaType, 92)
        .Field(&tUserPreferences::DefaultDiscType, 96)
        .Field(&tUserPreferences::MusicGenreMappingEnabled, 100)
        .Field(&tUserPreferences::CDRows, 104)
        .Field(&tUserPreferences::MusicScreenSaverDelay, 108)
        .Field(&tUserPreferences::MusicScreenSaverMode, 112)
        .Field(&tUserPreferences::VisualizerMode, 116)
        .Field(&tUserPreferences::FutureString1, 316)
        .Field(&tUserPreferences::FutureString2, 320)
        .Field(&tUserPreferences::FutureString3, 324)
        .Field(&tUserPreferences::FutureString4, 328)
        .Field(&tUserPreferences::FutureString5, 332)
        .Field(&tUserPreferences::FutureString6, 336)
        .Field(&tUserPreferences::FutureString7, 340)
        .Field(&tUserPreferences::FutureString8, 344)
        .Field(&tUserPreferences::FutureString9, 348)
        .Field(&tUserPreferences::NestMovies, 352)
        .Field(&tUserPreferences::UseMoviePosters, 353)
        .Field(&tUserPreferences::FutureBoolean3, 354)
        .Field(&tUserPreferences::FutureBoolean4, 355)
        .Field(&tUserPreferences::FutureBoolean5, 356)
        .Field(&tUserPreferences::FutureBoolean6, 357)
        .Field(&tUserPreferences::FutureBoolean7, 358)
        .Field(&tUserPreferences::FutureBoolean8, 359)
        .Field(&tUserPreferences::FutureBoolean9, 360)
        .Field(&tUserPreferences::FutureInteger1, 364)
        .Field(&tUserPreferences::FutureInteger2, 368)
        .Field(&tUserPreferences::FutureInteger3, 372)
        .Field(&tUserPreferences::FutureInteger4, 376)
        .Field(&tUserPreferences::FutureInteger5, 380)
        .Field(&tUserPreferences::FutureInteger6, 384)
        .Field(&tUserPreferences::FutureInteger7, 388)
        .Field(&tUserPreferences::FutureInteger8, 392)
        .Field(&tUserPreferences::FutureInteger9, 396)
        .Field(&tUserPreferences::FutureSort1, 400)
        .Field(&tUserPreferences::FutureSort2, 401)
        .Field(&tUserPreferences::FutureSort3, 402)
        .Field(&tUserPreferences::Sync, 403))

TGX_RECORD_DESCRIPTOR(tUserAccount, 440,
    .Field(&tUserAccount::UserID, 0)
        .Field(&tUserAccount::UserName, 4)
        .Field(&tUserAccount::PIN, 8)
        .Field(&tUserAccount::MaxParRating, 12)
        .Field(&tUserAccount::CanSeeAdult, 16)
        .Field(&tUserAccount::CanSeeUnrated, 17)
        .Field(&tUserAccount::BlockOutside, 20)
        .Field(&tUserAccount::BlockInside, 24)
        .Field(&tUserAccount::UnblockInside, 28)
        .Field(&tUserAccount::Admin, 32)
        .Field(&tUserAccount::Enabled, 33)
        .Field(&tUserAccount::UpdateMMWatched, 34)
        .Field(&tUserAccount::IgnoreMMWatched, 35)
        .Field(&tUserAccount::Preferences, 36))

TGX_RECORD_DESCRIPTOR(tUserAccountV1, 428,
    .Field(&tUserAccountV1::UserID, 0)
        .Field(&tUserAccountV1::UserName, 4)
        .Field(&tUserAccountV1::PIN, 8)
        .Field(&tUserAccountV1::MaxParRating, 12)
        .Field(&tUserAccountV1::CanSeeAdult, 16)
        .Field(&tUserAccountV1::CanSeeUnrated, 17)
        .Field(&tUserAccountV1::Admin, 18)
        .Field(&tUserAccountV1::Enabled, 19)
        .Field(&tUserAccountV1::UpdateMMWatched, 20)
        .Field(&tUserAccountV1::IgnoreMMWatched, 21)
        .Field(&tUserAccountV1::Preferences, 24))

TGX_RECORD_DESCRIPTOR(tWatchedEvent, 56,
    .Field(&tWatchedEvent::WEID, 0)
        .Field(&tWatchedEvent::UserID, 4)
        .Field(&tWatchedEvent::Timestamp, 8)
        .Field(&tWatchedEvent::TitID, 16)
        .Field(&tWatchedEvent::Season, 20)
        .Field(&tWatchedEvent::Episode, 24)
        .Field(&tWatchedEvent::Duration, 28)
        .Field(&tWatchedEvent::Position, 32)
        .Field(&tWatchedEvent::Watched, 40)
        .Field(&tWatchedEvent::ManuallyToggled, 41)
        .Field(&tWatchedEvent::Source, 44)
        .Field(&tWatchedEvent::Sync, 48))

TGX_RECORD_DESCRIPTOR(tWatchedEventV6, 48,
    .Field(&tWatchedEventV6::WEID, 0)
        .Field(&tWatchedEventV6::UserID, 4)
        .Field(&tWatchedEventV6::Timestamp, 8)
        .Field(&tWatchedEventV6::TitID, 16)
        .Field(&tWatchedEventV6::Season, 20)
        .Field(&tWatchedEventV6::Episode, 24)
        .Field(&tWatchedEventV6::Duration, 28)
        .Field(&tWatchedEventV6::Position, 32)
        .Field(&tWatchedEventV6::Watched, 40)
        .Field(&tWatchedEventV6::ManuallyToggled, 41)
        .Field(&tWatchedEventV6::Sync, 42))

TGX_RECORD_DESCRIPTOR(tWatchListEntry, 16,
    .Field(&tWatchListEntry::WLID, 0)
        .Field(&tWatchListEntry::UserID, 4)
        .Field(&tWatchListEntry::TitID, 8)
        .Field(&tWatchListEntry::Selected, 12)
        .Field(&tWatchListEntry::Sync, 13))

TGX_RECORD_DESCRIPTOR(tUserDB, 12,
    .Field(&tUserDB::Users, 0)
        .Field(&tUserDB::WatchEvents, 4)
        .Field(&tUserDB::WatchLists, 8))

TGX_RECORD_DESCRIPTOR(tUserDBv7, 12,
    .Field(&tUserDBv7::Users, 0)
        .Field(&tUserDBv7::WatchEvents, 4)
        .Field(&tUserDBv7::WatchLists, 8))

TGX_RECORD_DESCRIPTOR(tUserDBv6, 12,
    .Field(&tUserDBv6::Users, 0)
        .Field(&tUserDBv6::WatchEvents, 4)
        .Field(&tUserDBv6::WatchLists, 8))

TGX_RECORD_DESCRIPTOR(tIntegrity, 12,
    .Field(&tIntegrity::NumGenres, 0)
        .Field(&tIntegrity::NumCats, 4)
        .Field(&tIntegrity::NumTitles, 8))

// Byte 0 is the reserved byte (written as 0, ignored on read), 1..3 its gap.
#define TGX_MOVIEDB_FIELDS(R)         \
    .Field(&R::MyGenres, 4)           \
        .Field(&R::MyCats, 8)         \
        .Field(&R::Title, 12)         \
        .Field(&R::UserDB, 16)        \
        .Field(&R::Integrity, 28)     \
        .Field(&R::LastRefresh, 40)   \
        .Field(&R::ShareUsername, 48) \
        .Field(&R::SharePassword, 52)

TGX_RECORD_DESCRIPTOR(tMovieDB, 56, TGX_MOVIEDB_FIELDS(tMovieDB))
TGX_RECORD_DESCRIPTOR(tMovieDBv7, 56, TGX_MOVIEDB_FIELDS(tMovieDBv7))
TGX_RECORD_DESCRIPTOR(tMovieDBv6, 56, TGX_MOVIEDB_FIELDS(tMovieDBv6))

TGX_RECORD_DESCRIPTOR(tDirDiscInfo, 56,
    .Field(&tDirDiscInfo::XML, 0)
        .Field(&tDirDiscInfo::FileDate, 8)
        .Field(&tDirDiscInfo::Loc, 16)
        .Field(&tDirDiscInfo::Container, 20)
        .Field(&tDirDiscInfo::EpiContainer, 21)
        .Field(&tDirDiscInfo::TVSeries, 22)
        .Field(&tDirDiscInfo::EpWatched, 23)
        .Field(&tDirDiscInfo::EpWatchedFileDate, 24)
        .Field(&tDirDiscInfo::EpNotWatched, 32)
        .Field(&tDirDiscInfo::EpNotWatchedFileDate, 40)
        .Field(&tDirDiscInfo::Found, 48))

TGX_RECORD_DESCRIPTOR(tDirectoryRec, 88,
    .Field(&tDirectoryRec::Directory, 0)
        .Field(&tDirectoryRec::mmXMLFile, 4)
        .Field(&tDirectoryRec::FileDate, 8)
        .Field(&tDirectoryRec::Imported, 16)
        .Field(&tDirectoryRec::ID, 20)
        .Field(&tDirectoryRec::TGXWatched, 24)
        .Field(&tDirectoryRec::TGXWatchedFileDate, 32)
        .Field(&tDirectoryRec::TGXNotWatched, 40)
        .Field(&tDirectoryRec::TGXNotWatchedFileDate, 48)
        .Field(&tDirectoryRec::TGXWatchList, 56)
        .Field(&tDirectoryRec::TGXWatchListFileDate, 64)
        .Field(&tDirectoryRec::DiscInfo, 72)
        .Field(&tDirectoryRec::Artwork, 76)
        .Field(&tDirectoryRec::GroupDir, 80))

TGX_RECORD_DESCRIPTOR(tMusicFileRec, 16,
    .Field(&tMusicFileRec::FileName, 0)
        .Field(&tMusicFileRec::FileDate, 8))

TGX_RECORD_DESCRIPTOR(tMusicDirRec, 12,
    .Field(&tMusicDirRec::Directory, 0)
        .Field(&tMusicDirRec::Files, 4)
        .Field(&tMusicDirRec::Playlists, 8))

#undef TGX_MOVIEDB_FIELDS
#undef TGX_RECORD_DESCRIPTOR
