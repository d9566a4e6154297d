// The album carousel's cells: fills of the albums and grouped views, and moves driven through
// the key logic of the main screen (state + key -> state), at the edges of the free zone,
// across label columns and fillers, at both ends of the list and under key mashing.
#include "frontend/data/TGX_MainScreenLogic.h"
#include "frontend/views/music/TGX_AlbumCarouselLogic.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// "A6 B1 C5": artist A owns positions 0..5, B position 6, C 7..11.
struct tTestList
{
    QStringList Artists; // one per position
    tCarouselList List() const
    {
        tCarouselList l;
        l.Count = Artists.size();
        const QStringList a = Artists;
        l.Artist = [a](int p) { return a.value(p); };
        return l;
    }
};
tTestList Groups(const QString& layout)
{
    tTestList t;
    for (const QString& g : layout.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = g.left(1);
        const int n = g.mid(1).toInt();
        for (int i = 0; i < n; ++i)
            t.Artists << name;
    }
    return t;
}
tTestList Plain(int n)
{
    tTestList t;
    for (int i = 0; i < n; ++i)
        t.Artists << QStringLiteral("X%1").arg(i); // every album by another artist
    return t;
}

tCarouselGeometry Geo(int rows)
{
    tCarouselGeometry g;
    EXPECT_TRUE(CarouselGeometryFor(rows, g));
    return g;
}

// Columns joined by " | ": an album as its position, "L:<artist>" a label, "f" a filler, "." an
// empty cell; "*" marks the selected cell.
QString Render(const tCarousel& K)
{
    QStringList cols;
    for (int c = 0; c < K.C(); ++c) {
        QStringList cells;
        for (int r = 0; r < K.R(); ++r) {
            const tCarouselCell& x = K.Cells[c * K.R() + r];
            QString t;
            switch (x.Picture.Kind) {
            case tCarouselPicture::Album: t = QString::number(x.Picture.Position); break;
            case tCarouselPicture::Label: t = QStringLiteral("L:") + x.Picture.Text; break;
            case tCarouselPicture::Empty: t = x.Skip ? QStringLiteral("f") : QStringLiteral("."); break;
            }
            if (x.Selected)
                t += QLatin1Char('*');
            cells << t;
        }
        cols << cells.join(QLatin1Char(' '));
    }
    return cols.join(QStringLiteral(" | "));
}

