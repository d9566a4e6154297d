// The song list of the now-playing screen: its controls, drawing, clicks and the keys of its
// two rows.
#include "frontend/views/music/SongListScreen.h"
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
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/MusicScreenSaverTimer.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/movies/TGX_CoverWallLogic.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "frontend/views/music/TGX_NowPlayingLogic.h"
#include "platform/Exceptions.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

namespace {


// Builds, fills and steers the list of queued songs. CreateSongList makes the fixed controls
// hidden and must run first, since MakeRows later puts the row labels into its box.
// UpdateMusicSongList redraws everything from shared state: Row, OptionIndex, SongIndex,
// PlayingSongIndex and MediaPlayerQueue. The two key routines change that state and then ask for
// an update, and Row decides whether the options or the entries carry the highlight. A click on an
// option sets OptionIndex and posts a Return key.
ui::TLabel* RowLabel(ui::TControl* parent, const QString& name, qreal x, qreal y, qreal w, ui::TTextAlign align)
{
    auto* l = new ui::TLabel(parent, name);
    l->SetFont(QStringLiteral("Segoe UI"), 38);
    l->SetFontColor(kScreenSkyBlue);
    l->SetWordWrap(false);
    l->SetAutoSize(false);
    l->SetBounds(x, y, w, 51);
    l->SetHorzAlign(align);
    l->SetHitTest(false);
    return l;
}

void MakeRows(tSongListControls& S)
{
    // Both ShowMusicSongList and UpdateMusicSongList come through here, so rows are added only
    // while the list is empty.
    if (S.SongListLabels.isEmpty()) {
        for (int i = 0; i < kSongListRows; ++i) {
            tMusicSongList r;
            // The update places Label_CurrTime by the same formula; the two must change together.
            const qreal y = i * kSongListPitch + kSongListTop;
            r.Name = RowLabel(S.MusicSL_Image_LabelsBox, QStringLiteral("SongName_%1").arg(i), 746, y, 680, ui::TTextAlign::Leading);
            r.Name->SetTrimming(ui::TTextTrimming::Character);
            // Times end at 1540 aligned right, and Label_CurrTime starts at 1540 aligned left, so
            // length and position read as a pair.
            r.Time = RowLabel(S.MusicSL_Image_LabelsBox, QStringLiteral("SongTime_%1").arg(i), 1420, y, 120, ui::TTextAlign::Trailing);
            S.SongListLabels.append(r);
        }
    }
    if (!S.Label_CurrTime)
        S.Label_CurrTime = RowLabel(S.MusicSL_Image_LabelsBox, QStringLiteral("Label_CurrTime"), 1540, kSongListTop, 240, ui::TTextAlign::Leading);
}

// The track of queue entry q (nullptr when the entry names none, e.g. after a library change).
const tTracks* EntryTrack(int q, const tMusic** Album = nullptr)
{
    if (q < 0 || q >= MediaPlayerQueue.size())
        return nullptr;
    // A queue entry holds an album index and a track index, not pointers, so each is checked
    // against the library before use.
    const tQueue& e = MediaPlayerQueue.at(q);
    if (e.TitleIndex < 0 || e.TitleIndex >= MusicDB.Albums.size())
        return nullptr;
    const tMusic& album = MusicDB.Albums.at(e.TitleIndex);
    if (e.Track < 0 || e.Track >= album.Tracks.size())
        return nullptr;
    // Written only on success, so callers set their pointer to null beforehand.
    if (Album)
        *Album = &album;
    // Points into MusicDB itself: use it at once and do not keep it, as a change to the album or
    // track lists can make it invalid.
    return &album.Tracks.at(e.Track);
}


} // namespace

// The numbering has to match the click numbers given in CreateSongList and the cases in
// SongListOptionsKey.
ui::TLabel* tSongListControls::Option(int Index) const
{
    switch (Index) {
    case 1: return MusicSL_Label_EditList;
    case 2: return MusicSL_Label_ClearList;
    case 3: return MusicSL_Label_SaveAsPlaylist;
    case 4: return MusicSL_Label_Shuffle;
    case 5: return MusicSL_Label_Repeat;
    default: return nullptr;
    }
}

