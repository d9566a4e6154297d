// The album carousel's cells: fills and one-step moves.
#include "frontend/views/music/TGX_AlbumCarouselLogic.h"

#include <algorithm>

namespace {

// Artist texts that match no artist.
const QString kNoArtistBefore = QStringLiteral("696969XXX");
// Handed to RefillLeftGrouped in place of an artist when the left column begins at the top of the
// list.
const QString kListStart = QStringLiteral("XXX666");
// Stands for the previous artist before CarouselLoad has placed an album, so the first group
// counts as new.
const QString kNoPrevious = QStringLiteral("fdjhw843hf843j");

// Case is ignored, so albums under "north" and "NORTH" form one group.
bool SameArtist(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Works on the cells as one flat list that runs down the columns: with three rows, cell 7 is
// column 2, row 1. It holds references, so carousel and list must outlive it, and the sizes are
// read once, so the geometry must not change while it exists. Moves inside the window only shift
// the selection; near the edges the columns are shifted, one column is refilled and the selection
// is placed last.
struct tMover
{
    tCarousel& K;
    const tCarouselList& L;
    const int R;
    const int C;
    const int N;

    tMover(tCarousel& k, const tCarouselList& l) : K(k), L(l), R(k.R()), C(k.C()), N(k.CellCount()) {}

    int Col(int i) const { return i / R; }
    int RowOf(int i) const { return i % R; }
    int Top(int c) const { return c * R; }
    bool In(int i) const { return i >= 0 && i < N; }
    // True for label and filler cells. A cell outside the window gives false, so callers that go
    // on to use the cell need In as well.
    bool Skip(int i) const { return In(i) && K.Cells[i].Skip; }
    // A cell that shows an album of the list.
    bool Album(int i) const
    {
        return In(i) && !K.Cells[i].Skip && K.Cells[i].ItemIndex >= 0 && K.Cells[i].ItemIndex < L.Count;
    }

    void Unhighlight(int i)
    {
        if (In(i))
            K.Cells[i].Selected = false;
    }
    // The only selected cell from now on, highlighted, with Row (and ItemIndex) following it.
    void Select(int i)
    {
        if (!In(i))
            return;
        for (tCarouselCell& c : K.Cells)
            c.Selected = false;
        K.Cells[i].Selected = true;
        K.Lit = true;
        // Relies on the carousel's rows following RowA one after another in the enum.
        K.Row = static_cast<tRowTypes>(RowA + RowOf(i));
        // On a cell without a list position the old ItemIndex is kept, so it still names the last
        // album.
        if (K.Cells[i].ItemIndex >= 0 && K.Cells[i].ItemIndex < L.Count)
            K.ItemIndex = K.Cells[i].ItemIndex;
    }
    // Forward from i to the first album cell; -1 when none is left.
    int ForwardToAlbum(int i) const
    {
        for (; In(i); ++i)
            if (Album(i))
                return i;
        return -1;
    }
    // Back from i to the first album cell; -1 when none.
    int BackToAlbum(int i) const
    {
        for (; i >= 0; --i)
            if (Album(i))
                return i;
        return -1;
    }

    void SetEmpty(int i, bool skip, int itemIndex)
    {
        tCarouselCell& c = K.Cells[i];
        c.Picture = {};
        c.Skip = skip;
        c.ItemIndex = itemIndex;
    }
    // The old ItemIndex stays in the cell; Album() does not look at it, because Skip is set.
    void SetFiller(int i) { SetEmpty(i, true, K.Cells[i].ItemIndex); }
    void SetLabel(int i, const QString& artist)
    {
        tCarouselCell& c = K.Cells[i];
        c.Picture = {tCarouselPicture::Label, -1, artist};
        c.Skip = true;
    }
    void SetAlbum(int i, int p)
    {
        tCarouselCell& c = K.Cells[i];
        c.Picture = {tCarouselPicture::Album, p, QString()};
        c.Skip = false;
        c.ItemIndex = p;
    }

    // Highest (or lowest) list position among the album cells of columns c0..c1; -1 when none.
    int HighestIn(int c0, int c1) const
    {
        int best = -1;
        // The end is exclusive, one past the last cell of c1. With three rows, columns 8 to 10 are
        // cells 24 to 32.
        for (int i = Top(std::max(c0, 0)); i < Top(std::min(c1, C - 1) + 1); ++i)
            if (Album(i))
                best = std::max(best, K.Cells[i].ItemIndex);
        return best;
    }
    int LowestIn(int c0, int c1) const
    {
        int best = -1;
        for (int i = Top(std::max(c0, 0)); i < Top(std::min(c1, C - 1) + 1); ++i)
            if (Album(i) && (best < 0 || K.Cells[i].ItemIndex < best))
                best = K.Cells[i].ItemIndex;
        return best;
    }

    // Every column takes the state of the column to its right (Left false) or left.
    void ShiftColumns(bool towardsLeft)
    {
        if (towardsLeft) {
            // Goes upwards so that each column is read before it is overwritten. The last column
            // keeps its old cells until RefillRight replaces them.
            for (int i = 0; i < Top(C - 1); ++i) {
                K.Cells[i] = K.Cells[i + R];
                K.Cells[i].Selected = false;
            }
        } else {
            // Goes downwards for the same reason; column 0 keeps its old cells until it is
            // refilled.
            for (int i = N - 1; i >= R; --i) {
                K.Cells[i] = K.Cells[i - R];
                K.Cells[i].Selected = false;
            }
        }
    }

    // The right column from list position p; CurrentArtist follows the albums placed.
    void RefillRight(int p, QString& CurrentArtist)
    {
        // Read after the shift: a label column just before this one means that its albums belong
        // here, not another label.
        const bool prevStartsLabel = Skip(Top(C - 2));
        for (int r = 0; r < R; ++r) {
            const int i = Top(C - 1) + r;
            if (p >= 0 && p < L.Count) {
                const QString a = L.ArtistOf(p);
                const bool isNew = K.Grouped && !SameArtist(a, CurrentArtist);
                // A new artist at the top turns the whole column into a label column. p does not
                // advance, so the artist's albums are still to come.
                if (isNew && !prevStartsLabel) {
                    if (r == 0)
                        SetLabel(i, a);
                    else
                        SetFiller(i);
                } else if (isNew && r != 0) {
                    SetFiller(i);
                } else {
                    SetAlbum(i, p);
                    CurrentArtist = a;
                    ++p;
                }
            } else {
                SetEmpty(i, false, -1);
                // A p of -1 means no known position and must not count up to 0, or the list would
                // start over here.
                if (p >= 0)
                    ++p;
            }
        }
    }

    // The left column from list position p (grouped views) with the marker or artist A.
    void RefillLeftGrouped(int p, QString A, QString& CurrentArtist)
    {
        const bool nextIsLabel = Skip(Top(1));
        // Column 1 holds what was the left column before the shift; its top album marks where this
        // column has to stop.
        const int nextTopIndex = In(Top(1)) ? K.Cells[Top(1)].ItemIndex : -1;
        for (int r = 0; r < R; ++r) {
            const int i = r;
            if (p >= 0 && p < L.Count && A != kNoArtistBefore) {
                bool isNew;
                // The marker serves the first row only. It is replaced by the real artist, so the
                // rows below compare normally.
                if (A == kListStart) {
                    isNew = true;
                    A = L.ArtistOf(p);
                } else if (!nextIsLabel && p == nextTopIndex) {
                    isNew = true;
                } else {
                    A = L.ArtistOf(p);
                    isNew = !SameArtist(A, CurrentArtist);
                }
                // A label in column 1 means this column is the end of the group before it: its
                // albums are placed, and the rows after them become filler.
                if (!isNew || nextIsLabel) {
                    if (isNew && r != 0) {
                        SetFiller(i);
                    } else {
                        SetAlbum(i, p);
                        CurrentArtist = A;
                        ++p;
                    }
                } else {
                    // The artist of column 1 starts there: its label column.
                    for (int j = r; j < R; ++j) {
                        if (j == 0)
                            SetLabel(j, CurrentArtist);
                        else
                            SetFiller(j);
                    }
                    return;
                }
            } else {
                SetEmpty(i, false, -1);
                // p can count up from -1 to 0 here, but the marker kNoArtistBefore keeps the
                // remaining rows empty all the same.
                ++p;
            }
        }
    }

    // The albums view's left column: the positions from p down the column.
    void RefillLeftAlbums(int p)
    {
        for (int r = 0; r < R; ++r, ++p) {
            if (p >= 0 && p < L.Count)
                SetAlbum(r, p);
            else
                SetEmpty(r, false, -1);
        }
    }

    // Scrolls right (Down false) or down; Sel is the selection cell, Start the selection at the
    // start of the move.
    void ScrollRight(int Sel, int Start, tRowTypes StartRow, QString CurrentArtist, bool Down)
    {
        // One shift would bring a label from column C - 2 to column C - 3, where the selection
        // waits. A second shift puts the group's first albums there instead.
        const int passes = (K.Grouped && Skip(Top(C - 2))) ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            ShiftColumns(true);
            // the artist of the last album shown decides whether the new column starts another
            const int high = std::min(HighestIn(C - 4, C - 2), L.Count - 1);
            if (high >= 0)
                CurrentArtist = L.ArtistOf(high);
            int p;
            if (K.Grouped) {
                // The new column goes on after the highest position still shown. The last column
                // is a stale copy of its neighbour at this point and does not change the result.
                const int h = HighestIn(C - 3, C - 1);
                p = h >= 0 ? h + 1 : -1;
            } else {
                p = K.ItemIndex - (StartRow - RowA) + 2 * R;
            }
            RefillRight(p, CurrentArtist);
        }
        K.Passes = passes;
        if (Down) {
            // After one shift the next column stands where the old one was, so the top of the same
            // column is the next place down.
            Sel = Top(Col(Sel));
            // Left of column C - 3, Down scrolls only because a label or filler lies below. After
            // one shift the label column is here and its albums start one column further on.
            if (passes == 1 && Col(Sel) < C - 3)
                Sel += R;
            const int a = ForwardToAlbum(Sel);
            // An album further to the right is not accepted; if this column has none, StayOn looks
            // back first.
            Select(a >= 0 && Col(a) == Col(Sel) ? a : StayOn(Sel));
            return;
        }
        if (K.Grouped)
            Sel = StayOn(Sel);
        Select(Sel);
        if (!K.Grouped && StartRow == RowA && RowOf(Start) == R - 1 && Col(Start) == C - 3)
            Select(Top(C - 3));
    }

    void ScrollLeft(int Sel, QString CurrentArtist)
    {
        if (!K.Grouped) {
            ShiftColumns(false);
            RefillLeftAlbums(K.ItemIndex - (K.Row - RowA) - 2 * R);
            K.Passes = 1;
            Select(Sel);
            return;
        }
        // Mirror of ScrollRight: one shift would leave the label of column 1 in column 2, where
        // the selection waits, so a second one carries it past.
        const int passes = Skip(Top(1)) ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            ShiftColumns(false);
            const int p = LowestIn(1, 3);
            if (p >= 0)
                CurrentArtist = L.ArtistOf(p);
            QString A;
            int start;
            if (Skip(Top(1))) {
                // p is the first album still shown, so p - 1 is the end of the group that belongs
                // left of the label. With p below 1 nothing comes before it, and the column stays
                // empty.
                A = p < 1 ? kNoArtistBefore : L.ArtistOf(p - 1);
                start = p < 1 ? -1 : 0;
                if (p >= 2) {
                    int k = p - 2;
                    while (k >= 0 && SameArtist(L.ArtistOf(k), A))
                        --k;
                    // Albums of A before p; when A reaches back to the list start, they all are.
                    const int cnt = p - k - 1;
                    // The column gets the group's remainder, or a full column when it divides
                    // evenly. With three rows, p = 7 and five albums from 2 to 6, start is 5:
                    // albums 5 and 6, then filler.
                    start = p - (cnt % R == 0 ? R : cnt % R);
                    if (k < 0)
                        A = kListStart;
                }
            } else {
                // Column 1 begins with an album. Either the R positions before it are the same
                // artist's and fill this column, or RefillLeftGrouped finds another artist and
                // makes this the label column.
                start = p - R;
                if (p < 0) {
                    A = kNoArtistBefore;
                } else if (start < 0) {
                    start = 0;
                    A = kListStart;
                }
            }
            RefillLeftGrouped(start, A, CurrentArtist);
        }
        K.Passes = passes;
        Select(StayOn(Sel));
    }

