#pragma once
// The screen-free decisions of the main screen: which mode-bar slot, icon or cover a key moves
// to, the album carousel's move conditions, the music move queues, the genre and playlist
// columns, what Enter on a cover opens, launcher-link paths and browser starts, and the
// average colour of a picture area. The main form calls these; tests run them without a screen.
#include "frontend/data/TGX_MainVars.h"
#include "shared/TGX_LinkPaths.h"
#include "shared/TGX_Links.h"

#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

struct tLinks;
struct tSettings;
struct tTitle;

// ---- mode bar --------------------------------------------------------------------------------
// Slots 0..10 of the bar: Movie (4) and Music (6) always; a link slot when its link is set.
using tModeSlots = std::array<bool, 11>;
tModeSlots AvailableModeSlots(const tLinks& Links);
// The link a link slot (Link01..Link11, LinkHDHR, LinkSteam) starts; nullptr for Movie, Music.
const tLink* LinkOfMode(tTGXModes Mode, const tLinks& Links);
// The nearest available slot left (Right false) or right of Current; Current when none.
tTGXModes ModeBarMove(tTGXModes Current, bool Right, const tModeSlots& Available);

// ---- icon bar --------------------------------------------------------------------------------
// Left (Right false) or Right on the icon bar. AllIcons: movie mode with the library loaded;
// otherwise only settings, exit and (SyncIcon) sync exist.
tIcons IconBarMove(tIcons Current, bool Right, bool AllIcons, bool SyncIcon);

// ---- cover grid ------------------------------------------------------------------------------
// What an arrow key does on the cover grid.
struct tGridStep
{
    enum tKind {
        None,
        Shift, // ShiftCoverArt(Direction) after the change
        Load,  // LoadDVDCovers / LoadCDCovers(ItemIndex)
        Leave  // the focus leaves the grid upwards
    };
    tKind Kind = None;
    int ItemIndex = 0;
    tRowTypes Row = RowA;
    QString Direction;    // for Shift (and Leave: "Up"; the now-playing icon: "Down")
    bool Details = false; // UpdateDetails follows
    bool operator==(const tGridStep&) const = default;
};
struct tGridState
{
    int ItemIndex = 0;
    tRowTypes Row = RowA;
    int RowCount = 1;
    int Count = 0;        // entries of the sorted list
    bool Wrap = false;    // WrapCovers (movie mode only)
    bool Music = false;   // music grid: no wrap, Up leaves to the music menu
    bool Playing = false; // the music stream plays
};
tGridStep GridKey(const tGridState& S, const QString& Key);

// The album carousel's conditions: whether Left or Right asks for a move.
bool CarouselLeftMoves(const QList<tCDCover>& Slots, int RowCount, int SelectedSlot);
bool CarouselRightMoves(const QList<tCDCover>& Slots, int RowCount, int Columns, int SelectedSlot);
// Down on the carousel (Kind None, Shift "Down" with Details, or Shift to RowNowPlayingIcon).
tGridStep CarouselDown(const tGridState& S, const QList<tCDCover>& Slots, int SelectedSlot);

// ---- music rows ------------------------------------------------------------------------------
// Appends Move when the queue holds fewer than two moves; false when dropped.
bool QueueMusicMove(QStringList& Queue, const QString& Move);
// A key on a column-of-13 list; Leave set when Up at the top of a column leaves the list.
struct tColumnStep
{
    int Index = 0;
    bool Leave = false;
    bool operator==(const tColumnStep&) const = default;
};
tColumnStep ColumnListKey(int Index, int LabelCount, const QString& Key);

// ---- Enter on a movie cover ------------------------------------------------------------------
enum class tCoverOpen {
    BoxSet,
    SeriesEnhanced,
    Series,
    Details
};
tCoverOpen CoverOpenKind(const tTitle& Title, bool EnhancedTVSeriesView);

// ---- launcher links --------------------------------------------------------------------------
// The path tokens of program links: shared/TGX_LinkPaths.h.
// A program link into the Windows shell ("explorer.exe", "shell:" folders): nothing to start here.
bool IsWindowsShellLink(const tLink& Link);
// fParams as arguments (no shell); unbalanced quotes end the last argument.
QStringList LinkArguments(const QString& Params);
// The program and arguments that open URL full screen in the browser of BrowserForURLs;
// Refused (with Why) for anything but an http or https address.
struct tBrowserStart
{
    QString Program;
    QStringList Arguments;
    bool Refused = false;
    QString Why;
};
tBrowserStart BrowserStart(const QString& BrowserForURLs, const QString& URL,
    const std::function<QString(const QString& Executable)>& FindExecutable);
// The player program of an ltPlayer link (fName compared exactly); empty Program when none.
struct tPlayerStart
{
    QString Program;
    QString Command;      // the command line as the link builds it
    bool Windows = false; // a Windows-only entry: nothing starts
};
tPlayerStart PlayerLinkStart(const QString& Name, const tSettings& S);

// ---- colours ---------------------------------------------------------------------------------
// The average colour of a rectangle given in design units (1920 x 1080) of Picture; pixels
// outside the picture add nothing, the sums are still divided by W x H. Opaque black for a
// null picture.
QRgb CalcCompColor(const QImage& Picture, double X1, double Y1, double W1, double H1);
// Light when red + green + blue > 377.
bool IsLightColor(QRgb C);
