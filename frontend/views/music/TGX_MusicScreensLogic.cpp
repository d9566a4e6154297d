/*
 * Works out positions, indices and texts for the music screens from plain arguments, drawing
 * nothing and keeping nothing between calls. For the menu, MusicMenuStep yields the Old and New
 * pair that MusicMenuMovePlan takes; the plan slides the whole row, then recycles labels until
 * their gaps match MusicMenuRestLayout. Label numbers count from 1, while track and picture
 * indices count from 0, with negative song indices for the actions above the tracks. SlideshowStep
 * reports its result by changing the state passed in.
 */
#include "frontend/views/music/TGX_MusicScreensLogic.h"

#include "frontend/views/movies/TGX_CoverWallLogic.h"

#include <algorithm>
#include <cmath>

namespace {

// The jump distances in MusicMenuMovePlan depend on this value: 20 steps cover 220 px, so a label
// dropped 310 px away ends at the 90 gap, and one dropped 540 px away ends at the 320 wrap gap.
// Change them together.
constexpr qreal kRecycleStep = 11;

// Label k (1..8) of an array of labels 1..8.
qreal& L(tMenuX& X, int k) { return X[k - 1]; }
qreal L(const tMenuX& X, int k) { return X[k - 1]; }

// Steps of 11 px for the labels given (negative: leftwards), one frame each.
void Legs(tMenuMovePlan& P, tMenuX& X, std::initializer_list<int> Labels, int Steps, qreal Dir)
{
    for (int s = 0; s < Steps; ++s) {
        for (int k : Labels)
            L(X, k) += Dir * kRecycleStep;
        // Each frame is a full copy of all places. A jump made between two calls gets no frame of
        // its own; it appears with the first step of the next call.
        P.Frames.append(X);
    }
}

} // namespace

tMenuStep MusicMenuStep(int PrevIndex, int Index, const QString& Entry)
{
    tMenuStep s;
    int i = Index;
    if (Entry == QLatin1String("Left"))
        --i;
    else if (Entry == QLatin1String("Right"))
        ++i;
    s.Old = PrevIndex;
    // New is stored before wrapping so that the direction survives at the ends: Right from 8 gives
    // New 9 and Index 1, which still counts as a move to the right.
    s.New = i;
    if (i > kMusicMenuLabels)
        i = 1;
    else if (i < 1)
        i = kMusicMenuLabels;
    s.Index = i;
    return s;
}

tMenuMovePlan MusicMenuMovePlan(int Old, int New, const tMenuX& X0, const tMenuX& W)
{
    tMenuMovePlan P;
    P.Start = X0;
    // A refused move returns with no frames and ShiftSteps 0, and Start holds the places
    // unchanged.
    if (New == Old || New < 0 || New > kMusicMenuLabels + 1)
        return P;
    tMenuX X = X0;
    const bool right = New > Old;
    P.Target = New == kMusicMenuLabels + 1 ? 1 : New == 0 ? kMusicMenuLabels
                                                          : New;
    const bool wrap = New == 0 || New == kMusicMenuLabels + 1;
    P.ShiftSteps = wrap ? 30 : 20;
    P.RegularFontStep = P.ShiftSteps / 2;
    if (New == 0) {
        L(X, 8) = -L(W, 8); // slides in from the left edge
        // Start must be taken again here, since label 8 has just jumped from the right end of the
        // row to beyond the left edge.
        P.Start = X;
    }
    // The target is rounded but the labels are not, so the target may end up to half a pixel off
    // the home X.
    const qreal target = std::round(L(X, P.Target));
    const qreal d = right ? target - kMusicMenuHomeX : kMusicMenuHomeX - target;
    // Both directions come to (home - target) / steps: a target at 620 moves all labels by -15 in
    // each of 20 steps.
    const qreal step = (right ? -d : d) / P.ShiftSteps;
    for (int s = 0; s < P.ShiftSteps; ++s) {
        for (qreal& x : X)
            x += step;
        P.Frames.append(X);
    }
    // Recycling starts from the shifted places. New 2 going right and New 1 going left need none,
    // as the labels already lie as they should.
    if (right) {
        if (New == 3) {
            Legs(P, X, {1}, 5, -1);
            L(X, 1) = L(X, 8) + L(W, 8) + 540;
            Legs(P, X, {1}, 20, -1);
        } else if (New >= 4 && New <= 8) {
            // The label two behind the new one leaves to the left and rejoins the right end, after
            // its predecessor: for New 5, label 3 goes behind label 2.
            const int k = New - 2;
            Legs(P, X, {k}, 5, -1);
            L(X, k) = L(X, New - 3) + L(W, New - 3) + 310;
            Legs(P, X, {k}, 20, -1);
        } else if (New == 9) {
            Legs(P, X, {7, 8}, 5, -1);
            L(X, 7) = L(X, 6) + L(W, 6) + 310;
            Legs(P, X, {7, 8}, 10, -1);
            // Label 7 still has 110 px to go here and label 8 has 220, so starting 200 apart
            // leaves them 90 apart.
            L(X, 8) = L(X, 7) + L(W, 7) + 200;
            Legs(P, X, {7, 8}, 10, -1);
            Legs(P, X, {8}, 10, -1);
        }
    } else {
        if (New >= 2 && New <= 7) {
            // The label before the new one moves out on the right first, then comes in from the
            // left to rest 90 before it.
            const int k = New - 1;
            Legs(P, X, {k}, 20, 1);
            L(X, k) = L(X, New) - 310 - L(W, k);
            Legs(P, X, {k}, 20, 1);
        } else if (New == 0) {
            L(X, 7) = L(X, 8) - 310 - L(W, 7);
            Legs(P, X, {7}, 20, 1);
        }
    }
    return P;
}

