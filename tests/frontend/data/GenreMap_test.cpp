// Genre map files, mapped genre lists and the layout of the mapping window.
#include "frontend/data/TGX_GenreMap.h"
#include "tests/support/TempDir.h"
#include "frontend/data/TGX_Vars.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {
// GenreMap, MusicDB and SpokenWordGenres are globals that the tested functions read and change, so
// they are emptied before and after a test; the temporary program folder holds the two text files.
struct GenreMapFixture : ::testing::Test
{
    TestProgramDir dir;
    void SetUp() override
    {
        GenreMap = tGenreMappings();
        MusicDB = tAlbums();
        SpokenWordGenres.clear();
    }
    void TearDown() override { SetUp(); }
};

// Builds an album with one track for each inner list, an empty one giving a track without genres.
// The mapped lists stay unset, as filling them is the tested code's work.
tMusic Album(const QStringList& albumGenres, const QList<QStringList>& trackGenres)
{
    tMusic a;
    a.AlbumGenres = albumGenres;
    for (const QStringList& g : trackGenres) {
        tTracks t;
        t.Genres = g;
        a.Tracks.append(t);
    }
    return a;
}
} // namespace

TEST_F(GenreMapFixture, FirstLineOfAGenreWinsWithoutRegardToCase)
{
    // Of these six lines three become entries: Rock, R&B and Blues. The second rock, the line
    // without an equals sign and the blank one are dropped.
    dir.write("TGX_Music_GenreMap.txt", "Rock=Pop\r\nrock=Jazz\r\nno equals sign\r\nR&B=Soul=Funk\r\n\r\nBlues=\r\n");
    LoadGenreMappings();
    ASSERT_EQ(GenreMap.Map.size(), 3);
    EXPECT_EQ(GetMappedGenre("Rock"), "Pop");
    EXPECT_EQ(GetMappedGenre("ROCK"), "Pop");
    EXPECT_EQ(GetMappedGenre("r&b"), "Soul=Funk"); // split at the first "="
    // An empty right side is a mapping of its own and gives an empty name, while a genre without
    // an entry, like Jazz below, comes back unchanged.
    EXPECT_EQ(GetMappedGenre("Blues"), "");
    EXPECT_EQ(GetMappedGenre("Jazz"), "Jazz");
}

TEST_F(GenreMapFixture, MissingFilesGiveAnEmptyMapAndKeepSpokenWord)
{
    // Both values are preset to show the difference: a missing map file clears the map, a missing
    // spoken word file leaves the list as it was.
    GenreMap.Map = {{"a", "b"}};
    SpokenWordGenres = QStringList{"Audiobook"};
    LoadGenreMappings();
    EXPECT_TRUE(GenreMap.Map.isEmpty());
    EXPECT_EQ(SpokenWordGenres, QStringList{"Audiobook"});
}

TEST_F(GenreMapFixture, FilesAcceptBomAndBareLineFeeds)
{
    // With the byte order mark left in, the first genre would not match "dance". The literal is
    // split after the mark because C++ would read the D of Dance, a hex digit, as part of the
    // escape.
    dir.write("TGX_Music_GenreMap.txt", "\xEF\xBB\xBF"
                                        "Dance=Pop\nHörspiel=Spoken");
    dir.write("TGX_Music_SpokenWordGenres.txt", "\xEF\xBB\xBF"
                                                "Audiobook\r\nHörspiel\r\n");
    LoadGenreMappings();
    EXPECT_EQ(GetMappedGenre("dance"), "Pop");
    EXPECT_EQ(GetMappedGenre(QString::fromUtf8("HÖRSPIEL")), "Spoken");
    EXPECT_EQ(SpokenWordGenres, QStringList({"Audiobook", QString::fromUtf8("Hörspiel")}));
}

