#pragma once
// The fan-art screensaver's choice of slide: which titles the current user may see on it,
// where a title's fan-art file lies, the random search, and the title colour against the picture.
#include "frontend/views/photos/TGX_PhotoPlayerLogic.h"

#include <QList>
#include <QRgb>
#include <QString>

struct tTitle;

struct tScreenSaverRules
{
    bool UnwatchedOnly = false;
    int MaxParRating = 8; // the screensaver's own limit
    int ParResMaxRating = 8;
    bool ParResShowUnrated = true;
    bool ParResShowAdult = false;
    bool HasUser = false;
    QString BlockOutside, BlockInside, UnblockInside; // the user's category rules
};

struct tScreenSaverArt
{
    bool LocalArt = false;
    QString ArtCacheDir;
    bool UseQHB = false;
    QString QHBShareDir;
};

// The rules and art places in force (settings, parental restriction, selected user).
tScreenSaverRules CurrentScreenSaverRules();
tScreenSaverArt CurrentScreenSaverArt();

bool ScreenSaverEligible(const tTitle& Title, const tScreenSaverRules& Rules);
// The title's fan-art file, the first that exists (found without regard to case); empty when
// none. A name with a ".." component is never opened.
QString ScreenSaverFanArt(const tTitle& Title, const tScreenSaverArt& Art);
// The same within a search that keeps the folder listings it read.
struct tArtFolderCache;
QString ScreenSaverFanArt(const tTitle& Title, const tScreenSaverArt& Art, tArtFolderCache& Cache);
// Up to as many random draws as there are titles; the first eligible title with fan art, its
// file in File; -1 when none turned up.
int FindScreenSaverSlide(const QList<tTitle>& Titles, const tScreenSaverRules& Rules, const tScreenSaverArt& Art,
    const tRandomFn& Random, QString& File);
// Black title text on a bright picture (red + green + blue above 377), else white.
QRgb ScreenSaverTitleColor(QRgb Average);
