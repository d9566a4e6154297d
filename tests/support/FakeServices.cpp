/*
 * Runs the front end's service calls without the real screens, players or network. Each service
 * interface has a small forwarding class that calls the matching routine in the one tFakeServices
 * object returned by Fakes(). By default most routines add a line of text to Calls and give a
 * fixed result, so a test can compare the order and arguments of calls. A test may replace a
 * routine to script another result. InstallFakeServices() has to run before the code under test,
 * and replacements belong after it, because it sets the defaults again.
 */
#include "tests/support/FakeServices.h"

#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_LibrarySyncService.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_PlaybackService.h"
#include "frontend/data/TGX_PromptsService.h"
#include "frontend/data/TGX_SlideShowService.h"
#include "frontend/data/TGX_SystemService.h"
#include "shared/TGX_Types_Shared.h"

#include <QAction>
#include <QImage>

tFakeServices::tFakeServices()
{
    // Gives the routines their defaults at once, so they can be called before
    // InstallFakeServices() has run.
    Reset();
}

void tFakeServices::Reset()
{
    // Empties the record and assigns the default routines again, so that what one test replaced
    // does not reach the next.
    Calls.clear();
    // The closures keep a pointer to this object and add to its Calls. The object must therefore
    // stay where it is; routines copied into another object would still record here.
    auto rec = [this](const QString& s) { Calls.append(s); };
    // The spelling is part of the recorded text, so expected lines must say "True" or "False" with
    // a capital.
    auto b = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
    // The helpers build closures that outlive this method, so they capture by value. Of the name
    // only the pointer is kept, which is why it has to be a string literal or something that lives
    // as long.
    auto plain = [rec](const char* name) { return [rec, name] { rec(QString::fromLatin1(name)); }; };
    auto withInt = [rec](const char* name) {
        // Records the name, a colon and the number: LoadDVDCovers(3) gives "LoadDVDCovers:3".
        return [rec, name](int v) { rec(QStringLiteral("%1:%2").arg(QLatin1String(name)).arg(v)); };
    };
    auto withBool = [rec, b](const char* name) {
        return [rec, b, name](bool v) { rec(QString::fromLatin1(name) + QLatin1Char(':') + b(v)); };
    };
    auto withText = [rec](const char* name) {
        // The text is appended, not put through arg(), so a percent sign in it is never taken for
        // a place marker. An empty text leaves the colon at the end.
        return [rec, name](const QString& t) { rec(QString::fromLatin1(name) + QLatin1Char(':') + t); };
    };
    auto click = [rec](const char* name) {
        // An action is recorded by its visible text. A null action is allowed and leaves nothing
        // after the colon, as in "DrivePopupClick:".
        return [rec, name](QAction* a) { rec(QString::fromLatin1(name) + QLatin1Char(':') + (a ? a->text() : QString())); };
    };

    EnableSlideShowTimer = withInt("EnableSlideShowTimer");
    SetDetailsTimerInterval = withInt("SetDetailsTimerInterval");
    // Recorded like an action although it is a query, so each call shows up in an expected list. A
    // test that needs another mode replaces it.
    CurrentMode = [rec] { rec(QStringLiteral("CurrentMode")); return tServiceMode::Other; };
    SetItemIndex = withInt("SetItemIndex");
    // Gives 0 each time and leaves no line in Calls, so code that reads the time does not disturb
    // the expected order.
    StartupElapsedSeconds = [] { return 0.0; };
    // The form's keys, timers and clicks that the music engine and the screens reach: no form,
    // nothing happens (and nothing is recorded).
    PostKey = [](quint16) {};
    FadeOutMusicBackdrop = [] {};
    RestartMusicScreenSaverTimer = [](int) {};
    BackButtonClick = [] {};
    ScreenSaverClick = [] {};

    // The languages are joined by commas into one line, for instance
    // "ShowLanguageChooser:English,Deutsch". An empty list ends at the colon.
    ShowLanguageChooser = [rec](const QStringList& l) { rec(QStringLiteral("ShowLanguageChooser:") + l.join(',')); };
    // Stays false even after ShowLanguageChooser, because that routine only records. A test that
    // needs an open chooser has to replace this one.
    LanguageChooserVisible = [] { return false; };
    FocusLanguageList = plain("FocusLanguageList");
    ShowPrivacyPolicy = plain("ShowPrivacyPolicy");
    ShowQHBIntro = plain("ShowQHBIntro");
    GetUser = withBool("GetUser");
    // Both flags go into one line in parameter order: a call with true and false gives
    // "ShowGetUser:True,False".
    ShowGetUser = [rec, b](bool pin, bool bad) { rec(QStringLiteral("ShowGetUser:%1,%2").arg(b(pin), b(bad))); };

    PreLoadCoverArt = withBool("PreLoadCoverArt");
    // Recorded and answered with false, also after the routines that create covers have been
    // called, since those make no images.
    CoverImagesExist = [rec] { rec(QStringLiteral("CoverImagesExist")); return false; };
    CreateDVDCovers = plain("CreateDVDCovers");
    CreateCDCovers = withBool("CreateCDCovers");
    CreateMSSCovers = plain("CreateMSSCovers");
    GetCoverProfiles = plain("GetCoverProfiles");
    CreateCheckboxes = plain("CreateCheckboxes");
    SortMovies = plain("SortMovies");
    LoadDVDCovers = withInt("LoadDVDCovers");
    LoadCDCovers = withInt("LoadCDCovers");
    CreateDVDCover = [rec, b](int slot, int title, bool back, bool force) {
        // Slot and title are written as numbers and the two flags as words:
        // "CreateDVDCover:2,15,False,True".
        rec(QStringLiteral("CreateDVDCover:%1,%2,%3,%4").arg(slot).arg(title).arg(b(back), b(force)));
    };
    ShiftCoverArt = withText("ShiftCoverArt");
    UpdateGlowEffect = plain("UpdateGlowEffect");
    ToggleDetails = withBool("ToggleDetails");
    UpdateDetails = plain("UpdateDetails");
    TimerShowDetails = plain("TimerShowDetails");
    ShowFanArt = withInt("ShowFanArt");
    ShowTVSeason = plain("ShowTVSeason");
    ShowActorCrewDetail = plain("ShowActorCrewDetail");
    ShowTVSeries = plain("ShowTVSeries");
    FreeActorCrewCovers = plain("FreeActorCrewCovers");
    FreeHeadshots = plain("FreeHeadshots");
    FreeSeaBanners = plain("FreeSeaBanners");
    FanArt_SimilarMovies_Label_ToggleWatchedClick = plain("FanArt_SimilarMovies_Label_ToggleWatchedClick");
    Series_Rectangle_ViewDiscsClick = withText("Series_Rectangle_ViewDiscsClick");
    LoadFanArt = [rec](const QString& target, int t) { rec(QStringLiteral("LoadFanArt:%1,%2").arg(target).arg(t)); };
    LoadGIFAnimations = withText("LoadGIFAnimations");
    ToggleWatchedStatus2 = [rec](int t, int d, int p, int s, int e) {
        // The five numbers keep the parameter order, as in "ToggleWatchedStatus2:7,1,0,2,3".
        // RecordWatchEvent below uses the same layout, so only the name in front tells the two
        // apart.
        rec(QStringLiteral("ToggleWatchedStatus2:%1,%2,%3,%4,%5").arg(t).arg(d).arg(p).arg(s).arg(e));
    };
    ToggleWatchList = withInt("ToggleWatchList");
    RecordWatchEvent = [rec](int t, int d, int p, int s, int e) {
        rec(QStringLiteral("RecordWatchEvent:%1,%2,%3,%4,%5").arg(t).arg(d).arg(p).arg(s).arg(e));
    };
    ShowGenre = plain("ShowGenre");
    ShowCats = plain("ShowCats");
    ShowSort = plain("ShowSort");
    ShowMediaTypes = plain("ShowMediaTypes");
    ShowAdvancedFilters = plain("ShowAdvancedFilters");
    ShowSearch = plain("ShowSearch");
    ShowSearchStr = plain("ShowSearchStr");
    SearchEditNameFocused = [] { return false; };
    // Stays empty whatever SetSearchEditNameText was given, as that only records its text. A test
    // about reading the typed text replaces this routine.
    SearchEditNameText = [] { return QString(); };
    SetSearchEditNameText = withText("SetSearchEditNameText");

    SortMusic = plain("SortMusic");
    StopMusic = plain("StopMusic");
    PlayNext = withBool("PlayNext");
    PlayPrev = plain("PlayPrev");
    PlayPlaylist = plain("PlayPlaylist");
    PlayMusicGenre = plain("PlayMusicGenre");
    UpdateMusicMenu = plain("UpdateMusicMenu");
    UpdateMusicCat = plain("UpdateMusicCat");
    UpdateMusicGenreLabels = plain("UpdateMusicGenreLabels");
    UpdatePlaylistLabels = plain("UpdatePlaylistLabels");
    CreatePlaylistLabels = plain("CreatePlaylistLabels");
    BringMusicScreenSaverToFront = plain("BringMusicScreenSaverToFront");
    HideMusicScreenSaver = plain("HideMusicScreenSaver");
    SyncMusic = plain("SyncMusic");
    ShowMusicNowPlaying = plain("ShowMusicNowPlaying");
    ShowMusicAlbum = withInt("ShowMusicAlbum");
    HideMusicAlbum = plain("HideMusicAlbum");
    MusicMenuClick = withText("MusicMenuClick");
    HideMusicNowPlaying = plain("HideMusicNowPlaying");
    UpdateMusicSongList = plain("UpdateMusicSongList");
    ClearNowPlayingCover = plain("ClearNowPlayingCover");
    ShowNowPlayingSong = [rec](int album, const QStringList& labels) {
        // The labels are added after arg() has filled in the album, so a percent sign in a song
        // title stays as it is. Album 4 with two labels gives "ShowNowPlayingSong:4,Artist|Song".
        rec(QStringLiteral("ShowNowPlayingSong:%1,").arg(album) + labels.join(QLatin1Char('|')));
    };
    UpdateMusicAlbum = plain("UpdateMusicAlbum");
    ShowSongDetails = plain("ShowSongDetails");
    AddAlbumToQueue = plain("AddAlbumToQueue");
    AddSongToQueue = plain("AddSongToQueue");
    PlayAlbum = plain("PlayAlbum");
    PlaySong = plain("PlaySong");
    UpdateMusicNowPlaying = plain("UpdateMusicNowPlaying");
    ShowMusicSongList = plain("ShowMusicSongList");
    ClearMediaPlayerQueue = plain("ClearMediaPlayerQueue");
    ShowSaveAsPlaylist = plain("ShowSaveAsPlaylist");
    LoadMusicScreenSaver = plain("LoadMusicScreenSaver");
    LoadLightsOutScreenSaver = plain("LoadLightsOutScreenSaver");
    ShowSelectSlideshow = plain("ShowSelectSlideshow");
    PlaySongIndex = [rec](bool stop) {
        rec(QStringLiteral("PlaySongIndex:") + (stop ? QStringLiteral("True") : QStringLiteral("False")));
        // Reports success, so the caller goes on as if the song had started; nothing is played and
        // the audio queries below keep their answers.
        return true;
    };

    InitializeBASS = plain("InitializeBASS");
    // Reports success on each call, also without an InitializeBASS before it.
    FreeBASS = [rec] { rec(QStringLiteral("FreeBASS")); return true; };
    ReleaseAudioLibrary = plain("ReleaseAudioLibrary");
    // No stream exists by default, and neither InitializeBASS nor AudioChannelPlay changes that.
    // To test code that acts on a running stream, replace this query and the next two together so
    // that they agree.
    AudioStreamExists = [rec] { rec(QStringLiteral("AudioStreamExists")); return false; };
    AudioStreamPlaying = [rec] { rec(QStringLiteral("AudioStreamPlaying")); return false; };
    AudioChannelState = [] { return 0; };
    AudioChannelPause = plain("AudioChannelPause");
    AudioChannelPlay = withBool("AudioChannelPlay");

    SyncUserDB = withBool("SyncUserDB");
    SyncQHB = plain("SyncQHB");
    PingQHB = [rec, b](bool local) {
        rec(QStringLiteral("PingQHB:") + b(local));
        // Answers false for the local and the other case alike; the recorded flag shows which one
        // was asked for.
        return false;
    };
    CloseQHB = withBool("CloseQHB");

    LinkOptionsPopupClick = click("LinkOptionsPopupClick");
    // The popup routines share one form, so the name in front tells which menu was used and the
    // text after the colon which entry.
    PlayerPopupClick = click("PlayerPopupClick");
    PDVDLPPopupClick = click("PDVDLPPopupClick");
    MCELaunchPopupClick = click("MCELaunchPopupClick");
    MCEClosePopupClick = click("MCEClosePopupClick");
    MCEMusicPopupClick = click("MCEMusicPopupClick");
    MCEMoviePopupClick = click("MCEMoviePopupClick");
    LanguagePopupClick = click("LanguagePopupClick");
    TGXSkinsPopupClick = click("TGXSkinsPopupClick");
    CoverProfilesPopupClick = click("CoverProfilesPopupClick");
    DrivePopupClick = click("DrivePopupClick");
    ShowSettings = plain("ShowSettings");
    SettingsCellClick = withText("SettingsCellClick");
    Set_Lbl_Menu_14_DiscardClick = plain("Set_Lbl_Menu_14_DiscardClick");
    Set_Lbl_Menu_14_SaveClick = plain("Set_Lbl_Menu_14_SaveClick");
    BGLoadRemoteConfig = plain("BGLoadRemoteConfig");
    ConfigureMCERemote = [this, rec, b](bool update) {
        rec(QStringLiteral("ConfigureMCERemote:") + b(update));
        // Hands over the record a test has prepared. The script is read at the time of the call,
        // so it can be filled after Reset() but must be filled before the code under test gets
        // here.
        MCERegInfo = MCERegInfoScript;
    };
    RestoreMCEDefaults = plain("RestoreMCEDefaults");
    // Empties the prepared record, so an unprepared ConfigureMCERemote yields default values and
    // not those of an earlier test.
    MCERegInfoScript = tMCERegRecord{};

    // As the program's stand-in: switch into the chosen content mode.
    UpdateMode = [rec] {
        rec(QStringLiteral("UpdateMode"));
        // Only Movie and Music are taken over. With another NewMode the call is recorded and
        // TGXMode keeps its value. Both variables lie outside this object and Reset() does not set
        // them, so a test has to give them their starting values.
        if (NewMode == Movie || NewMode == Music)
            TGXMode = NewMode;
    };
    UpdateIcons = plain("UpdateIcons");
    UpdateModeBar = plain("UpdateModeBar");
    UpdateBackground = plain("UpdateBackground");
    UpdateRemote = [rec, b](bool w, bool c) { rec(QStringLiteral("UpdateRemote:%1,%2").arg(b(w), b(c))); };
    Exit_Image_1_SleepClick = plain("Exit_Image_1_SleepClick");
    ShowExit = plain("ShowExit");
    UpgradeTGX = withBool("UpgradeTGX");
    UpgradeAnyDVD = plain("UpgradeAnyDVD");
    RowKey = [rec](const QString& part, const QString& key, const QString& row) {
        // All three texts are filled in by one arg() call, so a "%1" inside one of them is not
        // replaced by the next. Part "Genre", key "Up" and row "5" give "RowKey:Genre.Up(5)".
        rec(QStringLiteral("RowKey:%1.%2(%3)").arg(part, key, row));
    };

    // The three loaders are recorded under other names than their routines: a test looks for
    // "BGLoadMovieDB", not "StartMovieDBLoader". Nothing is loaded, so a test that needs data
    // fills it in itself.
    StartMovieDBLoader = plain("BGLoadMovieDB");
    StartMusicDBLoader = plain("BGLoadMusicDB");
    StartTranslationLoader = plain("LoadTranslations");
    UpdateLocalMovieDB = plain("UpdateLocalMovieDB");

    PlayClick = [rec, b](const QString& log, int t, int s, int e, bool resume) {
        // The line holds all five arguments, the flag last: "PlayClick:log,3,1,2,False".
        rec(QStringLiteral("PlayClick:%1,%2,%3,%4,%5").arg(log).arg(t).arg(s).arg(e).arg(b(resume)));
    };
    PlayInsertedDisc = withText("PlayInsertedDisc");
    // Reports success for any address, even an empty one; only the recorded line shows what was
    // asked for.
    PlayMovieTrailer = [rec](const QString& url) { rec(QStringLiteral("PlayMovieTrailer:") + url); return true; };
    ShowSelectDisc = [rec, b](int t, int s, bool e) { rec(QStringLiteral("ShowSelectDisc:%1,%2,%3").arg(t).arg(s).arg(b(e))); };
    // Reports a successful mount and records the location alone. The second argument is dropped,
    // so an expected line must not contain it.
    MountDisc = [rec](const QString& loc, const QString&) {
        rec(QStringLiteral("MountDisc:") + loc);
        return true;
    };
    GetVCDDrives = plain("GetVCDDrives");
    // Gives 60 on each call, also after SetRefreshRate, which records the new rate and reports
    // success without storing it. A test of switching back and forth has to look at the recorded
    // lines or replace both routines.
    GetRefreshRate = [rec]() -> quint32 { rec(QStringLiteral("GetRefreshRate")); return 60; };
    SetRefreshRate = [rec](quint32 rr) { rec(QStringLiteral("SetRefreshRate:%1").arg(rr)); return true; };
    EventHandler_SendMagicPacket = [rec](const QString& mac, const QString&) {
        // The line begins with "SendMagicPacket:", without the routine's "EventHandler_" in front,
        // and leaves out the second argument. The scene routine below shortens its name in the
        // same way.
        rec(QStringLiteral("SendMagicPacket:") + mac);
        return true;
    };
    EventHandler_MiCasaVerde = [rec](const QString& scene) { rec(QStringLiteral("MiCasaVerde:") + scene); return true; };

    ShowSlide = [rec](int x, const QString& f) { rec(QStringLiteral("ShowSlide:%1,%2").arg(x).arg(f)); };
    ResetSlideShow = plain("ResetSlideShow");
    LoadSlideshowDB = plain("LoadSlideshowDB");
    // Setting up fails by default, and the two token queries below say that no token is there. A
    // test that wants a signed-in state replaces all three, since none of them follows from
    // another.
    SetupOAuth2Authenticator = [rec] { rec(QStringLiteral("SetupOAuth2Authenticator")); return false; };
    HasRefreshToken = [] { return false; };
    HasAccessToken = [] { return false; };
    RefreshAccessToken = plain("RefreshAccessToken");
    CloseSignIn = plain("CloseSignIn");
    DisconnectGooglePhotos = plain("DisconnectGooglePhotos");
    Authenticate = [this, rec](std::function<void(bool)> done) {
        rec(QStringLiteral("Authenticate"));
        // The callback is kept, not called, so the sign-in stays open until the test calls
        // SignInDone with true or false. A second Authenticate replaces the first callback, which
        // is then never called from here.
        SignInDone = std::move(done);
    };
    // Returns 0 without opening anything; the owner widget is not used.
    PickGooglePhotosAlbum = [rec](QWidget*) { rec(QStringLiteral("PickGooglePhotosAlbum")); return 0; };
    LoadCloudPicture = [rec](QObject*, const QString& url, std::function<void(const QImage&)> done) {
        rec(QStringLiteral("LoadCloudPicture:") + url);
        // Answers with a null image before the call returns, so the caller's callback runs inside
        // its own LoadCloudPicture call. The receiver object is ignored. A test of late answers
        // replaces this routine and keeps the callback.
        done(QImage());
    };

    SyncMovies = plain("SyncMovies");
    WriteOutOfSyncReport = plain("WriteOutOfSyncReport");
    ShowSyncErrorPrompt = withText("ShowSyncErrorPrompt");
    ShowSyncErrors = plain("ShowSyncErrors");
    ConnectToQHBShare = plain("ConnectToQHBShare");
    QHBShareConnectivityTest = plain("QHBShareConnectivityTest");
    // Here and in the next two routines the recorded name differs from the routine's:
    // "GetSubDirectoryInfo", "UpdateMovieArt" and "UpdateChangedMovieArt".
    StartArtCacheListing = plain("GetSubDirectoryInfo");
    StartUpdateMovieArt = plain("UpdateMovieArt");
    // Takes only the number of titles, so two changed titles give "UpdateChangedMovieArt:2" and
    // say nothing of which ones they were.
    StartUpdateChangedMovieArt = [rec](int n) { rec(QStringLiteral("UpdateChangedMovieArt:") + QString::number(n)); };

    CloseProgName = withText("CloseProgName");
    // No program counts as running by default, not even one that ExecNewProcess or StartProgram
    // was asked to start before.
    IsProgNameRunning = [rec](const QString& name) { rec(QStringLiteral("IsProgNameRunning:") + name); return false; };
    ProcessExists = [rec](const QString& name) { rec(QStringLiteral("ProcessExists:") + name); return false; };
    ExecNewProcess = [rec](const QString& program, const QString& command) -> quint32 {
        // The command is kept as one text after the bar, unlike StartProgram below, which gets its
        // arguments one by one.
        rec(QStringLiteral("ExecNewProcess:") + program + QLatin1Char('|') + command);
        return 99;
    };
    // Arguments are joined with "|" so that one argument holding blanks stays visibly one.
    StartProgram = [rec, b](const QString& program, const QStringList& args, bool wait) -> quint32 {
        // Program "player" with the arguments "-f" and "my film" gives "StartProgram:player|-f|my
        // film|Wait=False". Without arguments two bars stand side by side:
        // "StartProgram:player||Wait=False".
        rec(QStringLiteral("StartProgram:") + program + QLatin1Char('|') + args.join(QLatin1Char('|')) +
            QStringLiteral("|Wait=") + b(wait));
        return 99;
    };
    // A player starts as StartProgram says (and is noted there); one that cannot is reported.
    StartPlayer = [this](const QString& program, const QStringList& args) -> QString {
        // StartProgram is looked up at the time of the call, so a test's replacement counts here
        // as well. A result of 99 means failure and gives the error text; any other gives an empty
        // text for success. As the default above returns 99, a test that needs a started player
        // replaces StartProgram, for instance with one returning 0.
        return StartProgram(program, args, false) == 99 ? QStringLiteral("the program could not be started") : QString();
    };
    // These four describe a state without a player: none running, no failure text, no control
    // socket. They do not follow StartPlayer, so a test that acts out a running player sets them
    // itself.
    PlayerRunning = [] { return false; };
    ForegroundPlayerRunning = [] { return false; };
    PlayerFailure = [] { return QString(); };
    PlayerControlSocket = [] { return QString(); };
    // Reports success and records both the request and its end, so a test can check that
    // "KeepPCAwake:True" is later followed by "KeepPCAwake:False".
    KeepPCAwake = [rec, b](bool keep) { rec(QStringLiteral("KeepPCAwake:") + b(keep)); return true; };
    NetShareDisconnect = [rec](const QString& path) { rec(QStringLiteral("NetShareDisconnect:") + path); return 0; };
    // Only recorded: the test process goes on and control returns to the caller, so code placed
    // after this call does run here.
    TerminateApplication = plain("TerminateApplication");
}

