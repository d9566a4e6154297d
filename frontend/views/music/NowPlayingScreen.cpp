// The now-playing screen, the cover's moves between its places, the media player tick, and the
// keys of the now-playing row.
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/music/MusicScreenSaver.h"
#include "frontend/views/common/TGX_ScreenHelpers.h"

#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/media/TGX_AudioEngine.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainFormService.h"
#include "frontend/views/movies/TGX_CoverImages.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/MusicAlbumScreen.h"
#include "frontend/views/music/MusicScreenSaverTimer.h"
#include "frontend/views/music/NowPlayingControls.h"
#include "frontend/views/music/SongListScreen.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "frontend/views/music/TGX_NowPlayingLogic.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/Exceptions.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

namespace {

// The options' left edge: inside the title-safe area (5 % of the width).
constexpr qreal kNowPlayingOptionsX = 96;


} // namespace

// Runs the now-playing screen: it fades the screen in and out, moves the cover between its places,
// answers the keys and follows the player on a timer. The control structs are made empty here and
// filled by Create, and most methods leave at once while they are empty. Row and OptionIndex are
// shared with the other music screens and steer both the keys and the animations, so a method that
// changes Row does so before it starts a move. The animations are plain loops that pump and sleep
// on each frame, so their callers go on only when the move is over.
tNowPlayingScreen::tNowPlayingScreen()
    : Controls_(std::make_shared<tNowPlayingControls>()), SongList_(std::make_shared<tSongListControls>())
{
}

// The background stands for the whole set, because Create stores it before the other controls. A
// nullptr tells the caller that there is nothing to draw on yet.
tNowPlayingControls* tNowPlayingScreen::Screen() const
{
    return Controls_->Music_Image_NowPlayingBackground ? Controls_.get() : nullptr;
}

tSongListControls* tNowPlayingScreen::SongList() const
{
    return SongList_->MusicSL_Image_LabelsBox ? SongList_.get() : nullptr;
}

// Looked up by name each time, since the panel may come from the Layout itself and no global holds
// it.
ui::TImage* tNowPlayingScreen::PanelBox() const
{
    return Host_ ? Host_->Layout()->Find<ui::TImage>(QStringLiteral("MusicNowPlayingLabelsBox")) : nullptr;
}

// The cover is made with the wall on the first call in music mode.
ui::TImage* tNowPlayingScreen::Cover()
{
    // CreateMSSCovers also sets an existing wall back to its start, so it is called only while the
    // cover is missing. Outside music mode the result can be nullptr, and callers must test for
    // it.
    if (!MusicNowPlayingCover && TGXMode == Music && Host_)
        CreateMSSCovers(Host_->Layout());
    return MusicNowPlayingCover;
}

// The back button comes after the labels image because that image fills the whole screen. The
// controls are used untested here, so call this only after Create.
void tNowPlayingScreen::FrontOfRemote()
{
    Controls_->MusicNP_Image_Labels->BringToFront();
    Controls_->Image_NowPlaying_BackButton->BringToFront();
    MainScreen().UpdateRemote(false, false);
}

ui::TLabel* NowPlayingLabel(ui::TControl* parent, const QString& name, qreal x, qreal y, qreal size, const QColor& colour)
{
    auto* l = new ui::TLabel(parent, name);
    l->SetFont(QStringLiteral("Segoe UI"), size);
    l->SetFontColor(colour);
    l->SetWordWrap(false);
    l->SetAutoSize(true);
    l->SetPosition(x, y);
    l->SetHitTest(false);
    return l;
}

// Index counts from 1. Any other number gives nullptr, which UpdateMusicNowPlaying tests for when
// it looks up OptionIndex.
ui::TLabel* tNowPlayingControls::Option(int Index) const
{
    switch (Index) {
    case 1: return MusicNP_Label_ViewSongList;
    case 2: return MusicNP_Label_Visualize;
    case 3: return MusicNP_Label_PlayPictures;
    case 4: return MusicNP_Label_Shuffle;
    case 5: return MusicNP_Label_Repeat;
    default: return nullptr;
    }
}

void tNowPlayingScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    auto timer = [&Host](const char* name, int intervalMs) {
        auto* t = new ui::TTimer(Host.Form(), QLatin1String(name));
        t->SetEnabled(false);
        t->SetInterval(intervalMs);
        return t;
    };
    MediaPlayerTimer_ = timer("Timer_MediaPlayer", 163);
    MediaPlayerTimer_->OnTimer = [this](ui::TTimer*) { Timer_MediaPlayerTimer(); };
    // MusicScreenSaverTimer searches the form's direct children for this very name. With another
    // name or parent, stopping and arming would silently do nothing.
    ScreenSaverTimer_ = timer("Timer_MusicScreenSaverUpdate", 45000);
    ScreenSaverTimer_->OnTimer = [this](ui::TTimer*) { Timer_MusicScreenSaverUpdateTimer(); };
    tNowPlayingControls& S = *Controls_;
    auto* bg = new ui::TImage(Host.Layout(), QStringLiteral("Music_Image_NowPlayingBackground"));
    bg->SetBounds(0, 0, 1920, 1080);
    bg->SetWrapMode(ui::TImageWrapMode::Stretch);
    bg->SetHitTest(true);
    bg->SetVisible(false);
    S.Music_Image_NowPlayingBackground = bg;

    auto* labels = new ui::TImage(bg, QStringLiteral("MusicNP_Image_Labels"));
    labels->SetBounds(0, 0, 1920, 1080);
    labels->SetHitTest(false);
    S.MusicNP_Image_Labels = labels;

    const char* const options[] = {"MusicNP_Label_ViewSongList", "MusicNP_Label_Visualize",
        "MusicNP_Label_PlayPictures", "MusicNP_Label_Shuffle", "MusicNP_Label_Repeat"};
    // Runs parallel to the names above, and the position plus one is the option number that
    // Option() and NowPlayingKey use. Keep all of them in the same order.
    ui::TLabel** targets[] = {&S.MusicNP_Label_ViewSongList, &S.MusicNP_Label_Visualize, &S.MusicNP_Label_PlayPictures,
        &S.MusicNP_Label_Shuffle, &S.MusicNP_Label_Repeat};
    for (int i = 0; i < 5; ++i) {
        // The five lines stand 90 apart, at 336, 426, 516, 606 and 696. NowPlayingLabel turns
        // clicks off, so they are turned on again just below.
        ui::TLabel* l = NowPlayingLabel(labels, QString::fromLatin1(options[i]), kNowPlayingOptionsX, 336 + 90 * i, 38, kScreenSkyBlue);
        l->SetHitTest(true);
        // n is copied into the handler, so each label keeps its own number from 1 to 5 after the
        // loop has ended.
        l->OnClick = [this, n = i + 1](ui::TControl*) { MusicNP_OptionClick(n); };
        *targets[i] = l;
    }
    S.MusicNP_Label_TrackName = NowPlayingLabel(labels, QStringLiteral("MusicNP_Label_TrackName"), 980, 408, 40, kScreenWhite);
    S.MusicNP_Label_Artist = NowPlayingLabel(labels, QStringLiteral("MusicNP_Label_Artist"), 980, 464, 34, kScreenWhite);
    S.MusicNP_Label_Album = NowPlayingLabel(labels, QStringLiteral("MusicNP_Label_Album"), 980, 512, 34, kScreenWhite);
    S.MusicNP_Label_Time = NowPlayingLabel(labels, QStringLiteral("MusicNP_Label_Time"), 980, 560, 34, kScreenSkyBlue);
    S.MusicNP_Label_Year = NowPlayingLabel(labels, QStringLiteral("MusicNP_Label_Year"), 980, 608, 28, kScreenWhite);

    S.Image_NowPlaying_BackButton = new ui::TImage(bg, QStringLiteral("Image_NowPlaying_BackButton"));
    S.Image_NowPlaying_BackButton->SetBounds(24, 24, 55, 55);
    S.Image_NowPlaying_BackButton->SetWrapMode(ui::TImageWrapMode::Fit);
    S.Image_NowPlaying_BackButton->SetHitTest(true);
    S.Image_NowPlaying_BackButton->OnClick = [](ui::TControl*) { MainForm().BackButtonClick(); };
    // The song list becomes a child of the background, so the background has to exist first, and
    // hiding it hides the list too.
    CreateSongList(bg);
}

// Row, the timers and the cover stay as they are. The cover is a child of the Layout and not of
// the background, so it does not vanish with it.
void tNowPlayingScreen::Hide()
{
    if (Controls_->Music_Image_NowPlayingBackground)
        Controls_->Music_Image_NowPlayingBackground->SetVisible(false);
}

