#pragma once
// The arithmetic of the movie cover wall and the texts of the title strip and details panel,
// free of controls so that they can be checked on their own.
#include <QString>
#include <QStringList>

struct tTitle;
struct tMovieDB;

// Row counts outside 2..5 are taken as the nearer of 2 and 5.
int ClampDVDRows(int Rows);

// Vertical geometry of the wall for a row count (2..5).
struct tWallGeometry
{
    int BoxY = 0;
    int BoxHeight = 0;
    int DVDYOffSet = 0;
    int DVDCoverOffset = 0;
};
tWallGeometry WallGeometry(int Rows);

// Cells per wall (without the glow): 11 columns of R rows.
inline int WallCells(int R) { return 11 * R; }
// The list position shown by cell 0 when the selection is at position K.
int WallWindowStart(int K, int R);
// The cell that holds the selection at position K (column 5).
int WallSelectedCell(int K, int R);
// Whether the wall wraps around: WrapCovers on and more titles than cells.
bool WallWraps(int Count, int R, bool WrapCovers);
// The list entry shown at position P of a list of Count titles, or -1 for an empty cell.
int WallPosition(int P, int Count, int R, bool WrapCovers);
// The cover row (0-based) of position I: its remainder by R when 0..4, else 0.
int WallRowOf(int I, int R);

// What a click on cell Cell does with the selection at ItemIndex.
struct tWallClick
{
    bool Enter = false; // the selected cover: a press of Enter, nothing else
    int ItemIndex = 0;  // the new selection otherwise
};
tWallClick WallClick(int Cell, int ItemIndex, int Count, int R, bool WrapCovers);

// A collection's members folded together.
struct tCollectionSummary
{
    int FirstYear = 9999;
    int LastYear = 0;
    int Rating = -1;
    int Stars = 0;
    int Members = 0;
    QStringList Genres;
};
// One member's rating folded into the collection's.
int FoldCollectionRating(int Current, int Member);
tCollectionSummary AggregateCollection(const tTitle& Collection, const QList<tTitle>& Library);

// Strip and panel texts.
QString DoubleAmpersands(const QString& Text);
// Seconds as "m:ss", or "h:mm:ss" from one hour on.
QString PlayTimeText(int Seconds);
// "<tracks> <word>   <play time>   <year>".
QString AlbumRuntimeText(int Tracks, const QString& TracksWord, int Seconds, const QString& Year);
// Album artists joined with " & ", cut to 60 characters; "..." after a text of exactly 60.
QString AlbumArtistText(const QStringList& Artists);
// The first actor, then up to the eighth (empty names skipped), "..." when there is a ninth.
QString ActorsText(const QStringList& Names);
// Prefix and the first name (nothing when it is empty), then up to the fifth name.
QString CrewText(const QString& Prefix, const QStringList& Names);
// Height of a wrapped label by its one-line width against the panel width.
int DetailsTitleHeight(qreal TextWidth, qreal PanelWidth);
int CreditHeight(qreal TextWidth, qreal PanelWidth);
// Step K (1 to 25) of the details panel's fade-in: the background's opacity (to 25/26.5, its
// rest), and the texts', which begin only once the background is whole, so that they never
// stand over the covers it is to hide.
struct tDetailsFadeStep
{
    double Background = 0;
    double Texts = 0;
};
tDetailsFadeStep DetailsFadeStep(int K);
