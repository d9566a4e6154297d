#pragma once
// The screen-free rules of the now-playing screen, the song list and the music screensavers:
// texts with their check marks and times, the song list's page and live row, where closing
// the now-playing screen returns to, what a screensaver tick does, the wall's scroll and the
// order and fade-in of its covers.
#include "frontend/data/TGX_MainVars.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// ---- texts ------------------------------------------------------------------------------------
// Text, then blanks up to Width characters and the check mark when On (the mark directly
// behind a text of Width characters or more); Text alone when off.
QString CheckMarkText(const QString& Text, bool On, int Width);
inline constexpr int kShuffleCheckWidth = 21;
inline constexpr int kRepeatCheckWidth = 20;
// Whole seconds as minutes ":" seconds, minutes not limited to 59 (negative counts as 0).
QString MinutesSecondsText(qint64 Seconds);
// Seconds rounded to whole seconds (half away from zero), 0 for what is not a number.
qint64 WholeSeconds(double Seconds);
// The media timer's time text: position " / " length.
QString MediaTimeText(double Position, double Length);
// The song list's position label: "  /  " + position.
QString CurrTimeText(double Position);
// Album in capitals, ":  ", the artists joined with " & ", every "&" of the line doubled.
QString SongListAlbumArtistLine(const QString& Album, const QStringList& Artists);

// ---- song list --------------------------------------------------------------------------------
inline constexpr int kSongListRows = 7;
inline constexpr qreal kSongListTop = 233;
inline constexpr qreal kSongListPitch = 76;
// First entry of the page holding SongIndex (0 for an index below 0).
int SongListPageStart(int SongIndex);
// The playing row shows the engine's times: the playing song lies on the page and plays.
bool SongListLiveRow(int PlayingSongIndex, int PageStart, bool Playing);
// The entry edit mode highlights and describes: SongIndex when it lies in the queue, else -1.
int SongListEditEntry(int SongIndex, int QueueSize);

// ---- closing now playing ----------------------------------------------------------------------
struct tNowPlayingReturn
{
    tRowTypes Row = RowA;
    bool UpdateAlbum = false; // repaint the album panel
    bool ShowSongDetails = false;
};
// Where closing the now-playing screen goes: the playlist row in the playlists view (menu 5);
// with the album panel open behind it, the album or song details by its header; otherwise
// CoverRow (the row of the selected album cover).
tNowPlayingReturn NowPlayingReturn(int MusicMenuIndex, bool AlbumPanelOpen, bool AlbumHeader, tRowTypes CoverRow);

// ---- screensaver timer ------------------------------------------------------------------------
enum class tMusicScreenSaverTick {
    Slide,
    Start
};
// The interval the timer ran with tells the tick: 35000 to 55000 slide, else start.
tMusicScreenSaverTick MusicScreenSaverTickKind(int Interval);

// ---- the wall ---------------------------------------------------------------------------------
struct tWallScroll
{
    enum tKind {
        None,
        Rebuild,
        Recycle
    } Kind = None;
    int Row = -1; // the row to recycle
};
// What the wall does with its box at Y (after the step): every 175 pixels one row (7 down to
// 1) goes back to the top, and when row 0 would leave the wall is built again.
tWallScroll WallScrollAction(double BoxY);
// Each of the Count positions once, in the order the random source gives (Random(n) gives
// 0 .. n-1).
QList<int> WallOrder(int Count, const std::function<int(int)>& Random);
inline constexpr int kWallFadeSteps = 116;
inline constexpr double kWallFadeStep = 0.05;
// One fade-in step s (0-based): every position among the first s + 1 of Order gains 0.05 up
// to 1.
void WallFadeStep(int Step, const QList<int>& Order, QList<double>& Opacity);
// A cover for one wall place: Draw(entry) draws entry Random(Entries) and tells whether it
// succeeded; a place whose drawing keeps failing is drawn again at most once per entry, then
// gets the icon. The entry drawn, -1 for the icon (also with no entries).
int PickWallCover(int Entries, const std::function<int(int)>& Random, const std::function<bool(int)>& Draw);