void tNowPlayingScreen::CreateSongList(ui::TImage* Parent)
{
    tSongListControls& S = *SongList_;
    auto* box = new ui::TImage(Parent, QStringLiteral("MusicSL_Image_LabelsBox"));
    box->SetBounds(0, 0, 1920, 1080);
    box->SetHitTest(false);
    box->SetVisible(false);
    S.MusicSL_Image_LabelsBox = box;
    const char* const names[] = {"MusicSL_Label_EditList", "MusicSL_Label_ClearList", "MusicSL_Label_SaveAsPlaylist",
        "MusicSL_Label_Shuffle", "MusicSL_Label_Repeat"};
    // Runs parallel to names: entry i of both arrays belongs to option i + 1.
    ui::TLabel** targets[] = {&S.MusicSL_Label_EditList, &S.MusicSL_Label_ClearList, &S.MusicSL_Label_SaveAsPlaylist,
        &S.MusicSL_Label_Shuffle, &S.MusicSL_Label_Repeat};
    for (int i = 0; i < 5; ++i) {
        ui::TLabel* l = NowPlayingLabel(box, QString::fromLatin1(names[i]), 188, 233 + 76 * i, 38, kScreenSkyBlue);
        l->SetHitTest(true);
        // The number is captured as a copy, because i moves on while the handler stays.
        l->OnClick = [this, n = i + 1](ui::TControl*) { MusicSL_OptionClick(n); };
        *targets[i] = l;
    }
    S.MusicNP_Label_NowPlaying = NowPlayingLabel(box, QStringLiteral("MusicNP_Label_NowPlaying"), 272, 54, 48, kScreenSkyBlue);
    auto* info = new ui::TLabel(box, QStringLiteral("MusicSL_Label_AlbumArtistInfo"));
    info->SetFont(QStringLiteral("Segoe UI"), 38);
    info->SetFontColor(kScreenWhite);
    info->SetAutoSize(false);
    info->SetWordWrap(true);
    info->SetBounds(720, 32, 846, 120);
    info->SetHitTest(false);
    info->SetVisible(false);
    S.MusicSL_Label_AlbumArtistInfo = info;
    S.MusicSL_Image_EQ = new ui::TImage(box, QStringLiteral("MusicSL_Image_EQ"));
    S.MusicSL_Image_EQ->SetBounds(1566, 416, 217, 75);
    S.MusicSL_Image_EQ->SetVisible(false);
}

void tNowPlayingScreen::ShowMusicSongList()
{
    tSongListControls* SP = SongList();
    if (!SP)
        return;
    tSongListControls& S = *SP;
    try {
        // Set before the update, which reads Row to decide what to highlight.
        Row = RowMusicSongList;
        OptionIndex = 1;
        SongIndex = MediaPlayerQueue.isEmpty() ? -1 : 0;
        MakeRows(S);
        UpdateMusicSongList();
        // The box turns visible fully transparent and with its texts already filled in, so no old
        // texts flash up.
        S.MusicSL_Image_LabelsBox->SetOpacity(0);
        S.MusicSL_Image_LabelsBox->SetVisible(true);
        ShrinkCDCover();
    } catch (const std::exception& e) {
        ReportScreenError("ShowMusicSongList", e);
    }
}