void tNowPlayingScreen::ShowMusicNowPlaying()
{
    tNowPlayingControls* SP = Screen();
    if (!SP)
        return;
    tNowPlayingControls& S = *SP;
    try {
        OptionIndex = 1;
        ui::TImage* cover = Cover();
        // Coming back from the song list, the background is already up and only the cover has to
        // grow. From any other row the whole screen fades in, with the cover standing in its large
        // place from the start.
        if (Row == RowMusicSongList) {
            Row = RowMusicNowPlaying;
            GrowCDCover();
        } else {
            Row = RowMusicNowPlaying;
            ui::TImage* bg = S.Music_Image_NowPlayingBackground;
            // The pictures are loaded on the first showing and kept for the later ones.
            if (bg->IsEmpty())
                bg->SetPicture(SkinPicture(QStringLiteral("Music_Image_NowPlayingBackground")));
            if (S.Image_NowPlaying_BackButton->IsEmpty())
                S.Image_NowPlaying_BackButton->SetPicture(SkinPicture(QStringLiteral("Image_NowPlaying_BackButton")));
            // Opacity goes to 0 before the image is made visible, so the screen cannot flash up at
            // full strength ahead of the fade.
            bg->SetOpacity(0);
            bg->SetVisible(true);
            bg->BringToFront();
            S.MusicNP_Image_Labels->SetOpacity(0);
            S.MusicNP_Image_Labels->SetVisible(true);
            if (cover) {
                cover->SetOpacity(0);
                cover->SetVisible(true);
                // Must follow the background's own BringToFront: both are children of the Layout,
                // and the cover would otherwise lie behind it.
                cover->BringToFront();
                cover->SetBounds(kNowPlayingCoverX, kNowPlayingCoverY, kNowPlayingCoverSize, kNowPlayingCoverSize);
            }
            // The screensaver moves the details to the other side. Panel and alignment go back to
            // the left-hand arrangement that CreateNowPlaying sets up.
            if (ui::TImage* box = PanelBox())
                box->SetX(-160);
            AlignNowPlayingLabels(ui::TTextAlign::Trailing);
            UpdateMusicNowPlaying();
            // 25 steps of 0.04 bring the opacity from 0 to 1, in at least 250 ms.
            for (int i = 0; i < 25; ++i) {
                bg->SetOpacity(bg->Opacity() + 0.04);
                if (cover)
                    cover->SetOpacity(cover->Opacity() + 0.04);
                S.MusicNP_Image_Labels->SetOpacity(S.MusicNP_Image_Labels->Opacity() + 0.04);
                Pump();
                SleepMs(10);
            }
        }
        // Needed after both branches, above all after GrowCDCover, which has put the cover in
        // front of the others.
        FrontOfRemote();
    } catch (const std::exception& e) {
        ReportScreenError("ShowMusicNowPlaying", e);
    }
}

void tNowPlayingScreen::UpdateMusicNowPlaying()
{
    tNowPlayingControls* SP = Screen();
    if (!SP)
        return;
    tNowPlayingControls& S = *SP;
    try {
        const auto tr = Translation.get();
        S.MusicNP_Label_ViewSongList->SetText(tr->fViewSongList);
        S.MusicNP_Label_Visualize->SetText(tr->fVisualize);
        S.MusicNP_Label_PlayPictures->SetText(tr->fPlayPictures);
        S.MusicNP_Label_Shuffle->SetText(CheckMarkText(tr->fShuffle, SongListShuffle, kShuffleCheckWidth));
        S.MusicNP_Label_Repeat->SetText(CheckMarkText(tr->fRepeat, SongListRepeat, kRepeatCheckWidth));
        // All five are painted blue before the chosen one turns white, so the previous choice need
        // not be remembered.
        for (int i = 1; i <= 5; ++i)
            S.Option(i)->SetFontColor(kScreenSkyBlue);
        if (ui::TLabel* l = S.Option(OptionIndex))
            l->SetFontColor(kScreenWhite);
        Pump();
        // While Row is RowSaveAsPlaylist the texts are still renewed, but this screen does not
        // push itself to the front.
        if (Row != RowSaveAsPlaylist)
            FrontOfRemote();
    } catch (const std::exception& e) {
        ReportScreenError("UpdateMusicNowPlaying", e);
    }
}