    // The selection steps back off label, filler and empty cells; when nothing lies before it,
    // forward to the next album; when no album is left at all, it stays.
    int StayOn(int i) const
    {
        if (Album(i))
            return i;
        int b = BackToAlbum(i);
        if (b >= 0)
            return b;
        b = ForwardToAlbum(i);
        return b >= 0 ? b : i;
    }

    tCarouselFade Up(int I)
    {
        // Row is read as the place being entered: at the menu row the highlight leaves the
        // carousel and no cell changes.
        if (K.Row == RowMusicMenu) {
            K.Lit = false;
            return tCarouselFade::ToMenu;
        }
        // The bottom row with nothing lit means the highlight comes back from below, so the
        // selected cell is lit again without a move.
        if (K.Row == RowA + R - 1 && !K.Lit) {
            Select(I);
            return tCarouselFade::FromNowPlaying;
        }
        Unhighlight(I);
        // Up does not cross into the column before: at the top row, or with no album above, the
        // selection stays.
        Select(RowOf(I) > 0 && Album(I - 1) ? I - 1 : I);
        return tCarouselFade::None;
    }

    tCarouselFade Down(int I, tRowTypes startRow)
    {
        if (K.Row == RowNowPlayingIcon) {
            K.Lit = false;
            return tCarouselFade::ToNowPlaying;
        }
        if (K.Row == RowA && !K.Lit) {
            Select(I);
            return tCarouselFade::FromMenu;
        }
        Unhighlight(I);
        // Cells run down the columns, so below the bottom row comes the top of the next column:
        // with three rows, 8 leads to 9.
        const int J = I + 1;
        if (!In(J)) {
            ScrollRight(I, I, startRow, QString(), true);
        } else if (Skip(J)) {
            // Near the right edge the next group's albums may not be in the window yet, so it
            // scrolls. Further left it is enough to jump over filler and label to the next album.
            if (Col(J) >= C - 4) {
                ScrollRight(I, I, startRow, QString(), true);
            } else {
                const int a = ForwardToAlbum(J);
                Select(a >= 0 ? a : I);
            }
        } else if (Col(J) >= C - 2) {
            ScrollRight(I, I, startRow, QString(), true);
        } else {
            // An empty cell below means the end of the list, and the selection stays.
            Select(Album(J) ? J : I);
        }
        return tCarouselFade::None;
    }

