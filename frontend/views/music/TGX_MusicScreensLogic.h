#pragma once
// The screen-free rules of the music screens: the music menu's moves, layouts and clicks, the
// category row, the album panel's pages, texts and chevrons, and the running slideshow's keys.
// The screens (MusicMenu.*, MusicLists.*, MusicAlbumScreen.*) and the key dispatch call these.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// ---- music menu ------------------------------------------------------------------------------
inline constexpr int kMusicMenuLabels = 8;
inline constexpr qreal kMusicMenuHomeX = 320; // X of the selected label
inline constexpr qreal kMusicMenuGap = 90;    // between a label's right edge and the next label
inline constexpr qreal kMusicMenuWrapGap = 320;
inline constexpr qreal kMusicMenuCaretOffset = 328; // right caret X = selected width + this
using tMenuX = std::array<qreal, kMusicMenuLabels>; // X of labels 1..8 at [0..7]

// One queue entry taken: "Left" one back, "Right" one on, anything else nothing. New is the
// index just computed (9 and 0 included); Index the same wrapped into 1..8.
struct tMenuStep
{
    int Old = 1;
    int New = 1;
    int Index = 1;
};
tMenuStep MusicMenuStep(int PrevIndex, int Index, const QString& Entry);

// The frames of one animated move from the label places X: every step's places, the shift's
// steps first. Widths are the labels' widths in the light font; Regular is the new label's
// width in the regular font (it changes font halfway through the shift).
struct tMenuMovePlan
{
    int Target = 1;          // the label that ends at the home X
    int ShiftSteps = 0;      // 20, or 30 for a wrap; 0: no move
    tMenuX Start{};          // places before the first frame (label 8 put off the left edge first)
    QList<tMenuX> Frames;    // after each step: ShiftSteps shift frames, then the recycling
    int RegularFontStep = 0; // the shift frame (1-based) at which the target turns regular
};
tMenuMovePlan MusicMenuMovePlan(int Old, int New, const tMenuX& X, const tMenuX& Widths);

// Where the labels rest for index k (1..8): the home layout for 1; otherwise label k at 320,
// k+1..8 to its right 90 apart, 320 after label 8, then 1..k-2, and k-1 90 left of k.
tMenuX MusicMenuRestLayout(int k, const tMenuX& Widths);

// A click on label Target while Current is selected: the shorter way round, a tie goes right.
struct tMenuClickMoves
{
    QString Move; // "Left" or "Right"; empty: nothing
    int Count = 0;
};
tMenuClickMoves MusicMenuClickMoves(int Current, int Target);
// The third "_"-separated part of a menu label's name ("MusicMenu_Label_3_Genres" gives 3); 0
// when there is none or it is no number.
int MusicMenuLabelNumber(const QString& Name);
// The control names of the eight menu labels, 1..8 at [0..7].
QStringList MusicMenuLabelNames();

// The category after the moves of Queue ("Left" back, "Right" on, wrapping between 1 and 2).
int MusicCatAfterMoves(int CatIndex, const QStringList& Queue);
// X of the spoken-word title: left of the music title by 38 per character of its text, and 75.
qreal SpokenLibraryX(qreal MusicLibraryX, const QString& MusicTitleText);

// ---- album panel ------------------------------------------------------------------------------
inline constexpr int kAlbumTrackRows = 8;
// First track of the page that holds SongIndex (the actions -2 and -1 are on page 0).
int AlbumPageStart(int SongIndex);
bool AlbumChevronUpShown(int PageStart);
bool AlbumChevronDownShown(int PageStart, int TrackCount);
// The chevron clicks: the first track of the next page; the last track of the previous page
// (not below 0). Both stay within the album's tracks.
int AlbumChevronDownIndex(int SongIndex, int TrackCount);
int AlbumChevronUpIndex(int SongIndex, int TrackCount);
// "&" doubled, cut to 52 characters, "..." after a text that then holds exactly 52.
QString AlbumPanelArtistText(const QStringList& AlbumArtists);
// Number of tracks, " ", TracksWord, " ", play time (PlayTimeText), two blanks, year.
QString AlbumDetailsText(int TrackCount, const QString& TracksWord, int PlayTime, const QString& Year);
// The number after the first "_" of a track label's name (0 without one).
int TrackLabelNumber(const QString& Name);
// The album rows' Up and Down: Up stops at -1 with an empty queue, else at -2; Down at the last
// track.
int AlbumUpIndex(int SongIndex, bool QueueEmpty);
int AlbumDownIndex(int SongIndex, int TrackCount);

// ---- running slideshow -----------------------------------------------------------------------
struct tSlideshowKeyState
{
    bool Random = false;
    int Index = 0;
    int Pictures = 0;     // number of picture files
    QList<int> ViewOrder; // random order of picture indices
    bool Paused = false;
    bool IndexChanged = false;
};
// Left and Right: pause and step one picture back or on (in ViewOrder when random).
void SlideshowStep(tSlideshowKeyState& S, bool Forward);