tFakeServices& Fakes()
{
    // Made on first use and kept until the process ends. All forwarding classes and all tests in
    // the process share it, so its state lasts from one test to the next until Reset().
    static tFakeServices fakes;
    return fakes;
}

namespace {

// Each interface handed to the front end calls the routine of the same name in Fakes().

class tFakeMainForm final : public tMainFormService
{
public:
    // The routine is looked up on each call, so one replaced after installation takes effect at
    // once, without installing again.
    void EnableSlideShowTimer(int ms) override { Fakes().EnableSlideShowTimer(ms); }
    void SetDetailsTimerInterval(int ms) override { Fakes().SetDetailsTimerInterval(ms); }
    tServiceMode CurrentMode() override { return Fakes().CurrentMode(); }
    void SetItemIndex(int i) override { Fakes().SetItemIndex(i); }
    double StartupElapsedSeconds() override { return Fakes().StartupElapsedSeconds(); }
    void PostKey(quint16 k) override { Fakes().PostKey(k); }
    void FadeOutMusicBackdrop() override { Fakes().FadeOutMusicBackdrop(); }
    void RestartMusicScreenSaverTimer(int ms) override { Fakes().RestartMusicScreenSaverTimer(ms); }
    void BackButtonClick() override { Fakes().BackButtonClick(); }
    void ScreenSaverClick() override { Fakes().ScreenSaverClick(); }
};

class tFakeStartupNotices final : public tStartupNoticesService
{
public:
    void ShowLanguageChooser(const QStringList& l) override { Fakes().ShowLanguageChooser(l); }
    // Where an interface returns a value, the forwarder passes on the routine's result, so
    // replacing the routine is enough to script what the front end sees.
    bool LanguageChooserVisible() override { return Fakes().LanguageChooserVisible(); }
    void FocusLanguageList() override { Fakes().FocusLanguageList(); }
    void ShowPrivacyPolicy() override { Fakes().ShowPrivacyPolicy(); }
    void ShowQHBIntro() override { Fakes().ShowQHBIntro(); }
    void GetUser(bool force) override { Fakes().GetUser(force); }
    void ShowGetUser(bool pin, bool bad) override { Fakes().ShowGetUser(pin, bad); }
};

class tFakeViews final : public tViewsService
{
public:
    void PreLoadCoverArt(bool r) override { Fakes().PreLoadCoverArt(r); }
    bool CoverImagesExist() override { return Fakes().CoverImagesExist(); }
    void CreateDVDCovers() override { Fakes().CreateDVDCovers(); }
    void CreateCDCovers(bool r) override { Fakes().CreateCDCovers(r); }
    void CreateMSSCovers() override { Fakes().CreateMSSCovers(); }
    void GetCoverProfiles() override { Fakes().GetCoverProfiles(); }
    void CreateCheckboxes() override { Fakes().CreateCheckboxes(); }
    void SortMovies() override { Fakes().SortMovies(); }
    // Both arguments are dropped and the plain sort is called. Calls then shows "SortMovies", so a
    // test cannot tell the two kinds of sorting apart by the record.
    void SortMoviesKeepingPlace(const QString&, bool) override { Fakes().SortMovies(); }
    void LoadDVDCovers(int i) override { Fakes().LoadDVDCovers(i); }
    void LoadCDCovers(int i) override { Fakes().LoadCDCovers(i); }
    // The arguments keep their order on the way to the routine. Since slot and title are both
    // numbers, and the two flags both bool, the compiler would not notice a swap.
    void CreateDVDCover(int slot, int t, bool back, bool force) override { Fakes().CreateDVDCover(slot, t, back, force); }
    void ShiftCoverArt(const QString& d) override { Fakes().ShiftCoverArt(d); }
    void UpdateGlowEffect() override { Fakes().UpdateGlowEffect(); }
    void ToggleDetails(bool show) override { Fakes().ToggleDetails(show); }
    void UpdateDetails() override { Fakes().UpdateDetails(); }
    void TimerShowDetails() override { Fakes().TimerShowDetails(); }
    void ShowFanArt(int t) override { Fakes().ShowFanArt(t); }
    void ShowTVSeason() override { Fakes().ShowTVSeason(); }
    void ShowActorCrewDetail() override { Fakes().ShowActorCrewDetail(); }
    void ShowTVSeries() override { Fakes().ShowTVSeries(); }
    void FreeActorCrewCovers() override { Fakes().FreeActorCrewCovers(); }
    void FreeHeadshots() override { Fakes().FreeHeadshots(); }
    void FreeSeaBanners() override { Fakes().FreeSeaBanners(); }
    void Series_Rectangle_ViewDiscsClick(const QString& n) override { Fakes().Series_Rectangle_ViewDiscsClick(n); }
    void FanArt_SimilarMovies_Label_ToggleWatchedClick() override { Fakes().FanArt_SimilarMovies_Label_ToggleWatchedClick(); }
    void LoadFanArt(const QString& target, int t) override { Fakes().LoadFanArt(target, t); }
    void LoadGIFAnimations(const QString& name) override { Fakes().LoadGIFAnimations(name); }
    void ToggleWatchedStatus2(int t, int d, int p, int s, int e) override { Fakes().ToggleWatchedStatus2(t, d, p, s, e); }
    void ToggleWatchList(int t) override { Fakes().ToggleWatchList(t); }
    void RecordWatchEvent(int t, int d, int p, int s, int e) override { Fakes().RecordWatchEvent(t, d, p, s, e); }
    void ShowGenre() override { Fakes().ShowGenre(); }
    void ShowCats() override { Fakes().ShowCats(); }
    void ShowSort() override { Fakes().ShowSort(); }
    void ShowMediaTypes() override { Fakes().ShowMediaTypes(); }
    void ShowAdvancedFilters() override { Fakes().ShowAdvancedFilters(); }
    void ShowSearch() override { Fakes().ShowSearch(); }
    void ShowSearchStr() override { Fakes().ShowSearchStr(); }
    bool SearchEditNameFocused() override { return Fakes().SearchEditNameFocused(); }
    QString SearchEditNameText() override { return Fakes().SearchEditNameText(); }
    void SetSearchEditNameText(const QString& t) override { Fakes().SetSearchEditNameText(t); }
};

class tFakeMusicScreens final : public tMusicScreensService
{
public:
    void SortMusic() override { Fakes().SortMusic(); }
    void StopMusic() override { Fakes().StopMusic(); }
    void PlayNext(bool stop) override { Fakes().PlayNext(stop); }
    void PlayPrev() override { Fakes().PlayPrev(); }
    void PlayPlaylist() override { Fakes().PlayPlaylist(); }
    void PlayMusicGenre() override { Fakes().PlayMusicGenre(); }
    void UpdateMusicMenu() override { Fakes().UpdateMusicMenu(); }
    void UpdateMusicCat() override { Fakes().UpdateMusicCat(); }
    void UpdateMusicGenreLabels() override { Fakes().UpdateMusicGenreLabels(); }
    void UpdatePlaylistLabels() override { Fakes().UpdatePlaylistLabels(); }
    void CreatePlaylistLabels() override { Fakes().CreatePlaylistLabels(); }
    void BringMusicScreenSaverToFront() override { Fakes().BringMusicScreenSaverToFront(); }
    void HideMusicScreenSaver() override { Fakes().HideMusicScreenSaver(); }
    void SyncMusic() override { Fakes().SyncMusic(); }
    void ShowMusicNowPlaying() override { Fakes().ShowMusicNowPlaying(); }
    void ShowMusicAlbum(int i) override { Fakes().ShowMusicAlbum(i); }
    void HideMusicAlbum() override { Fakes().HideMusicAlbum(); }
    void MusicMenuClick(const QString& n) override { Fakes().MusicMenuClick(n); }
    void HideMusicNowPlaying() override { Fakes().HideMusicNowPlaying(); }
    void UpdateMusicSongList() override { Fakes().UpdateMusicSongList(); }
    void ClearNowPlayingCover() override { Fakes().ClearNowPlayingCover(); }
    void ShowNowPlayingSong(int album, const QStringList& labels) override { Fakes().ShowNowPlayingSong(album, labels); }
    void UpdateMusicAlbum() override { Fakes().UpdateMusicAlbum(); }
    void ShowSongDetails() override { Fakes().ShowSongDetails(); }
    void AddAlbumToQueue() override { Fakes().AddAlbumToQueue(); }
    void AddSongToQueue() override { Fakes().AddSongToQueue(); }
    void PlayAlbum() override { Fakes().PlayAlbum(); }
    void PlaySong() override { Fakes().PlaySong(); }
    void UpdateMusicNowPlaying() override { Fakes().UpdateMusicNowPlaying(); }
    void ShowMusicSongList() override { Fakes().ShowMusicSongList(); }
    void ClearMediaPlayerQueue() override { Fakes().ClearMediaPlayerQueue(); }
    void ShowSaveAsPlaylist() override { Fakes().ShowSaveAsPlaylist(); }
    void LoadMusicScreenSaver() override { Fakes().LoadMusicScreenSaver(); }
    void LoadLightsOutScreenSaver() override { Fakes().LoadLightsOutScreenSaver(); }
    void ShowSelectSlideshow() override { Fakes().ShowSelectSlideshow(); }
    // The only method of this interface that returns something; a replacement returning false lets
    // a test try a song that does not start.
    bool PlaySongIndex(bool stop) override { return Fakes().PlaySongIndex(stop); }
};

class tFakeAudio final : public tAudioService
{
public:
    void InitializeBASS() override { Fakes().InitializeBASS(); }
    bool FreeBASS() override { return Fakes().FreeBASS(); }
    void ReleaseAudioLibrary() override { Fakes().ReleaseAudioLibrary(); }
    // These queries and the channel actions below reach separate routines with no common state, so
    // a pause does not change what AudioStreamPlaying() reports.
    bool AudioStreamExists() override { return Fakes().AudioStreamExists(); }
    bool AudioStreamPlaying() override { return Fakes().AudioStreamPlaying(); }
    int AudioChannelState() override { return Fakes().AudioChannelState(); }
    void AudioChannelPause() override { Fakes().AudioChannelPause(); }
    void AudioChannelPlay(bool restart) override { Fakes().AudioChannelPlay(restart); }
};

class tFakeControllerSync final : public tControllerSyncService
{
public:
    void SyncUserDB(bool test) override { Fakes().SyncUserDB(test); }
    void SyncQHB() override { Fakes().SyncQHB(); }
    bool PingQHB(bool local) override { return Fakes().PingQHB(local); }
    void CloseQHB(bool local) override { Fakes().CloseQHB(local); }
};

class tFakeSettingsScreens final : public tSettingsScreensService
{
public:
    // The action is passed on as a plain pointer and not kept by the default routine, so the
    // caller may delete it after the call.
    void LinkOptionsPopupClick(QAction* a) override { Fakes().LinkOptionsPopupClick(a); }
    void PlayerPopupClick(QAction* a) override { Fakes().PlayerPopupClick(a); }
    void PDVDLPPopupClick(QAction* a) override { Fakes().PDVDLPPopupClick(a); }
    void MCELaunchPopupClick(QAction* a) override { Fakes().MCELaunchPopupClick(a); }
    void MCEClosePopupClick(QAction* a) override { Fakes().MCEClosePopupClick(a); }
    void MCEMusicPopupClick(QAction* a) override { Fakes().MCEMusicPopupClick(a); }
    void MCEMoviePopupClick(QAction* a) override { Fakes().MCEMoviePopupClick(a); }
    void LanguagePopupClick(QAction* a) override { Fakes().LanguagePopupClick(a); }
    void TGXSkinsPopupClick(QAction* a) override { Fakes().TGXSkinsPopupClick(a); }
    void CoverProfilesPopupClick(QAction* a) override { Fakes().CoverProfilesPopupClick(a); }
    void DrivePopupClick(QAction* a) override { Fakes().DrivePopupClick(a); }
    void ShowSettings() override { Fakes().ShowSettings(); }
    void SettingsCellClick(const QString& h) override { Fakes().SettingsCellClick(h); }
    void Set_Lbl_Menu_14_DiscardClick() override { Fakes().Set_Lbl_Menu_14_DiscardClick(); }
    void Set_Lbl_Menu_14_SaveClick() override { Fakes().Set_Lbl_Menu_14_SaveClick(); }
    void BGLoadRemoteConfig() override { Fakes().BGLoadRemoteConfig(); }
};

class tFakeMCERemote final : public tMCERemoteService
{
public:
    void ConfigureMCERemote(bool update) override { Fakes().ConfigureMCERemote(update); }
    void RestoreMCEDefaults() override { Fakes().RestoreMCEDefaults(); }
    // Reads a plain text field, not a routine: nothing is recorded, and a test sets the field to
    // choose the answer.
    QString ShortcutButtonsLimit() override { return Fakes().ShortcutButtonsLimitScript; }
};

class tFakeMainScreen final : public tMainScreenService
{
public:
    // The default routine behind this one does more than record: it may also change TGXMode, so
    // code that runs afterwards sees the new mode.
    void UpdateMode() override { Fakes().UpdateMode(); }
    void UpdateIcons() override { Fakes().UpdateIcons(); }
    void UpdateModeBar() override { Fakes().UpdateModeBar(); }
    void UpdateBackground() override { Fakes().UpdateBackground(); }
    void UpdateRemote(bool white, bool color) override { Fakes().UpdateRemote(white, color); }
    void Exit_Image_1_SleepClick() override { Fakes().Exit_Image_1_SleepClick(); }
    void RowKey(const QString& part, const QString& key, const QString& row) override { Fakes().RowKey(part, key, row); }
};

class tFakeShellPrompts final : public tShellPromptsService
{
public:
    void ShowExit() override { Fakes().ShowExit(); }
    void UpgradeTGX(bool upgrade) override { Fakes().UpgradeTGX(upgrade); }
    void UpgradeAnyDVD() override { Fakes().UpgradeAnyDVD(); }
};

class tFakeDatabases final : public tDatabaseService
{
public:
    // By default the start methods return without any background work, so a test need not wait for
    // a loader, and no result arrives later.
    void StartMovieDBLoader() override { Fakes().StartMovieDBLoader(); }
    void StartMusicDBLoader() override { Fakes().StartMusicDBLoader(); }
    void StartTranslationLoader() override { Fakes().StartTranslationLoader(); }
    void UpdateLocalMovieDB() override { Fakes().UpdateLocalMovieDB(); }
};

class tFakePlayback final : public tPlaybackService
{
public:
    void PlayClick(const QString& log, int t, int s, int e, bool resume) override { Fakes().PlayClick(log, t, s, e, resume); }
    void PlayInsertedDisc(const QString& drive) override { Fakes().PlayInsertedDisc(drive); }
    bool PlayMovieTrailer(const QString& url) override { return Fakes().PlayMovieTrailer(url); }
    void ShowSelectDisc(int t, int s, bool e) override { Fakes().ShowSelectDisc(t, s, e); }
    bool MountDisc(const QString& loc, const QString& log) override { return Fakes().MountDisc(loc, log); }
    void GetVCDDrives() override { Fakes().GetVCDDrives(); }
    quint32 GetRefreshRate() override { return Fakes().GetRefreshRate(); }
    bool SetRefreshRate(quint32 rr) override { return Fakes().SetRefreshRate(rr); }
    bool EventHandler_SendMagicPacket(const QString& mac, const QString& log) override
    {
        return Fakes().EventHandler_SendMagicPacket(mac, log);
    }
    bool EventHandler_MiCasaVerde(const QString& scene) override { return Fakes().EventHandler_MiCasaVerde(scene); }
    // Goes to the same routine as the method above, so a scene sent at exit gives the same
    // "MiCasaVerde:" line and one replacement covers both.
    bool EventHandler_MiCasaVerdeAtExit(const QString& scene) override { return Fakes().EventHandler_MiCasaVerde(scene); }
};

class tFakeSlideShows final : public tSlideShowService
{
public:
    void ShowSlide(int x, const QString& f) override { Fakes().ShowSlide(x, f); }
    void ResetSlideShow() override { Fakes().ResetSlideShow(); }
    void LoadSlideshowDB() override { Fakes().LoadSlideshowDB(); }
    bool SetupOAuth2Authenticator() override { return Fakes().SetupOAuth2Authenticator(); }
    bool HasRefreshToken() override { return Fakes().HasRefreshToken(); }
    bool HasAccessToken() override { return Fakes().HasAccessToken(); }
    void RefreshAccessToken() override { Fakes().RefreshAccessToken(); }
    // The callback is moved along, and the default routine stores it for the test to call.
    void Authenticate(std::function<void(bool)> done) override { Fakes().Authenticate(std::move(done)); }
    void CloseSignIn() override { Fakes().CloseSignIn(); }
    void DisconnectGooglePhotos() override { Fakes().DisconnectGooglePhotos(); }
    int PickGooglePhotosAlbum(QWidget* owner) override { return Fakes().PickGooglePhotosAlbum(owner); }
    void LoadCloudPicture(QObject* r, const QString& url, std::function<void(const QImage&)> done) override
    {
        // All three arguments are passed on, so a replacement can use the receiver even though the
        // default does not.
        Fakes().LoadCloudPicture(r, url, std::move(done));
    }
};

class tFakeMovieArt final : public tMovieArtService
{
public:
    void ConnectToQHBShare() override { Fakes().ConnectToQHBShare(); }
    void QHBShareConnectivityTest() override { Fakes().QHBShareConnectivityTest(); }
    void StartArtCacheListing() override { Fakes().StartArtCacheListing(); }
    void StartUpdateMovieArt() override { Fakes().StartUpdateMovieArt(); }
    // Reduces the list to its size, so a replaced routine gets the count and not the titles. An
    // empty list still makes a call, recorded with 0.
    void StartUpdateChangedMovieArt(const QList<tTitle>& titles) override { Fakes().StartUpdateChangedMovieArt(int(titles.size())); }
};

class tFakeLibrarySync final : public tLibrarySyncService
{
public:
    void SyncMovies() override { Fakes().SyncMovies(); }
    void WriteOutOfSyncReport() override { Fakes().WriteOutOfSyncReport(); }
    void ShowSyncErrorPrompt(const QString& kind) override { Fakes().ShowSyncErrorPrompt(kind); }
    void ShowSyncErrors() override { Fakes().ShowSyncErrors(); }
};

class tFakeSystemControl final : public tSystemService
{
public:
    void CloseProgName(const QString& name) override { Fakes().CloseProgName(name); }
    bool IsProgNameRunning(const QString& name) override { return Fakes().IsProgNameRunning(name); }
    bool ProcessExists(const QString& name) override { return Fakes().ProcessExists(name); }
    quint32 ExecNewProcess(const QString& program, const QString& command) override
    {
        return Fakes().ExecNewProcess(program, command);
    }
    quint32 StartProgram(const QString& program, const QStringList& args, bool wait) override
    {
        return Fakes().StartProgram(program, args, wait);
    }
    QString StartPlayer(const tPlayerRun& run) override
    {
        // Stored before the start, so that a replaced StartPlayer can already use it. A test calls
        // PlayerEnds to act out the end of the player. It is set even when the start then fails,
        // and the next run overwrites it.
        Fakes().PlayerEnds = run.Ended;
        // Of the run only the program and its arguments are passed on; other settings in it do not
        // show in the record.
        return Fakes().StartPlayer(run.Program, run.Arguments);
    }
    bool PlayerRunning() override { return Fakes().PlayerRunning(); }
    bool ForegroundPlayerRunning() override { return Fakes().ForegroundPlayerRunning(); }
    QString PlayerFailure() override { return Fakes().PlayerFailure(); }
    QString PlayerControlSocket() override { return Fakes().PlayerControlSocket(); }
    bool KeepPCAwake(bool keep) override { return Fakes().KeepPCAwake(keep); }
    int NetShareDisconnect(const QString& path) override { return Fakes().NetShareDisconnect(path); }
    void TerminateApplication() override { Fakes().TerminateApplication(); }
};

template <class Service, class Fake>
void InstallFake()
{
    // Each pair of types gets an object of its own that lives until the process ends, so the
    // installed pointer stays valid. The fakes hold no data; a repeated call installs the same
    // object again and loses nothing.
    static Fake fake;
    InstallService<Service>(&fake);
}

} // namespace