    void Right(int I, tRowTypes startRow)
    {
        // Select and CarouselLoad take Row from the cell, so the top row paired with a bottom cell
        // comes from a Row set elsewhere. The move then goes to the next album in cell order, not
        // one column across.
        if (K.Row == RowA && RowOf(I) == R - 1 && I > 2 * R && Col(I) < C - 3) {
            Unhighlight(I);
            const int a = ForwardToAlbum(I + 1);
            Select(a >= 0 ? a : I);
            return;
        }
        // In these columns only the selection moves. With 11 columns they are 2 to 7, so it gets
        // as far as column 8 before the window scrolls.
        if (Col(I) >= 2 && Col(I) <= C - 4) {
            Unhighlight(I);
            int J = I + R;
            if (Skip(J)) {
                if (Col(J) >= C - 3) {
                    // J is passed as the selection: after the shift the label has moved left, and
                    // the group's albums stand in J's column.
                    ScrollRight(J, I, startRow, L.ArtistOf(K.ItemIndex), false);
                    return;
                }
                // Aims for the same row one column past the label. If the group is shorter, it
                // steps back: from row 2 to row 1 in a group of two.
                J = BackToAlbum(J + R);
            } else if (K.Grouped && In(J) && K.Cells[J].ItemIndex == -1) {
                // Past the end of the list the cell is blank, so the move ends on the last album
                // before it.
                J = BackToAlbum(J);
            }
            Select(J >= 0 && Album(J) ? J : I);
            return;
        }
        ScrollRight(I, I, startRow, QString(), false);
    }