tMenuX MusicMenuRestLayout(int k, const tMenuX& W)
{
    tMenuX X{};
    k = std::clamp(k, 1, kMusicMenuLabels);
    L(X, k) = kMusicMenuHomeX;
    // This loop must run first, because label 1 is placed from label 8 below. For k = 8 it does
    // nothing and label 8 is itself at home.
    for (int i = k + 1; i <= kMusicMenuLabels; ++i)
        L(X, i) = L(X, i - 1) + L(W, i - 1) + kMusicMenuGap;
    if (k >= 2) {
        if (k - 2 >= 1) {
            L(X, 1) = L(X, 8) + L(W, 8) + kMusicMenuWrapGap;
            for (int i = 2; i <= k - 2; ++i)
                L(X, i) = L(X, i - 1) + L(W, i - 1) + kMusicMenuGap;
        }
        L(X, k - 1) = kMusicMenuHomeX - kMusicMenuGap - L(W, k - 1);
    }
    return X;
}

tMenuClickMoves MusicMenuClickMoves(int Current, int Target)
{
    if (Target == Current || Target < 1 || Target > kMusicMenuLabels)
        return {};
    // The two distances add up to 8. From 1 to 8, left is 1 and right is 7; from 1 to 5 both are
    // 4, so the move goes right.
    const int left = Target < Current ? Current - Target : Current + kMusicMenuLabels - Target;
    const int right = Current < Target ? Target - Current : Target + kMusicMenuLabels - Current;
    if (left < right)
        return {QStringLiteral("Left"), left};
    return {QStringLiteral("Right"), right};
}

int MusicMenuLabelNumber(const QString& Name)
{
    const QStringList parts = Name.split(QLatin1Char('_'));
    if (parts.size() < 3)
        return 0;
    bool ok = false;
    const int n = parts.at(2).toInt(&ok);
    return ok ? n : 0;
}

QStringList MusicMenuLabelNames()
{
    return {QStringLiteral("MusicMenu_Label_1_Albums"), QStringLiteral("MusicMenu_Label_2_Artists"),
        QStringLiteral("MusicMenu_Label_3_Genres"), QStringLiteral("MusicMenu_Label_4_Songs"),
        QStringLiteral("MusicMenu_Label_5_Playlists"), QStringLiteral("MusicMenu_Label_6_Composers"),
        QStringLiteral("MusicMenu_Label_7_Years"), QStringLiteral("MusicMenu_Label_8_AlbumArtists")};
}

