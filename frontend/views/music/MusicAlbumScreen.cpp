// The album and song details panel: its controls, drawing, clicks and keys.
#include "frontend/views/music/MusicAlbumScreen.h"
#include "frontend/views/common/TGX_ScreenHelpers.h"

#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainFormService.h"
#include "frontend/views/movies/TGX_CoverImages.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/movies/TGX_CoverWallLogic.h"
#include "frontend/views/music/MusicScreenSaverTimer.h"
#include "frontend/views/music/TGX_MusicScreensLogic.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/Exceptions.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

namespace {


// The album of the carousel's selection (nullptr when the list has none there).
const tMusic* SelectedAlbum()
{
    // ItemIndex can lie outside the list, for example when the view is empty, so it is checked
    // before it indexes Objects. TitleIndex then keeps its former value.
    if (ItemIndex < 0 || ItemIndex >= SortedAlbums.Objects.size())
        return nullptr;
    // This lookup also writes the global TitleIndex, and the rest of the panel depends on that:
    // UpdateMusicAlbum, the chevrons, the track clicks and AlbumKey read TitleIndex and never go
    // back to ItemIndex. A list entry that is no valid album index is still stored, which is why
    // those readers check the range again.
    TitleIndex = SortedAlbums.Objects[ItemIndex];
    if (TitleIndex < 0 || TitleIndex >= MusicDB.Albums.size())
        return nullptr;
    // The pointer refers to an element of MusicDB.Albums, so it is good only while that list is
    // unchanged. The callers fetch it afresh instead of keeping it.
    return &MusicDB.Albums[TitleIndex];
}

// Labels start with hit testing off, so a label that should take clicks has to turn it on
// afterwards, as Create does for the two actions.
ui::TLabel* AlbumPanelLabel(ui::TImage* panel, const char* name, qreal x, qreal y, qreal size, const QColor& color)
{
    auto* l = new ui::TLabel(panel, QString::fromLatin1(name));
    l->SetFont(QStringLiteral("Segoe UI"), size);
    l->SetFontColor(color);
    l->SetWordWrap(false);
    l->SetAutoSize(true);
    l->SetPosition(x, y);
    l->SetHitTest(false);
    return l;
}

} // namespace

// Builds one label pair for each visible row, not for each track; UpdateMusicAlbum refills the
// same pairs whenever the page changes. ShowMusicAlbum calls this on each opening from the
// carousel, and the check for a filled list keeps the rows from being built twice.
void tMusicAlbumScreen::MakeTrackRows(tMusicAlbumControls& P)
{
    if (!P.AlbumTrackLabels.isEmpty())
        return;
    for (int i = 0; i < kAlbumTrackRows; ++i) {
        tMusicSongList row;
        row.Name = new ui::TLabel(P.Music_Image_AlbumBG, QStringLiteral("TrackName_%1").arg(i));
        row.Time = new ui::TLabel(P.Music_Image_AlbumBG, QString());
        for (ui::TLabel* l : {row.Name, row.Time}) {
            l->SetFont(QStringLiteral("Segoe UI"), 34);
            l->SetFontColor(kScreenSkyBlue);
            l->SetWordWrap(false);
            l->SetAutoSize(false);
        }
        // Rows are 50 units apart and 46 high. With eight rows the last starts at 7 * 50 + 566 =
        // 916 and ends at 962, just above the down chevron at 965. The title ends at 216 + 812 =
        // 1028, where the time column begins.
        row.Name->SetBounds(216, i * 50 + 566, 812, 46);
        row.Name->SetTrimming(ui::TTextTrimming::Character);
        row.Name->SetHitTest(true);
        ui::TLabel* name = row.Name;
        // The handler captures the label and reads its name at the time of the click.
        // UpdateMusicAlbum renames the label to the track it currently shows, so a number captured
        // here would be right on the first page only.
        row.Name->OnClick = [this, name](ui::TControl*) { MusicAlbum_TrackNameClick(name->Name()); };
        row.Time->SetBounds(1028, i * 50 + 566, 120, 46);
        row.Time->SetHorzAlign(ui::TTextAlign::Trailing);
        row.Time->SetHitTest(false);
        P.AlbumTrackLabels.append(row);
    }
}