    void Left(int I)
    {
        // The same band as in Right, one column further on: 3 to 8 with 11 columns.
        if (Col(I) >= 3 && Col(I) <= C - 3) {
            Unhighlight(I);
            int J = I - R;
            if (Skip(J)) {
                if (Col(J) < 3) {
                    ScrollLeft(J, L.ArtistOf(K.ItemIndex));
                    return;
                }
                // Skips the label and lands in the same row of the group before, or on that
                // group's last album when its column is not full.
                J = BackToAlbum(J - R);
            }
            Select(J >= 0 && Album(J) ? J : I);
            return;
        }
        ScrollLeft(I, QString());
    }
};

} // namespace

bool CarouselGeometryFor(int Rows, tCarouselGeometry& Geometry)
{
    switch (Rows) {
    case 3: Geometry = {3, 190, 11, 60}; return true;
    case 4: Geometry = {4, 143, 14, 45}; return true;
    case 5: Geometry = {5, 114, 17, 36}; return true;
    // Other row counts leave Geometry as it was, so the caller has to look at the result.
    default: return false;
    }
}

QString tCarouselList::ArtistOf(int Position) const
{
    // Positions outside the list give an empty text, so the mover can ask for neighbours without
    // checking first.
    if (!Artist || Position < 0 || Position >= Count)
        return QString();
    return Artist(Position);
}

