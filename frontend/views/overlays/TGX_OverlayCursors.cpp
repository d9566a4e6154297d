// The cursor rules of the filter, sort and search overlays.
#include "frontend/views/overlays/TGX_OverlayCursors.h"

#include <algorithm>

// Holds the cursor arithmetic of the overlays apart from any drawing: a key name becomes a
// tOverlayKey, and a rule function turns that key and the current position into a new position, an
// action or both. The sort, media type and search rules return a step for the caller to store and
// carry out, while the advanced filter changes the caller's cursor and values in place. Check
// lists number their entries 0..N-1 down the columns, followed by nine buttons N..N+8 in three
// groups. No state is kept between calls.
tOverlayKey OverlayKeyFromName(const QString& Key)
{
    if (Key == QLatin1String("Up"))
        return tOverlayKey::Up;
    if (Key == QLatin1String("Down"))
        return tOverlayKey::Down;
    if (Key == QLatin1String("Left"))
        return tOverlayKey::Left;
    if (Key == QLatin1String("Right"))
        return tOverlayKey::Right;
    if (Key == QLatin1String("EnterOK") || Key == QLatin1String("Enter"))
        return tOverlayKey::Enter;
    if (Key == QLatin1String("Back"))
        return tOverlayKey::Back;
    // An unknown name becomes None, which moves nothing and asks for no action in the rules below.
    return tOverlayKey::None;
}

// ---- sort ----------------------------------------------------------------------------------

tSortStep SortOverlayKey(int Index, int SortMethod, tOverlayKey Key)
{
    // Starts as "nothing happened", so a key pressed at an edge returns the same index and asks
    // for no repaint.
    tSortStep s{Index, tOverlayAction::None};
    auto move = [&s](int to) {
        s.Index = to;
        s.Action = tOverlayAction::Repaint;
    };
    switch (Key) {
    case tOverlayKey::Up:
        // Cancel answers to two indexes so that the arrow column survives a visit: Down from 13
        // gives 15, and Up from 15 returns to 13, while 12 pairs with 14.
        if (Index >= 2 && Index <= 15)
            move(Index - 2);
        break;
    case tOverlayKey::Down:
        if (Index < 14)
            move(Index + 2);
        break;
    case tOverlayKey::Left:
        // Left and Right walk all arrows as one sequence, so Left from 2 lands on 1, the
        // descending arrow of the line above. Right stops at 13; Cancel is reached with Down.
        if (Index >= 1 && Index <= 13)
            move(Index - 1);
        break;
    case tOverlayKey::Right:
        if (Index < 13)
            move(Index + 1);
        break;
    case tOverlayKey::Enter:
        // Cancel and the order in force close without a rebuild.
        s.Action = (Index == 14 || Index == 15 || Index == SortMethod) ? tOverlayAction::Cancel : tOverlayAction::Apply;
        break;
    case tOverlayKey::Back: s.Action = tOverlayAction::Close; break;
    case tOverlayKey::None: break;
    }
    return s;
}

// ---- media types ---------------------------------------------------------------------------

tMediaTypeStep MediaTypeOverlayKey(int Index, tOverlayKey Key)
{
    tMediaTypeStep s{Index, tOverlayAction::None};
    switch (Key) {
    case tOverlayKey::Up:
        if (Index > 0) {
            s.Index = Index - 1;
            s.Action = tOverlayAction::Repaint;
        }
        break;
    case tOverlayKey::Down:
        if (Index < 7) {
            s.Index = Index + 1;
            s.Action = tOverlayAction::Repaint;
        }
        break;
    // Apply is also the answer on entry 7, which stands for no type of its own; MediaTypeOfIndex
    // then keeps the current one.
    case tOverlayKey::Enter: s.Action = tOverlayAction::Apply; break;
    case tOverlayKey::Back: s.Action = tOverlayAction::Close; break;
    default: break;
    }
    return s;
}

int MediaTypeOfIndex(int Index, int Current)
{
    return Index >= 0 && Index <= 6 ? Index : Current;
}

// ---- check lists ---------------------------------------------------------------------------

