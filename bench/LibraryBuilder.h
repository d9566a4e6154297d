/*
 * Fills a tMovieDB with made-up titles, users, watch events and watch-list entries. BuildLibrary
 * creates one Rng from the seed and passes it by reference through all the builders, so every
 * value depends on the draws made before it: adding, dropping or moving a draw changes everything
 * that follows. Titles come first because events and watch-list entries pick their IDs from the
 * finished title list.
 */
#pragma once
// Builds a realistic movie library in memory for benchmarks: mostly movies on one or two
// discs, TV series with seasons and episodes, box sets and collections; every title with a
// cast of 10, a crew of 6 and a synopsis of about 600 characters; a few users with watch
// events and watch-list entries. Deterministic for a given seed.
#include "shared/TGX_Types_Shared.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace LibraryBuilder {

// Titles must be at least 1 when BuildTitle is called directly, because a collection draws its
// members from 0 to Titles - 1. BuildLibrary accepts 0, as it then builds no title and leaves the
// title IDs of events and watch-list entries empty.
struct Options
{
    int Titles = 10000;
    int Cast = 10;
    int Crew = 6;
    int SynopsisLength = 600;
    int Users = 4;
    int WatchEvents = 5000;
    int WatchListEntries = 500;
    std::uint32_t Seed = 1;
};