int tCarousel::Selected() const
{
    for (int i = 0; i < Cells.size(); ++i)
        if (Cells[i].Selected)
            return i;
    // Used when no cell is marked: the top of column 3 in grouped views, else of column 2. With
    // three rows that is cell 9 or 6.
    return (Grouped ? 3 : 2) * Geometry.Rows;
}

void CarouselReset(tCarousel& Carousel, const tCarouselGeometry& Geometry)
{
    Carousel.Geometry = Geometry;
    // Fresh cells drop the old pictures and the selection. Row, Grouped and ItemIndex stay, and
    // CarouselLoad has to fill the cells afterwards.
    Carousel.Cells = QList<tCarouselCell>(Geometry.Rows * Geometry.Columns);
    Carousel.Lit = false;
    Carousel.Passes = 0;
}

void CarouselLoad(tCarousel& K, const tCarouselList& L, int CDIndex)
{
    tMover m(K, L);
    const int R = m.R;
    if (K.Cells.size() != m.N)
        K.Cells = QList<tCarouselCell>(m.N);
    // A position past the end becomes the last album; an empty list gives -1, which selects
    // nothing.
    if (CDIndex >= L.Count)
        CDIndex = L.Count - 1;
    K.Passes = 0;
    const bool lit = K.OnCarousel();
    int selected = -1;
    if (!K.Grouped) {
        // Starts six columns before the album's own column, with at most two blank columns ahead
        // of the list. With three rows, album 20 starts at 0 and lands in column 6; album 4 starts
        // at -6 and lands in cell 10.
        int c = CDIndex < 0 ? -1 : std::max(CDIndex - CDIndex % R - 6 * R, -2 * R);
        for (int i = 0; i < m.N; ++i, ++c) {
            K.Cells[i].Selected = false;
            if (c >= 0 && c < L.Count) {
                m.SetAlbum(i, c);
                if (c == CDIndex)
                    selected = i;
            } else {
                m.SetEmpty(i, false, -1);
            }
        }
    } else {
        // The window starts at the top of the column that holds the album before CDIndex, one
        // column earlier inside a group longer than a column.
        int c = -1;
        int G = 0;
        QString A = kNoArtistBefore;
        if (CDIndex >= 1) {
            A = L.ArtistOf(CDIndex - 1);
            // Walks back to the last album by another artist, so G counts A's albums up to the one
            // before CDIndex. With three rows, CDIndex 7 and A at 2 to 6, H is 1, G is 5 and n is
            // 2. c is then 5, and 2 after the extra column.
            int H = CDIndex - 2;
            while (H >= 0 && SameArtist(L.ArtistOf(H), A))
                --H;
            G = CDIndex - H - 1;
            const int n = G % R == 0 ? R : G % R;
            c = CDIndex - n;
            if (G > R)
                c -= R;
        }
        QString PA = kNoPrevious;
        bool newArtist = false, createLabel = false;
        for (int i = 0; i < m.N; ++i) {
            K.Cells[i].Selected = false;
            if (createLabel) {
                if (i % R != 0) {
                    m.SetFiller(i);
                } else {
                    // newArtist is still set after the label, so the rows below it become filler.
                    m.SetLabel(i, A);
                    createLabel = false;
                }
            } else if (newArtist && i % R != 0) {
                m.SetFiller(i);
            } else if (c >= 0 && c < L.Count) {
                A = L.ArtistOf(c);
                newArtist = !SameArtist(A, PA);
                // With G above R the window opens inside a group, so its first cell shows an album
                // and no label.
                if (newArtist && i == 0 && G > R)
                    newArtist = false;
                // Stored before any album is placed, while c stands still. When the loop returns
                // to c after the label column, the artist is no longer new and the album goes in.
                PA = A;
                if (newArtist) {
                    if (i % R != 0) {
                        m.SetFiller(i);
                        createLabel = true;
                    } else {
                        m.SetLabel(i, A);
                    }
                } else {
                    m.SetAlbum(i, c);
                    if (c == CDIndex)
                        selected = i;
                    ++c;
                }
            } else {
                m.SetEmpty(i, false, -1);
                ++c;
            }
        }
    }
    // If the album is not in the window, ItemIndex keeps its old value and no cell is marked.
    if (selected >= 0) {
        K.Cells[selected].Selected = true;
        K.ItemIndex = CDIndex;
    }
    K.Lit = lit && selected >= 0;
    // The album may now sit in another row than before, so Row is taken from its cell.
    if (K.Lit)
        K.Row = static_cast<tRowTypes>(RowA + selected % R);
}