namespace {

// Switches the rows between album details (shown) and song details (hidden). Before MakeTrackRows
// has run the list is empty and nothing happens.
void SetTrackRowsShown(tMusicAlbumControls& P, bool Shown)
{
    for (const tMusicSongList& r : P.AlbumTrackLabels) {
        r.Name->SetVisible(Shown);
        r.Time->SetVisible(Shown);
    }
}

// Without a queue there is nothing to add to, so the label is blanked and stops taking clicks.
// With one, the text goes back to the plain add caption, which also wipes the mark ShowQueued left
// there.
void SetAddAction(tMusicAlbumControls& P, bool Offered)
{
    P.MusicAlbum_Label_AddToNowPlaying->SetText(Offered ? Translation->fAddToQueue : QString());
    P.MusicAlbum_Label_AddToNowPlaying->SetHitTest(Offered);
}


} // namespace

tMusicAlbumScreen::tMusicAlbumScreen()
    : Controls_(std::make_shared<tMusicAlbumControls>())
{
}

// The background image serves as the sign that Create has run. Until then this returns nullptr and
// the callers return early, so the other control pointers are not touched while they are null.
tMusicAlbumControls* tMusicAlbumScreen::Panel() const
{
    return Controls_->Music_Image_AlbumBG ? Controls_.get() : nullptr;
}

// Builds the panel hidden and without any texts; ShowMusicAlbum fills it in. The track rows are
// left to MakeTrackRows. The controls are held as plain pointers that this class never deletes,
// and their click handlers capture this screen, so it has to outlive them.
void tMusicAlbumScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    tMusicAlbumControls& P = *Controls_;
    auto* bg = new ui::TImage(Host.Layout(), QStringLiteral("Music_Image_AlbumBG"));
    // Centred on a 1920 unit wide layout: 296 + 1328 + 296 = 1920. The other controls are placed
    // relative to this image, not to the screen.
    bg->SetBounds(296, 0, 1328, 1080);
    bg->SetWrapMode(ui::TImageWrapMode::Stretch);
    bg->SetHitTest(true);
    bg->SetVisible(false);
    P.Music_Image_AlbumBG = bg;

    P.MusicAlbum_Image_CDCover = new ui::TImage(bg, QStringLiteral("MusicAlbum_Image_CDCover"));
    P.MusicAlbum_Image_CDCover->SetBounds(982, 288, 220, 220);
    P.MusicAlbum_Image_CDCover->SetWrapMode(ui::TImageWrapMode::Stretch);
    // The headers below the title-safe top (5 % of the height), the artist clear of the
    // album name's line above it.
    P.MusicAlbum_Label_MenuAlbum = AlbumPanelLabel(bg, "MusicAlbum_Label_MenuAlbum", 216, 50, 80, kScreenWhite);
    P.MusicAlbum_Label_MenuActions = AlbumPanelLabel(bg, "MusicAlbum_Label_MenuActions", 500, 85, 48, kScreenSkyBlue);
    P.MusicAlbum_Label_AlbumName = AlbumPanelLabel(bg, "MusicAlbum_Label_AlbumName", 216, 166, 38, kScreenWhite);
    P.MusicAlbum_Label_Artist = AlbumPanelLabel(bg, "MusicAlbum_Label_Artist", 216, 220, 34, kScreenSkyBlue);
    P.MusicAlbum_Label_AlbumDetails = AlbumPanelLabel(bg, "MusicAlbum_Label_AlbumDetails", 216, 270, 26, kScreenSkyBlue);
    P.MusicAlbum_Label_AddToNowPlaying = AlbumPanelLabel(bg, "MusicAlbum_Label_AddToNowPlaying", 216, 386, 34, kScreenSkyBlue);
    P.MusicAlbum_Label_PlayAlbum = AlbumPanelLabel(bg, "MusicAlbum_Label_PlayAlbum", 216, 436, 34, kScreenSkyBlue);
    P.MusicAlbum_Label_AddToNowPlaying->SetHitTest(true);
    P.MusicAlbum_Label_PlayAlbum->SetHitTest(true);
    P.MusicAlbum_Label_AddToNowPlaying->OnClick = [this](ui::TControl*) { MusicAlbum_Label_AddToNowPlayingClick(); };
    P.MusicAlbum_Label_PlayAlbum->OnClick = [this](ui::TControl*) { MusicAlbum_Label_PlayAlbumClick(); };

    P.Image_AlbumDetails_BackButton = new ui::TImage(bg, QStringLiteral("Image_AlbumDetails_BackButton"));
    P.Image_AlbumDetails_BackButton->SetBounds(111, 16, 55, 55);
    P.Image_AlbumDetails_BackButton->SetWrapMode(ui::TImageWrapMode::Fit);
    P.Image_AlbumDetails_BackButton->SetHitTest(true);
    P.Image_AlbumDetails_BackButton->OnClick = [](ui::TControl*) { MainForm().BackButtonClick(); };

    P.MusicAlbum_Image_ChevronUp = new ui::TImage(bg, QStringLiteral("MusicAlbum_Image_ChevronUp"));
    P.MusicAlbum_Image_ChevronUp->SetBounds(215, 520, 64, 40);
    P.MusicAlbum_Image_ChevronUp->SetRotationAngle(180);
    P.MusicAlbum_Image_Chevron = new ui::TImage(bg, QStringLiteral("MusicAlbum_Image_Chevron"));
    P.MusicAlbum_Image_Chevron->SetBounds(215, 965, 64, 40);
    for (ui::TImage* c : {P.MusicAlbum_Image_ChevronUp, P.MusicAlbum_Image_Chevron}) {
        c->SetWrapMode(ui::TImageWrapMode::Stretch);
        c->SetHitTest(true);
        c->SetVisible(false);
    }
    P.MusicAlbum_Image_Chevron->OnClick = [this](ui::TControl*) { MusicAlbum_Image_ChevronClick(); };
    P.MusicAlbum_Image_ChevronUp->OnClick = [this](ui::TControl*) { MusicAlbum_Image_ChevronUpClick(); };
}