TEST_F(GenreMapFixture, SaveWritesBothFilesWithCrLfAndUpdatesTheLibrary)
{
    // R&B, Dance and Pop map to Soul, Pop and Pop, so the library's list is Pop, Soul. Albums and
    // tracks keep the order of their own genres instead: R&B, Pop on the second track becomes
    // Soul, Pop.
    MusicDB.Genres = {"R&B", "Dance", "Pop"};
    MusicDB.Albums = {Album({"Dance", "R&B"}, {{"Dance"}, {"R&B", "Pop"}})};
    GenreMap.Map = {{"Dance", "Pop"}, {"R&B", "Soul"}};
    SpokenWordGenres = {"Audiobook", "Comedy"};
    SaveGenreMappings();
    EXPECT_EQ(dir.read("TGX_Music_GenreMap.txt"), QByteArray("Dance=Pop\r\nR&B=Soul\r\n"));
    EXPECT_EQ(dir.read("TGX_Music_SpokenWordGenres.txt"), QByteArray("Audiobook\r\nComedy\r\n"));
    EXPECT_EQ(GenreMap.MappedGenres, QStringList({"Pop", "Soul"}));
    EXPECT_EQ(MusicDB.Albums[0].AlbumMappedGenres, QStringList({"Pop", "Soul"}));
    EXPECT_EQ(MusicDB.Albums[0].Tracks[0].MappedGenres, QStringList({"Pop"}));
    EXPECT_EQ(MusicDB.Albums[0].Tracks[1].MappedGenres, QStringList({"Soul", "Pop"}));

    // An empty map and list write empty files, and they read back.
    GenreMap.Map.clear();
    SpokenWordGenres.clear();
    SaveGenreMappings();
    EXPECT_EQ(dir.read("TGX_Music_GenreMap.txt"), QByteArray());
    EXPECT_EQ(dir.read("TGX_Music_SpokenWordGenres.txt"), QByteArray());
    // A preset entry that is gone after the load proves the empty file was read: present but empty
    // clears the list, unlike a missing file.
    SpokenWordGenres = {"x"};
    LoadGenreMappings();
    EXPECT_TRUE(SpokenWordGenres.isEmpty());
}

TEST_F(GenreMapFixture, MappedGenreListIsDistinctAndSortedOrdinally)
{
    struct Case
    {
        QStringList genres;
        QList<tGenreMap> map;
        QStringList expected;
    };
    // Ordinal order puts capitals first, so Jazz comes before ambient. In the fourth case the two
    // mapped names differ only in case, so the first stays. Map entries for genres the library
    // lacks add nothing, as the last case shows.
    const Case cases[] = {
        {{"Pop", "Dance", "pop"}, {{"Dance", "Pop"}}, {"Pop"}},
        {{"pop", "Pop"}, {}, {"pop"}}, // the first one met wins
        {{"rock", "Jazz", "Blues", "ambient"}, {}, {"Blues", "Jazz", "ambient", "rock"}},
        {{"Trip-Hop", "Electronica"}, {{"trip-hop", "Electronic"}, {"Electronica", "electronic"}}, {"Electronic"}},
        {{}, {{"a", "b"}}, {}},
    };
    for (const Case& c : cases) {
        MusicDB.Genres = c.genres;
        GenreMap.Map = c.map;
        BuildMappedGenreList();
        EXPECT_EQ(GenreMap.MappedGenres, c.expected) << c.genres.join(',').toStdString();
    }
}

TEST_F(GenreMapFixture, MappedTrackGenresFollowTheGenreListPositionByPosition)
{
    MusicDB.Albums = {Album({"a", "B", "c"}, {{}, {"A", "b"}})};
    // Stale entries, one more than the album has genres, show that the lists are replaced rather
    // than appended to or overwritten in part.
    MusicDB.Albums[0].AlbumMappedGenres = {"stale", "stale", "stale", "stale"};
    MusicDB.Albums[0].Tracks[0].MappedGenres = {"stale"};
    GenreMap.Map = {{"A", "x"}, {"b", "y"}};
    UpdateMappedTrackGenres();
    EXPECT_EQ(MusicDB.Albums[0].AlbumMappedGenres, QStringList({"x", "y", "c"}));
    EXPECT_TRUE(MusicDB.Albums[0].Tracks[0].MappedGenres.isEmpty());
    EXPECT_EQ(MusicDB.Albums[0].Tracks[1].MappedGenres, QStringList({"x", "y"}));
}

