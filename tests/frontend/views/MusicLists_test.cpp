// The music list logic: album-list keys and order of the three cover views, the category and
// genre filters, the genre names of the genre list, playlist label texts, list geometry and
// the label clicks.
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/TGX_MusicLists.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

tTracks Track(QStringList artists, QStringList genres, QStringList mapped)
{
    tTracks t;
    t.Artist = std::move(artists);
    t.Genres = std::move(genres);
    t.MappedGenres = std::move(mapped);
    return t;
}

tMusic Album(QString id, QString name, QStringList albumArtist, QStringList genres, QStringList mapped, QList<tTracks> tracks,
    bool spoken = false)
{
    tMusic m;
    m.ID = std::move(id);
    m.Album = std::move(name);
    m.AlbumArtist = std::move(albumArtist);
    m.AlbumGenres = std::move(genres);
    m.AlbumMappedGenres = std::move(mapped);
    m.Tracks = std::move(tracks);
    m.SpokenWord = spoken;
    return m;
}

// Four albums: a pop album, a compilation whose tracks carry one artist alone and with a guest
// (one of them tagged "Hard Rock", mapped to "Rock"), an album of the same name as the first
// by another artist, and a spoken-word album.
tAlbums Library()
{
    tAlbums db;
    db.Albums.append(Album("abba_gold", "Gold!", {"ABBA"}, {"Pop"}, {"Pop"}, {Track({"ABBA"}, {"Pop"}, {"Pop"})}));
    db.Albums.append(Album("various artists_hits", "Hits", {"Various Artists"}, {"Rock", "Hard Rock"}, {"Rock", "Rock"},
        {Track({"Alice"}, {"Rock"}, {"Rock"}), Track({"Alice", "Bob"}, {"Hard Rock"}, {"Rock"}),
            Track({"bob"}, {"Pop"}, {"Pop"})}));
    db.Albums.append(Album("zed_gold", "gold", {"Zed"}, {"jazz", "pop"}, {"Jazz", "Pop"}, {Track({"Zed"}, {"jazz"}, {"Jazz"})}));
    db.Albums.append(
        Album("narrator_tales", "Tales", {"Narrator"}, {"Audiobook"}, {"Audiobook"}, {Track({"Narrator"}, {"Audiobook"}, {"Audiobook"})}, true));
    return db;
}

QStringList Entries(const tSortedList& l)
{
    QStringList out;
    for (int i = 0; i < l.Count(); ++i)
        out.append(l.Strings.at(i) + QStringLiteral(" @") + QString::number(l.Objects.at(i)));
    return out;
}

} // namespace

TEST(MusicLists, TheThreeCoverViewsGiveTheirGoldenLists)
{
    struct tCase
    {
        int Menu, Cat;
        bool Filter;
        const char* Genre;
        bool Mapping;
        QStringList Expected;
    };
    const tCase cases[] = {
        // albums: "Gold!" loses "!", the later "gold" collates equal and is dropped
        {1, 0, false, "", false, {"Gold @0", "Hits @1", "Tales @3"}},
        {1, 1, false, "", false, {"Gold @0", "Hits @1"}},
        {1, 2, false, "", false, {"Tales @3"}},
        // artists: one entry per different artist list, by artist text, then album ID
        {2, 1, false, "", false,
            {"ABBA|abba_gold @0", "Alice & Bob|various artists_hits @1", "Alice|various artists_hits @1",
                "bob|various artists_hits @1", "Zed|zed_gold @2"}},
        // album artists: both "Gold" albums
        {8, 1, false, "", false, {"ABBA|abba_gold @0", "Various Artists|various artists_hits @1", "Zed|zed_gold @2"}},
        // genre filter, tagged names: the tagged "Hard Rock" track alone in the artists view
        {1, 1, true, "hard rock", false, {"Hits @1"}},
        {2, 1, true, "HARD ROCK", false, {"Alice & Bob|various artists_hits @1"}},
        {2, 1, true, "rock", false, {"Alice|various artists_hits @1"}},
        // mapped names: "Hard Rock" is "Rock" now, and no longer itself
        {2, 1, true, "Rock", true, {"Alice & Bob|various artists_hits @1", "Alice|various artists_hits @1"}},
        {1, 1, true, "Hard Rock", true, {}},
        {8, 0, true, "pop", false, {"ABBA|abba_gold @0", "Zed|zed_gold @2"}},
        {8, 0, true, "jazz", true, {"Zed|zed_gold @2"}},
        // views without covers build nothing
        {3, 0, false, "", false, {}},
        {4, 0, false, "", false, {}},
    };
    const tAlbums db = Library();
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.Menu << " cat " << c.Cat << " genre " << c.Genre << " mapping " << c.Mapping);
        tAlbumListFilter f;
        f.MenuIndex = c.Menu;
        f.CatIndex = c.Cat;
        f.GenreFilter = c.Filter;
        f.Genre = QString::fromUtf8(c.Genre);
        f.Mapping = c.Mapping;
        EXPECT_EQ(Entries(BuildSortedAlbums(db, f)), c.Expected);
    }
}