// -2 stands for the add action. ShowMusicAlbum turns it into -1, the play action, when nothing is
// queued.
void tMusicAlbumScreen::Show() { ShowMusicAlbum(-2); }

// Leaves Row as it is, unlike HideMusicAlbum, which hands it back to the carousel.
void tMusicAlbumScreen::Hide()
{
    if (Controls_->Music_Image_AlbumBG)
        Controls_->Music_Image_AlbumBG->SetVisible(false);
}

// Has two ways in, told apart by Row. From song details the panel is already on screen, so only
// its contents are restored; from anywhere else it is filled while transparent and then faded in.
// iSongIndex is the entry to focus: -2 add, -1 play, 0 and up a track. If the selection has no
// album, it returns before Row, SongIndex or the timer change.
void tMusicAlbumScreen::ShowMusicAlbum(int iSongIndex)
{
    tMusicAlbumControls* PP = Panel();
    if (!PP)
        return;
    tMusicAlbumControls& P = *PP;
    try {
        const auto tr = Translation.get();
        P.MusicAlbum_Label_MenuAlbum->SetText(tr->fAlbum);
        P.MusicAlbum_Label_MenuActions->SetText(tr->fActions);
        P.MusicAlbum_Label_PlayAlbum->SetText(tr->fPlayAlbumNow);
        // The add action is blank while the queue is empty, so the default focus moves on to the
        // play action. Other values of iSongIndex are left alone.
        if (MediaPlayerQueue.isEmpty() && iSongIndex == -2)
            iSongIndex = -1;
        P.MusicAlbum_Label_MenuAlbum->SetFontColor(kScreenWhite);
        P.MusicAlbum_Label_MenuActions->SetFontColor(kScreenSkyBlue);
        const tMusic* album = SelectedAlbum();
        if (!album)
            return;
        P.MusicAlbum_Label_AlbumName->SetText(DoubledAmpersands(album->Album));
        P.MusicAlbum_Label_Artist->SetText(AlbumPanelArtistText(album->AlbumArtist));
        // The year comes from the first track. The empty check is needed because QList::first must
        // not be called on an empty list.
        P.MusicAlbum_Label_AlbumDetails->SetText(AlbumDetailsText(album->Tracks.size(), tr->fTracks, album->PlayTime,
            album->Tracks.isEmpty() ? QString() : album->Tracks.first().Year));
        // Caps the focus at the last track: 12 on an album of 10 tracks becomes 9, and 0 on an
        // album without tracks becomes -1, the play action. The values -2 and -1 pass through
        // unchanged, since the cap is never below -1.
        SongIndex = std::min(iSongIndex, int(album->Tracks.size()) - 1);
        // The timer is stopped while the panel changes and armed again once it is complete, so the
        // fade does not count towards it.
        StopMusicScreenSaverTimer(*Host_);
        if (Row == RowMusicSongDetails) {
            // ShowSongDetails hid the rows and chevrons and replaced the captions.
            // UpdateMusicAlbum brings back the chevrons and the add caption, and the line after it
            // the rows.
            Row = RowMusicAlbumDetails;
            UpdateMusicAlbum();
            SetTrackRowsShown(P, true);
        } else {
            Row = RowMusicAlbumDetails;
            // Opacity goes to 0 before the image becomes visible; the other way round the panel
            // could flash up at the opacity it had last.
            P.Music_Image_AlbumBG->SetOpacity(0);
            P.Music_Image_AlbumBG->SetVisible(true);
            // The rows have to exist before UpdateMusicAlbum below, which only fills the rows it
            // finds in the list.
            MakeTrackRows(P);
            SetTrackRowsShown(P, true);
            PutCDCover(P.MusicAlbum_Image_CDCover, TitleIndex, true, false, 0);
            UpdateMusicAlbum();
            P.Music_Image_AlbumBG->BringToFront();
            MainScreen().UpdateRemote(false, false);
            // 25 steps of 0.04 take the opacity from 0 to 1, with at least 25 * 16 = 400 ms of
            // waiting. Row was set before the loop, so whatever Pump handles meanwhile already
            // finds the album details row.
            for (int i = 0; i < 25; ++i) {
                P.Music_Image_AlbumBG->SetOpacity(P.Music_Image_AlbumBG->Opacity() + 0.04);
                Pump();
                SleepMs(16);
            }
        }
        ArmMusicScreenSaverTimer(*Host_);
    } catch (const std::exception& e) {
        ReportScreenError("ShowMusicAlbum", e);
    }
}