TEST(GenreMappingWindow, LayoutOfRowsColumnsAndHeaders)
{
    using namespace TGX_GenreMap;
    // 30 genres, 720 high: 30 rows a column, one column, one header with text.
    tGenreMappingLayout l = GenreMappingLayout(1920, 720, 30, "Spoken Word");
    // A row is 20 high, so 30 rows fill 600. Both 720 and 1080 agree with 120 kept free of rows:
    // (1080 - 120) / 20 = 48.
    EXPECT_EQ(l.RowsPerColumn, 30);
    EXPECT_EQ(l.ColumnHeight, 600);
    EXPECT_EQ(l.Columns, 1);
    EXPECT_EQ(l.HeaderTexts[0], QString::fromUtf8("Spoken Word ↓"));
    for (int k = 1; k < 14; ++k)
        EXPECT_TRUE(l.HeaderTexts[k].isEmpty());
    EXPECT_EQ(l.Rows[29].Label, QRect(5, 29 * 20 + 28, 155, 17));
    EXPECT_FALSE(l.ScrollBars);

    // 31 genres at the same height: the 31st opens column 2 at the top.
    l = GenreMappingLayout(700, 720, 31, "SW");
    EXPECT_EQ(l.Columns, 2);
    // Column 2 starts at x 360 with its label 5 further in. List and check box sit 3 above the
    // label, at x 525 and 700.
    EXPECT_EQ(l.Rows[30].Label.topLeft(), QPoint(365, 28));
    EXPECT_EQ(l.Rows[30].List.topLeft(), QPoint(365 + 160, 25));
    EXPECT_EQ(l.Rows[30].CheckBox.topLeft(), QPoint(365 + 160 + 175, 25));
    EXPECT_EQ(l.Headers[1].right() + 1, 360 + 352);
    EXPECT_EQ(l.Headers[1].y(), 5);
    EXPECT_EQ(l.HeaderTexts[1], QString::fromUtf8("SW ↓"));
    EXPECT_TRUE(l.ScrollBars); // 700 < 2 * 360 + 10
    EXPECT_FALSE(GenreMappingLayout(730, 720, 31, "SW").ScrollBars);

    // Height rounds half to even; 1080 gives 48 rows.
    EXPECT_EQ(GenreMappingLayout(1920, 1080, 100, "x").RowsPerColumn, 48);
    EXPECT_EQ(GenreMappingLayout(1920, 140.5, 3, "x").RowsPerColumn, 1);
    EXPECT_EQ(GenreMappingLayout(1920, 100, 3, "x").RowsPerColumn, 1); // at least one row
    EXPECT_EQ(GenreMappingLayout(1920, 100, 3, "x").Columns, 3);
    EXPECT_EQ(GenreMappingLayout(1920, 720, 0, "x").Columns, 1);
}

TEST(GenreMappingWindow, SavingRowsSetsRemovesAndSortsMapEntries)
{
    QList<tGenreMap> map = {{"Rock", "Pop"}, {"Jazz", "Swing"}, {"blues", "Jazz"}};
    QStringList spoken = {"old"};
    const QList<TGX_GenreMap::tGenreMappingRow> rows = {
        {"R&B", "Soul && Funk", false}, // new entry, "&&" back to "&"
        {"rock", "Metal", true},        // existing entry found without regard to case
        {"Jazz", "JAZZ", false},        // its own genre: the entry goes
        {"Tom & Jerry", "tom && jerry", true},
        {"Audiobook", "Audiobook", true},
    };
    // Entries without a row, like blues, stay, while the spoken list is rebuilt from the ticked
    // rows, so "old" goes. The entry found keeps its spelling Rock, but the spoken list takes the
    // row's rock. Tom & Jerry maps to itself once "&&" is "&", so it gets no entry.
    TGX_GenreMap::ApplyGenreMappingRows(rows, map, spoken);
    ASSERT_EQ(map.size(), 3);
    EXPECT_EQ(map[0].Genre, "R&B");
    EXPECT_EQ(map[0].Mapped, "Soul & Funk");
    EXPECT_EQ(map[1].Genre, "Rock");
    EXPECT_EQ(map[1].Mapped, "Metal");
    EXPECT_EQ(map[2].Genre, "blues");
    EXPECT_EQ(spoken, QStringList({"rock", "Tom & Jerry", "Audiobook"}));
}