tCheckListLayout CheckListLayout(int N, int Columns)
{
    tCheckListLayout l;
    // Bad arguments are tamed here: a negative N counts as an empty list, and fewer than one
    // column as one, which also keeps the divisions below from dividing by zero.
    l.N = N < 0 ? 0 : N;
    l.Columns = Columns < 1 ? 1 : Columns;
    l.Rows = l.N / l.Columns + (l.N % l.Columns ? 1 : 0);
    // How many columns have the full number of rows; the rest are one shorter. For N = 10 in 4
    // columns, Rows is 3 and longer is 2, giving lengths 3, 3, 2, 2 and first entries 0, 3, 6, 8.
    const int longer = l.N % l.Columns == 0 ? l.Columns : l.N % l.Columns;
    int first = 0;
    for (int c = 0; c < l.Columns; ++c) {
        const int len = l.N == 0 ? 0 : (c < longer ? l.Rows : l.Rows - 1);
        l.First.append(first);
        l.Length.append(len);
        first += len;
    }
    return l;
}

int tCheckListLayout::ColumnOf(int Entry) const
{
    // Searching from the right finds the last column that starts at or before Entry. Empty columns
    // are skipped, and an empty list gives column 0.
    for (int c = Columns - 1; c >= 0; --c)
        if (Length[c] > 0 && Entry >= First[c])
            return c;
    return 0;
}

int tCheckListLayout::RowOf(int Entry) const
{
    // With 10 entries in 4 columns, entry 7 lies in column 2, which starts at 6, so its row is 1.
    return Entry - First[ColumnOf(Entry)];
}

// The buttons repeat as any, all, clear in each group. With N = 10, index 14 leaves remainder 1
// and is MatchAll; CheckListButtonGroup puts it in group 1.
tCheckButton CheckListButton(int N, int Index)
{
    if (Index < N || Index > N + 8)
        return tCheckButton::None;
    switch ((Index - N) % 3) {
    case 0: return tCheckButton::MatchAny;
    case 1: return tCheckButton::MatchAll;
    default: return tCheckButton::Clear;
    }
}

int CheckListButtonGroup(int N, int Index)
{
    return Index >= N && Index <= N + 8 ? (Index - N) / 3 : -1;
}

QString CheckListFilterWord(tCheckButton Button)
{
    switch (Button) {
    case tCheckButton::MatchAny: return QStringLiteral("ShowAnyOf");
    case tCheckButton::MatchAll: return QStringLiteral("ShowOnly");
    case tCheckButton::Clear: return QStringLiteral("ShowAll");
    case tCheckButton::None: break;
    }
    return QString();
}

