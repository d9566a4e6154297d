#include "TGX_Services.h"
#include <QAction>

tFrontEndServices::tFrontEndServices() { Reset(); }

void tFrontEndServices::Reset()
{
    Calls.clear();
    auto rec = [this](const QString& s) { Calls.append(s); };
    EnableSlideShowTimer = [rec](int ms) { rec(QStringLiteral("EnableSlideShowTimer:%1").arg(ms)); };
    SetDetailsTimerInterval = [rec](int ms) { rec(QStringLiteral("SetDetailsTimerInterval:%1").arg(ms)); };
    ShowLanguageChooser = [rec](const QStringList& l) { rec(QStringLiteral("ShowLanguageChooser:") + l.join(',')); };
    CurrentMode = [rec] { rec(QStringLiteral("CurrentMode")); return tServiceMode::Other; };
    SetItemIndex = [rec](int i) { rec(QStringLiteral("SetItemIndex:%1").arg(i)); };
    StartupElapsedSeconds = [] { return 0.0; };
    CoverImagesExist = [rec] { rec(QStringLiteral("CoverImagesExist")); return false; };
    CreateDVDCovers = [rec] { rec(QStringLiteral("CreateDVDCovers")); };
    SortMovies = [rec] { rec(QStringLiteral("SortMovies")); };
    CreateCheckboxes = [rec] { rec(QStringLiteral("CreateCheckboxes")); };
    UpdateIcons = [rec] { rec(QStringLiteral("UpdateIcons")); };
    UpdateBackground = [rec] { rec(QStringLiteral("UpdateBackground")); };
    AudioStreamExists = [rec] { rec(QStringLiteral("AudioStreamExists")); return false; };
    AudioStreamPlaying = [rec] { rec(QStringLiteral("AudioStreamPlaying")); return false; };
    StopMusic = [rec] { rec(QStringLiteral("StopMusic")); };
    FreeBASS = [rec] { rec(QStringLiteral("FreeBASS")); return true; };
    InitializeBASS = [rec] { rec(QStringLiteral("InitializeBASS")); };
    UpdateLocalMovieDB = [rec] { rec(QStringLiteral("UpdateLocalMovieDB")); };
    SyncUserDB = [rec](bool test) { rec(QStringLiteral("SyncUserDB:%1").arg(test ? "True" : "False")); };
    auto click = [rec](const char* name) {
        return [rec, name](QAction* a) { rec(QString::fromLatin1(name) + QLatin1Char(':') + (a ? a->text() : QString())); };
    };
    LinkOptionsPopupClick = click("LinkOptionsPopupClick");
    PlayerPopupClick = click("PlayerPopupClick");
    PDVDLPPopupClick = click("PDVDLPPopupClick");
    MCELaunchPopupClick = click("MCELaunchPopupClick");
    MCEClosePopupClick = click("MCEClosePopupClick");
    MCEMusicPopupClick = click("MCEMusicPopupClick");
    MCEMoviePopupClick = click("MCEMoviePopupClick");
    LanguagePopupClick = click("LanguagePopupClick");
    TGXSkinsPopupClick = click("TGXSkinsPopupClick");
}

tFrontEndServices& Services()
{
    static tFrontEndServices services;
    return services;
}
