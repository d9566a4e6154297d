// The cover wall's position arithmetic and the details texts.
#include "frontend/views/movies/TGX_CoverWallLogic.h"

#include "shared/TGX_Types_Shared.h"

#include <algorithm>
#include <cmath>

int ClampDVDRows(int Rows) { return Rows < 2 ? 2 : Rows > 5 ? 5
                                                            : Rows; }

tWallGeometry WallGeometry(int Rows)
{
    // After the clamp only 2 to 5 reach the switch, so its default case is five rows.
    const int r = ClampDVDRows(Rows);
    tWallGeometry g;
    g.BoxHeight = r * 363 + 14;
    switch (r) {
    case 2:
        g.BoxY = 150, g.DVDYOffSet = 108, g.DVDCoverOffset = 355;
        break;
    case 3:
        // Three rows between the icon bar's icons (which end at 116) and the title strip's
        // first text (at 902): the rows at 118, 380 and 642, the enlarged cover of each row
        // kept in that band (at 126, 342 and 558, 343 high), its glow below the icons.
        g.BoxY = 106, g.DVDYOffSet = 12, g.DVDCoverOffset = 216;
        break;
    case 4:
        g.BoxY = 0, g.DVDYOffSet = 20, g.DVDCoverOffset = 234;
        break;
    default:
        g.BoxY = 0, g.DVDYOffSet = 20, g.DVDCoverOffset = 232;
        break;
    }
    return g;
}

// Truncating remainder, as the selection arithmetic has always used it for negative positions.
int WallWindowStart(int K, int R) { return K - (K % R) - 5 * R; }

// With K = 7 and R = 3 the row is 1 and the cell 16; WallWindowStart gives -9 for cell 0, and -9 +
// 16 is position 7 again.
int WallSelectedCell(int K, int R) { return 5 * R + WallRowOf(K, R); }

bool WallWraps(int Count, int R, bool WrapCovers) { return WrapCovers && Count > WallCells(R); }

int WallPosition(int P, int Count, int R, bool WrapCovers)
{
    if (P >= 0 && P < Count)
        return P;
    if (!WallWraps(Count, R, WrapCovers))
        return -1;
    // The list is rounded up to whole columns and one more is added, so an empty column parts the
    // end from the start. With 40 titles in 3 rows there are 14 columns and the period is 45:
    // position 45 shows title 0, -1 becomes 44 and stays empty, -6 shows title 39. Being a
    // multiple of R, the period keeps each title in its row.
    const int columns = (Count + R - 1) / R;
    const int period = (columns + 1) * R;
    // Only one period is added or taken away; a position still outside the list after that is an
    // empty cell.
    const int q = P < 0 ? P + period : P - period;
    return q >= 0 && q < Count ? q : -1;
}

int WallRowOf(int I, int R)
{
    // The remainder of a negative position is negative or 0 in C++, so such a position lands in
    // row 0. The test of R also avoids a division by zero.
    const int rem = R > 0 ? I % R : 0;
    return rem >= 0 && rem <= 4 ? rem : 0;
}

tWallClick WallClick(int Cell, int ItemIndex, int Count, int R, bool WrapCovers)
{
    tWallClick c;
    c.ItemIndex = ItemIndex;
    // The same as WallWindowStart plus Cell for a selection inside the list. With the selection at
    // 7 and 3 rows, cell 16 gives 7, which is Enter, and cell 19 gives 10, the next column.
    const int p = Cell + ItemIndex - 5 * R - WallRowOf(ItemIndex, R);
    if (p >= 0 && p < Count) {
        if (p == ItemIndex)
            c.Enter = true;
        else
            c.ItemIndex = p;
        return c;
    }
    if (WallWraps(Count, R, WrapCovers)) {
        const int q = WallPosition(p, Count, R, WrapCovers);
        if (q >= 0)
            c.ItemIndex = q;
    }
    // A click on an empty cell ends here with the selection unchanged and Enter false.
    return c;
}

int FoldCollectionRating(int Current, int Member)
{
    // The higher rating wins, except around 0: a 0 gives way only to a member above 6, and a
    // member of 0 pulls anything below 7 down to 0. Members 4, 0, 5 give 4, 0, 0; a following 8
    // gives 8, and a later 0 leaves it there.
    int r = Current;
    if ((r != 0 && r < Member) || (r == 0 && Member > 6))
        r = Member;
    if (Member == 0 && r < 7)
        r = 0;
    return r;
}