namespace {

// Three columns, the first one entry longer than the others when N = 3r - 2.
int GenreMove(int n, int i, tOverlayKey key)
{
    // Rows in the first column, rounded up. With n = 10, r is 4 and shortCols holds: the columns
    // start at 0, 4 and 7. With n = 11 only the last column is shorter. n must be above 0, which
    // CheckListMove sees to.
    const int r = (n + 2) / 3;
    const bool shortCols = n == 3 * r - 2;
    const tCheckButton b = CheckListButton(n, i);
    switch (key) {
    case tOverlayKey::Left:
        if (b == tCheckButton::MatchAll)
            return i - 1;
        // Stepping back out of the third column crosses a second column of only r - 1 entries, so
        // the distance is one less: for n = 10, 7 goes to 4, whereas 4 goes to 0.
        if (shortCols && i >= 2 * r - 1 && i < n)
            return i - (r - 1);
        if (i >= r && i < n)
            return i - r;
        return i;
    case tOverlayKey::Right:
        if (b == tCheckButton::MatchAny)
            return i + 1;
        if (shortCols) {
            if (i < r - 1)
                return i + r;
            // Also catches the bottom entry of the long first column, which has no neighbour in
            // its row: for n = 10, 3 goes to 6, the last of the second column.
            if (i <= n - r)
                return i + r - 1;
        } else {
            if (i <= n - r - 1)
                return i + r;
            if (i < 2 * r)
                return i + r - 1;
        }
        return i;
    case tOverlayKey::Up:
        // Any and all sit side by side above clear, so Up from either returns to the bottom of the
        // group's column. Clear falls through to the plain i - 1 and reaches all.
        if (i == n || i == n + 1)
            return r - 1;
        if (i == n + 3 || i == n + 4)
            return shortCols ? 2 * r - 2 : 2 * r - 1;
        if (i == n + 6 || i == n + 7)
            return n - 1;
        return i > 0 ? i - 1 : i;
    case tOverlayKey::Down:
        // The bottom of each column leads to its own button group. These tests must precede the
        // plain i + 1, which would run on into the next column.
        if (i == r - 1)
            return n;
        if (shortCols && i == 2 * r - 2)
            return n + 3;
        if (!shortCols && i == 2 * r - 1)
            return n + 3;
        if (i == n - 1)
            return n + 6;
        if (b == tCheckButton::Clear)
            return i;
        return i + 1;
    default: return i;
    }
}

// Four columns; m = N mod 4 decides which columns are one entry shorter.
int CatMove(int n, int i, tOverlayKey key)
{
    // With r = 3, n = 9 gives column lengths 3, 2, 2, 2, n = 10 gives 3, 3, 2, 2 and n = 11 gives
    // 3, 3, 3, 2. The cases on m below follow these shapes.
    const int r = (n + 3) / 4;
    const int m = n % 4;
    const tCheckButton b = CheckListButton(n, i);
    switch (key) {
    case tOverlayKey::Left:
        if (b == tCheckButton::MatchAll)
            return i - 1;
        if (m == 1 && i >= 2 * r - 1 && i < n)
            return i - (r - 1);
        // Only the step from the fourth column to the third crosses a short column here: for n =
        // 10, 8 goes to 6, while 6 goes to 3 by the full r.
        if (m == 2 && i >= 3 * r - 1 && i < n)
            return i - (r - 1);
        if (i >= r && i < n)
            return i - r;
        return i;
    case tOverlayKey::Right:
        if (b == tCheckButton::MatchAny)
            return i + 1;
        if (m == 1) {
            if (i < r - 1)
                return i + r;
            if (i <= n - r)
                return i + r - 1;
        } else if (m == 2) {
            if (i < 2 * r - 1)
                return i + r;
            if (i <= n - r)
                return i + r - 1;
        } else {
            if (i <= n - r - 1)
                return i + r;
            // The third column's bottom entry has no neighbour when m is 3, so it goes to the last
            // entry: for n = 11, 8 goes to 10.
            if (i < 3 * r)
                return i + r - 1;
        }
        return i;
    case tOverlayKey::Up:
        if (i == n || i == n + 1)
            return r - 1;
        if (i == n + 3 || i == n + 4)
            return m == 1 ? 2 * r - 2 : 2 * r - 1;
        if (i == n + 6 || i == n + 7)
            return n - 1;
        return i > 0 ? i - 1 : i;
    case tOverlayKey::Down:
        if (i == r - 1)
            return n;
        if (m == 1 && i == 2 * r - 2)
            return n + 3;
        if (m != 1 && i == 2 * r - 1)
            return n + 3;
        // Four columns share three button groups, so the third and fourth both lead down to n + 6.
        // Up from there goes to n - 1, the bottom of the fourth.
        if (m == 1 && i == 3 * r - 3)
            return n + 6;
        if (m == 2 && i == 3 * r - 2)
            return n + 6;
        if ((m == 0 || m == 3) && i == 3 * r - 1)
            return n + 6;
        if (i == n - 1)
            return n + 6;
        if (b == tCheckButton::Clear)
            return i;
        return i + 1;
    default: return i;
    }
}

} // namespace

int CheckListMove(int N, int Columns, int Index, tOverlayKey Key)
{
    if (N <= 0)
        return Index;
    // Any column count but 4 gets the three-column rules, so Columns has to agree with the layout
    // that was drawn.
    return Columns == 4 ? CatMove(N, Index, Key) : GenreMove(N, Index, Key);
}

int CheckListStart(int N, bool AnyTicked, int Start)
{
    // N + 5 is the clear button of the middle group.
    return AnyTicked ? N + 5 : Start;
}

// ---- advanced filter ----------------------------------------------------------------------

tAdvFilterValues AdvFilterDefaults(int CurrentYear)
{
    tAdvFilterValues v;
    // One year ahead is also the upper limit the year steps use.
    v.MaxYear = CurrentYear + 1;
    return v;
}

