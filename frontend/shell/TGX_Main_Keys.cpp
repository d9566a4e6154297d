// The key dispatcher of the main form: screensaver wake-up, hot keys, media keys, letters
// and digits, and the per-key handlers that hand the navigation keys to the screens.
#include "frontend/shell/TGX_Main.h"
#include "frontend/settings/TGX_SettingsOverlayScreen.h"
#include "frontend/shell/TGX_PendingKeys.h"

#include "frontend/data/TGX_Languages.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_SystemService.h"
#include "frontend/media/TGX_MpvControl.h"
#include "platform/Exceptions.h"
#include "platform/GlobalsReset.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "frontend/views/movies/FanArtScreenSaver.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/overlays/SearchOverlay.h"

#include <QCoreApplication>
#include <QDate>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Scan code that marks key events this program posted to itself; their virtual-key code is
// the event's native virtual key.
constexpr quint32 kSyntheticScanCode = kSyntheticKeyScanCode;

// Keys that arrived while another key was being dispatched (its handler pumps: an animation,
// a wait, a prompt); they run after it, in the order they came, so that a fast typist or a
// remote's repeat loses none.
struct tPendingKey
{
    quint16 Key;
    QChar KeyChar;
    quint8 Shift;
};
QList<tPendingKey>& PendingKeys()
{
    static QList<tPendingKey> keys;
    return keys;
}
// The waiting keys are being handed over (each takes the key guard in turn).
bool& DrainingPendingKeys()
{
    static bool draining = false;
    return draining;
}
void ResetPendingKeys()
{
    PendingKeys().clear();
    DrainingPendingKeys() = false;
}
const tGlobalsResetRegistrar PendingKeysRegistrar{ResetPendingKeys};

// Hands the waiting keys to the key handler in order, unless that is under way already.
void DrainPendingKeys(TForm1& form)
{
    if (DrainingPendingKeys())
        return;
    DrainingPendingKeys() = true;
    while (!PendingKeys().isEmpty() && !ProcessingButton && !Closing) {
        tPendingKey next = PendingKeys().takeFirst();
        form.FormKeyDown(nullptr, next.Key, next.KeyChar, next.Shift);
    }
    DrainingPendingKeys() = false;
}

bool IsVolumeOrTrackKey(quint16 key)
{
    return key >= vk::VK_VOLUME_DOWN && key <= vk::VK_MEDIA_PREV_TRACK; // 174..177
}

// The centre cover slot of the grid: column 5 of RowCount slots per column.
int CentreCoverSlot()
{
    const int rc = RowCount > 0 ? RowCount : 1;
    return rc * 5 + (ItemIndex % rc);
}

} // namespace

int TakeQueuedKeys(quint16 Key)
{
    int n = 0;
    QList<tPendingKey>& keys = PendingKeys();
    while (!keys.isEmpty() && keys.first().Key == Key && keys.first().Shift == 0 && keys.first().KeyChar.isNull()) {
        keys.removeFirst();
        ++n;
    }
    return n;
}

int QueuedKeyCount() { return int(PendingKeys().size()); }

ui::TControl* TForm1::KeysControl(const QString& name) const
{
    return FindControl(name);
}

bool TForm1::KeysControlVisible(const QString& name) const
{
    const ui::TControl* c = FindControl(name);
    return c && c->isVisible();
}

void TForm1::PostCtrlCombination(quint16 Letter)
{
    // Only key-downs reach the dispatcher; the pause keeps the shape of the key sequence.
    PostKey(Letter, ssCtrl);
    SleepMs(10);
}

bool TForm1::KeyToPlayer(quint16 Key, quint8 Shift)
{
    if (!TakingABreak)
        return false;
    const QString socket = SystemControl().PlayerControlSocket();
    const QString name = MpvKeyName(Key, Shift);
    return !socket.isEmpty() && !name.isEmpty() && PressKeyInMpv(socket, name);
}

void TForm1::RunWaitingKeys() { DrainPendingKeys(*this); }