// The reverse of Render, for start states written out by hand.
tCarousel Parse(int rows, bool grouped, const QString& layout)
{
    tCarousel K;
    CarouselReset(K, Geo(rows));
    K.Grouped = grouped;
    const QStringList tokens =
        QString(layout).replace(QLatin1Char('|'), QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_EQ(tokens.size(), K.CellCount()) << layout.toStdString();
    for (int i = 0; i < tokens.size() && i < K.CellCount(); ++i) {
        QString t = tokens[i];
        tCarouselCell& x = K.Cells[i];
        if (t.endsWith(QLatin1Char('*'))) {
            x.Selected = true;
            t.chop(1);
            K.Row = static_cast<tRowTypes>(RowA + i % rows);
        }
        if (t.startsWith(QLatin1String("L:"))) {
            x.Picture = {tCarouselPicture::Label, -1, t.mid(2)};
            x.Skip = true;
        } else if (t == QLatin1String("f")) {
            x.Skip = true;
        } else if (t == QLatin1String(".")) {
            x.ItemIndex = -1;
        } else {
            x.Picture = {tCarouselPicture::Album, t.toInt(), QString()};
            x.ItemIndex = t.toInt();
        }
    }
    K.Lit = true;
    const int s = K.Selected();
    if (s < K.Cells.size() && K.Cells[s].ItemIndex >= 0)
        K.ItemIndex = K.Cells[s].ItemIndex;
    return K;
}

QList<tCDCover> AsCovers(const tCarousel& K)
{
    QList<tCDCover> l;
    for (const tCarouselCell& c : K.Cells) {
        tCDCover x;
        x.Selected = c.Selected;
        x.Skip = c.Skip;
        x.ItemIndex = c.ItemIndex;
        l << x;
    }
    l << tCDCover{}; // the glow
    return l;
}

// A key as the main screen hands it to the carousel: its own conditions, then the move.
void Press(tCarousel& K, const tCarouselList& L, const QString& key, bool playing = false)
{
    K.Passes = 0;
    tGridState s;
    s.ItemIndex = K.ItemIndex;
    s.Row = K.Row;
    s.RowCount = K.R();
    s.Count = L.Count;
    s.Music = true;
    s.Playing = playing;
    if (K.Grouped && (key == QLatin1String("Left") || key == QLatin1String("Right"))) {
        const bool moves = key == QLatin1String("Left") ? CarouselLeftMoves(AsCovers(K), K.R(), K.Selected())
                                                        : CarouselRightMoves(AsCovers(K), K.R(), K.C(), K.Selected());
        if (moves)
            CarouselMove(K, L, key);
        return;
    }
    const tGridStep step = K.Grouped && key == QLatin1String("Down") ? CarouselDown(s, AsCovers(K), K.Selected())
                                                                     : GridKey(s, key);
    switch (step.Kind) {
    case tGridStep::None: break;
    case tGridStep::Shift:
        K.ItemIndex = step.ItemIndex;
        K.Row = step.Row;
        CarouselMove(K, L, step.Direction);
        break;
    case tGridStep::Load:
        K.ItemIndex = step.ItemIndex;
        CarouselLoad(K, L, K.ItemIndex);
        K.Row = step.Row;
        break;
    case tGridStep::Leave:
        K.Row = step.Row;
        CarouselMove(K, L, QStringLiteral("Up"));
        break;
    }
}

tCarousel Loaded(int rows, bool grouped, const tCarouselList& L, int index)
{
    tCarousel K;
    CarouselReset(K, Geo(rows));
    K.Grouped = grouped;
    K.Row = RowA;
    CarouselLoad(K, L, index);
    return K;
}

int CountSelected(const tCarousel& K)
{
    int n = 0;
    for (const tCarouselCell& c : K.Cells)
        n += c.Selected ? 1 : 0;
    return n;
}

// ---- geometry --------------------------------------------------------------------------------

TEST(AlbumCarouselLogic, GeometryByRowsAndCellPlaces)
{
    struct
    {
        int Rows, Size, Columns, Offset;
    } const cases[] = {{3, 190, 11, 60}, {4, 143, 14, 45}, {5, 114, 17, 36}};
    for (const auto& c : cases) {
        tCarouselGeometry g;
        ASSERT_TRUE(CarouselGeometryFor(c.Rows, g));
        EXPECT_EQ(g.CoverSize, c.Size);
        EXPECT_EQ(g.Columns, c.Columns);
        EXPECT_EQ(g.Offset, c.Offset);
        // the last cell of the first column and the first of the second
        EXPECT_EQ(CarouselCellPlace(g, c.Rows - 1),
            (tCellBox{qreal(-c.Offset), qreal((c.Rows - 1) * (c.Size + 1) + 30), qreal(c.Size), qreal(c.Size)}));
        EXPECT_EQ(CarouselCellPlace(g, c.Rows), (tCellBox{qreal(c.Size + 1 - c.Offset), 30, qreal(c.Size), qreal(c.Size)}));
    }
    tCarouselGeometry g = Geo(4);
    for (int other : {0, 2, 6, -1}) {
        EXPECT_FALSE(CarouselGeometryFor(other, g));
        EXPECT_EQ(g.Columns, 14) << "unchanged by " << other;
    }
}

TEST(AlbumCarouselLogic, HighlightLabelAndGlowBoxes)
{
    const tTestList t = Groups("A6 B1 C5 D9 E2 F17");
    tCarousel K = Loaded(3, true, t.List(), 0);
    const int sel = K.Selected();
    ASSERT_EQ(sel, 6);
    const tCellBox place = CarouselCellPlace(K.Geometry, sel);
    EXPECT_EQ(CarouselCellBox(K, sel), (tCellBox{place.X - 20, place.Y - 20, 230, 230}));
    EXPECT_EQ(CarouselGlowBox(K), (tCellBox{place.X - 30, place.Y - 30, 250, 250}));
    // the label cell spans the column
    EXPECT_EQ(CarouselCellBox(K, 3).H, 3 * 190);
    EXPECT_EQ(CarouselCellBox(K, 7), CarouselCellPlace(K.Geometry, 7));
    // away from the carousel nothing is enlarged
    K.Lit = false;
    EXPECT_EQ(CarouselCellBox(K, sel), place);
}

// ---- fills -----------------------------------------------------------------------------------

TEST(AlbumCarouselLogic, AlbumsViewWindows)
{
    struct
    {
        int Rows, Count, Index;
        int Cell;  // where the selection sits
        int First; // the position of cell 0 (negative: empty cells before the list)
    } const cases[] = {
        {4, 100, 0, 8, -8},   // the first album: two empty columns, then the third column
        {4, 100, 3, 11, -8},  // same column, bottom row
        {4, 100, 20, 24, -4}, // column 5 of the list: one empty column before it
        {4, 100, 24, 24, 0},  // column 6 of the list: the seventh column, no empty column
        {4, 100, 45, 25, 20}, // later: always the seventh column
        {3, 40, 39, 18, 21},  // last album; the cells after the list are empty
        {5, 7, 6, 16, -10},
        {3, 1, 0, 6, -6}, // one album
    };
    for (const auto& c : cases) {
        const tCarousel K = Loaded(c.Rows, false, Plain(c.Count).List(), c.Index);
        EXPECT_EQ(K.Selected(), c.Cell) << c.Index;
        EXPECT_EQ(CountSelected(K), 1);
        EXPECT_EQ(K.Row, RowA + c.Index % c.Rows);
        for (int i = 0; i < K.CellCount(); ++i) {
            const int p = c.First + i;
            const tCarouselCell& x = K.Cells[i];
            if (p >= 0 && p < c.Count)
                EXPECT_EQ(x.Picture.Position, p) << "cell " << i;
            else
                EXPECT_EQ(x.Picture.Kind, tCarouselPicture::Empty) << "cell " << i;
            EXPECT_EQ(x.ItemIndex, p >= 0 && p < c.Count ? p : -1);
            EXPECT_FALSE(x.Skip);
        }
    }
}

TEST(AlbumCarouselLogic, EmptyLibraryFillsNothing)
{
    for (bool grouped : {false, true}) {
        const tCarousel K = Loaded(4, grouped, tCarouselList{}, -1);
        for (const tCarouselCell& c : K.Cells) {
            EXPECT_EQ(c.Picture.Kind, tCarouselPicture::Empty);
            EXPECT_EQ(c.ItemIndex, -1);
            EXPECT_FALSE(c.Selected);
        }
        EXPECT_FALSE(K.Lit);
    }
}

TEST(AlbumCarouselLogic, GroupedWindows)
{
    const tTestList t = Groups("A6 B1 C5 D9 E2 F17");
    struct
    {
        int Index;
        const char* Layout;
    } const cases[] = {
        // the first album: an empty cell and fillers, the label column, the albums from column 2
        {0, ". f f | L:A f f | 0* 1 2 | 3 4 5 | L:B f f | 6 f f | L:C f f | 7 8 9 | 10 11 f | L:D f f | 12 13 14"},
        // the predecessor's group is longer than a column: no label, its last two columns
        {6, "0 1 2 | 3 4 5 | L:B f f | 6* f f | L:C f f | 7 8 9 | 10 11 f | L:D f f | 12 13 14 | 15 16 17 | 18 19 20"},
        // the predecessor's group fits a column: its label column first
        {7, "L:B f f | 6 f f | L:C f f | 7* 8 9 | 10 11 f | L:D f f | 12 13 14 | 15 16 17 | 18 19 20 | L:E f f | 21 22 f"},
        // inside a group: the column before the selection's, then the selection's
        {17, "12 13 14 | 15 16 17* | 18 19 20 | L:E f f | 21 22 f | L:F f f | 23 24 25 | 26 27 28 | 29 30 31 | 32 33 34 | 35 36 37"},
        // the last album
        {39, "35 36 37 | 38 39* . | . . . | . . . | . . . | . . . | . . . | . . . | . . . | . . . | . . ."},
    };
    for (const auto& c : cases) {
        const tCarousel K = Loaded(3, true, t.List(), c.Index);
        EXPECT_EQ(Render(K), QString::fromLatin1(c.Layout)) << c.Index;
        EXPECT_EQ(K.ItemIndex, c.Index);
        EXPECT_EQ(K.Row, RowA + K.Selected() % 3) << c.Index;
    }
}

TEST(AlbumCarouselLogic, LongFirstArtistKeepsTheSelectionInView)
{
    // one artist of 40 albums: the window follows the selection instead of the list start
    const tTestList t = Groups("A40");
    for (int index : {0, 5, 17, 39}) {
        const tCarousel K = Loaded(4, true, t.List(), index);
        const int s = K.Selected();
        ASSERT_LT(s, K.CellCount()) << index;
        EXPECT_TRUE(K.Cells[s].Selected) << index;
        EXPECT_EQ(K.Cells[s].ItemIndex, index);
        EXPECT_LE(s / 4, 2) << index;
    }
}

// ---- moves -----------------------------------------------------------------------------------

struct tStep
{
    const char* Key;
    int Cell;           // the selected cell after the key
    int Item;           // ItemIndex after it
    int Passes;         // columns scrolled
    const char* Column; // optional: the last column after the key
};

void RunSteps(tCarousel& K, const tCarouselList& L, const std::vector<tStep>& steps)
{
    int n = 0;
    for (const tStep& s : steps) {
        Press(K, L, QString::fromLatin1(s.Key));
        ++n;
        EXPECT_EQ(K.Selected(), s.Cell) << "step " << n << " " << s.Key << "\n"
                                        << Render(K).toStdString();
        EXPECT_EQ(K.ItemIndex, s.Item) << "step " << n;
        EXPECT_EQ(K.Passes, s.Passes) << "step " << n;
        EXPECT_EQ(CountSelected(K), 1) << "step " << n;
        EXPECT_EQ(K.Row, RowA + K.Selected() % K.R()) << "step " << n;
        if (s.Column) {
            const QStringList cols = Render(K).split(QStringLiteral(" | "));
            EXPECT_EQ(cols.last(), QString::fromLatin1(s.Column)) << "step " << n;
        }
    }
}

TEST(AlbumCarouselLogic, AlbumsViewAtTheEdgesOfTheFreeZone)
{
    // 4 rows, 14 columns: the free zone is columns 2..10
    const tTestList t = Plain(200);
    tCarousel K = Loaded(4, false, t.List(), 40); // 40 sits in column 6
    ASSERT_EQ(K.Selected(), 24);
    RunSteps(K, t.List(),
        {
            {"Right", 28, 44, 0, nullptr},
            {"Right", 32, 48, 0, nullptr},
            {"Right", 36, 52, 0, nullptr},
            {"Right", 40, 56, 0, nullptr}, // column 10 (C - 4)
            {"Down", 41, 57, 0, nullptr},
            {"Down", 42, 58, 0, nullptr},
            {"Down", 43, 59, 0, nullptr},
            // bottom row of column C - 4: to the top of column C - 3 without scrolling
            {"Down", 44, 60, 0, nullptr},
            {"Down", 45, 61, 0, nullptr},
            {"Down", 46, 62, 0, nullptr},
            {"Down", 47, 63, 0, nullptr},
            // bottom row of column C - 3: scrolls, and the selection goes to the top of that column
            {"Down", 44, 64, 1, "72 73 74 75"},
            // Right at column C - 3 scrolls with the selection in place
            {"Right", 44, 68, 1, "76 77 78 79"},
            {"Left", 40, 64, 0, nullptr},
        });
}

TEST(AlbumCarouselLogic, AlbumsViewScrollsLeftToTheListStart)
{
    const tTestList t = Plain(30);
    tCarousel K = Loaded(3, false, t.List(), 21); // column 6
    RunSteps(K, t.List(),
        {
            {"Left", 15, 18, 0, nullptr},
            {"Left", 12, 15, 0, nullptr},
            {"Left", 9, 12, 0, nullptr},
            {"Left", 6, 9, 0, nullptr}, // column 3 -> 2
            {"Left", 6, 6, 1, nullptr}, // column 2: scrolls
            {"Left", 6, 3, 1, nullptr},
            {"Left", 6, 0, 1, nullptr},
            {"Left", 6, 0, 0, nullptr}, // nothing before the first album
        });
    EXPECT_TRUE(Render(K).startsWith(QLatin1String(". . . | . . . | 0* 1 2 | 3 4 5"))) << Render(K).toStdString();
}

TEST(AlbumCarouselLogic, GroupedRightAcrossLabelColumns)
{
    const tTestList t = Groups("A6 B1 C5 D9 E2 F17");
    tCarousel K = Loaded(3, true, t.List(), 0);
    RunSteps(K, t.List(),
        {
            {"Right", 9, 3, 0, nullptr},
            {"Right", 15, 6, 0, nullptr},  // over B's label column onto its one album
            {"Right", 21, 7, 0, nullptr},  // over C's label
            {"Right", 24, 10, 0, nullptr}, // column C - 3
            // column C - 3 with a label column at C - 2: two columns, D's first under the selection
            {"Right", 24, 12, 2, "18 19 20"},
        });
    EXPECT_EQ(Render(K), QStringLiteral("0 1 2 | 3 4 5 | L:B f f | 6 f f | L:C f f | 7 8 9 | 10 11 f | L:D f f | 12* 13 14 | 15 16 17 | 18 19 20"));
}

TEST(AlbumCarouselLogic, GroupedRightOntoALabelColumnAtTheZoneEdge)
{
    struct
    {
        const char* Groups;
        const char* Before;
        int Cell, Item;
        const char* After;
    } const cases[] = {
        // the next artist has an album in the same row
        {"A6 B1 C5 D9 E2 F17",
            "7 8 9 | 10 11 f | L:D f f | 12 13 14 | 15 16 17 | 18 19 20 | L:E f f | 21 22* f | L:F f f | 23 24 25 | 26 27 28",
            25, 24,
            "10 11 f | L:D f f | 12 13 14 | 15 16 17 | 18 19 20 | L:E f f | 21 22 f | L:F f f | 23 24* 25 | 26 27 28 | 29 30 31"},
        // it has fewer albums than the row: the lowest album above
        {"P20 Q1 S10",
            "L:P f f | 0 1 2 | 3 4 5 | 6 7 8 | 9 10 11 | 12 13 14 | 15 16 17 | 18 19* f | L:Q f f | 20 f f | L:S f f",
            24, 20,
            "0 1 2 | 3 4 5 | 6 7 8 | 9 10 11 | 12 13 14 | 15 16 17 | 18 19 f | L:Q f f | 20* f f | L:S f f | 21 22 23"},
    };
    for (const auto& c : cases) {
        const tTestList t = Groups(QString::fromLatin1(c.Groups));
        tCarousel K = Parse(3, true, QString::fromLatin1(c.Before));
        Press(K, t.List(), QStringLiteral("Right"));
        EXPECT_EQ(Render(K), QString::fromLatin1(c.After));
        EXPECT_EQ(K.Passes, 1);
        EXPECT_EQ(K.Selected(), c.Cell);
        EXPECT_EQ(K.ItemIndex, c.Item);
    }
}

TEST(AlbumCarouselLogic, GroupedDownStepsOverFillersAndLabels)
{
    const tTestList t = Groups("A6 B1 C5 D9 E2 F17");
    tCarousel K = Loaded(3, true, t.List(), 0);
    RunSteps(K, t.List(),
        {
            {"Down", 7, 1, 0, nullptr},
            {"Down", 8, 2, 0, nullptr},
            {"Down", 9, 3, 0, nullptr}, // top of the next column
            {"Down", 10, 4, 0, nullptr},
            {"Down", 11, 5, 0, nullptr},
            {"Down", 15, 6, 0, nullptr}, // over the B label column
            {"Down", 21, 7, 0, nullptr}, // B has one album: over its fillers and C's label
            {"Down", 22, 8, 0, nullptr},
            {"Down", 23, 9, 0, nullptr},
            {"Down", 24, 10, 0, nullptr}, // column C - 3: no scroll (the column after is not C - 2 yet)
            {"Down", 25, 11, 0, nullptr},
            // fillers below, in column C - 3: scrolls two columns (label at C - 2), D's first album
            {"Down", 24, 12, 2, "18 19 20"},
        });
}

TEST(AlbumCarouselLogic, GroupedLeftToTheListStart)
{
    const tTestList t = Groups("A2 B4 C3");
    tCarousel K = Loaded(3, true, t.List(), 6); // C's first album
    // B has more albums than a column: its last two columns, without its label
    ASSERT_EQ(Render(K), QStringLiteral("2 3 4 | 5 f f | L:C f f | 6* 7 8 | . . . | . . . | . . . | . . . | . . . | . . . | . . ."));
    RunSteps(K, t.List(),
        {
            // column 3 -> C's label in column 2, before column 3: scrolls onto B's last album
            {"Left", 6, 5, 1, nullptr},
            {"Left", 6, 2, 1, nullptr}, // column 2: scrolls, B's first column under the selection
            {"Left", 6, 0, 2, nullptr}, // B's label in column 1: two columns, onto A's albums
        });
    // the first artist's label column, and an empty column before it
    EXPECT_TRUE(Render(K).startsWith(QLatin1String(". . . | L:A f f | 0* 1 f | L:B f f | 2 3 4 | 5 f f | L:C f f")))
        << Render(K).toStdString();
}

TEST(AlbumCarouselLogic, GroupedLeftOverALabelWhenOneArtistReachesTheStart)
{
    // every album before the label column belongs to one artist: the column filled to the left
    // is that artist's last column, which for a short artist starts at the first album
    struct
    {
        const char* Groups;
        const char* Before;
        const char* After;
    } const cases[] = {
        {"A3 B6", "L:B f f | 3 4 5 | 6 7* 8 | . . . | . . . | . . . | . . . | . . . | . . . | . . . | . . .",
            "0 1 2 | L:B f f | 3 4* 5 | 6 7 8 | . . ."},
        // more albums than a column: A's last column, not its first again
        {"A5 B3", "L:B f f | 5 6 7* | . . . | . . . | . . . | . . . | . . . | . . . | . . . | . . . | . . .",
            "3 4* f | L:B f f | 5 6 7 | . . ."}, // the selection stays in column 1
    };
    for (const auto& c : cases) {
        const tTestList t = Groups(QString::fromLatin1(c.Groups));
        tCarousel K = Parse(3, true, QString::fromLatin1(c.Before));
        CarouselMove(K, t.List(), QStringLiteral("Left"));
        EXPECT_TRUE(Render(K).startsWith(QString::fromLatin1(c.After))) << c.Groups << "\n"
                                                                        << Render(K).toStdString();
        EXPECT_EQ(CountSelected(K), 1);
    }
    // further left: the rest of A, then its label
    const tTestList t = Groups("A5 B3");
    tCarousel K = Parse(3, true, "3 4 f | L:B f f | 5 6 7* | . . . | . . . | . . . | . . . | . . . | . . . | . . . | . . .");
    K.Cells[3].ItemIndex = 4;
    CarouselMove(K, t.List(), QStringLiteral("Left"));
    EXPECT_TRUE(Render(K).startsWith(QLatin1String("L:A f f | 0 1 2 | 3 4* f | L:B f f | 5 6 7"))) << Render(K).toStdString();
    EXPECT_EQ(K.Passes, 2);
}

TEST(AlbumCarouselLogic, UpAndDownLeaveAndReturn)
{
    const tTestList t = Plain(40);
    tCarousel K = Loaded(4, false, t.List(), 8);
    const int sel = K.Selected();
    // up to the menu: the selection is kept, the highlight goes
    K.Row = RowMusicMenu;
    EXPECT_EQ(CarouselMove(K, t.List(), QStringLiteral("Up")), tCarouselFade::ToMenu);
    EXPECT_FALSE(K.Lit);
    EXPECT_TRUE(K.Cells[sel].Selected);
    // back down
    K.Row = RowA;
    EXPECT_EQ(CarouselMove(K, t.List(), QStringLiteral("Down")), tCarouselFade::FromMenu);
    EXPECT_TRUE(K.Lit);
    EXPECT_EQ(K.Selected(), sel);
    // to the now-playing row and back
    K.Row = RowNowPlayingIcon;
    EXPECT_EQ(CarouselMove(K, t.List(), QStringLiteral("Down")), tCarouselFade::ToNowPlaying);
    EXPECT_FALSE(K.Lit);
    K.Row = static_cast<tRowTypes>(RowA + 3);
    EXPECT_EQ(CarouselMove(K, t.List(), QStringLiteral("Up")), tCarouselFade::FromNowPlaying);
    EXPECT_TRUE(K.Lit);
    EXPECT_EQ(K.Selected(), sel);
    EXPECT_EQ(K.Row, RowA); // the selection's own row
}

TEST(AlbumCarouselLogic, ClicksOnFillersLabelsAndPastTheEnd)
{
    const tTestList t = Groups("A2 B4 C3");
    const tCarousel K = Loaded(3, true, t.List(), 6);
    struct
    {
        int Cell;
        tCarouselClick::tKind Kind;
        int Position;
    } const cases[] = {
        {6, tCarouselClick::Nothing, -1},  // label
        {4, tCarouselClick::Nothing, -1},  // filler
        {12, tCarouselClick::Nothing, -1}, // past the end of the list
        {-1, tCarouselClick::Nothing, -1},
        {33, tCarouselClick::Nothing, -1}, // the glow's index
        {9, tCarouselClick::Enter, 6},     // the selected album
        {1, tCarouselClick::Select, 3},    // another album
    };
    for (const auto& c : cases) {
        const tCarouselClick r = CarouselClick(K, t.Artists.size(), c.Cell);
        EXPECT_EQ(r.Kind, c.Kind) << c.Cell;
        EXPECT_EQ(r.Position, c.Position) << c.Cell;
    }
}

TEST(AlbumCarouselLogic, ThreeToFiveRows)
{
    const tTestList t = Groups("A6 B1 C5 D9 E2 F17");
    tCarousel K = Loaded(3, true, t.List(), 7);
    CarouselReset(K, Geo(5));
    K.Row = RowA;
    CarouselLoad(K, t.List(), 7);
    EXPECT_EQ(K.C(), 17);
    EXPECT_EQ(K.CellCount(), 85);
    EXPECT_EQ(K.Geometry.CoverSize, 114);
    EXPECT_EQ(Render(K).section(QStringLiteral(" | "), 0, 2), QStringLiteral("L:B f f f f | 6 f f f f | L:C f f f f"));
    EXPECT_EQ(K.Cells[K.Selected()].ItemIndex, 7);
}

// Random keys at every row count and in each view: exactly one selected album cell, in view,
// ItemIndex on it, and no cell past the list.
TEST(AlbumCarouselLogic, KeyMashingKeepsOneSelectedAlbumInView)
{
    const char* lists[] = {"A1", "A1 B1", "A40", "A1 B40 C1", "A6 B1 C5 D9 E2 F17", "A2 B1 C1 D1 E3 F1 G7 H1"};
    const char* keys[] = {"Left", "Right", "Up", "Down"};
    QRandomGenerator rng(34);
    for (bool grouped : {false, true})
        for (const char* layout : lists)
            for (int rows : {3, 4, 5}) {
                const tTestList t = Groups(QString::fromLatin1(layout));
                const tCarouselList L = t.List();
                tCarousel K = Loaded(rows, grouped, L, 0);
                for (int n = 0; n < 400; ++n) {
                    const QString key = QString::fromLatin1(keys[rng.bounded(4)]);
                    Press(K, L, key, rng.bounded(3) == 0);
                    if (!K.OnCarousel()) {
                        // back onto the carousel the way the keys bring it back
                        K.Row = K.Row == RowMusicMenu ? RowA : static_cast<tRowTypes>(RowA + rows - 1);
                        CarouselMove(K, L, K.Row == RowA ? QStringLiteral("Down") : QStringLiteral("Up"));
                    }
                    const std::string where = std::string(layout) + " rows " + std::to_string(rows) + " key " +
                        key.toStdString() + " #" + std::to_string(n) + "\n" +
                        Render(K).toStdString();
                    ASSERT_EQ(CountSelected(K), 1) << where;
                    const int s = K.Selected();
                    ASSERT_TRUE(K.Lit) << where;
                    ASSERT_FALSE(K.Cells[s].Skip) << where;
                    ASSERT_EQ(K.Cells[s].ItemIndex, K.ItemIndex) << where;
                    ASSERT_GE(s / rows, grouped ? 0 : 2) << where;
                    ASSERT_LE(s / rows, K.C() - 3) << where;
                    for (const tCarouselCell& c : K.Cells) {
                        ASSERT_LT(c.ItemIndex, L.Count) << where;
                        if (c.Picture.Kind == tCarouselPicture::Album) {
                            ASSERT_EQ(c.Picture.Position, c.ItemIndex) << where;
                        }
                    }
                }
            }
}

} // namespace