namespace {

// Meant for single steps: one past either end lands on the other, so Wrap(9, 0, 8) is 0.
int Wrap(int v, int lo, int hi)
{
    return v < lo ? hi : (v > hi ? lo : v);
}

// This and the five helpers after it keep each minimum at or below its maximum. The bound just
// changed wins and the other is dragged along: raising the minimum to 5 over a maximum of 4 makes
// both 5.
void MinRatingChanged(tAdvFilterValues& v)
{
    if (v.MaxRating < v.MinRating)
        v.MaxRating = v.MinRating;
}

void MaxRatingChanged(tAdvFilterValues& v)
{
    if (v.MinRating > v.MaxRating)
        v.MinRating = v.MaxRating;
}

void MinStarsChanged(tAdvFilterValues& v)
{
    if (v.MaxStars < v.MinStars)
        v.MaxStars = v.MinStars;
}

void MaxStarsChanged(tAdvFilterValues& v)
{
    if (v.MinStars > v.MaxStars)
        v.MinStars = v.MaxStars;
}

void MinYearChanged(tAdvFilterValues& v)
{
    if (v.MaxYear < v.MinYear)
        v.MaxYear = v.MinYear;
}

void MaxYearChanged(tAdvFilterValues& v)
{
    if (v.MinYear > v.MaxYear)
        v.MinYear = v.MaxYear;
}

tOverlayAction ItemKey(tAdvFilterCursor& c, tAdvFilterValues& v, tOverlayKey key)
{
    const int step = key == tOverlayKey::Left ? -1 : 1; // Right and Enter count upwards
    switch (key) {
    case tOverlayKey::Up:
        if (c.Index > 1)
            --c.Index;
        return tOverlayAction::Repaint;
    case tOverlayKey::Down:
        if (c.Index < 10)
            ++c.Index;
        return tOverlayAction::Repaint;
    case tOverlayKey::Back: return tOverlayAction::Close;
    case tOverlayKey::Left:
    case tOverlayKey::Right:
    case tOverlayKey::Enter: break;
    case tOverlayKey::None: return tOverlayAction::None;
    }
    const bool enter = key == tOverlayKey::Enter;
    switch (c.Index) {
    case 1: v.DiscTypes = Wrap(v.DiscTypes + step, 0, 4); break;
    case 2: v.Formats = Wrap(v.Formats + step, 0, 8); break;
    case 3: v.Audio = Wrap(v.Audio + step, 0, 16); break;
    case 4:
        v.MinRating = Wrap(v.MinRating + step, 1, 8);
        MinRatingChanged(v);
        break;
    case 5:
        // Enter counts the maximum downwards.
        v.MaxRating = Wrap(v.MaxRating + (enter ? -1 : step), 1, 8);
        // Needed after a wrap too: Right at 8 makes the maximum 1, which pulls the minimum down to
        // 1.
        MaxRatingChanged(v);
        break;
    case 6: v.ShowUnrated = !v.ShowUnrated; break;
    // Items 7 and 8 hold a minimum and a maximum side by side. With two columns Left and Right do
    // the same flip; Enter changes Row, and from then on AdvFilterKey sends the keys to EditorKey.
    case 7:
        if (!enter)
            c.Col = c.Col == 0 ? 1 : 0;
        else
            c.Row = c.Col == 0 ? RowAdvFilterMinStars : RowAdvFilterMaxStars;
        break;
    case 8:
        if (!enter)
            c.Col = c.Col == 0 ? 1 : 0;
        else
            c.Row = c.Col == 0 ? RowAdvFilterMinYear : RowAdvFilterMaxYear;
        break;
    case 9: return enter ? tOverlayAction::Apply : tOverlayAction::Repaint;
    case 10: return enter ? tOverlayAction::Close : tOverlayAction::Repaint;
    default: break;
    }
    return tOverlayAction::Repaint;
}

tOverlayAction EditorKey(tAdvFilterCursor& c, tAdvFilterValues& v, tOverlayKey key, int year)
{
    const int top = year + 1;
    switch (key) {
    // Leaves the editor and moves on in the item list at once. No range check is made because
    // ItemKey opens an editor only at Index 7 or 8.
    case tOverlayKey::Up:
        c.Row = RowAdvFilter;
        --c.Index;
        return tOverlayAction::Repaint;
    case tOverlayKey::Down:
        c.Row = RowAdvFilter;
        ++c.Index;
        return tOverlayAction::Repaint;
    case tOverlayKey::Enter:
    // Both just close the editor; Back does not restore the earlier value.
    case tOverlayKey::Back: c.Row = RowAdvFilter; return tOverlayAction::Repaint;
    case tOverlayKey::None: return tOverlayAction::None;
    case tOverlayKey::Left:
    case tOverlayKey::Right: break;
    }
    const bool left = key == tOverlayKey::Left;
    switch (c.Row) {
    case RowAdvFilterMinStars:
        v.MinStars = Wrap(v.MinStars + (left ? -1 : 1), 0, 10);
        MinStarsChanged(v);
        break;
    case RowAdvFilterMaxStars:
        // The maximum stops at 0 and 10, while the minimum above wraps. Raising it cannot cross
        // the minimum, so only the lowering branch adjusts the other bound.
        if (left) {
            v.MaxStars = std::max(0, v.MaxStars - 1);
            MaxStarsChanged(v);
        } else {
            v.MaxStars = std::min(10, v.MaxStars + 1);
        }
        break;
    case RowAdvFilterMinYear:
        // For years, the direction that could cross the other bound wraps and is followed by the
        // adjustment; the opposite one stops at the limit.
        if (left) {
            v.MinYear = std::max(1888, v.MinYear - 1);
        } else {
            v.MinYear = Wrap(v.MinYear + 1, 1888, top);
            MinYearChanged(v);
        }
        break;
    case RowAdvFilterMaxYear:
        if (left) {
            v.MaxYear = Wrap(v.MaxYear - 1, 1888, top);
            MaxYearChanged(v);
        } else {
            v.MaxYear = std::min(top, v.MaxYear + 1);
        }
        break;
    default: break;
    }
    return tOverlayAction::Repaint;
}

} // namespace