void TForm1::KeyPressAdapter(QKeyEvent* e)
{
    const quint8 shift = ShiftStateFromQt(e->modifiers());
    QChar none(0);
    auto* search = FindScreen<tSearchOverlayScreen>();
    const bool posted = e->nativeScanCode() == kSyntheticScanCode;
    const int qtKey = posted ? e->key() : QtKeyOfPress(e->key(), e->nativeScanCode());
    // Alt+F4 closes the program as a close of its window does: a window manager that grabs the
    // chord turns it into that close itself; a posted chord (the remote's Close button) and a
    // keyboard without one come here.
    const quint16 closeKey = posted ? quint16(e->nativeVirtualKey()) : QtKeyToVirtualKey(qtKey, e->modifiers());
    if (closeKey == vk::VK_F4 && shift == ssAlt) {
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    if (posted) {
        if (!(search && search->EditKeyPress(e, true))) {
            quint16 key = static_cast<quint16>(e->nativeVirtualKey());
            FormKeyDown(this, key, none, shift);
            // a posted key that types a character types it as well, as from the keyboard
            const QString text = e->text();
            if (text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127) {
                quint16 k0 = 0;
                QChar c = text.at(0);
                FormKeyDown(this, k0, c, shift);
            }
        }
        // A posted key stands for a press and its release.
        if (search)
            search->EditKeyUp();
        return;
    }
    // A search field being typed into takes its digits and Enter first.
    if (search && search->EditKeyPress(e, false))
        return;
    const int command = QtKeyToAppCommand(qtKey);
    if (command != 0 && AppCommandKey(command) > 0) {
        // Remote buttons without a key of their own arrive as application commands only.
        TMessage m;
        m.Msg = 0x319; // WM_APPCOMMAND
        m.LParam = static_cast<qintptr>(static_cast<quint32>(command | appcmd::FAPPCOMMAND_KEY) << 16);
        RouteWindowMessage(m);
        return;
    }
    quint16 key = QtKeyToVirtualKey(qtKey, e->modifiers());
    if (key != 0) {
        QChar c0(0);
        FormKeyDown(this, key, c0, shift);
    }
    // The typed character follows as a call of its own; Alt+character is a system character
    // that the window hook swallows, control characters are no typed text.
    const QString text = e->text();
    if (!(shift & ssAlt) && text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127) {
        quint16 k0 = 0;
        QChar c = text.at(0);
        FormKeyDown(this, k0, c, shift);
    }
    if (command != 0) {
        TMessage m;
        m.Msg = 0x319;
        m.LParam = static_cast<qintptr>(static_cast<quint32>(command | appcmd::FAPPCOMMAND_KEY) << 16);
        RouteWindowMessage(m);
    }
}

void TForm1::FormKeyDown(QObject* /*Sender*/, quint16& Key, QChar& KeyChar, quint8 Shift)
{
    bool ownsGuard = false;
    try {
        // every key hides the details panel
        Views().ToggleDetails(false);
        TimerShowDetails->SetEnabled(false);
        Escaped = false;
        NowPlaying = false;

        // A fan-art screensaver whose first picture is not wholly on screen yet (no slide found,
        // or the picture still fading in) has shown the user nothing to wake from: it goes, and
        // the key does its job.
        if (auto* saver = FindScreen<tFanArtScreenSaver>(); saver && saver->Starting())
            saver->Hide();

        // fan-art screensaver: LEFT shows the previous slide, ENTER selects the title on show
        if (KeysControlVisible(QStringLiteral("ImageScreenSaver1"))) {
            if (Key == vk::VK_LEFT) {
                TimerSlideShow->SetEnabled(false);
                if (PrevSlides[1] != -1) {
                    SlideShows().ShowSlide(PrevSlides[1], PrevSlideFilenames[1]);
                    for (int i = 0; i <= 4; ++i) {
                        PrevSlides[i] = PrevSlides[i + 1];
                        PrevSlideFilenames[i] = PrevSlideFilenames[i + 1];
                    }
                }
                TimerSlideShow->SetInterval(Settings.ScreenSaverInterval * 1000);
                TimerSlideShow->SetEnabled(true);
                return;
            }
            if (Key == vk::VK_RETURN && (Row == RowTop || IsGridRow(Row))) {
                SlideShows().ResetSlideShow();
                int found = SortedTitles.IndexOfObject(PrevSlides[0]);
                if (found < 0) {
                    // filtered out: show every media type and clear the filters first
                    Pump();
                    PostCtrlCombination('A');
                    PostCtrlCombination('E');
                    Pump();
                    found = SortedTitles.IndexOfObject(PrevSlides[0]);
                }
                if (found >= 0) {
                    ItemIndex = found;
                    Row = GetRow(ItemIndex, RowCount);
                    Views().UpdateDetails();
                    Views().LoadDVDCovers(ItemIndex);
                }
                Pump();
            }
        }

        // restart the screensaver delay
        SlideShows().ResetSlideShow();

        // music screensaver delay; audio back after an outside player
        if (!IsVolumeOrTrackKey(Key)) {
            if (auto* nowPlaying = FindScreen<tNowPlayingScreen>()) {
                ui::TTimer* saver = nowPlaying->ScreenSaverTimer();
                saver->SetEnabled(false);
                saver->SetInterval(Settings.MusicScreenSaverDelay * 1000);
                saver->SetEnabled(true);
            }
            if (TakingABreak && SystemControl().PlayerRunning()) {
                // A film this program started plays on until its player ends: the key waits for
                // the film's end (a key the player takes went to it before it came here).
                if (Row != RowPause && !Closing)
                    PendingKeys().append({Key, KeyChar, Shift});
                return;
            }
            if (TakingABreak) {
                Audio().FreeBASS();
                Audio().InitializeBASS();
                TakingABreak = false;
            }
        }

        // Keys still waiting for an earlier one (its handler let keys through while it waited)
        // go first; this one queues behind them.
        if (!ProcessingButton && !DrainingPendingKeys() && !PendingKeys().isEmpty() && Row != RowPause) {
            PendingKeys().append({Key, KeyChar, Shift});
            DrainPendingKeys(*this);
            return;
        }
        // re-entrancy guard and screensavers
        if (!ProcessingButton) {
            ProcessingButton = true;
            ownsGuard = true;
            auto backdropFade = [this] {
                ui::TControl* backdrop = KeysControl(QStringLiteral("Rectangle_Backdrop"));
                if (!backdrop)
                    return;
                for (int i = 0; i < 15; ++i) {
                    backdrop->SetOpacity(backdrop->Opacity() - 1.0 / 15);
                    Pump();
                    SleepMs(16);
                }
                backdrop->SetVisible(false);
            };
            if (KeysControlVisible(QStringLiteral("ImageScreenSaver1"))) {
                KeysControl(QStringLiteral("ImageScreenSaver1"))->SetVisible(false);
            } else if (MusicScreenSaverLoading && !IsVolumeOrTrackKey(Key)) {
                MusicScreenSaverStopLoading = true;
                MusicScreens().HideMusicScreenSaver();
            } else if (MusicScreenSaverRunning && !IsVolumeOrTrackKey(Key)) {
                if (Settings.MusicScreenSaverMode == 1) {
                    MusicScreenSaverStopLoading = true;
                    MusicScreens().HideMusicScreenSaver();
                } else if (Settings.MusicScreenSaverMode == 2) {
                    backdropFade();
                    MusicScreenSaverRunning = false;
                }
            } else if (LightsOutScreenSaverRunning && !IsVolumeOrTrackKey(Key)) {
                backdropFade();
                LightsOutScreenSaverRunning = false;
            } else if (Row == RowPause) {
                Pump();
            } else {
                DispatchKey(Key, KeyChar, Shift);
            }
        } else if (Row != RowPause && !Closing) {
            // Another key is being dispatched: this one waits for it. Keys that come while
            // RowPause keeps every key out (the update prompt's closing fade) are dropped.
            PendingKeys().append({Key, KeyChar, Shift});
        }
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[FormKeyDown] ") + FaultText(e));
    }
    // closing: only the key that took the guard gives it back, so a key dropped while
    // another is dispatched cannot open the way for a third one.
    try {
        if (ownsGuard)
            ProcessingButton = false;
        MainScreen().UpdateRemote(false, false);
        // the details panel follows after the configured delay
        if (IsGridRow(Row) && !Escaped && TGXMode == Movie)
            TimerShowDetails->SetEnabled(true);
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[FormKeyDown] ") + FaultText(e));
    }
    // The keys that waited for this one, in order.
    if (ownsGuard)
        DrainPendingKeys(*this);
}


void TForm1::DispatchKey(quint16 Key, QChar KeyChar, quint8 Shift)
{
    const bool grid = IsGridRow(Row);
    const bool ctrl = Shift & ssCtrl;
    const bool alt = Shift & ssAlt;
    const ushort ch = KeyChar.unicode();
    const bool charKey = ch >= 32 && ch <= 122;

    auto redrawCentre = [&](bool forceBoxSet) { Views().CreateDVDCover(CentreCoverSlot(), TitleIndex, false, forceBoxSet); };
    auto acTitle = [] { return ACIndex >= 0 && ACIndex < ActorCrewTitles.size() ? ActorCrewTitles.at(ACIndex) : -1; };
    auto channelState = [&] { return Audio().AudioChannelState(); };

    if (Key == vk::VK_BACK || Key == vk::VK_BROWSER_BACK) {
        if (grid)
            Escaped = true;
        FormKey_Back();
    } else if (Key == vk::VK_RETURN) {
        FormKey_EnterOK();
    } else if (Key == vk::VK_ESCAPE) {
        if (grid) {
            Views().ToggleWatchedStatus2(TitleIndex, -1, -1, -1, -1);
            redrawCentre(false);
            Pump();
        } else if (Row == RowSeason) {
            Views().ToggleWatchedStatus2(TitleIndex, -1, -1, SeasonIndex - 1, EpisodeIndex);
            redrawCentre(true);
            Views().ShowTVSeason();
        } else if (Row == RowActorCrewDetail || Row == RowBoxSetDetail) {
            Views().ToggleWatchedStatus2(acTitle(), -1, -1, -1, -1);
            redrawCentre(true);
            Views().ShowActorCrewDetail();
        }
    } else if (Key == vk::VK_LEFT) {
        FormKey_Left();
    } else if (Key == vk::VK_RIGHT) {
        FormKey_Right();
    } else if (Key == vk::VK_UP) {
        FormKey_Up();
    } else if (Key == vk::VK_DOWN) {
        FormKey_Down();
    } else if (ctrl) {
        CtrlHotKey(Key, Shift);
    } else if (alt) {
        AltHotKey(Key);
    } else if (KeyChar == QLatin1Char('*')) {
        if (grid) {
            Views().ToggleWatchList(TitleIndex);
            redrawCentre(false);
            Pump();
        } else if (Row == RowActorCrewDetail || Row == RowSeriesDetail || Row == RowBoxSetDetail) {
            Views().ToggleWatchList(acTitle());
            Views().ShowActorCrewDetail();
            Pump();
        }
    } else if (charKey) {
        FormKey_AlphaNum(KeyChar);
    } else if (Key == vk::VK_MEDIA_NEXT_TRACK || Key == vk::VK_MEDIA_PREV_TRACK || Key == vk::VK_OEM_COMMA ||
        Key == vk::VK_OEM_PERIOD || Key == vk::VK_OEM_4 || Key == vk::VK_OEM_6) {
        TrackOrJumpKey(Key);
    } else if (Key == vk::VK_PLAY) {
        PlayKey(false);
    } else if (Key == vk::VK_MEDIA_STOP) {
        if (channelState() == kAudioChannelPlaying)
            MusicScreens().StopMusic();
    } else if (Key == vk::VK_PAUSE) {
        const int state = channelState();
        if (state == kAudioChannelPlaying)
            Audio().AudioChannelPause();
        else if (state == kAudioChannelPaused)
            Audio().AudioChannelPlay(false);
    } else if (Key == vk::VK_MEDIA_PLAY_PAUSE) {
        const int state = channelState();
        if (state == kAudioChannelPlaying)
            Audio().AudioChannelPause();
        else if (state == kAudioChannelPaused)
            Audio().AudioChannelPlay(false);
        else
            PlayKey(true);
    }
}

void TForm1::CtrlHotKey(quint16 Key, quint8 Shift)
{
    const bool movie = TGXMode == Movie;
    auto mediaType = [&](int index, tMediaType mt) {
        MediaTypeIndex = index;
        ShowMediaType = mt;
        SortMethod = GetSortMethod(mt);
        if (ui::TControl* c = KeysControl(QStringLiteral("ImageMediaTypeBackground")))
            c->SetVisible(false);
        MainScreen().UpdateBackground();
        Views().UpdateGlowEffect();
        Views().SortMovies();
    };
    if (Key == '0') {
        Row = RowMode;
        if (!MusicMenuUpdating)
            MusicScreens().UpdateMusicMenu();
        MainScreen().UpdateModeBar();
        Pump();
    } else if (Key >= '1' && Key <= '9') {
        static const tTGXModes linkSlots[] = {Link01, Link02, Link03, Link04, Link06, Link08, Link09, Link10, Link11};
        NewMode = linkSlots[Key - '1'];
        MainScreen().UpdateMode();
    } else if (Key == 'Z') {
        MainScreen().Exit_Image_1_SleepClick();
    } else if (!movie) {
        return;
    } else if (Key == 'A') {
        mediaType(0, mtNotSet);
    } else if (Key == 'F') {
        mediaType(1, mtMovie);
    } else if (Key == 'T') {
        mediaType(2, mtTV);
    } else if (Key == 'M') {
        mediaType(3, mtMusic);
    } else if (Key == 'D') {
        mediaType(4, mtDoc);
    } else if (Key == 'O') {
        mediaType(5, mtOther);
    } else if (Key == 'U') {
        ShowWatched = !ShowWatched;
        MainScreen().UpdateIcons();
        Views().SortMovies();
    } else if (Key == 'G') {
        if (!MovieDB.MyGenres.isEmpty()) {
            Row = RowGenre;
            GenreIndex = !SelGenres.isEmpty() ? MovieDB.MyGenres.size() + 5 : MovieDB.MyGenres.size() / 2;
            Views().ShowGenre();
        }
    } else if (Key == 'C') {
        if (!MovieDB.MyCats.isEmpty()) {
            Row = RowCats;
            CatIndex = !SelCats.isEmpty() ? MovieDB.MyCats.size() + 5 : 0;
            Views().ShowCats();
        }
    } else if (Key == 'S') {
        Row = RowSort;
        SortIndex = static_cast<int>(SortMethod);
        Views().ShowSort();
    } else if (Key == 'E') {
        ClearAllFilters();
        MainScreen().UpdateIcons();
        Views().SortMovies();
    } else if (Key == vk::VK_OEM_5 && (Shift & ssShift)) {
        Row = RowAdvFilter;
        AdvFilterIndex = 1;
        NewAdvFilDiscTypes = AdvFilDiscTypes;
        NewAdvFilFormats = AdvFilFormats;
        NewAdvFilAudio = AdvFilAudio;
        NewAdvFilMinRating = AdvFilMinRating;
        NewAdvFilMaxRating = AdvFilMaxRating;
        NewAdvFilShowUnrated = AdvFilShowUnrated;
        NewAdvFilMinStars = AdvFilMinStars;
        NewAdvFilMaxStars = AdvFilMaxStars;
        NewAdvFilMinYear = AdvFilMinYear;
        NewAdvFilMaxYear = AdvFilMaxYear;
        Views().ShowAdvancedFilters();
    } else if (Key == 'W') {
        ShowWatchList = !ShowWatchList;
        MainScreen().UpdateIcons();
        Views().SortMovies();
    } else if (Key == vk::VK_OEM_2 && (Shift & ssShift)) {
        Row = RowSearch;
        SearchIndex = 6;
        Views().ShowSearch();
    }
}

void TForm1::ClearAllFilters()
{
    ShowMediaType = mtNotSet;
    SortMethod = GetSortMethod(mtNotSet);
    ShowWatched = true;
    SelGenres.clear();
    SelCats.clear();
    SearchFilterTitle.clear();
    SearchFilterDescription.clear();
    SearchFilterActors.clear();
    SearchFilterDirectors.clear();
    SearchFilterWriters.clear();
    SearchFilterProducers.clear();
    AdvFilDiscTypes = NewAdvFilDiscTypes = 0;
    AdvFilFormats = NewAdvFilFormats = 0;
    AdvFilAudio = NewAdvFilAudio = 0;
    AdvFilMinRating = NewAdvFilMinRating = 1;
    AdvFilMaxRating = NewAdvFilMaxRating = 8;
    AdvFilShowUnrated = NewAdvFilShowUnrated = true;
    AdvFilMinStars = NewAdvFilMinStars = 0;
    AdvFilMaxStars = NewAdvFilMaxStars = 10;
    AdvFilMinYear = NewAdvFilMinYear = 1888;
    AdvFilMaxYear = NewAdvFilMaxYear = QDate::currentDate().year() + 1;
    ShowWatchList = false;
}

void TForm1::AltHotKey(quint16 Key)
{
    if (Key == 'F') {
        if (TGXMode != Movie) {
            NewMode = Movie;
            MainScreen().UpdateMode();
        }
    } else if (Key == 'M') {
        if (TGXMode != Music) {
            NewMode = Music;
            MainScreen().UpdateMode();
        }
    } else if (Key == 'H') {
        NewMode = LinkHDHR;
        MainScreen().UpdateMode();
    } else if (Key == 'G') {
        NewMode = LinkSteam;
        MainScreen().UpdateMode();
    } else if (Key == 'S') {
        if (TGXMode == Movie)
            LibrarySync().SyncMovies();
        else
            MusicScreens().SyncMusic();
    }
}

void TForm1::TrackOrJumpKey(quint16 Key)
{
    if (Audio().AudioChannelState() == kAudioChannelPlaying && (Key == vk::VK_MEDIA_NEXT_TRACK || Key == vk::VK_MEDIA_PREV_TRACK)) {
        if (Key == vk::VK_MEDIA_NEXT_TRACK)
            MusicScreens().PlayNext(true);
        else
            MusicScreens().PlayPrev();
        return;
    }
    if (!IsGridRow(Row))
        return;
    int count;
    if (TGXMode == Movie)
        count = SortedTitles.Count();
    else if (TGXMode == Music)
        count = SortedAlbums.Count();
    else
        return;
    ItemIndex = GridJumpIndex(Key, ItemIndex, count, RowCount);
    Row = GetRow(ItemIndex, RowCount);
    if (TGXMode == Movie)
        Views().LoadDVDCovers(ItemIndex);
    else
        Views().LoadCDCovers(ItemIndex);
    Views().UpdateDetails();
    Pump();
}

void TForm1::PlayKey(bool fromPlayPause)
{
    const bool grid = IsGridRow(Row);
    auto acTitle = [] { return ACIndex >= 0 && ACIndex < ActorCrewTitles.size() ? ActorCrewTitles.at(ACIndex) : -1; };
    if (TGXMode == Movie) {
        const bool fanArt = Row == RowFanArt || Row == RowFanArtZoom || Row == RowSeriesFanArt ||
            Row == RowSeriesFanArtZoom || Row == RowBoxFanArt || Row == RowBoxFanArtZoom;
        if (grid || fanArt) {
            if (Breadcrumb > -1) {
                Playback().PlayClick(QString(), Breadcrumb, -1, -1, false);
            } else if (grid) {
                const bool opens = TitleIndex >= 0 && TitleIndex < MovieDB.Title.size() &&
                    (MovieDB.Title.at(TitleIndex).SeriesBoxSetParent ||
                        MovieDB.Title.at(TitleIndex).TVSeriesParent ||
                        MovieDB.Title.at(TitleIndex).MediaType == mtCols);
                if (opens)
                    PostKey(vk::VK_RETURN);
                else
                    Playback().PlayClick(QString(), TitleIndex, -1, -1, false);
            } else {
                Playback().PlayClick(QString(), TitleIndex, -1, -1, false);
            }
        } else if (Row == RowActorCrewDetail || Row == RowSeriesDetail || Row == RowBoxSetDetail) {
            Playback().PlayClick(QString(), acTitle(), -1, -1, false);
        } else if (Row == RowSeason) {
            if (!fromPlayPause)
                Playback().PlayClick(QString(), TitleIndex, SeasonIndex - 1, EpisodeIndex, false);
        } else if (Row == RowGenre) {
            if (GenreIndex < MovieDB.MyGenres.size() && !SelGenres.contains(MovieDB.MyGenres.at(GenreIndex)))
                SelGenres.append(MovieDB.MyGenres.at(GenreIndex));
            if (!SelGenres.isEmpty()) {
                GenreFilter = QStringLiteral("ShowOnly");
                if (ui::TControl* c = KeysControl(QStringLiteral("ImageGenresBackground")))
                    c->SetVisible(false);
                Views().SortMovies();
            }
        } else if (Row == RowCats) {
            if (CatIndex < MovieDB.MyCats.size() && !SelCats.contains(MovieDB.MyCats.at(CatIndex)))
                SelCats.append(MovieDB.MyCats.at(CatIndex));
            if (!SelCats.isEmpty()) {
                CatFilter = QStringLiteral("ShowOnly");
                if (ui::TControl* c = KeysControl(QStringLiteral("ImageGenresBackground")))
                    c->SetVisible(false);
                Views().SortMovies();
            }
        }
    } else if (TGXMode == Music) {
        if (grid || Row == RowMusicAlbumDetails || Row == RowMusicSongDetails)
            Playback().PlayClick(QString(), TitleIndex, -1, -1, false);
        if (Row == RowPlaylists)
            MusicScreens().PlayPlaylist();
        else if (Row == RowMusicGenres)
            MusicScreens().PlayMusicGenre();
    }
}

// ---- per-key handlers: the screens' row handlers act on Row --------------------------------

// The rows of the main screen and its overlays; the screens' own rows took their keys before
// (every row of the other groups is answered there), and on the rows of no group a key does
// nothing.
void TForm1::MainScreenRowsKey(const QString& key)
{
    const tRowKeyPart part = RowKeyPart(Row);
    if (part == tRowKeyPart::MainScreen || part == tRowKeyPart::Panels)
        MainScreen().RowKey(RowKeyPartName(part), key, RowTypeName(Row));
}

void TForm1::RowKeyHandler(const QString& key, const QString& tag)
{
    try {
        if (ScreenRowKey(key))
            return;
        MainScreenRowsKey(key);
    } catch (const std::exception& e) {
        ShowMessage(tag + FaultText(e));
    }
}

void TForm1::FormKey_Back() { RowKeyHandler(QStringLiteral("Back"), QStringLiteral("[FormKeyBack] ")); }
void TForm1::FormKey_Left() { RowKeyHandler(QStringLiteral("Left"), QStringLiteral("[FormKeyLeft] ")); }
void TForm1::FormKey_Right() { RowKeyHandler(QStringLiteral("Right"), QStringLiteral("[FormKeyRight] ")); }
void TForm1::FormKey_Up() { RowKeyHandler(QStringLiteral("Up"), QStringLiteral("[FormKeyUp] ")); }
void TForm1::FormKey_Down() { RowKeyHandler(QStringLiteral("Down"), QStringLiteral("[FormKeyDown] ")); }

void TForm1::FormKey_EnterOK()
{
    try {
        const QString enter = QStringLiteral("EnterOK");
        if (ScreenRowKey(enter))
            return;
        MainScreenRowsKey(enter);
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[FormKey_EnterOK] Mode =") + TGXModeName(TGXMode) + QStringLiteral(", Row=") +
            RowTypeName(Row) + QStringLiteral(", ") + FaultText(e));
    }
}

