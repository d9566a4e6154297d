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
} // namespace ui

// The cast panel of the details screen: one name label per actor and per crew member.
struct tHeadshots
{
    QList<QPointer<ui::TLabel>> Actor, Crew;
};

// Reset by ResetTitleScreensGlobals.
inline tHeadshots Headshots;
inline QList<int> SimilarMovies; // title indexes of the similar-titles row
inline bool SimilarMoviesUpdateInProgress = false;
inline int DiscIndex = 0;                           // selected entry of the disc chooser
inline QList<QPointer<ui::TLabel>> DiscLabels;      // episode labels of a season, or the disc chooser's
inline QList<QPointer<ui::TImage>> SeaBanners;      // season banners of the series screen
inline QList<QPointer<ui::TImage>> ActorCrewCovers; // covers of the title list

inline void ResetTitleScreensGlobals()
{
    Headshots = {};
    SimilarMovies = {};
    SimilarMoviesUpdateInProgress = false;
    DiscIndex = 0;
    DiscLabels = {};
    SeaBanners = {};
    ActorCrewCovers = {};
}
inline const tGlobalsResetRegistrar TitleScreensGlobalsRegistrar{ResetTitleScreensGlobals};