TEST(MusicLists, AnEqualKeyKeepsTheAlbumAddedFirst)
{
    // the lower database index wins whatever letter case comes first in the order
    tAlbums db;
    db.Albums.append(Album("b_same", "SAME", {"B"}, {}, {}, {Track({"B"}, {}, {})}));
    db.Albums.append(Album("a_same", "same", {"A"}, {}, {}, {Track({"A"}, {}, {})}));
    db.Albums.append(Album("c_same", "Same", {"C"}, {}, {}, {Track({"C"}, {}, {})}));
    tAlbumListFilter f;
    EXPECT_EQ(Entries(BuildSortedAlbums(db, f)), QStringList{"SAME @0"});
    // the artists view: a track list repeating an artist gives one entry
    db.Albums[0].Tracks.append(Track({"b"}, {}, {}));
    f.MenuIndex = 2;
    EXPECT_EQ(Entries(BuildSortedAlbums(db, f)), (QStringList{"A|a_same @1", "B|b_same @0", "C|c_same @2"}));
}

TEST(MusicLists, InUseGenresByCategoryAndMapping)
{
    const tAlbums db = Library();
    struct tCase
    {
        int Cat;
        bool Mapping;
        QStringList Expected;
    };
    const tCase cases[] = {
        // "pop" of the third album is left out: "Pop" came first; capitals sort first
        {0, false, {"Audiobook", "Hard Rock", "Pop", "Rock", "jazz"}},
        {1, false, {"Hard Rock", "Pop", "Rock", "jazz"}},
        {2, false, {"Audiobook"}},
        {0, true, {"Audiobook", "Jazz", "Pop", "Rock"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "cat " << c.Cat << " mapping " << c.Mapping);
        EXPECT_EQ(BuildInUseGenres(db, c.Cat, c.Mapping), c.Expected);
    }
}

TEST(MusicLists, RebuildingAShorterGenreListKeepsTheSelectionInsideIt)
{
    MusicDB = Library();
    MusicCatIndex = 0;
    Settings.MusicGenreMappingEnabled = false;
    MusicGenreIndex = 4;
    PlaylistIndex = 3;
    RefreshInUseGenres();
    EXPECT_EQ(InUseGenres.size(), 5);
    EXPECT_EQ(MusicGenreIndex, 4);
    MusicCatIndex = 2;
    RefreshInUseGenres();
    EXPECT_EQ(InUseGenres, QStringList{"Audiobook"});
    EXPECT_EQ(MusicGenreIndex, 0);
    // the playlist selection is not the genre list's
    EXPECT_EQ(PlaylistIndex, 3);
}

TEST(MusicLists, SortMusicListUsesTheGlobalsAndSelectsTheFirstEntry)
{
    MusicDB = Library();
    Settings.MusicGenreMappingEnabled = true;
    MusicCatIndex = 1;
    MusicMenuIndex = 2;
    InUseGenres = BuildInUseGenres(MusicDB, 1, true);
    MusicGenreFilter = true;
    MusicGenreFilterIndex = int(InUseGenres.indexOf("Rock"));
    ItemIndex = 7;
    SortMusicList();
    EXPECT_EQ(Entries(SortedAlbums), (QStringList{"Alice & Bob|various artists_hits @1", "Alice|various artists_hits @1"}));
    EXPECT_EQ(ItemIndex, 0);
    // a filter index outside the genre list matches nothing
    MusicGenreFilterIndex = 99;
    SortMusicList();
    EXPECT_EQ(SortedAlbums.Count(), 0);
    EXPECT_EQ(ItemIndex, -1);
    // the songs view keeps the list it had
    MusicGenreFilter = false;
    SortMusicList();
    ASSERT_EQ(SortedAlbums.Count(), 5);
    MusicMenuIndex = 4;
    ItemIndex = 3;
    SortMusicList();
    EXPECT_EQ(SortedAlbums.Count(), 5);
    EXPECT_EQ(ItemIndex, 3);
}

TEST(MusicLists, PlaylistLabelTexts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\Music\\party.m3u", "party"},
        {"/srv/music/Road Trip.M3U8", "Road Trip"},
        {"/srv/music/mix.m3u.m3u", "mix"}, // the extension twice: both go
        {"/srv/music/Rock & Roll.m3u", "Rock && Roll"},
        {"/srv/music/noext", "noext"},
        {"D:\\Music/.m3u", ""},
        {"/srv/music/a.M3U.m3u", "a.M3U"}, // only the extension's own letter case
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaylistLabelText(QString::fromUtf8(c.first)), QString::fromUtf8(c.second)) << c.first;
    EXPECT_EQ(GenreLabelText("R&B"), "R&&B");
}