void tNowPlayingScreen::HideMusicNowPlaying()
{
    if (!Host_)
        return;
    try {
        // Stopped for the length of the move, so that the screensaver cannot start in the middle
        // of it; it is armed anew at the end.
        StopMusicScreenSaverTimer(*Host_);
        // the album panel (tMusicAlbumScreen) open below, on the album or on a song
        const auto* albumBG = Host_->Layout()->Find<ui::TImage>(QStringLiteral("Music_Image_AlbumBG"));
        const auto* menuAlbum = Host_->Layout()->Find<ui::TLabel>(QStringLiteral("MusicAlbum_Label_MenuAlbum"));
        // A panel that is visible but faded to half or less counts as closed.
        const bool panelOpen = albumBG && albumBG->Visible() && albumBG->Opacity() > 0.5;
        const bool albumHeader = panelOpen && menuAlbum && menuAlbum->Text() == Translation->fAlbum;
        // With the album panel open, or at menu index 5, the present Row is handed over. Otherwise
        // the row comes from the selected cover.
        const tNowPlayingReturn r =
            NowPlayingReturn(MusicMenuIndex, panelOpen, albumHeader, panelOpen || MusicMenuIndex == 5 ? Row : GetRow(GetSelectedCDCover()));
        // Has to be set before ShrinkCDCover, which picks its target by Row: with
        // RowMusicNowPlaying still in it the cover would go to the large place.
        Row = r.Row;
        if (r.UpdateAlbum)
            MusicScreens().UpdateMusicAlbum();
        if (r.ShowSongDetails)
            MusicScreens().ShowSongDetails();
        ShrinkCDCover();
        ArmMusicScreenSaverTimer(*Host_);
    } catch (const std::exception& e) {
        ReportScreenError("HideMusicNowPlaying", e);
    }
}

// Moves the cover from wherever it is to the large place. If the song list is showing, its texts
// give way to this screen's labels on the way.
void tNowPlayingScreen::GrowCDCover()
{
    tNowPlayingControls* SP = Screen();
    ui::TImage* cover = Cover();
    if (!SP || !cover)
        return;
    tNowPlayingControls& S = *SP;
    try {
        cover->BringToFront();
        // Each frame is reckoned from these start values and not from the frame before, so
        // rounding does not add up. From the small place, frame 25 gives size 170 + 304 * 25 / 50
        // = 322 at x 254, y 600.
        const double x0 = cover->X(), y0 = cover->Y(), w0 = cover->Width(), h0 = cover->Height();
        ui::TImage* list = SongList_->MusicSL_Image_LabelsBox;
        const bool fade = list && list->Opacity() > 0.95;
        S.MusicNP_Image_Labels->SetVisible(true);
        for (int frame = 1; frame <= 50; ++frame) {
            cover->SetSize(w0 + (kNowPlayingCoverSize - w0) * frame / 50, h0 + (kNowPlayingCoverSize - h0) * frame / 50);
            cover->SetPosition(x0 + (kNowPlayingCoverX - x0) * frame / 50, y0 + (kNowPlayingCoverY - y0) * frame / 50);
            if (fade) {
                list->SetOpacity(list->Opacity() - 0.04);
                // The list needs 25 frames of 0.04 to fade out, and the labels use the other 25 to
                // come in, so the two texts do not mix.
                if (frame >= 26)
                    S.MusicNP_Image_Labels->SetOpacity(S.MusicNP_Image_Labels->Opacity() + 0.04);
            }
            Pump();
            SleepMs(8);
        }
        cover->SetBounds(kNowPlayingCoverX, kNowPlayingCoverY, kNowPlayingCoverSize, kNowPlayingCoverSize);
    } catch (const std::exception& e) {
        ReportScreenError("GrowCDCover", e);
    }
}