tCarouselFade CarouselMove(tCarousel& K, const tCarouselList& L, const QString& Direction)
{
    tMover m(K, L);
    // The refills write cells by index without a range check, so the cell count must match the
    // geometry.
    if (m.N == 0 || K.Cells.size() != m.N)
        return tCarouselFade::None;
    K.Passes = 0;
    if (L.Count == 0) {
        // nothing to select: only the fades away from and back to the empty carousel
        const bool up = Direction == QLatin1String("Up");
        const bool down = Direction == QLatin1String("Down");
        K.Lit = false;
        if (up && K.Row == RowMusicMenu)
            return tCarouselFade::ToMenu;
        if (down && K.Row == RowNowPlayingIcon)
            return tCarouselFade::ToNowPlaying;
        if (down && K.Row == RowA)
            return tCarouselFade::FromMenu;
        if (up && K.OnCarousel())
            return tCarouselFade::FromNowPlaying;
        return tCarouselFade::None;
    }
    const int I = K.Selected();
    // Kept because Select changes Row during the move, while the scrolls need the row the move
    // began in.
    const tRowTypes startRow = K.Row;
    if (m.In(I))
        K.Cells[I].Selected = true;
    if (Direction == QLatin1String("Up"))
        return m.Up(I);
    if (Direction == QLatin1String("Down"))
        return m.Down(I, startRow);
    if (Direction == QLatin1String("Right"))
        m.Right(I, startRow);
    else if (Direction == QLatin1String("Left"))
        m.Left(I);
    return tCarouselFade::None;
}

tCarouselClick CarouselClick(const tCarousel& K, int ListCount, int Cell)
{
    tCarouselClick r;
    if (Cell < 0 || Cell >= K.Cells.size())
        return r;
    const tCarouselCell& c = K.Cells[Cell];
    if (c.Skip || c.ItemIndex < 0 || c.ItemIndex >= ListCount)
        return r;
    r.Position = c.ItemIndex;
    // Selected() can name a cell that is not marked, so the mark is tested as well; only a click
    // on a marked cell counts as Enter.
    r.Kind = Cell == K.Selected() && c.Selected ? tCarouselClick::Enter : tCarouselClick::Select;
    return r;
}

tCellBox CarouselCellPlace(const tCarouselGeometry& G, int Cell)
{
    // A geometry that is not set yet may have no rows, and the division below needs at least one.
    const int R = std::max(G.Rows, 1);
    const int c = Cell / R, r = Cell % R;
    // Covers lie one pixel apart. With three rows, covers of 190 and an offset of 60, cell 7 is at
    // x = 2 * 191 - 60 = 322 and y = 191 + 30 = 221.
    return {qreal(c * (G.CoverSize + 1) - G.Offset), qreal(r * (G.CoverSize + 1) + 30), qreal(G.CoverSize),
        qreal(G.CoverSize)};
}

tCellBox CarouselCellBox(const tCarousel& K, int Cell)
{
    tCellBox b = CarouselCellPlace(K.Geometry, Cell);
    if (Cell < 0 || Cell >= K.Cells.size())
        return b;
    const tCarouselCell& c = K.Cells[Cell];
    if (c.Picture.Kind == tCarouselPicture::Label)
        b.H = K.Geometry.CoverSize * K.Geometry.Rows;
    else if (c.Selected && K.Lit)
        b = {b.X - 20, b.Y - 20, b.W + 40, b.H + 40};
    return b;
}

tCellBox CarouselGlowBox(const tCarousel& K)
{
    const int S = K.Geometry.CoverSize;
    const tCellBox b = CarouselCellPlace(K.Geometry, K.Selected());
    // Measured from the plain cell, not the enlarged one: 30 out on each side shows 10 around the
    // lit cover, 250 wide for a cover of 190.
    return {b.X - 30, b.Y - 30, qreal(S + 60), qreal(S + 60)};
}
