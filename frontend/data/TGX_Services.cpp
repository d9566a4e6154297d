#include "TGX_Services.h"
#include <QAction>

tFrontEndServices::tFrontEndServices() { Reset(); }

void tFrontEndServices::Reset()
{
    // Emptying the log together with the slots keeps entries of an earlier run out of the next
    // comparison.
    Calls.clear();
    auto rec = [this](const QString& s) { Calls.append(s); };
    EnableSlideShowTimer = [rec](int ms) { rec(QStringLiteral("EnableSlideShowTimer:%1").arg(ms)); };
    SetDetailsTimerInterval = [rec](int ms) { rec(QStringLiteral("SetDetailsTimerInterval:%1").arg(ms)); };
    ShowLanguageChooser = [rec](const QStringList& l) { rec(QStringLiteral("ShowLanguageChooser:") + l.join(',')); };
    // The query is logged before its fixed answer is given, so a caller that asks twice leaves two
    // entries.
    CurrentMode = [rec] { rec(QStringLiteral("CurrentMode")); return tServiceMode::Other; };
    SetItemIndex = [rec](int i) { rec(QStringLiteral("SetItemIndex:%1").arg(i)); };
    // This one leaves no entry in Calls; the fixed 0.0 keeps results independent of the real
    // clock.
    StartupElapsedSeconds = [] { return 0.0; };
    CoverImagesExist = [rec] { rec(QStringLiteral("CoverImagesExist")); return false; };
    CreateDVDCovers = [rec] { rec(QStringLiteral("CreateDVDCovers")); };
    SortMovies = [rec] { rec(QStringLiteral("SortMovies")); };
    CreateCheckboxes = [rec] { rec(QStringLiteral("CreateCheckboxes")); };
    SortMusic = [rec] { rec(QStringLiteral("SortMusic")); };
    BringMusicScreenSaverToFront = [rec] { rec(QStringLiteral("BringMusicScreenSaverToFront")); };
    // Both audio queries answer false, so callers see no stream and nothing playing until a test
    // replaces them.
    AudioStreamExists = [rec] { rec(QStringLiteral("AudioStreamExists")); return false; };
    AudioStreamPlaying = [rec] { rec(QStringLiteral("AudioStreamPlaying")); return false; };
    StopMusic = [rec] { rec(QStringLiteral("StopMusic")); };
    // Reports success, so callers take the path on which the engine was released.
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

    // keys and input
    auto b = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
    // For calls without arguments; the entry is the bare name, with no colon.
    auto plain = [rec](const char* name) { return [rec, name] { rec(QString::fromLatin1(name)); }; };
    // For calls with a single int: LoadDVDCovers(3) logs "LoadDVDCovers:3".
    auto withInt = [rec](const char* name) {
        return [rec, name](int v) { rec(QStringLiteral("%1:%2").arg(QLatin1String(name)).arg(v)); };
    };
    ToggleDetails = [rec, b](bool show) { rec(QStringLiteral("ToggleDetails:") + b(show)); };
    UpdateDetails = plain("UpdateDetails");
    LoadDVDCovers = withInt("LoadDVDCovers");
    LoadCDCovers = withInt("LoadCDCovers");
    CreateDVDCover = [rec, b](int slot, int title, bool back, bool force) {
        // The arguments follow in call order and flags are spelled True or False: slot 2, title 7,
        // back, not forced logs "CreateDVDCover:2,7,True,False". Tests compare such texts
        // literally, so a changed format breaks them.
        rec(QStringLiteral("CreateDVDCover:%1,%2,%3,%4").arg(slot).arg(title).arg(b(back), b(force)));
    };
    ToggleWatchedStatus2 = [rec](int t, int d, int p, int s, int e) {
        rec(QStringLiteral("ToggleWatchedStatus2:%1,%2,%3,%4,%5").arg(t).arg(d).arg(p).arg(s).arg(e));
    };
    ToggleWatchList = withInt("ToggleWatchList");
    ShowGenre = plain("ShowGenre");
    ShowCats = plain("ShowCats");
    ShowSort = plain("ShowSort");
    ShowAdvancedFilters = plain("ShowAdvancedFilters");
    ShowSearch = plain("ShowSearch");
    ShowSearchStr = plain("ShowSearchStr");
    ShowTVSeason = plain("ShowTVSeason");
    ShowActorCrewDetail = plain("ShowActorCrewDetail");
    ShowFanArt = withInt("ShowFanArt");
    ShiftCoverArt = [rec](const QString& d) { rec(QStringLiteral("ShiftCoverArt:") + d); };
    ShowSlide = [rec](int x, const QString& f) { rec(QStringLiteral("ShowSlide:%1,%2").arg(x).arg(f)); };
    ResetSlideShow = plain("ResetSlideShow");
    HideMusicScreenSaver = plain("HideMusicScreenSaver");
    PlayNext = [rec, b](bool stop) { rec(QStringLiteral("PlayNext:") + b(stop)); };
    PlayPrev = plain("PlayPrev");
    PlayPlaylist = plain("PlayPlaylist");
    PlayMusicGenre = plain("PlayMusicGenre");
    UpdateMusicMenu = plain("UpdateMusicMenu");
    UpdateMusicCat = plain("UpdateMusicCat");
    UpdateMusicGenreLabels = plain("UpdateMusicGenreLabels");
    UpdatePlaylistLabels = plain("UpdatePlaylistLabels");
    PlayClick = [rec, b](const QString& log, int t, int s, int e, bool resume) {
        rec(QStringLiteral("PlayClick:%1,%2,%3,%4,%5").arg(log).arg(t).arg(s).arg(e).arg(b(resume)));
    };
    PlayInsertedDisc = [rec](const QString& d) { rec(QStringLiteral("PlayInsertedDisc:") + d); };
    // Not logged, so a caller may poll the state without filling Calls.
    AudioChannelState = [] { return 0; };
    AudioChannelPause = plain("AudioChannelPause");
    AudioChannelPlay = [rec, b](bool restart) { rec(QStringLiteral("AudioChannelPlay:") + b(restart)); };
    UpdateIcons = plain("UpdateIcons");
    UpdateModeBar = plain("UpdateModeBar");
    UpdateBackground = plain("UpdateBackground");
    UpdateGlowEffect = plain("UpdateGlowEffect");
    UpdateRemote = [rec, b](bool w, bool c) { rec(QStringLiteral("UpdateRemote:%1,%2").arg(b(w), b(c))); };
    Exit_Image_1_SleepClick = plain("Exit_Image_1_SleepClick");
    SyncMusic = plain("SyncMusic");
    SyncQHB = plain("SyncQHB");
    ShowSettings = plain("ShowSettings");
    ShowSyncErrors = plain("ShowSyncErrors");
    ShowGetUser = [rec, b](bool pin, bool bad) { rec(QStringLiteral("ShowGetUser:%1,%2").arg(b(pin), b(bad))); };
    ShowSyncErrorPrompt = [rec](const QString& k) { rec(QStringLiteral("ShowSyncErrorPrompt:") + k); };
    RowKey = [rec](const QString& part, const QString& key, const QString& row) {
        // Passing all three texts to one arg call replaces the markers in a single pass, so a
        // percent sign followed by a digit inside key or row is kept as it is.
        rec(QStringLiteral("RowKey:%1.%2(%3)").arg(part, key, row));
    };
    TimerEvent = [rec](const QString& name) { rec(QStringLiteral("TimerEvent:") + name); };
    // The two reads of the search box are not logged and are constant: text given to
    // SetSearchEditNameText is logged but does not come back from SearchEditNameText.
    SearchEditNameFocused = [] { return false; };
    SearchEditNameText = [] { return QString(); };
    SetSearchEditNameText = [rec](const QString& t) { rec(QStringLiteral("SetSearchEditNameText:") + t); };
}

tFrontEndServices& Services()
{
    // Built on the first call, which also avoids depending on the order in which globals of
    // different source files are initialised. Callers share this instance, so a slot replaced by
    // one test stays replaced until Reset.
    static tFrontEndServices services;
    return services;
}