namespace {

const tTitle* FindTitleByID(const QList<tTitle>& Library, const QString& ID)
{
    // A linear search that returns the first match; the pointer goes into Library and holds only
    // while that list is unchanged.
    for (const tTitle& t : Library)
        if (t.ID.compare(ID, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

} // namespace

tCollectionSummary AggregateCollection(const tTitle& Collection, const QList<tTitle>& Library)
{
    tCollectionSummary s;
    int starSum = 0, starred = 0;
    // Ids without a title in Library come in as null and count for nothing. A title reached twice
    // is folded twice, in Members and in the star average; only Genres is kept free of repeats.
    auto fold = [&](const tTitle* t) {
        if (!t)
            return;
        ++s.Members;
        s.FirstYear = std::min(s.FirstYear, t->Year);
        s.LastYear = std::max(s.LastYear, t->Year);
        s.Rating = FoldCollectionRating(s.Rating, t->RatingID);
        starSum += t->Stars;
        if (t->Stars > 0)
            ++starred;
        for (const QString& g : t->Genres)
            if (!s.Genres.contains(g, Qt::CaseInsensitive))
                s.Genres.append(g);
    };
    // Each of an entry's title ids, each followed by a look-up of the entry's own id.
    for (const tMovie& m : Collection.Movie) {
        for (const QString& id : m.TitleIDs) {
            fold(FindTitleByID(Library, id));
            fold(FindTitleByID(Library, m.ID));
        }
    }
    // Titles without stars are left out of the divisor, so they do not lower the average. In the
    // default rounding mode halves go to the even number: 7 stars over 2 titles give 4, 5 over 2
    // give 2.
    s.Stars = starred > 0 ? int(std::nearbyint(double(starSum) / starred)) : 0;
    return s;
}

QString DoubleAmpersands(const QString& Text)
{
    QString t = Text;
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString PlayTimeText(int Seconds)
{
    // 3725 seconds give 1:02:05, and 125 give 2:05.
    const int h = Seconds / 3600, m = (Seconds / 60) % 60, s = Seconds % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(Seconds / 60).arg(s, 2, 10, QLatin1Char('0'));
}

QString AlbumRuntimeText(int Tracks, const QString& TracksWord, int Seconds, const QString& Year)
{
    return QString::number(Tracks) + QLatin1Char(' ') + TracksWord + QStringLiteral("   ") + PlayTimeText(Seconds) +
        QStringLiteral("   ") + Year;
}

QString AlbumArtistText(const QStringList& Artists)
{
    QString t = Artists.join(QStringLiteral(" & ")).left(60);
    if (t.size() == 60)
        t += QStringLiteral("...");
    return t;
}

QString ActorsText(const QStringList& Names)
{
    if (Names.isEmpty())
        return {};
    QString t = Names.first();
    for (int i = 1; i < Names.size() && i < 8; ++i)
        if (!Names[i].isEmpty())
            t += QStringLiteral(", ") + Names[i];
    if (Names.size() > 8)
        t += QStringLiteral("...");
    return t;
}

QString CrewText(const QString& Prefix, const QStringList& Names)
{
    if (Names.isEmpty())
        return {};
    QString t = Names.first().isEmpty() ? QString() : Prefix + Names.first();
    for (int i = 1; i < Names.size() && i < 5; ++i)
        if (!Names[i].isEmpty())
            t += QStringLiteral(", ") + Names[i];
    return t;
}

int DetailsTitleHeight(qreal TextWidth, qreal PanelWidth)
{
    // One line is 47 high, and three lines are the most: with a panel 500 wide, a text of 800 gets
    // 94 and one of 1600 gets 141.
    if (TextWidth > 2 * PanelWidth)
        return 141;
    if (TextWidth > PanelWidth)
        return 94;
    return 47;
}

tDetailsFadeStep DetailsFadeStep(int K)
{
    constexpr int kSteps = 25, kBackgroundSteps = 12;
    const int k = std::clamp(K, 0, kSteps);
    tDetailsFadeStep s;
    // Step 6 gives about 0.47, and from step 12 on it rests at 25/26.5, about 0.94. The texts are
    // still 0 at step 12, about 0.46 at step 18 and 1 at step 25.
    s.Background = std::min(k, kBackgroundSteps) * (kSteps / 26.5) / kBackgroundSteps;
    s.Texts = k <= kBackgroundSteps ? 0 : double(k - kBackgroundSteps) / (kSteps - kBackgroundSteps);
    return s;
}

int CreditHeight(qreal TextWidth, qreal PanelWidth)
{
    // Each further line adds 35 to the 31 of the first, up to four lines.
    if (TextWidth > 3 * PanelWidth)
        return 136;
    if (TextWidth > 2 * PanelWidth)
        return 101;
    if (TextWidth > PanelWidth)
        return 66;
    return 31;
}