void tNowPlayingScreen::UpdateMusicSongList()
{
    tSongListControls* SP = SongList();
    if (!SP || !Host_)
        return;
    tSongListControls& S = *SP;
    try {
        StopMusicScreenSaverTimer(*Host_);
        // An update can come before the list was first shown; without the rows the label accesses
        // below would fail.
        MakeRows(S);
        const auto tr = Translation.get();
        S.MusicNP_Label_NowPlaying->SetText(tr->fNowPlaying);
        S.MusicSL_Label_EditList->SetText(tr->fEditList);
        S.MusicSL_Label_ClearList->SetText(tr->fClearList);
        S.MusicSL_Label_SaveAsPlaylist->SetText(tr->fSaveAsPlaylist);
        // All options go back to the plain colour first, so nobody has to remember which one was
        // lit.
        for (int i = 1; i <= 5; ++i)
            S.Option(i)->SetFontColor(kScreenSkyBlue);
        // While the options have the keys, the list follows the playing song. In edit mode
        // SongIndex belongs to the user and stays.
        if (Row == RowMusicSongList)
            SongIndex = PlayingSongIndex;
        const int page = SongListPageStart(SongIndex);
        const bool live = SongListLiveRow(PlayingSongIndex, page, MusicChannelState() == asPlaying);
        S.MusicSL_Image_EQ->SetVisible(false);
        S.Label_CurrTime->SetVisible(live);
        // With seven rows, playing entry 9 sits in row 2 of its page; -1 matches no row.
        const int liveRow = live ? PlayingSongIndex % kSongListRows : -1;
        for (int i = 0; i < kSongListRows; ++i) {
            const tMusicSongList& r = S.SongListLabels[i];
            r.Name->SetFontColor(kScreenSkyBlue);
            r.Time->SetFontColor(kScreenSkyBlue);
            const tTracks* t = EntryTrack(page + i);
            // Rows past the end of the queue are cleared, or they would keep the texts of the page
            // shown before.
            if (!t) {
                r.Name->SetText(QString());
                r.Time->SetText(QString());
                continue;
            }
            r.Name->SetText(DoubledAmpersands(t->Title));
            if (i == liveRow) {
                // The playing row takes its length from the audio engine; the other rows use the
                // play time stored with the track.
                r.Time->SetText(MinutesSecondsText(WholeSeconds(AudioEngine().Length(BASSSource))));
                S.Label_CurrTime->SetText(CurrTimeText(AudioEngine().Position(BASSStream)));
                S.Label_CurrTime->SetFontColor(kScreenSkyBlue);
            } else {
                r.Time->SetText(PlayTimeText(t->PlayTime));
            }
        }
        S.MusicSL_Label_Shuffle->SetText(CheckMarkText(tr->fShuffle, SongListShuffle, kShuffleCheckWidth));
        S.MusicSL_Label_Repeat->SetText(CheckMarkText(tr->fRepeat, SongListRepeat, kRepeatCheckWidth));
        if (Row == RowMusicSongList) {
            if (ui::TLabel* l = S.Option(OptionIndex))
                l->SetFontColor(kScreenWhite);
            S.MusicSL_Label_AlbumArtistInfo->SetVisible(false);
        } else if (Row == RowMusicSongListEdit) {
            const int entry = SongListEditEntry(SongIndex, MediaPlayerQueue.size());
            const tMusic* album = nullptr;
            const tTracks* t = EntryTrack(entry, &album);
            if (t) {
                // A track was found, so entry is not negative and the remainder is a valid row.
                const tMusicSongList& r = S.SongListLabels[entry % kSongListRows];
                r.Name->SetFontColor(kScreenWhite);
                r.Time->SetFontColor(kScreenWhite);
                if (entry == PlayingSongIndex)
                    S.Label_CurrTime->SetFontColor(kScreenWhite);
                // EntryTrack fills album whenever it returns a track, so no separate null test is
                // needed here.
                S.MusicSL_Label_AlbumArtistInfo->SetText(SongListAlbumArtistLine(album->Album, t->Artist));
                S.MusicSL_Label_AlbumArtistInfo->SetVisible(true);
            } else {
                S.MusicSL_Label_AlbumArtistInfo->SetText(QString());
                S.MusicSL_Label_AlbumArtistInfo->SetVisible(false);
            }
        }
        // An index of -1 counts as 0; its remainder would be -1 and put the label one row above
        // the list. With seven rows, entry 9 gives row 2.
        S.Label_CurrTime->SetY((std::max(0, PlayingSongIndex) % kSongListRows) * kSongListPitch + kSongListTop);
        // Counterpart of the stop at the top, reached once the whole redraw has gone through.
        ArmMusicScreenSaverTimer(*Host_);
        MainScreen().UpdateRemote(false, false);
    } catch (const std::exception& e) {
        ReportScreenError("UpdateMusicSongList", e);
    }
}