TEST(MusicLists, Geometry)
{
    EXPECT_EQ(ListLabelPosition(0), QPointF(100, 20));
    EXPECT_EQ(ListLabelPosition(12), QPointF(100, 620));
    EXPECT_EQ(ListLabelPosition(13), QPointF(950, 20));
    EXPECT_EQ(ListLabelPosition(27), QPointF(1800, 70));
    EXPECT_EQ(ListBoxWidth(0), 1070);
    EXPECT_EQ(ListBoxWidth(13), 1920);
    EXPECT_EQ(ListBoxWidth(27), 2770);
    const std::pair<int, int> paging[] = {{0, 0}, {12, 0}, {13, 0}, {14, 0}, {25, 0}, {26, -850}, {38, -850}, {39, -1700}};
    for (const auto& p : paging)
        EXPECT_EQ(ListPagingTarget(p.first), p.second) << p.first;
    const std::tuple<int, int, int> clamp[] = {{0, 0, 0}, {5, 0, 0}, {5, 3, 2}, {2, 3, 2}, {-1, 3, 0}};
    for (const auto& c : clamp)
        EXPECT_EQ(ClampListIndex(std::get<0>(c), std::get<1>(c)), std::get<2>(c));
    EXPECT_TRUE(GenreListNeedsRebuild(true, 5, 5));
    EXPECT_FALSE(GenreListNeedsRebuild(true, 1, 5));
    EXPECT_FALSE(GenreListNeedsRebuild(false, 5, 5));
    EXPECT_TRUE(GenreListNeedsRebuild(false, 4, 5));
    EXPECT_TRUE(GenreListNeedsRebuild(false, 0, 0));
}

TEST(MusicLists, LabelClicks)
{
    struct tCase
    {
        const char* Name;
        bool Focus;
        int Selected;
        tLabelClick Action;
        int Index;
    };
    const tCase cases[] = {
        {"", true, 2, tLabelClick::Nothing, 2},
        {"Playlist_4", false, 2, tLabelClick::FocusRow, 2},
        {"Playlist_4", true, 2, tLabelClick::Select, 4},
        {"Playlist_2", true, 2, tLabelClick::PressEnter, 2},
        {"MusicGenre_x", true, 2, tLabelClick::Select, 0},
        {"MusicGenre_x", true, 0, tLabelClick::PressEnter, 0},
        {"MusicGenre", true, 3, tLabelClick::Select, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const tLabelClickResult r = LabelClickAction(QString::fromUtf8(c.Name), c.Focus, c.Selected);
        EXPECT_EQ(r.Action, c.Action);
        EXPECT_EQ(r.Index, c.Index);
    }
}

TEST(MusicLists, ALanguageLocaleCollatesWithoutRegardToCase)
{
    struct tRestore
    {
        QLocale old = QLocale();
        ~tRestore() { QLocale::setDefault(old); }
    } restore;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    tAlbums db;
    for (const char* name : {"beta", "Alpha", "ALPHA", "alpha", "Beta", "Émile", "emile", "Zulu"})
        db.Albums.append(Album(QString::fromUtf8(name).toLower(), QString::fromUtf8(name), {}, {}, {}, {}));
    tAlbumListFilter f;
    // accents count, letter case does not: the first of each group stays
    EXPECT_EQ(Entries(BuildSortedAlbums(db, f)), (QStringList{"Alpha @1", "beta @0", "emile @6", "\u00c9mile @5", "Zulu @7"}));
}
