// The cover wall's position arithmetic (with and without wrap-around), the click arithmetic,
// the collection fold and the texts of the title strip and the details panel.
#include "frontend/views/movies/TGX_CoverWallLogic.h"

#include "shared/TGX_Types_Shared.h"

#include <gtest/gtest.h>

namespace {

struct tPositionCase
{
    int P, Count, R;
    bool Wrap;
    int Expected;
};

TEST(CoverWallLogic, PositionMapping)
{
    const tPositionCase cases[] = {
        // inside the list
        {0, 30, 3, false, 0},
        {29, 30, 3, false, 29},
        // outside, no wrap-around
        {-1, 30, 3, false, -1},
        {30, 30, 3, false, -1},
        {-15, 0, 3, true, -1},
        // wrap-around asked for but not more titles than cells (33 = 11R)
        {33, 33, 3, true, -1},
        {-1, 33, 3, true, -1},
        // 34 = 11R + 1: 12 columns, period 39; the last column holds one title
        {34, 34, 3, true, -1},
        {35, 34, 3, true, -1},
        {38, 34, 3, true, -1},
        {39, 34, 3, true, 0},
        {40, 34, 3, true, 1},
        {-1, 34, 3, true, -1},
        {-5, 34, 3, true, -1},
        {-6, 34, 3, true, 33},
        // 36 titles, n mod R = 0: one empty column, then the list again
        {36, 36, 3, true, -1},
        {38, 36, 3, true, -1},
        {39, 36, 3, true, 0},
        {-3, 36, 3, true, -1},
        {-4, 36, 3, true, 35},
        // two rows, 30 titles
        {30, 30, 2, true, -1},
        {32, 30, 2, true, 0},
        {-3, 30, 2, true, 29},
        // wrap setting off with a long list
        {39, 34, 3, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WallPosition(c.P, c.Count, c.R, c.Wrap), c.Expected)
            << "p " << c.P << " n " << c.Count << " R " << c.R << " wrap " << c.Wrap;
}

TEST(CoverWallLogic, WindowAndSelectedCell)
{
    struct
    {
        int K, R, Start, Cell;
    } cases[] = {
        {0, 3, -15, 15},
        {4, 3, -12, 16},
        {8, 3, -9, 17},
        {29, 5, 0, 29},
        {10, 2, 0, 10},
        {-1, 3, -15, 15}, // an empty list
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WallWindowStart(c.K, c.R), c.Start) << c.K << " " << c.R;
        EXPECT_EQ(WallSelectedCell(c.K, c.R), c.Cell) << c.K << " " << c.R;
    }
}

TEST(CoverWallLogic, ClickArithmetic)
{
    struct
    {
        int Cell, ItemIndex, Count, R;
        bool Wrap;
        bool Enter;
        int NewIndex;
    } cases[] = {
        {16, 4, 30, 3, false, true, 4},    // the selected cover
        {15, 4, 30, 3, false, false, 3},   // above it
        {18, 4, 30, 3, false, false, 6},   // next column, top
        {0, 4, 30, 3, false, false, 4},    // before the list: stays
        {0, 0, 30, 3, false, false, 0},    // first title selected, empty cell
        {32, 29, 30, 3, false, false, 29}, // after the list: stays
        {15, 0, 1, 3, false, true, 0},     // one title
        {16, 0, 1, 3, false, false, 0},    // empty cell under it
        {15, 0, 0, 3, false, false, 0},    // empty list
        // wrap-around: 34 titles; cell 0 of the window at 0 is position -15 -> 24
        {0, 0, 34, 3, true, false, 24},
        {13, 0, 34, 3, true, false, 0}, // position -2, the empty tail: stays
        {10, 0, 34, 3, true, false, 0}, // position -5, the empty column: stays
        {9, 0, 34, 3, true, false, 33}, // position -6
        // wrap asked for with only 33 titles: stays
        {0, 0, 33, 3, true, false, 0},
    };
    for (const auto& c : cases) {
        const tWallClick r = WallClick(c.Cell, c.ItemIndex, c.Count, c.R, c.Wrap);
        EXPECT_EQ(r.Enter, c.Enter) << "cell " << c.Cell << " item " << c.ItemIndex;
        EXPECT_EQ(r.ItemIndex, c.NewIndex) << "cell " << c.Cell << " item " << c.ItemIndex;
    }
}

TEST(CoverWallLogic, RowsAndGeometry)
{
    const int rows[][2] = {{-3, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 3}, {5, 5}, {6, 5}, {100, 5}};
    for (const auto& r : rows)
        EXPECT_EQ(ClampDVDRows(r[0]), r[1]) << r[0];
    struct
    {
        int Rows, BoxY, Height, YOff, CoverOff;
    } geo[] = {{2, 150, 740, 108, 355}, {3, 106, 1103, 12, 216}, {4, 0, 1466, 20, 234}, {5, 0, 1829, 20, 232},
        {9, 0, 1829, 20, 232}};
    for (const auto& g : geo) {
        const tWallGeometry w = WallGeometry(g.Rows);
        EXPECT_EQ(w.BoxY, g.BoxY) << g.Rows;
        EXPECT_EQ(w.BoxHeight, g.Height) << g.Rows;
        EXPECT_EQ(w.DVDYOffSet, g.YOff) << g.Rows;
        EXPECT_EQ(w.DVDCoverOffset, g.CoverOff) << g.Rows;
    }
}

tTitle Title(const QString& id, int year, int rating, int stars, const QStringList& genres = {})
{
    tTitle t;
    t.ID = id;
    t.Year = year;
    t.RatingID = rating;
    t.Stars = stars;
    t.Genres = genres;
    return t;
}

tTitle Collection(const QStringList& ids)
{
    tTitle c;
    c.MediaType = mtCols;
    for (const QString& id : ids) {
        tMovie m;
        m.ID = QStringLiteral("entry-") + id;
        m.TitleIDs = {id};
        c.Movie.append(m);
    }
    return c;
}

TEST(CoverWallLogic, RatingFold)
{
    struct
    {
        QList<int> Ratings;
        int Expected;
    } cases[] = {
        {{}, -1},
        {{3}, 3},
        {{3, 5}, 5},
        {{5, 3}, 5},
        {{0, 3, 5}, 0},
        {{3, 5, 0}, 0},
        {{0, 3, 5, 8}, 8},
        {{8, 0}, 8},
        {{7, 0, 3}, 7},
        {{0, 7}, 7},
        {{0, 6}, 0},
    };
    for (const auto& c : cases) {
        int r = -1;
        for (int m : c.Ratings)
            r = FoldCollectionRating(r, m);
        EXPECT_EQ(r, c.Expected) << QStringList([&] {
            QStringList s;
            for (int m : c.Ratings)
                s << QString::number(m);
            return s;
        }())
                                        .join(',')
                                        .toStdString();
    }
}

TEST(CoverWallLogic, CollectionAggregation)
{
    const QList<tTitle> library = {Title("a", 1999, 3, 4, {"Drama", "Action"}), Title("B", 2005, 5, 3, {"action"}),
        Title("c", 1987, 0, 0, {"Comedy"}), Title("d", 2010, 8, 5)};

    // No member in the library.
    tCollectionSummary none = AggregateCollection(Collection({"x", "y"}), library);
    EXPECT_EQ(none.FirstYear, 9999);
    EXPECT_EQ(none.LastYear, 0);
    EXPECT_EQ(none.Members, 0);
    EXPECT_EQ(none.Rating, -1);
    EXPECT_EQ(none.Stars, 0);
    EXPECT_TRUE(none.Genres.isEmpty());

    // Ids match ignoring case; genres are kept once, ignoring case, in order.
    tCollectionSummary two = AggregateCollection(Collection({"A", "b"}), library);
    EXPECT_EQ(two.Members, 2);
    EXPECT_EQ(two.FirstYear, 1999);
    EXPECT_EQ(two.LastYear, 2005);
    EXPECT_EQ(two.Rating, 5);
    EXPECT_EQ(two.Stars, 4); // 7 / 2 = 3.5, halves to even
    EXPECT_EQ(two.Genres, QStringList({"Drama", "Action"}));

    // An unrated, unstarred member: unrated collection, stars over the starred ones only.
    tCollectionSummary three = AggregateCollection(Collection({"a", "b", "c"}), library);
    EXPECT_EQ(three.Members, 3);
    EXPECT_EQ(three.Rating, 0);
    EXPECT_EQ(three.Stars, 4);
    EXPECT_EQ(three.FirstYear, 1987);

    tCollectionSummary lifted = AggregateCollection(Collection({"a", "b", "c", "d"}), library);
    EXPECT_EQ(lifted.Rating, 8);
    EXPECT_EQ(lifted.Stars, 4); // 12 / 3

    // An entry whose own id is a library title counts it beside its title id.
    tTitle own = Collection({"a"});
    own.Movie[0].ID = QStringLiteral("d");
    tCollectionSummary withOwn = AggregateCollection(own, library);
    EXPECT_EQ(withOwn.Members, 2);
    EXPECT_EQ(withOwn.LastYear, 2010);
}

TEST(CoverWallLogic, StarsRoundHalvesToEven)
{
    struct
    {
        QList<int> Stars;
        int Expected;
    } cases[] = {{{2, 3}, 2}, {{3, 4}, 4}, {{1, 2}, 2}, {{4, 5}, 4}, {{1, 1, 2}, 1}, {{2, 2, 1}, 2}};
    for (const auto& c : cases) {
        QList<tTitle> lib;
        QStringList ids;
        for (int i = 0; i < c.Stars.size(); ++i) {
            lib.append(Title(QString::number(i), 2000, 1, c.Stars[i]));
            ids << QString::number(i);
        }
        EXPECT_EQ(AggregateCollection(Collection(ids), lib).Stars, c.Expected);
    }
}

TEST(CoverWallLogic, MusicRunningTimeText)
{
    const struct
    {
        int Seconds;
        const char* Text;
    } cases[] = {{0, "0:00"}, {5, "0:05"}, {59 * 60 + 5, "59:05"}, {3599, "59:59"}, {3600, "1:00:00"},
        {3723, "1:02:03"}, {36000 + 61, "10:01:01"}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayTimeText(c.Seconds), QString::fromLatin1(c.Text)) << c.Seconds;
    EXPECT_EQ(AlbumRuntimeText(12, "tracks", 3723, "1999"), QStringLiteral("12 tracks   1:02:03   1999"));
}

TEST(CoverWallLogic, StripAndCreditTexts)
{
    EXPECT_EQ(DoubleAmpersands("Tom & Jerry & Co"), QStringLiteral("Tom && Jerry && Co"));
    const QString seventy(70, QLatin1Char('x'));
    EXPECT_EQ(AlbumArtistText({seventy}), QString(60, QLatin1Char('x')) + "...");
    EXPECT_EQ(AlbumArtistText({"A", "B"}), QStringLiteral("A & B"));
    EXPECT_EQ(AlbumArtistText({QString(60, QLatin1Char('y'))}), QString(60, QLatin1Char('y')) + "...");
    EXPECT_EQ(AlbumArtistText({QString(59, QLatin1Char('y'))}), QString(59, QLatin1Char('y')));

    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty << QStringLiteral("A%1").arg(i);
    EXPECT_EQ(ActorsText({}), QString());
    EXPECT_EQ(ActorsText({"A1"}), QStringLiteral("A1"));
    EXPECT_EQ(ActorsText(twenty.mid(0, 8)), QStringLiteral("A1, A2, A3, A4, A5, A6, A7, A8"));
    EXPECT_EQ(ActorsText(twenty.mid(0, 9)), QStringLiteral("A1, A2, A3, A4, A5, A6, A7, A8..."));
    EXPECT_EQ(ActorsText(twenty), QStringLiteral("A1, A2, A3, A4, A5, A6, A7, A8..."));
    EXPECT_EQ(ActorsText({"A1", "", "A3"}), QStringLiteral("A1, A3"));

    EXPECT_EQ(CrewText("Directed by ", {}), QString());
    EXPECT_EQ(CrewText("Directed by ", {"D1"}), QStringLiteral("Directed by D1"));
    EXPECT_EQ(CrewText("Written by ", twenty), QStringLiteral("Written by A1, A2, A3, A4, A5"));
    EXPECT_EQ(CrewText("Directed by ", {"", "D2"}), QStringLiteral(", D2"));

    const struct
    {
        qreal W;
        int Title, Credit;
    } heights[] = {{100, 47, 31}, {1000, 94, 66}, {1600, 141, 101}, {2500, 141, 136}};
    for (const auto& h : heights) {
        EXPECT_EQ(DetailsTitleHeight(h.W, 713), h.Title) << h.W;
        EXPECT_EQ(CreditHeight(h.W, 713), h.Credit) << h.W;
    }
}

} // namespace

// The details panel's fade: its texts show only once its background is whole, and both end
// at their rest (the background 25 / 26.5, the texts 1).
TEST(DetailsFade, TheTextsComeOnlyOverTheWholeBackground)
{
    double background = 0, texts = 0;
    for (int k = 1; k <= 25; ++k) {
        const tDetailsFadeStep s = DetailsFadeStep(k);
        EXPECT_GE(s.Background, background) << k;
        EXPECT_GE(s.Texts, texts) << k;
        if (s.Texts > 0) {
            EXPECT_NEAR(s.Background, 25 / 26.5, 1e-9) << "texts at step " << k << " over a background of " << s.Background;
        }
        background = s.Background;
        texts = s.Texts;
    }
    EXPECT_NEAR(background, 25 / 26.5, 1e-9);
    EXPECT_DOUBLE_EQ(texts, 1);
    EXPECT_GT(DetailsFadeStep(1).Background, 0);
}
