/*
 * Builds fixed sample records from the bottom up and round-trips them as bytes through an
 * in-memory buffer. Cast lists go into episodes and titles, episodes into discs and seasons, and
 * titles, users and watch events into a whole database. Nothing here reads a clock or a random
 * source, so the same arguments give the same values and a test can build its expected copy anew.
 * The encode and decode helpers work on one value of a described type, with the caller choosing
 * the format version.
 */
#pragma once
// Small populated libraries for the record-stream and user-database tests.
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"

#include <QBuffer>
#include <QByteArray>

// The tag keeps cast lists apart: tag "1" gives "Actor 1" and "Second 1". The second actor and
// "Writer B" each carry an empty string, so blank fields are covered beside filled ones.
inline tCastCrew SampleCastCrew(const QString& tag)
{
    tCastCrew cc;
    cc.Actors = {{"Actor " + tag, "Role " + tag, "a" + tag}, {"Second " + tag, "", "a2" + tag}};
    cc.Crew.Director = {{"Director " + tag, "d" + tag}};
    cc.Crew.Writer = {{"Writer " + tag, "w" + tag}, {"Writer B", ""}};
    cc.Crew.Art = {{"Art " + tag, "x"}};
    return cc;
}

// Varies with n so that neighbours differ: n = 1 gives 2701 seconds, AbsNum 101 and Watched true,
// while n = 2 gives 2702, 102 and false. The name holds a non-ASCII letter, which a narrowing to
// ASCII would lose.
inline tEpisode SampleEpisode(int n)
{
    tEpisode e;
    e.EpiNum = n;
    e.ID = QStringLiteral("ep%1").arg(n);
    e.Name = QStringLiteral("Episode \u00e9 %1").arg(n);
    e.Description = "Something happens.";
    e.RuntimeInSeconds = 2700 + n;
    e.Watched = n % 2;
    e.WatchedTGX = true;
    e.Loc = QStringLiteral("\\\\server\\tv\\s01e%1.mkv").arg(n);
    e.Container = ctMKV;
    e.AbsNum = 100 + n;
    e.CastCrew = SampleCastCrew(QString::number(n));
    return e;
}

inline tTitle SampleTitle(tMediaType mt, int n)
{
    tTitle t;
    t.ID = QStringLiteral("T%1").arg(n);
    t.Title = QStringLiteral("Title %1").arg(n);
    t.SortTitle = t.Title;
    t.Directory = QStringLiteral("D:\\Movies\\Title %1\\").arg(n);
    t.CollectionNum = n;
    t.Barcode = "NONE";
    t.Studios = {"Studio A", "Studio B"};
    t.WebServiceIDs = {{"WebService", "123"}, {"TVWebService", "456"}};
    tDiscInfo d;
    d.Side = dsB;
    d.ID = "disc1";
    // Reads t.Directory, so it must stay below that assignment.
    d.Loc = t.Directory;
    d.Container = ctBRFolder;
    d.TVSeries = mt == mtTV;
    d.Name = "Disc 1";
    // Only mtTV titles get episodes, here and again under Season. Season 2 has no episodes, which
    // covers an empty nested list.
    if (mt == mtTV)
        d.Episodes = {SampleEpisode(1), SampleEpisode(2)};
    t.DiscInfo = {d};
    t.TVSeriesParent = mt == mtTV;
    t.SeriesInfo.OrigRunTime = 45;
    t.SeriesInfo.OrigNetwork = "Network";
    t.SeriesInfo.XMLLoaded = true;
    if (mt == mtTV)
        t.Season = {{1, {SampleEpisode(1), SampleEpisode(2)}, "poster.jpg", "banner.jpg"}, {2, {}, "", ""}};
    t.MediaType = mt;
    t.Lent = true;
    t.LentTo = "Neighbour";
    t.New = true;
    t.MovieColChild = true;
    t.AspectRatio = "Unknown";
    t.AudioTracks = {{"5.1", "Dolby", "English", "AC3", "", "English"}};
    t.Subtitles = {"English", "Deutsch"};
    t.DiscType = dt4KUltraHD;
    t.BluRay3D = true;
    t.CountAs = 1;
    t.Year = 1999 + n;
    t.Runtime = 120;
    t.ReleaseDate = "19990101";
    t.Watched = true;
    t.WatchList = true;
    // 600 characters is more than a single-byte length could count.
    t.Description = QString(600, QChar(u'x'));
    if (mt == mtCols)
        t.Movie = {{"m1", "Part One", 1, mtMovie, {"T1", "T2"}}, {"m2", "Part Two", 2, mtMovie, {}}};
    t.Stars = 4;
    t.RatingID = -1;
    t.RatedAdult = true;
    t.ChildTitles = {"c1"};
    t.Genres = {"Drama"};
    t.Cats = {"Favourites"};
    t.CastCrew = SampleCastCrew(t.ID);
    t.Trailers = {{"Trailer", "trailer.mp4"}};
    t.LastChanged = 45000.5;
    t.Sync = true;
    return t;
}