// Redraws everything that depends on SongIndex: page, chevrons, rows and focus colour. Callers set
// SongIndex first and then call this. There is no separate page variable, so the page always
// follows the focus.
void tMusicAlbumScreen::UpdateMusicAlbum()
{
    tMusicAlbumControls* PP = Panel();
    if (!PP)
        return;
    tMusicAlbumControls& P = *PP;
    try {
        P.MusicAlbum_Label_AddToNowPlaying->SetFontColor(kScreenSkyBlue);
        P.MusicAlbum_Label_PlayAlbum->SetFontColor(kScreenSkyBlue);
        SetAddAction(P, !MediaPlayerQueue.isEmpty());
        const tMusic* album =
            TitleIndex >= 0 && TitleIndex < MusicDB.Albums.size() ? &MusicDB.Albums[TitleIndex] : nullptr;
        const int n = album ? album->Tracks.size() : 0;
        // The page is derived from the focus, which may also be one of the actions (-2 or -1).
        const int page = AlbumPageStart(SongIndex);
        P.MusicAlbum_Image_ChevronUp->SetVisible(AlbumChevronUpShown(page));
        P.MusicAlbum_Image_Chevron->SetVisible(AlbumChevronDownShown(page, n));
        for (int i = 0; i < P.AlbumTrackLabels.size(); ++i) {
            const tMusicSongList& r = P.AlbumTrackLabels[i];
            const int v = page + i;
            r.Name->SetFontColor(kScreenSkyBlue);
            r.Time->SetFontColor(kScreenSkyBlue);
            if (album && v < n) {
                // The name carries the track number back to MusicAlbum_TrackNameClick. On a page
                // starting at track 8, the third row is named TrackName_10.
                r.Name->SetName(QStringLiteral("TrackName_%1").arg(v));
                r.Name->SetHitTest(true);
                r.Name->SetText(DoubledAmpersands(album->Tracks[v].Title));
                r.Time->SetText(PlayTimeText(album->Tracks[v].PlayTime));
            } else {
                // Rows past the last track are emptied and stop taking clicks. They keep their old
                // name, which may still hold the number of a track from another page.
                r.Name->SetHitTest(false);
                r.Name->SetText(QString());
                r.Time->SetText(QString());
            }
        }
        if (SongIndex == -2) {
            P.MusicAlbum_Label_AddToNowPlaying->SetFontColor(kScreenWhite);
        } else if (SongIndex == -1) {
            P.MusicAlbum_Label_PlayAlbum->SetFontColor(kScreenWhite);
        } else if (SongIndex >= 0 && SongIndex < n && !P.AlbumTrackLabels.isEmpty()) {
            // The remainder finds the focused row within the page: with eight rows, track 10 is
            // row 2, where v = 8 + 2 = 10. This relies on AlbumPageStart returning multiples of
            // kAlbumTrackRows.
            const tMusicSongList& r = P.AlbumTrackLabels[SongIndex % kAlbumTrackRows];
            r.Name->SetFontColor(kScreenWhite);
            r.Time->SetFontColor(kScreenWhite);
        }
        Pump();
    } catch (const std::exception& e) {
        ReportScreenError("UpdateMusicAlbum", e);
    }
}