tOverlayAction AdvFilterKey(tAdvFilterCursor& C, tAdvFilterValues& V, tOverlayKey Key, int CurrentYear)
{
    // Row alone decides whether a key acts on the item list or on an open editor.
    if (C.Row == RowAdvFilter)
        return ItemKey(C, V, Key);
    return EditorKey(C, V, Key, CurrentYear);
}

void AdvFilterMinStarsStep(tAdvFilterValues& V)
{
    V.MinStars = Wrap(V.MinStars + 1, 0, 10);
    MinStarsChanged(V);
}

// Counts down and wraps from 0 to 10, unlike Left in the editor, which stops at 0. After that wrap
// the minimum still fits.
void AdvFilterMaxStarsStep(tAdvFilterValues& V)
{
    V.MaxStars = Wrap(V.MaxStars - 1, 0, 10);
    MaxStarsChanged(V);
}

void AdvFilterMinYearStep(tAdvFilterValues& V, int CurrentYear)
{
    V.MinYear = Wrap(V.MinYear + 1, 1888, CurrentYear + 1);
    MinYearChanged(V);
}

void AdvFilterMaxYearStep(tAdvFilterValues& V, int CurrentYear)
{
    V.MaxYear = Wrap(V.MaxYear - 1, 1888, CurrentYear + 1);
    MaxYearChanged(V);
}

// ---- search ---------------------------------------------------------------------------------

tSearchStep SearchOverlayKey(int Index, tOverlayKey Key)
{
    tSearchStep s{Index, tOverlayAction::None};
    int to = Index;
    switch (Key) {
    case tOverlayKey::Left:
        // The fields form two columns, 0..2 and 3..5. From 6 and 7 Left leads to 4 and 5, but
        // Right from any field of the second column leads to 7, so the way back may differ.
        if (Index == 6 || Index == 7)
            to = Index - 2;
        else if (Index >= 3 && Index <= 5)
            to = Index - 3;
        break;
    case tOverlayKey::Right:
        if (Index >= 0 && Index <= 2)
            to = Index + 3;
        else if (Index >= 3 && Index <= 5)
            to = 7;
        break;
    case tOverlayKey::Up:
        if (Index > 0)
            to = Index - 1;
        break;
    case tOverlayKey::Down:
        if (Index < 7)
            to = Index + 1;
        break;
    case tOverlayKey::Enter:
        s.Action = Index == 6 ? tOverlayAction::Clear : (Index == 7 ? tOverlayAction::Apply : tOverlayAction::Edit);
        return s;
    case tOverlayKey::Back: s.Action = tOverlayAction::Cancel; return s;
    case tOverlayKey::None: return s;
    }
    // Unlike the sort and media type rules, a key that cannot move still asks for a repaint.
    s.Index = to;
    s.Action = tOverlayAction::Repaint; // every move repaints
    return s;
}