// A 32-bit xorshift generator: small, quick and repeatable, with its whole state in one number.
// Seed 1 gives 270369 as its first value.
class Rng
{
public:
    // Zero is replaced by 1 because shifting and xoring zero gives zero again, and the sequence
    // would stay there. Seeds 0 and 1 therefore build the same library.
    explicit Rng(std::uint32_t seed) : s_(seed ? seed : 1) {}
    std::uint32_t Next()
    {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // Both ends are included, and hi must not be below lo: with hi = lo - 1 the modulo would
    // divide by zero. A draw of 270369 makes Range(1, 100) return 1 + 69 = 70.
    int Range(int lo, int hi) { return lo + int(Next() % std::uint32_t(hi - lo + 1)); }
    // 0 is never true and 100 always is, but a number is drawn either way, so changing a
    // percentage does not shift the later draws.
    bool Chance(int percent) { return Range(1, 100) <= percent; }

private:
    std::uint32_t s_;
};

// Joins random words until the text is long enough, then cuts it to exactly length characters, so
// the last word may be incomplete. The number of draws depends on the words that come up; a length
// of 0 draws nothing.
inline QString Words(Rng& r, int length)
{
    static const char* words[] = {"the", "a", "detective", "returns", "to", "small", "town", "where", "secrets",
        "of", "family", "past", "unravel", "while", "storm", "approaches", "and", "old",
        "friends", "become", "enemies", "in", "race", "against", "time", "city", "night"};
    QString s;
    // The longest word has 10 letters, so with its space the text can overrun by at most 10
    // characters before the cut, and 16 spare ones avoid a reallocation.
    s.reserve(length + 16);
    while (s.size() < length) {
        if (!s.isEmpty())
            s += QLatin1Char(' ');
        s += QLatin1String(words[r.Next() % (sizeof(words) / sizeof(words[0]))]);
    }
    s.truncate(length);
    return s;
}

inline QString Name(Rng& r)
{
    // The 10 and 8 in the draws below are the lengths of these arrays and must follow them. There
    // are 80 possible names, so they repeat often in a large library.
    static const char* first[] = {"Anna", "Ben", "Clara", "David", "Eva", "Frank", "Grace", "Henry", "Iris", "Jack"};
    static const char* last[] = {"Miller", "Novak", "Okafor", "Petrov", "Quinn", "Rossi", "Schmidt", "Tanaka"};
    return QLatin1String(first[r.Next() % 10]) + QLatin1Char(' ') + QLatin1String(last[r.Next() % 8]);
}

inline tCastCrew BuildCastCrew(Rng& r, int cast, int crew)
{
    tCastCrew cc;
    cc.Actors.reserve(cast);
    for (int i = 0; i < cast; ++i)
        cc.Actors.append({Name(r), Name(r), QStringLiteral("p%1").arg(r.Next() % 100000)});
    // The crew is dealt round these eight lists in turn. The default of 6 puts one person in each
    // list from Director to Music and leaves Sound and Art empty; the ninth would be a second
    // director.
    QList<tCrewMember>* lists[] = {&cc.Crew.Director, &cc.Crew.Writer, &cc.Crew.Producer, &cc.Crew.Cinematography,
        &cc.Crew.Editor, &cc.Crew.Music, &cc.Crew.Sound, &cc.Crew.Art};
    for (int i = 0; i < crew; ++i)
        lists[i % 8]->append({Name(r), QStringLiteral("p%1").arg(r.Next() % 100000)});
    return cc;
}

inline tEpisode BuildEpisode(Rng& r, int season, int number, const QString& folder)
{
    tEpisode e;
    e.EpiNum = number;
    e.ID = QStringLiteral("e%1").arg(r.Next() % 1000000);
    e.IMDB = QStringLiteral("tt%1").arg(r.Next() % 10000000, 7, 10, QLatin1Char('0'));
    e.Name = Words(r, 20);
    e.Description = Words(r, 200);
    e.Rating = QStringLiteral("TV-14");
    e.Runtime = QStringLiteral("44");
    e.RuntimeInSeconds = 2640;
    // folder has to end in a separator, as nothing is added between: season 3, episode 7 becomes
    // S03E07.mkv in that folder, and AbsNum becomes 307.
    e.Loc = folder + QStringLiteral("S%1E%2.mkv").arg(season, 2, 10, QLatin1Char('0')).arg(number, 2, 10, QLatin1Char('0'));
    e.Container = ctMKV;
    e.AbsNum = season * 100 + number;
    e.FirstAired = QStringLiteral("20150101");
    e.ImgEpisode = QStringLiteral("e%1.jpg").arg(number);
    // Episodes get two actors and a director, whatever Options says about the cast and crew of a
    // title.
    e.CastCrew = BuildCastCrew(r, 2, 1);
    return e;
}

inline tTitle BuildTitle(Rng& r, int index, const Options& o)
{
    tTitle t;
    const int kind = r.Range(1, 100);
    // Out of 100 equally likely values, 78 give a movie, 12 TV, 5 mtDoc, 3 mtMusic and 2 a
    // collection. These are chances, not quotas, so a small library can lack a kind.
    t.MediaType = kind <= 78 ? mtMovie : kind <= 90 ? mtTV
        : kind <= 95                                ? mtDoc
        : kind <= 98                                ? mtMusic
                                                    : mtCols;
    // IDs run from 100000 in list order without gaps, which lets a collection name members by
    // number before those titles are built.
    t.ID = QStringLiteral("%1").arg(100000 + index);
    t.Title = Words(r, r.Range(8, 30));
    t.SortTitle = t.Title;
    t.Directory = QStringLiteral("\\\\NAS\\Movies\\%1\\").arg(t.Title);
    t.CollectionNum = index + 1;
    t.Barcode = QStringLiteral("%1").arg(r.Next() % 1000000000);
    t.Country = QStringLiteral("United States");
    t.Studios = {QStringLiteral("Studio %1").arg(r.Next() % 50), QStringLiteral("Pictures %1").arg(r.Next() % 50)};
    t.WebServiceIDs = {{QStringLiteral("WebService"), QString::number(r.Next() % 1000000)},
        {QStringLiteral("MovieWebService"), QString::number(r.Next() % 1000000)}};
    t.IMDB = QStringLiteral("tt%1").arg(r.Next() % 10000000, 7, 10, QLatin1Char('0'));
    const int discs = t.MediaType == mtTV ? r.Range(2, 4) : r.Range(1, 2);
    for (int d = 0; d < discs; ++d) {
        tDiscInfo di;
        di.Side = dsA;
        di.ID = QStringLiteral("d%1").arg(r.Next() % 1000000);
        di.Loc = t.Directory + QStringLiteral("Disc %1\\").arg(d + 1);
        di.Typ = QStringLiteral("Blu-ray");
        di.Container = r.Chance(50) ? ctBRFolder : ctMKV;
        di.TVSeries = t.MediaType == mtTV;
        di.Name = QStringLiteral("Disc %1").arg(d + 1);
        t.DiscInfo.append(di);
    }
    // TV titles whose indexes differ by a multiple of 500 share a series: 37 and 537 both get s37
    // if both are TV.
    t.TVSeriesID = t.MediaType == mtTV ? QStringLiteral("s%1").arg(index % 500) : QString();
    if (t.MediaType == mtTV) {
        t.ShowEpisodes = true;
        t.SeriesInfo.OrigRunTime = 44;
        t.SeriesInfo.DiscRunTime = 45;
        t.SeriesInfo.OrigNetwork = QStringLiteral("HBO");
        t.SeriesInfo.OrigStatus = QStringLiteral("Ended");
        t.SeriesInfo.FirstAired = QStringLiteral("20150101");
        t.SeriesInfo.ImgSeriesBanner = QStringLiteral("banner.jpg");
        t.SeriesInfo.XMLLoaded = true;
        // Each TV title holds a single season, numbered 1 to 8, with 6 to 12 episodes.
        tSeason s;
        s.SeaNum = r.Range(1, 8);
        const int episodes = r.Range(6, 12);
        for (int e = 1; e <= episodes; ++e)
            s.Episodes.append(BuildEpisode(r, s.SeaNum, e, t.Directory));
        s.ImgPoster = QStringLiteral("season.jpg");
        t.Season = {s};
    }
    // The three member IDs fall in the range that BuildLibrary gives out, so each names a title of
    // the finished library. The draw does not look at the kind and may hit the same title twice or
    // the collection itself.
    if (t.MediaType == mtCols)
        for (int m = 0; m < 3; ++m)
            t.Movie.append({QString::number(r.Next() % 1000000), Words(r, 15), m + 1, mtMovie,
                {QString::number(100000 + r.Range(0, o.Titles - 1))}});
    t.AspectRatio = QStringLiteral("2.39:1");
    t.FPS = QStringLiteral("23.976");
    t.Format = QStringLiteral("1080p");
    t.VideoStandard = QStringLiteral("NTSC");
    t.AudioTracks = {{QStringLiteral("5.1"), QStringLiteral("Dolby TrueHD"), QStringLiteral("English"),
                         QStringLiteral("TrueHD"), QString(), QStringLiteral("English")},
        {QStringLiteral("2.0"), QStringLiteral("Dolby Digital"), QStringLiteral("French"),
            QStringLiteral("AC3"), QString(), QStringLiteral("Français")}};
    t.Subtitles = {QStringLiteral("English"), QStringLiteral("French"), QStringLiteral("Spanish")};
    t.DiscType = r.Chance(60) ? dtBluray : dtDVD;
    t.CountAs = 1;
    t.ImgFolder = QStringLiteral("folder.jpg");
    t.ImgFront = QStringLiteral("front.jpg");
    t.ImgCoverFront = QStringLiteral("cover.jpg");
    t.ImgCoverBack = QStringLiteral("back.jpg");
    t.ImgFanArt = QStringLiteral("fanart.jpg");
    t.Year = r.Range(1940, 2025);
    t.Runtime = r.Range(80, 180);
    // Year, month and day are joined as eight digits, such as 19870309. Stopping at day 28 keeps
    // the date valid in every month.
    t.ReleaseDate = QStringLiteral("%1%2%3").arg(t.Year).arg(r.Range(1, 12), 2, 10, QLatin1Char('0')).arg(r.Range(1, 28), 2, 10, QLatin1Char('0'));
    t.AddedDate = QStringLiteral("20200101");
    t.Watched = r.Chance(40);
    t.Description = Words(r, o.SynopsisLength);
    t.Stars = r.Range(0, 5);
    t.RatingID = r.Range(-1, 7);
    t.Rated = QStringLiteral("PG-13");
    t.RatedDesc = QStringLiteral("for violence");
    t.Genres = {QStringLiteral("Drama"), QStringLiteral("Thriller")};
    t.Cats = r.Chance(20) ? QStringList{QStringLiteral("Favourites")} : QStringList{};
    t.CastCrew = BuildCastCrew(r, o.Cast, o.Crew);
    t.YouTubeTrailerID = QStringLiteral("yt%1").arg(r.Next() % 1000000);
    // Whole numbers from 45000 to 47000, which puts titles on both sides of the LastRefresh of
    // 46000.5 set in BuildLibrary.
    t.LastChanged = 45000.0 + r.Range(0, 2000);
    return t;
}

inline tMovieDB BuildLibrary(const Options& o = {})
{
    Rng r(o.Seed);
    tMovieDB db;
    db.MyGenres = {QStringLiteral("Action"), QStringLiteral("Comedy"), QStringLiteral("Drama"),
        QStringLiteral("Thriller"), QStringLiteral("Documentary")};
    db.MyCats = {QStringLiteral("Favourites"), QStringLiteral("Kids")};
    db.Title.reserve(o.Titles);
    for (int i = 0; i < o.Titles; ++i)
        db.Title.append(BuildTitle(r, i, o));
    for (int u = 0; u < o.Users; ++u) {
        tUserAccount a;
        // User IDs count from 0, matching the range from which events and watch-list entries draw
        // theirs.
        a.UserID = u;
        a.UserName = Name(r);
        a.MaxParRating = 9;
        a.Enabled = true;
        a.BlockOutside = QStringLiteral("<No Category Restricting>");
        a.BlockInside = QStringLiteral("<No Category Blocking>");
        a.UnblockInside = QStringLiteral("<No Category Unblocking>");
        a.Preferences.Language = QStringLiteral("English");
        a.Preferences.TGXSkin = QStringLiteral("TGX Default");
        db.UserDB.Users.append(a);
    }
    for (int e = 0; e < o.WatchEvents; ++e) {
        tWatchedEvent w;
        w.WEID = e;
        w.UserID = r.Range(0, std::max(0, o.Users - 1));
        // Events are in ascending time order, 0.01 apart; the default 5000 run from 45000 to
        // 45049.99.
        w.Timestamp = 45000.0 + e * 0.01;
        // The check for an empty list is needed because Range(0, -1) would divide by zero.
        w.TitID = db.Title.isEmpty() ? QString() : db.Title[r.Range(0, int(db.Title.size()) - 1)].ID;
        w.Season = -1;
        w.Episode = -1;
        w.Duration = 7200;
        w.Position = 7100.5;
        w.Watched = true;
        w.Source = QStringLiteral("LIVINGROOM-PC");
        db.UserDB.WatchEvents.append(w);
    }
    for (int e = 0; e < o.WatchListEntries; ++e)
        db.UserDB.WatchLists.append({e, r.Range(0, std::max(0, o.Users - 1)),
            db.Title.isEmpty() ? QString() : db.Title[r.Range(0, int(db.Title.size()) - 1)].ID,
            true, false});
    // The sizes of the three lists, so this has to come after they are filled; the defaults give
    // 5, 2 and 10000.
    db.Integrity = {qint32(db.MyGenres.size()), qint32(db.MyCats.size()), qint32(db.Title.size())};
    db.LastRefresh = 46000.5;
    db.ShareUsername = QStringLiteral("qhbshare");
    db.SharePassword = QStringLiteral("sharepw");
    return db;
}

} // namespace LibraryBuilder