// Fades the panel out and only then hands Row back to the carousel, so during the fade Row still
// belongs to this screen.
void tMusicAlbumScreen::HideMusicAlbum()
{
    tMusicAlbumControls* PP = Panel();
    if (!PP)
        return;
    tMusicAlbumControls& P = *PP;
    try {
        // One step more than the 25 of the fade-in: 26 * 0.04 = 1.04, so rounding in the repeated
        // subtraction leaves no faint remainder. The wait per step is half as long, about 208 ms
        // in total.
        for (int i = 0; i < 26; ++i) {
            P.Music_Image_AlbumBG->SetOpacity(P.Music_Image_AlbumBG->Opacity() - 0.04);
            Pump();
            SleepMs(8);
        }
        if (MusicMenuIndex == 2 || MusicMenuIndex == 8)
            Row = GetRow(GetSelectedCDCover());
        else
            Row = GetRow(ItemIndex);
        ArmMusicScreenSaverTimer(*Host_);
        P.Music_Image_AlbumBG->SetVisible(false);
    } catch (const std::exception& e) {
        ReportScreenError("HideMusicAlbum", e);
    }
}

// Turns the open panel into the view of one track, reusing the album's labels. SongIndex has to
// name a track already. It stays unchanged here, so that Back can return to the same track.
void tMusicAlbumScreen::ShowSongDetails()
{
    tMusicAlbumControls* PP = Panel();
    if (!PP)
        return;
    tMusicAlbumControls& P = *PP;
    try {
        const auto tr = Translation.get();
        Row = RowMusicSongDetails;
        P.MusicAlbum_Label_MenuAlbum->SetText(tr->fSongDetails);
        P.MusicAlbum_Label_MenuActions->SetText(QString());
        const bool queued = !MediaPlayerQueue.isEmpty();
        SetAddAction(P, queued);
        // The colours set here are more than decoration: white marks the chosen action, and
        // SongDetailsAddChosen and SongDetailsPlayChosen read it back. With an empty queue the add
        // action is blank, so play is chosen.
        P.MusicAlbum_Label_AddToNowPlaying->SetFontColor(queued ? kScreenWhite : kScreenSkyBlue);
        P.MusicAlbum_Label_PlayAlbum->SetFontColor(queued ? kScreenSkyBlue : kScreenWhite);
        P.MusicAlbum_Label_PlayAlbum->SetText(tr->fPlaySongNow);
        P.MusicAlbum_Label_MenuAlbum->SetFontColor(kScreenWhite);
        P.MusicAlbum_Label_MenuActions->SetFontColor(kScreenSkyBlue);
        StopMusicScreenSaverTimer(*Host_);
        const tMusic* album = SelectedAlbum();
        // If SongIndex names no track, the three header labels keep the album's texts.
        if (album && SongIndex >= 0 && SongIndex < album->Tracks.size()) {
            const tTracks& t = album->Tracks[SongIndex];
            P.MusicAlbum_Label_AlbumName->SetText(DoubledAmpersands(t.Title));
            // The artists are joined first, so that the ampersands of the separators go through
            // DoubledAmpersands as well as those within the names.
            P.MusicAlbum_Label_Artist->SetText(DoubledAmpersands(t.Artist.join(QStringLiteral(" & "))));
            P.MusicAlbum_Label_AlbumDetails->SetText(PlayTimeText(t.PlayTime) + QStringLiteral("  ") + t.Year);
        }
        SetTrackRowsShown(P, false);
        P.MusicAlbum_Image_ChevronUp->SetVisible(false);
        P.MusicAlbum_Image_Chevron->SetVisible(false);
        ArmMusicScreenSaverTimer(*Host_);
    } catch (const std::exception& e) {
        ReportScreenError("ShowSongDetails", e);
    }
}