inline tUserAccount SampleUser(int id)
{
    tUserAccount u;
    u.UserID = id;
    u.UserName = QStringLiteral("User %1").arg(id);
    u.PIN = id ? "1234" : "";
    u.MaxParRating = 7;
    u.CanSeeUnrated = true;
    u.BlockOutside = "<No Category Restricting>";
    u.BlockInside = "Horror";
    u.UnblockInside = "<No Category Unblocking>";
    u.Admin = id == 0;
    u.Enabled = true;
    u.IgnoreMMWatched = true;
    u.Preferences.Language = "English";
    u.Preferences.GUIVerboseLevel = vtVerbose;
    u.Preferences.DVDRows = 2;
    u.Preferences.DefaultBoxSort = SortColNumDes;
    u.Preferences.DefaultMediaType = mtTV;
    u.Preferences.FutureString9 = "nine";
    u.Preferences.FutureBoolean9 = true;
    u.Preferences.FutureInteger9 = -9;
    u.Preferences.FutureSort3 = SortAddedDes;
    u.Preferences.Sync = id == 1;
    return u;
}

inline tWatchedEvent SampleEvent(int weid, int user, const QString& tit)
{
    tWatchedEvent e;
    e.WEID = weid;
    e.UserID = user;
    // A quarter is exact in binary floating point, so the value can be compared without a
    // tolerance.
    e.Timestamp = 46000.25;
    e.TitID = tit;
    e.Season = -1;
    e.Episode = -1;
    e.Duration = -1;
    e.Position = 12.5;
    e.Watched = true;
    e.ManuallyToggled = true;
    e.Source = "LIVINGROOM";
    e.Sync = weid % 2;
    return e;
}

inline tMovieDB SampleMovieDB()
{
    tMovieDB db;
    db.MyGenres = {"Drama", "Comedy"};
    db.MyCats = {"Favourites"};
    const tMediaType types[] = {mtNotSet, mtMovie, mtTV, mtMusic, mtDoc, mtOther, mtCols};
    // Numbering from 1 yields T1 to T7 in array order, so T2 is the mtMovie title and T3 the mtTV
    // one. The events and watch lists below refer to these IDs, so reordering the array changes
    // what they point at.
    int n = 1;
    for (tMediaType mt : types)
        db.Title.append(SampleTitle(mt, n++));
    db.UserDB.Users = {SampleUser(0), SampleUser(1)};
    db.UserDB.WatchEvents = {SampleEvent(0, 0, "T1"), SampleEvent(1, 1, "T3")};
    db.UserDB.WatchLists = {{0, 0, "T2", true, true}, {1, 1, "T3", false, false}};
    db.Integrity = {2, 1, 7};
    db.LastRefresh = 46001.75;
    db.ShareUsername = "share";
    db.SharePassword = "secret";
    return db;
}

// A library of many titles of each kind (movies, series with episodes, collections).
inline tMovieDB LargeMovieDB(int titles)
{
    tMovieDB db = SampleMovieDB();
    const tMediaType kinds[] = {mtMovie, mtTV, mtCols};
    // Counts from 0, so IDs can repeat those of the seven base titles: with titles = 10 the list
    // holds 17 entries, and T1 to T7 occur twice. Look titles up by index, not by ID.
    for (int i = 0; i < titles; ++i) db.Title.append(SampleTitle(kinds[i % 3], i));
    return db;
}

template <class T>
QByteArray EncodeValue(const T& v, quint16 version, TQueltDynamicOptions o = {})
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    TQueltDynamic::WriteTo(buf, v, TypeInfo<T>(), version, o, true);
    return bytes;
}

template <class T>
bool DecodeValue(const QByteArray& bytes, T& v, quint16 version)
{
    // QBuffer needs a non-const array, hence the copy, which shares its data until modified. It is
    // declared before the buffer so that it outlives it.
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    return TQueltDynamic::ReadFrom(buf, v, TypeInfo<T>(), version);
}