// Moves the cover to the place that Row asks for, which is the large one when Row is
// RowMusicNowPlaying and the small one otherwise. What was shown around it fades during the same
// 50 frames.
void tNowPlayingScreen::ShrinkCDCover()
{
    tNowPlayingControls* SP = Screen();
    ui::TImage* cover = Cover();
    if (!SP || !cover)
        return;
    tNowPlayingControls& S = *SP;
    try {
        cover->BringToFront();
        const bool large = Row == RowMusicNowPlaying;
        const double tx = large ? kNowPlayingCoverX : kSmallCoverX, ty = large ? kNowPlayingCoverY : kSmallCoverY;
        const double ts = large ? kNowPlayingCoverSize : kSmallCoverSize;
        const double x0 = cover->X(), y0 = cover->Y(), w0 = cover->Width(), h0 = cover->Height();
        ui::TImage* wall = MSSCovers.Box;
        ui::TImage* panel = PanelBox();
        ui::TImage* labels = S.MusicNP_Image_Labels;
        ui::TImage* bg = S.Music_Image_NowPlayingBackground;
        ui::TImage* list = SongList_->MusicSL_Image_LabelsBox;
        // The fades are decided once, before the loop, because the loop changes the very opacities
        // these tests read.
        const bool labelsShown = labels->Visible() && labels->Opacity() > 0;
        const bool fadeWall = wall && wall->Opacity() > 0 && wall->Visible();
        // At most one of fadeToList and fadeAway holds: to the song list the background stays and
        // only the texts change over, to a browse row the whole background goes.
        const bool fadeToList = labelsShown && Row == RowMusicSongList;
        // back to the large place the screen stays (a key during the screensaver's first fade)
        const bool fadeAway = labelsShown && Row != RowMusicSongList && !large;
        for (int frame = 1; frame <= 50; ++frame) {
            cover->SetSize(w0 + (ts - w0) * frame / 50, h0 + (ts - h0) * frame / 50);
            cover->SetPosition(x0 + (tx - x0) * frame / 50, y0 + (ty - y0) * frame / 50);
            if (fadeWall) {
                // 50 steps of 0.04 make 2, more than enough to use up any opacity up to 1.
                wall->SetOpacity(wall->Opacity() - 0.04);
                if (panel)
                    panel->SetOpacity(panel->Opacity() - 0.04);
            }
            if (fadeToList) {
                labels->SetOpacity(labels->Opacity() - 0.04);
                if (frame >= 26 && list)
                    list->SetOpacity(list->Opacity() + 0.04);
            }
            if (fadeAway)
                bg->SetOpacity(bg->Opacity() - 0.04);
            Pump();
            SleepMs(8);
        }
        // Puts the cover exactly on its target, whatever rounding the last frame left.
        cover->SetBounds(tx, ty, ts, ts);
        if (fadeWall)
            wall->SendToBack();
        if (fadeToList)
            labels->SendToBack();
        if (fadeAway) {
            bg->SendToBack();
            // a screen faded out takes no clicks any more
            bg->SetVisible(false);
        }
    } catch (const std::exception& e) {
        ReportScreenError("ShrinkCDCover", e);
    }
}

void tNowPlayingScreen::MusicNP_OptionClick(int Option)
{
    static const char* const names[] = {"MusicNP_Label_ViewSongListClick", "MusicNP_Label_VisualizeClick",
        "MusicNP_Label_PlayPicturesClick", "MusicNP_Label_ShuffleClick", "MusicNP_Label_RepeatClick"};
    try {
        OptionIndex = Option;
        UpdateMusicNowPlaying();
        // OptionIndex has to be set by now, since the Enter branch of NowPlayingKey acts on it and
        // not on the label that was clicked.
        Host_->PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        // The range test keeps the lookup inside the five names.
        ReportScreenError(Option >= 1 && Option <= 5 ? names[Option - 1] : "MusicNP_OptionClick", e);
    }
}

void tNowPlayingScreen::Timer_MediaPlayerTimer()
{
    bool playing = false;
    try {
        playing = MusicChannelState() == asPlaying;
        if (playing) {
            // The full refresh runs only when the playing entry has changed. The index is noted
            // after it, so a refresh that throws is tried again on the next tick.
            if (PlayingSongIndex != PrevPlayingSongIndex) {
                RefreshNowPlaying(PlayingSongIndex);
                PrevPlayingSongIndex = PlayingSongIndex;
            }
            const double p = AudioEngine().Position(BASSStream);
            const double l = AudioEngine().Length(BASSSource);
            if (SongList_->Label_CurrTime)
                SongList_->Label_CurrTime->SetText(CurrTimeText(p));
            const QString time = MediaTimeText(p, l);
            if (MusicNowPlayingLabels.Label_Time)
                MusicNowPlayingLabels.Label_Time->SetText(time);
            if (tNowPlayingControls* S = Screen())
                S->MusicNP_Label_Time->SetText(time);
        }
    } catch (const std::exception& e) {
        ReportScreenError("TimerMediaPlayer", e);
    }
    // Stands outside the try and the playing test, so the wall goes on creeping while the music is
    // paused or after a fault in the labels.
    ScrollMusicScreenSaver();
    // While the music does not play, a tick changes nothing on screen but the wall's creep,
    // a fraction of a pixel: the ticks come as many at a time as the wall takes to go a whole
    // pixel (two at most, so that a resumed song's time shows at most a tick late).
    MediaPlayerTimer_->SetTicksPerWake(playing ? 1 : std::min(2, WallTicksPerScreenPixel()));
}

