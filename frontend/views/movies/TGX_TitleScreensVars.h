#pragma once
// Screen state of the title screens (details, series, season, the title lists and the disc
// chooser) that the key dispatcher and the screens share. Controls are held by guarded
// pointers: a fade that pumps messages may outlive a rebuild.
#include "platform/GlobalsReset.h"

#include <QList>
#include <QPointer>

namespace ui {
class TImage;
class TLabel;
class TRectangle;
} // namespace ui

// The cast panel of the details screen: one entry per actor and per crew member (the name
// label, the photo and the role label); only the rows around the focus are built.
struct tHeadshots
{
    QList<QPointer<ui::TLabel>> Actor, Crew;
    QList<QPointer<ui::TImage>> ActorImg, CrewImg;
    QList<QPointer<ui::TLabel>> ActorRole, CrewRole;
};

// The audio and subtitle badges of the details screen.
struct tAudioTrack
{
    QPointer<ui::TRectangle> Box;
    QPointer<ui::TImage> Dividers, Format, Flag, Channels;
};
struct tSubtitle
{
    QPointer<ui::TRectangle> Box;
    QPointer<ui::TImage> Flag;
};
struct tAudioSubs
{
    QList<tAudioTrack> AudioTracks;
    QList<tSubtitle> Subtitles;
};

// Reset by ResetTitleScreensGlobals.
struct tTitleScreensState
{
    tHeadshots Headshots;
    QList<int> SimilarMovies; // title indexes of the similar-titles row
    bool SimilarMoviesUpdateInProgress = false;
    tAudioSubs AudioSubs;
    QList<QPointer<ui::TImage>> SimilarMovieCovers; // the covers, then the glow
    bool SimilarMoviesLoaded = false;
    bool ShowUnwatchedOnlySimMovies = false;
    int PrevFACol = 0;
    int DiscIndex = 0;                           // selected entry of the disc chooser
    QList<QPointer<ui::TLabel>> DiscLabels;      // episode labels of a season, or the disc chooser's
    QList<QPointer<ui::TImage>> SeaBanners;      // season banners of the series screen
    QList<QPointer<ui::TImage>> ActorCrewCovers; // covers of the title list
};
inline tTitleScreensState TitleScreensState;
// The names the code uses.
inline tHeadshots& Headshots = TitleScreensState.Headshots;
inline QList<int>& SimilarMovies = TitleScreensState.SimilarMovies;
inline bool& SimilarMoviesUpdateInProgress = TitleScreensState.SimilarMoviesUpdateInProgress;
inline tAudioSubs& AudioSubs = TitleScreensState.AudioSubs;
inline QList<QPointer<ui::TImage>>& SimilarMovieCovers = TitleScreensState.SimilarMovieCovers;
inline bool& SimilarMoviesLoaded = TitleScreensState.SimilarMoviesLoaded;
inline bool& ShowUnwatchedOnlySimMovies = TitleScreensState.ShowUnwatchedOnlySimMovies;
inline int& PrevFACol = TitleScreensState.PrevFACol;
inline int& DiscIndex = TitleScreensState.DiscIndex;
inline QList<QPointer<ui::TLabel>>& DiscLabels = TitleScreensState.DiscLabels;
inline QList<QPointer<ui::TImage>>& SeaBanners = TitleScreensState.SeaBanners;
inline QList<QPointer<ui::TImage>>& ActorCrewCovers = TitleScreensState.ActorCrewCovers;

inline void ResetTitleScreensGlobals()
{
    TitleScreensState = tTitleScreensState{};
}
inline const tGlobalsResetRegistrar TitleScreensGlobalsRegistrar{ResetTitleScreensGlobals};