// The choice in song details has no variable of its own; the label's font colour is the state.
// Changing the highlight colour in one place only would therefore break the keys. In album details
// white means the focus of SongIndex instead.
bool tMusicAlbumScreen::SongDetailsAddChosen() const
{
    tMusicAlbumControls* P = Panel();
    return P && P->MusicAlbum_Label_AddToNowPlaying->FontColor() == kScreenWhite;
}

bool tMusicAlbumScreen::SongDetailsPlayChosen() const
{
    tMusicAlbumControls* P = Panel();
    return P && P->MusicAlbum_Label_PlayAlbum->FontColor() == kScreenWhite;
}

// Sets both colours together, so that exactly one action is white afterwards. It does not check
// whether the add action is offered; SongKey does that before it calls.
void tMusicAlbumScreen::ChooseSongDetailsAction(bool Add)
{
    if (tMusicAlbumControls* P = Panel()) {
        P->MusicAlbum_Label_AddToNowPlaying->SetFontColor(Add ? kScreenWhite : kScreenSkyBlue);
        P->MusicAlbum_Label_PlayAlbum->SetFontColor(Add ? kScreenSkyBlue : kScreenWhite);
    }
}

// A click on one of the two actions: it takes the focus (on the album or on the song), then
// Enter carries it out as the key would.
void tMusicAlbumScreen::AlbumActionClick(bool AddToNowPlaying, const char* Name)
{
    try {
        // The two modes keep their focus differently: album details in SongIndex, song details in
        // the label colours. The focus has to be set before the key is posted, because the
        // handling of Enter looks only at the focus and knows nothing of the click.
        if (Row == RowMusicAlbumDetails) {
            SongIndex = AddToNowPlaying ? -2 : -1;
            UpdateMusicAlbum();
        } else if (Row == RowMusicSongDetails) {
            ChooseSongDetailsAction(AddToNowPlaying);
            Pump();
        }
        Host_->PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ReportScreenError(Name, e);
    }
}

void tMusicAlbumScreen::MusicAlbum_Label_AddToNowPlayingClick()
{
    AlbumActionClick(true, "MusicAlbum_Label_AddToNowPlayingClick");
}

void tMusicAlbumScreen::MusicAlbum_Label_PlayAlbumClick() { AlbumActionClick(false, "MusicAlbum_Label_PlayAlbumClick"); }

// Focuses the clicked track and posts Enter, which AlbumKey answers by opening the song's details.
// A click on the row named TrackName_10 thus sets SongIndex to 10, redraws and opens that track.
void tMusicAlbumScreen::MusicAlbum_TrackNameClick(const QString& LabelName)
{
    try {
        if (Row == RowMusicAlbumDetails) {
            const int n = TitleIndex >= 0 && TitleIndex < MusicDB.Albums.size() ? MusicDB.Albums[TitleIndex].Tracks.size() : 0;
            const int t = TrackLabelNumber(LabelName);
            if (t < 0 || t >= n)
                return; // a row past the last track
            SongIndex = t;
            UpdateMusicAlbum();
        }
        Host_->PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ReportScreenError("MusicAlbum_TrackNameClick", e);
    }
}

// Turning the page means moving the focus: SongIndex is changed and UpdateMusicAlbum works out the
// page from it. In song details Row differs and the click does nothing.
void tMusicAlbumScreen::MusicAlbum_Image_ChevronClick()
{
    if (Row != RowMusicAlbumDetails || TitleIndex < 0 || TitleIndex >= MusicDB.Albums.size())
        return;
    SongIndex = AlbumChevronDownIndex(SongIndex, MusicDB.Albums[TitleIndex].Tracks.size());
    UpdateMusicAlbum();
}