void tNowPlayingScreen::ShowNowPlayingSong(int AlbumIndex, const QStringList& Labels)
{
    if (ui::TImage* cover = Cover())
        PutCDCover(cover, AlbumIndex, true, false, 0);
    const tMusicNowPlayingLabels& L = MusicNowPlayingLabels;
    // Both arrays follow the order of Labels: track, artists, album, time, year. Entries are null
    // where the panel or this screen has not been made.
    ui::TLabel* panel[] = {L.Label_TrackName, L.Label_Artist, L.Label_Album, L.Label_Time, L.Label_Year};
    tNowPlayingControls* S = Screen();
    ui::TLabel* screen[] = {S ? S->MusicNP_Label_TrackName : nullptr, S ? S->MusicNP_Label_Artist : nullptr,
        S ? S->MusicNP_Label_Album : nullptr, S ? S->MusicNP_Label_Time : nullptr, S ? S->MusicNP_Label_Year : nullptr};
    for (int i = 0; i < 5; ++i) {
        // value() gives an empty text past the end of a short list, so the label is cleared and
        // does not keep the last song's text.
        const QString text = Labels.value(i);
        if (panel[i])
            panel[i]->SetText(text);
        if (screen[i])
            screen[i]->SetText(text);
    }
}

void tNowPlayingScreen::ClearNowPlayingCover()
{
    // Reads the global and not Cover(), so clearing never creates the cover and the wall.
    ui::TImage* cover = MusicNowPlayingCover;
    if (!cover || !Host_)
        return;
    auto* blank = Host_->Layout()->Find<ui::TImage>(QStringLiteral("ImageDetailsBlank"));
    // Without the blank picture in the Layout the cover gets an empty image.
    cover->SetBitmap(blank ? blank->Bitmap() : QImage());
}

// ---- keys of the now-playing row (the song list's are in SongListScreen.cpp) ---------------

void tNowPlayingScreen::RowKey(const QString& Key)
{
    // The same three rows that OwnsRow names; a key in any other row is dropped.
    switch (Row) {
    case RowMusicNowPlaying: NowPlayingKey(Key); break;
    case RowMusicSongList: SongListOptionsKey(Key); break;
    case RowMusicSongListEdit: SongListEditKey(Key); break;
    default: break;
    }
}

// The choice stops at 1 and 5 and does not wrap round. Up on option 1 changes nothing but still
// returns true, so the caller treats the key as used.
bool tNowPlayingScreen::StepOption(const QString& Key)
{
    const bool up = Key == QLatin1String("Up"), down = Key == QLatin1String("Down");
    if (up && OptionIndex > 1)
        --OptionIndex;
    else if (down && OptionIndex < 5)
        ++OptionIndex;
    return up || down;
}

void tNowPlayingScreen::NowPlayingKey(const QString& Key)
{
    if (StepOption(Key)) {
        MusicScreens().UpdateMusicNowPlaying();
    } else if (Key == QLatin1String("EnterOK")) {
        switch (OptionIndex) {
        case 1: MusicScreens().ShowMusicSongList(); break;
        case 2:
            // Mode 1 starts the cover wall; any other value starts lights out.
            if (Settings.VisualizerMode == 1)
                MusicScreens().LoadMusicScreenSaver();
            else
                MusicScreens().LoadLightsOutScreenSaver();
            break;
        case 3: MusicScreens().ShowSelectSlideshow(); break;
        case 4:
            // The flag is flipped first, because the redraw reads it for the check mark. Repeat
            // works the same way.
            SongListShuffle = !SongListShuffle;
            MusicScreens().UpdateMusicNowPlaying();
            break;
        case 5:
            SongListRepeat = !SongListRepeat;
            MusicScreens().UpdateMusicNowPlaying();
            break;
        default: break;
        }
    } else if (Key == QLatin1String("Back")) {
        MusicScreens().HideMusicNowPlaying();
    }
}