void InstallFakeServices()
{
    // Comes first so that the services find default routines and an empty Calls. Call this at the
    // start of a test and replace routines afterwards; a replacement made earlier is lost here.
    Fakes().Reset();
    // One line per interface. A new service needs a forwarding class above, a default in Reset()
    // for each routine it calls, and a line here, or the front end will not reach its fake.
    InstallFake<tMainFormService, tFakeMainForm>();
    InstallFake<tStartupNoticesService, tFakeStartupNotices>();
    InstallFake<tViewsService, tFakeViews>();
    InstallFake<tMusicScreensService, tFakeMusicScreens>();
    InstallFake<tAudioService, tFakeAudio>();
    InstallFake<tControllerSyncService, tFakeControllerSync>();
    InstallFake<tSettingsScreensService, tFakeSettingsScreens>();
    InstallFake<tMCERemoteService, tFakeMCERemote>();
    InstallFake<tMainScreenService, tFakeMainScreen>();
    InstallFake<tShellPromptsService, tFakeShellPrompts>();
    InstallFake<tDatabaseService, tFakeDatabases>();
    InstallFake<tPlaybackService, tFakePlayback>();
    InstallFake<tSlideShowService, tFakeSlideShows>();
    InstallFake<tLibrarySyncService, tFakeLibrarySync>();
    InstallFake<tMovieArtService, tFakeMovieArt>();
    InstallFake<tSystemService, tFakeSystemControl>();
}