void TForm1::FormKey_AlphaNum(QChar KeyChar)
{
    try {
        const TDateTime now = KeyClock();
        if (Row == RowGetPIN) {
            if (KeyChar >= QLatin1Char('0') && KeyChar <= QLatin1Char('9'))
                PIN += KeyChar;
            StartupNotices().ShowGetUser(true, false);
        } else if (Row == RowSettings) {
            if (auto* overlay = FindScreen<tSettingsOverlayScreen>())
                overlay->CharKey(KeyChar);
        } else if (Row == RowSearchEdit) {
            TypeAheadClock(LastNumPress, now);
            const bool focused = Views().SearchEditNameFocused();
            if (focused)
                LastNumPress.SearchString = Views().SearchEditNameText();
            ApplySearchChar(LastNumPress, KeyChar, now);
            if (focused)
                Views().SetSearchEditNameText(LastNumPress.SearchString);
        } else if (IsGridRow(Row)) {
            TypeAheadClock(LastNumPress, now);
            ApplySearchChar(LastNumPress, KeyChar, now);
            if (LastNumPress.SearchString.size() == 1)
                LastNumPress.SearchString = LastNumPress.SearchString.toUpper();
            Views().ShowSearchStr();
            int found = -1;
            if (TGXMode == Movie) {
                QStringList keys;
                keys.reserve(SortedTitles.Count());
                for (int i = 0; i < SortedTitles.Count(); ++i) {
                    const int t = SortedTitles.Objects.value(i, -1);
                    keys.append(t >= 0 && t < MovieDB.Title.size() ? MovieDB.Title.at(t).SortTitle : QString());
                }
                found = FindTypeAhead(keys, LastNumPress.SearchString);
            } else {
                found = FindTypeAhead(SortedAlbums.Strings, LastNumPress.SearchString);
            }
            if (found >= 0)
                ItemIndex = found;
            Row = GetRow(ItemIndex, RowCount);
            Views().UpdateDetails();
            if (TGXMode == Movie)
                Views().LoadDVDCovers(ItemIndex);
            else
                Views().LoadCDCovers(ItemIndex);
        }
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[FormKeyAlphaNum] ") + FaultText(e));
    }
}

void TForm1::FormMouseMove(QObject* /*Sender*/, quint8 /*Shift*/, qreal /*X*/, qreal /*Y*/)
{
    try {
        Timer_HideCursor->SetEnabled(false);
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[FormMouseMove] ") + FaultText(e));
    }
}