void tNowPlayingScreen::MusicSL_OptionClick(int Option)
{
    static const char* const names[] = {"MusicSL_Label_EditListClick", "MusicSL_Label_ClearListClick",
        "MusicSL_SaveAsPlaylistClick", "MusicSL_Label_ShuffleClick", "MusicSL_Label_RepeatClick"};
    try {
        OptionIndex = Option;
        UpdateMusicSongList();
        // SongListOptionsKey acts on OptionIndex, so that is set before the key is posted.
        Host_->PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        // The range test protects the names array, as Option may lie outside 1 to 5.
        ReportScreenError(Option >= 1 && Option <= 5 ? names[Option - 1] : "MusicSL_OptionClick", e);
    }
}

// ---- keys of the song list's options and of the list itself ---------------------------------

void tNowPlayingScreen::SongListOptionsKey(const QString& Key)
{
    if (StepOption(Key)) {
        MusicScreens().UpdateMusicSongList();
    } else if (Key == QLatin1String("Right")) {
        // Edit mode starts on the playing song, because the last update in the options row set
        // SongIndex to it.
        Row = RowMusicSongListEdit;
        MusicScreens().UpdateMusicSongList();
    } else if (Key == QLatin1String("EnterOK")) {
        switch (OptionIndex) {
        case 1: Row = RowMusicSongListEdit; break;
        case 2:
            // The queue is emptied before PlayNext, so that call finds no old entries left.
            MusicScreens().ClearMediaPlayerQueue();
            MusicScreens().PlayNext(false);
            MusicScreens().ShowMusicNowPlaying();
            MusicScreens().HideMusicNowPlaying();
            break;
        // Once the dialog has set Row to its own row, the update below matches neither list row
        // and leaves every option unlit.
        case 3: MusicScreens().ShowSaveAsPlaylist(); break;
        case 4: SongListShuffle = !SongListShuffle; break;
        case 5: SongListRepeat = !SongListRepeat; break;
        default: break;
        }
        MusicScreens().UpdateMusicSongList();
    } else if (Key == QLatin1String("Back")) {
        MusicScreens().ShowMusicNowPlaying();
        // Nothing plays any more (the queue ran out while the list showed): the now-playing
        // screen closes, as it does when the music stops in front of it.
        const int state = MusicChannelState();
        // A paused song still counts as playing, so the now-playing screen stays open for it.
        if (state != asPlaying && state != asPaused)
            MusicScreens().HideMusicNowPlaying();
    }
}

void tNowPlayingScreen::SongListEditKey(const QString& Key)
{
    const bool up = Key == QLatin1String("Up"), down = Key == QLatin1String("Down");
    if (up || down) {
        // The selection stops at both ends: with ten entries Down stays at 9. In an empty queue
        // SongIndex -1 moves neither way.
        if (up && SongIndex > 0)
            --SongIndex;
        else if (down && SongIndex < MediaPlayerQueue.size() - 1)
            ++SongIndex;
        MusicScreens().UpdateMusicSongList();
    } else if (Key == QLatin1String("Left") || Key == QLatin1String("Back")) {
        // Back leaves only edit mode, not the list. The update then returns SongIndex to the
        // playing song, so the chosen entry is forgotten.
        Row = RowMusicSongList;
        MusicScreens().UpdateMusicSongList();
    } else if (Key == QLatin1String("EnterOK")) {
        // Row is not changed, so after the start another entry can be picked straight away.
        MusicScreens().PlaySongIndex(true);
        MusicScreens().UpdateMusicSongList();
    }
}