int MusicCatAfterMoves(int CatIndex, const QStringList& Queue)
{
    int c = CatIndex;
    for (const QString& e : Queue) {
        if (e == QLatin1String("Left"))
            --c;
        else if (e == QLatin1String("Right"))
            ++c;
    }
    if (c > 2)
        c = 1;
    else if (c < 1)
        c = 2;
    return c;
}

qreal SpokenLibraryX(qreal MusicLibraryX, const QString& MusicTitleText)
{
    return MusicLibraryX - 38 * MusicTitleText.size() - 75;
}

// Integer division drops the fraction towards zero, so -2 and -1 give 0 just as 0 to 7 do.
int AlbumPageStart(int SongIndex) { return (SongIndex / kAlbumTrackRows) * kAlbumTrackRows; }
bool AlbumChevronUpShown(int PageStart) { return PageStart > 0; }
bool AlbumChevronDownShown(int PageStart, int TrackCount) { return PageStart + kAlbumTrackRows < TrackCount; }

int AlbumChevronDownIndex(int SongIndex, int TrackCount)
{
    const int next = (SongIndex / kAlbumTrackRows + 1) * kAlbumTrackRows;
    if (next >= TrackCount)
        return SongIndex; // no page beyond the last track
    return next;
}

int AlbumChevronUpIndex(int SongIndex, int TrackCount)
{
    // Song 10 is on the page starting at 8, so this gives 7; on the first page it gives 0.
    int prev = std::max((SongIndex / kAlbumTrackRows) * kAlbumTrackRows - 1, 0);
    if (TrackCount <= 0)
        return SongIndex;
    return std::min(prev, TrackCount - 1);
}

QString AlbumPanelArtistText(const QStringList& AlbumArtists)
{
    QString t = AlbumArtists.join(QStringLiteral(" & "));
    // Doubling comes before the cut, so the added characters count towards the 52, including those
    // from the joins.
    t.replace(QStringLiteral("&"), QStringLiteral("&&"));
    t = t.left(52);
    if (t.size() == 52)
        t += QStringLiteral("...");
    return t;
}

QString AlbumDetailsText(int TrackCount, const QString& TracksWord, int PlayTime, const QString& Year)
{
    return QString::number(TrackCount) + QLatin1Char(' ') + TracksWord + QLatin1Char(' ') + PlayTimeText(PlayTime) +
        QStringLiteral("  ") + Year;
}

int TrackLabelNumber(const QString& Name)
{
    const qsizetype us = Name.indexOf(QLatin1Char('_'));
    if (us < 0)
        return 0;
    bool ok = false;
    // All that follows the first underscore must be a number: "a_12" gives 12, "a_3_b" gives 0.
    const int n = Name.mid(us + 1).toInt(&ok);
    return ok ? n : 0;
}

int AlbumUpIndex(int SongIndex, bool QueueEmpty)
{
    const int top = QueueEmpty ? -1 : -2;
    return SongIndex > top ? SongIndex - 1 : SongIndex;
}

// With no tracks the limit is -1, so Down can still go from -2 to -1.
int AlbumDownIndex(int SongIndex, int TrackCount) { return SongIndex < TrackCount - 1 ? SongIndex + 1 : SongIndex; }

void SlideshowStep(tSlideshowKeyState& S, bool Forward)
{
    // Pauses even when there is no further picture to step to. IndexChanged is only ever set here,
    // so the caller has to clear it between steps.
    S.Paused = true;
    if (S.Random) {
        // An Index missing from ViewOrder gives -1: going back then does nothing, and going
        // forward starts at the first entry, if there is one.
        const qsizetype p = S.ViewOrder.indexOf(S.Index);
        if (!Forward && p > 0) {
            S.Index = S.ViewOrder.at(p - 1);
            S.IndexChanged = true;
        } else if (Forward && p < S.ViewOrder.size() - 1) {
            S.Index = S.ViewOrder.at(p + 1);
            S.IndexChanged = true;
        }
        return;
    }
    if (!Forward && S.Index >= 1) {
        --S.Index;
        S.IndexChanged = true;
    } else if (Forward && S.Index < S.Pictures - 1) {
        ++S.Index;
        S.IndexChanged = true;
    }
}