void tMusicAlbumScreen::MusicAlbum_Image_ChevronUpClick()
{
    if (Row != RowMusicAlbumDetails || TitleIndex < 0 || TitleIndex >= MusicDB.Albums.size())
        return;
    SongIndex = AlbumChevronUpIndex(SongIndex, MusicDB.Albums[TitleIndex].Tracks.size());
    UpdateMusicAlbum();
}

// ---- keys of the album and song-details rows ------------------------------------------------

void tMusicAlbumScreen::RowKey(const QString& Key)
{
    if (Row == RowMusicAlbumDetails)
        AlbumKey(Key);
    else if (Row == RowMusicSongDetails)
        SongKey(Key);
}

// The caption itself records that the album or song was queued. It is compared with the current
// translation and lasts until SetAddAction writes the label again. Before Create the label is null
// and the answer is false.
bool tMusicAlbumScreen::AddLabelShowsQueued() const
{
    const ui::TLabel* l = Controls_->MusicAlbum_Label_AddToNowPlaying;
    return l && l->Text() == Translation->fInSongQueue;
}

void tMusicAlbumScreen::ShowQueued()
{
    if (ui::TLabel* l = Controls_->MusicAlbum_Label_AddToNowPlaying)
        l->SetText(Translation->fInSongQueue);
}

void tMusicAlbumScreen::AlbumKey(const QString& Key)
{
    // An invalid TitleIndex counts as an album without tracks, which leaves Enter just the two
    // actions.
    const int tracks =
        TitleIndex >= 0 && TitleIndex < MusicDB.Albums.size() ? int(MusicDB.Albums[TitleIndex].Tracks.size()) : 0;
    if (Key == QLatin1String("Up")) {
        // The flag tells the rule whether the add action can be reached, as it is blank while the
        // queue is empty.
        SongIndex = AlbumUpIndex(SongIndex, MediaPlayerQueue.isEmpty());
        MusicScreens().UpdateMusicAlbum();
    } else if (Key == QLatin1String("Down")) {
        SongIndex = AlbumDownIndex(SongIndex, tracks);
        MusicScreens().UpdateMusicAlbum();
    } else if (Key == QLatin1String("EnterOK")) {
        if (SongIndex == -2) {
            // Keeps a repeated Enter from adding the album twice. Moving the focus redraws the
            // panel through UpdateMusicAlbum, which resets the caption and so allows adding again.
            if (!AddLabelShowsQueued()) {
                MusicScreens().AddAlbumToQueue();
                ShowQueued();
            }
        } else if (SongIndex == -1) {
            MusicScreens().PlayAlbum();
        } else if (SongIndex >= 0 && SongIndex < tracks) {
            MusicScreens().ShowSongDetails();
        }
    } else if (Key == QLatin1String("Back")) {
        MusicScreens().HideMusicAlbum();
    }
}

void tMusicAlbumScreen::SongKey(const QString& Key)
{
    if (Key == QLatin1String("Up")) {
        // With an empty queue the add action is blank, so Up must not choose it.
        if (!SongDetailsAddChosen() && !MediaPlayerQueue.isEmpty())
            ChooseSongDetailsAction(true);
    } else if (Key == QLatin1String("Down")) {
        if (!SongDetailsPlayChosen())
            ChooseSongDetailsAction(false);
    } else if (Key == QLatin1String("EnterOK")) {
        if (SongDetailsAddChosen()) {
            if (!AddLabelShowsQueued()) {
                MusicScreens().AddSongToQueue();
                ShowQueued();
            }
        } else if (SongDetailsPlayChosen()) {
            MusicScreens().PlaySong();
            // Playing the song marks it as queued too, so that choosing the add action afterwards
            // and pressing Enter does not add it a second time.
            ShowQueued();
        }
    } else if (Key == QLatin1String("Back")) {
        // Row is still the song details row here, so ShowMusicAlbum restores the album without a
        // fade and focuses the track that was open, on its own page.
        MusicScreens().ShowMusicAlbum(SongIndex);
    }
}
