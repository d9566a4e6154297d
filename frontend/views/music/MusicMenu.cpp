// The music category titles and the music menu carousel: controls, drawing, clicks and keys.
#include "frontend/views/music/MusicMenu.h"

#include "frontend/views/common/MainBars.h"
#include "frontend/views/common/TGX_ScreenHelpers.h"

#include "frontend/data/TGX_AudioService.h"
#include "frontend/data/TGX_MainScreenLogic.h"
#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/AlbumCarousel.h"
#include "frontend/views/music/TGX_MusicScreensLogic.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "platform/Exceptions.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiColors.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

namespace {


// Sets a flag for the life of the scope; it is cleared however the scope ends.
class tBusy
{
public:
    // Holds a reference, so the flag must outlive the guard; the painters use it with globals that
    // other calls test before starting a painter.
    explicit tBusy(bool& flag) : flag_(flag) { flag_ = true; }
    // Runs on an exception too, and writes false whatever value the flag had before the guard.
    ~tBusy() { flag_ = false; }
    // A copy would clear the flag at its own end, while the first guard is still at work.
    tBusy(const tBusy&) = delete;
    tBusy& operator=(const tBusy&) = delete;

private:
    bool& flag_;
};

// Takes over family and size and leaves colour and other settings alone. The size comes along too,
// so the 72 high titles must have theirs set again after a copy.
void CopyFont(ui::TLabel* to, const ui::TLabel* from)
{
    if (to && from)
        to->SetFont(from->TextSettings().Font.Family, from->TextSettings().Font.Size);
}


// k counts from 1, so 3 gives Labels[2]. The wrap numbers are clamped to a real label: 9 gives the
// eighth and 0 the first.
ui::TLabel* MenuLabel(tMusicMenuControls& C, int k) { return C.Labels[std::clamp(k, 1, 8) - 1]; }

tMenuX LabelXs(const tMusicMenuControls& C)
{
    tMenuX x{};
    for (int i = 0; i < kMusicMenuLabels; ++i)
        x[i] = C.Labels[i]->X();
    return x;
}
// The labels size themselves, so widths depend on the current text and font; both have to be set
// before this is read.
tMenuX LabelWidths(const tMusicMenuControls& C)
{
    tMenuX w{};
    for (int i = 0; i < kMusicMenuLabels; ++i)
        w[i] = C.Labels[i]->Width();
    return w;
}
void PlaceLabels(tMusicMenuControls& C, const tMenuX& x)
{
    // The menu turns like a ring: a label that would stand (even in part) outside the
    // title-safe area (5 % of the width at each side) waits out of sight instead of being cut
    // at the screen's edge.
    for (int i = 0; i < kMusicMenuLabels; ++i) {
        ui::TLabel* l = C.Labels[i];
        l->SetX(x[i]);
        // Label positions count from the strip, but the title-safe limits are those of the screen,
        // so the strip's own X is added.
        const qreal left = x[i] + (l->ParentControl() ? l->ParentControl()->X() : 0); // the strip's place
        // The limits are 96 and 1824, with half a unit of tolerance for rounding. A label at 1700
        // that is 130 wide ends at 1830 and is hidden; at 1690 it ends at 1820 and shows.
        const bool inside = left >= 1920 * 0.05 - 0.5 && left + l->Width() <= 1920 * 0.95 + 0.5;
        l->SetOpacity(inside ? 1 : 0);
    }
}

// Uses the width alone, which presumes that the label k stands at the selected label's fixed
// place.
void PlaceRightCaret(tMusicMenuControls& C, int k)
{
    C.MusicMenu_Label_SelectedCaret_Right->SetX(MenuLabel(C, k)->Width() + kMusicMenuCaretOffset);
}

void FadeCaretsOut(tMusicMenuControls& C)
{
    ui::TLabel* left = C.MusicMenu_Label_SelectedCaret_Left;
    // In a run of queued moves the carets are already out from the first one, so the later moves
    // skip the fade and its delay.
    if (left->Opacity() <= 0.5)
        return;
    for (int i = 0; i < 10; ++i) {
        left->SetOpacity(left->Opacity() - 0.1);
        // The right caret copies the left one's value, which keeps the pair equal and lets one
        // test speak for both.
        C.MusicMenu_Label_SelectedCaret_Right->SetOpacity(left->Opacity());
        Pump();
        SleepMs(1);
    }
}

// Ten steps of 0.1 added to the present opacity, so it expects carets that FadeCaretsOut has
// brought to about 0.
void FadeCaretsIn(tMusicMenuControls& C)
{
    ui::TLabel* left = C.MusicMenu_Label_SelectedCaret_Left;
    for (int i = 0; i < 10; ++i) {
        left->SetOpacity(left->Opacity() + 0.1);
        C.MusicMenu_Label_SelectedCaret_Right->SetOpacity(left->Opacity());
        Pump();
    }
}

// One animated move of the menu from label Old to New (9 and 0 are the wraps).
void PlayMove(tMusicMenuControls& C, int Old, int New)
{
    FadeCaretsOut(C);
    // The old label returns to the light font before the widths are taken, as the plan must be
    // worked out with the widths the labels will have while moving.
    CopyFont(MenuLabel(C, Old), C.TempFontSegoeUILight);
    const tMenuMovePlan plan = MusicMenuMovePlan(Old, New, LabelXs(C), LabelWidths(C));
    // The plan's start layout may differ from the present one, so it is placed before the first
    // frame.
    PlaceLabels(C, plan.Start);
    for (int f = 0; f < plan.Frames.size(); ++f) {
        PlaceLabels(C, plan.Frames[f]);
        if (f < plan.ShiftSteps) {
            // f counts from 0 and RegularFontStep from 1: a value of 4 changes the font in the
            // frame with f equal to 3.
            if (f + 1 == plan.RegularFontStep)
                CopyFont(MenuLabel(C, plan.Target), C.TempFontSegoeUIRegular);
            Pump();
            // Repeated during the shift because the target label's width changes with its font,
            // and the caret has to stay beside it.
            PlaceRightCaret(C, plan.Target);
        } else {
            Pump();
        }
        SleepMs(1);
    }
}

// The layout without animation, for label 1 selected. Fonts come first, since the rest layout and
// the caret are both computed from the widths they produce.
void HomeLayout(tMusicMenuControls& C)
{
    CopyFont(C.Labels[0], C.TempFontSegoeUIRegular);
    for (int i = 1; i < kMusicMenuLabels; ++i)
        CopyFont(C.Labels[i], C.TempFontSegoeUILight);
    PlaceLabels(C, MusicMenuRestLayout(1, LabelWidths(C)));
    PlaceRightCaret(C, 1);
}

void BringCarouselToFront()
{
    if (ui::TImage* box = AlbumCarousel.Box)
        box->BringToFront();
}

} // namespace

tMusicMenuScreen::tMusicMenuScreen()
    : Controls_(std::make_shared<tMusicMenuControls>())
{
}

// The light font holder doubles as the sign that Create found its controls. Until then this is
// null and the painters return without touching a label.
tMusicMenuControls* tMusicMenuScreen::Menu() const { return Controls_->TempFontSegoeUILight ? Controls_.get() : nullptr; }

// Pumps so that the key can be handled before the return; the click handlers compare Row before
// and after to see whether it had an effect.
void tMusicMenuScreen::Press(quint16 Key)
{
    Host_->PostKey(Key);
    Pump();
}

namespace {
// Room the clock's text takes at the right end of its box ("00:00" and a gap), and the
// opacity of the library's title while another row has the keys.
constexpr qreal kClockTextRoom = 140;
constexpr qreal kMusicLibraryDimmed = 0.75;
// The library's title (its text's line box starts 15 below the label's top) below the
// title-safe top, 5 % of the height.
constexpr qreal kLibraryTitleY = 40;
} // namespace

void tMusicMenuScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    tMusicMenuControls& c = *Controls_;
    Strip_ = Host.Layout()->Find<ui::TImage>(QStringLiteral("Image_MusicMenu"));
    Path_ = Host.Layout()->Find<ui::TLabel>(QStringLiteral("PathLabel_MusicLibrary"));
    ui::TImage* strip = Strip_;
    ui::TLabel* path = Path_;
    // Without the strip or the path label nothing is built, and Menu keeps answering null.
    if (!strip || !path)
        return;
    strip->SetBounds(0, 168, 1920, 50);
    path->SetBounds(0, 16, 1920, 130);
    path->SetText(QString());
    path->SetHitTest(false);

    // Makes an invisible label that serves as a font store: CopyFont reads its family and size.
    auto temp = [&](const char* name, const char* family) {
        auto* l = new ui::TLabel(Host.Layout(), QString::fromLatin1(name));
        l->SetFont(QString::fromLatin1(family), 36);
        l->SetVisible(false);
        return l;
    };
    c.TempFontSegoeUIRegular = temp("TempFontSegoeUIRegular", "Segoe UI");
    c.TempFontSegoeUILight = temp("TempFontSegoeUILight", "Segoe UI Light");

    // The order of the names must match that of the texts in UpdateMusicMenu, as label i gets text
    // i and menu number i + 1.
    const QStringList names = MusicMenuLabelNames();
    for (int i = 0; i < kMusicMenuLabels; ++i) {
        auto* l = new ui::TLabel(strip, names.at(i));
        CopyFont(l, c.TempFontSegoeUILight);
        l->SetFontColor(kScreenWhite);
        l->SetWordWrap(false);
        l->SetAutoSize(true);
        // Provisional places 200 apart, so the fourth label starts 600 right of the first;
        // PlaceLabels later sets them from measured widths.
        l->SetPosition(kMusicMenuHomeX + i * 200, 2);
        l->SetHitTest(true);
        const QString name = names.at(i);
        // Goes by name through MusicScreens, which also lets ClearMusicGenreFilter send the same
        // click from code.
        l->OnClick = [name](ui::TControl*) { MusicScreens().MusicMenuClick(name); };
        c.Labels[i] = l;
    }
    auto caret = [&](const char* name, const char* text, qreal x) {
        auto* l = new ui::TLabel(strip, QString::fromLatin1(name));
        l->SetFont(QStringLiteral("Agency FB"), 36);
        l->SetFontColor(kScreenWhite);
        l->SetAutoSize(true);
        l->SetText(QString::fromLatin1(text));
        l->SetPosition(x, 6);
        // Clicks are not meant for the carets, just for the labels they frame.
        l->SetHitTest(false);
        return l;
    };
    // The left caret keeps this place. The right one is moved by PlaceRightCaret whenever the
    // selected label's width matters, so 450 is just a start value.
    c.MusicMenu_Label_SelectedCaret_Left = caret("MusicMenu_Label_SelectedCaret_Left", "<", 298);
    c.MusicMenu_Label_SelectedCaret_Right = caret("MusicMenu_Label_SelectedCaret_Right", ">", 450);

    // The text is aligned to the right edge, x + w, so a longer caption grows to the left. The
    // spoken title, for instance, ends at 500 + 807 = 1307 until UpdateMusicCat moves it.
    auto title = [&](const char* name, qreal x, qreal w) {
        auto* l = new ui::TLabel(path, QString::fromLatin1(name));
        l->SetBounds(x, kLibraryTitleY, w, 96);
        l->SetFont(QStringLiteral("Segoe UI Light"), 72);
        l->SetFontColor(kScreenWhite);
        l->SetHorzAlign(ui::TTextAlign::Trailing);
        l->SetWordWrap(false);
        l->SetHitTest(true);
        return l;
    };
    // The library's title ends left of the clock's text (the clock stands at the top right).
    c.IconBar_Label_MusicLibrary = title("IconBar_Label_MusicLibrary", 907, kClockX + 200 - kClockTextRoom - 907);
    c.IconBar_Label_SpokenLibrary = title("IconBar_Label_SpokenLibrary", 500, 807);
    // These two handlers capture this, so the screen must live as long as the titles can be
    // clicked.
    c.IconBar_Label_MusicLibrary->OnClick = [this](ui::TControl*) { IconBar_Label_MusicLibraryClick(); };
    c.IconBar_Label_SpokenLibrary->OnClick = [this](ui::TControl*) { IconBar_Label_SpokenLibraryClick(); };
}

// Hides the menu strip alone; the library title belongs to another control and stays as it is.
void tMusicMenuScreen::Hide()
{
    if (Strip_)
        Strip_->SetVisible(false);
}

void tMusicMenuScreen::UpdateMusicMenu()
{
    tMusicMenuControls* M = Menu();
    if (!M)
        return;
    tMusicMenuControls& C = *M;
    try {
        // Differ when the index was set directly. Each queued move below overwrites both, so after
        // the loop they describe the last step.
        int oldIndex = MusicMenuPrevIndex;
        int newIndex = MusicMenuIndex;
        // An index set directly (not by a move) counts as a change once: the view rebuild
        // ends in this painter again, which must then find nothing left to do.
        MusicMenuPrevIndex = MusicMenuIndex;
        {
            // The scope ends before the views are rebuilt: SortMusic paints the menu again when
            // the flag is clear, and that second pass finds equal indexes and an empty queue.
            tBusy busy(MusicMenuUpdating);
            const auto tr = Translation.get();
            C.IconBar_Label_MusicLibrary->SetFontColor(kScreenWhite);
            C.IconBar_Label_SpokenLibrary->SetFontColor(kScreenWhite);
            CopyFont(C.IconBar_Label_MusicLibrary, C.TempFontSegoeUILight);
            // The font store is 36 high, so the copy above has shrunk the title.
            C.IconBar_Label_MusicLibrary->SetFontSize(72);
            // Dimmed while another row has the keys, yet readable from the sofa.
            Path_->SetOpacity(kMusicLibraryDimmed);
            // The second title shows just while the category row has the keys; UpdateMusicCat
            // brings it back.
            C.IconBar_Label_SpokenLibrary->SetVisible(false);
            QString caption;
            // The range is checked because InUseGenres can be cleared or rebuilt while the filter
            // index keeps its old value. Otherwise the caption names the category, where 2 is the
            // spoken word library.
            if (MusicGenreFilter && MusicGenreFilterIndex >= 0 && MusicGenreFilterIndex < InUseGenres.size())
                caption = InUseGenres.at(MusicGenreFilterIndex);
            else if (MusicCatIndex == 2)
                caption = tr->fSpokenWordLibrary;
            else
                caption = tr->fMusicLibrary;
            C.IconBar_Label_MusicLibrary->SetText(DoubledAmpersands(caption));

            const QString texts[kMusicMenuLabels] = {tr->fMusicMenuAlbum, tr->fMusicMenuArtists, tr->fMusicMenuGenres,
                tr->fMusicMenuSongs, tr->fMusicMenuPlaylists, tr->fMusicMenuComposers, tr->fMusicMenuYears,
                tr->fMusicMenuAlbumArtists};
            for (int i = 0; i < kMusicMenuLabels; ++i) {
                // Must precede the moves, since new texts change the widths that PlayMove
                // measures.
                C.Labels[i]->SetText(texts[i]);
                C.Labels[i]->SetFontColor(kScreenWhite);
            }

            // Moves queued meanwhile (by keys handled while a step pumps) are taken here too.
            while (!MusicMenuMoveQueue.isEmpty()) {
                // The move is read but stays in the queue until its animation is done, so a queue
                // size of 1 below means that no further move is waiting.
                const tMenuStep s = MusicMenuStep(MusicMenuPrevIndex, MusicMenuIndex, MusicMenuMoveQueue.first());
                oldIndex = s.Old;
                newIndex = s.New;
                MusicMenuIndex = s.Index;
                MusicMenuPrevIndex = MusicMenuIndex;
                // For a wrap the new number can be 9 or 0 while MusicMenuIndex already holds the
                // real label, so the animation gets these two and not the index.
                if (newIndex != oldIndex) {
                    PlayMove(C, oldIndex, newIndex);
                    // Checked after the animation, which may have let more keys in. With three
                    // moves queued the carets fade in once, after the third.
                    if (MusicMenuMoveQueue.size() == 1)
                        FadeCaretsIn(C);
                }
                // The queue may have been emptied while the animation pumped.
                if (!MusicMenuMoveQueue.isEmpty())
                    MusicMenuMoveQueue.removeFirst();
            }
            if (MusicMenuIndex == 1 && MusicMenuPrevIndex == 1)
                HomeLayout(C);
            // With the keys in the menu all labels are white; otherwise just the selected one is
            // and the rest turn blue.
            const bool focused = Row == RowMusicMenu;
            for (int i = 0; i < kMusicMenuLabels; ++i)
                C.Labels[i]->SetFontColor(focused || i + 1 == MusicMenuIndex ? kScreenWhite : kScreenSkyBlue);
        }
        // Rebuilds when the choice changed and the menu has the keys. The covers are created
        // first, then SortMusic fills the view.
        if (TGXMode == Music && Row == RowMusicMenu && oldIndex != newIndex) {
            Views().CreateCDCovers(true);
            MusicScreens().SortMusic();
        }
        // The playlists are painted here so that their highlight and fade suit the menu's focus.
        if (TGXMode == Music && newIndex == 5 && Row == RowMusicMenu)
            MusicScreens().UpdatePlaylistLabels();
        Strip_->BringToFront();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("UpdateMusicMenu"), e);
    }
    // Comes after the strip has been raised, so the carousel ends in front of it; it also runs
    // when the painting failed.
    BringCarouselToFront();
}

void tMusicMenuScreen::UpdateMusicCat()
{
    tMusicMenuControls* M = Menu();
    if (!M)
        return;
    tMusicMenuControls& C = *M;
    bool changed = false;
    {
        tBusy busy(MusicCatUpdating);
        const auto tr = Translation.get();
        C.IconBar_Label_MusicLibrary->SetFontColor(kScreenWhite);
        C.IconBar_Label_SpokenLibrary->SetFontColor(kScreenWhite);
        // Short captions for the two titles side by side, in place of the single library caption
        // that the menu painter writes.
        C.IconBar_Label_MusicLibrary->SetText(DoubledAmpersands(tr->fMusic));
        C.IconBar_Label_SpokenLibrary->SetText(DoubledAmpersands(tr->fSpokenWord));
        Path_->SetOpacity(1);
        // The queued moves are applied in one go, without animation, and the queue is then
        // emptied.
        MusicCatIndex = MusicCatAfterMoves(MusicCatIndex, MusicCatMoveQueue);
        MusicCatMoveQueue.clear();
        changed = MusicCatIndex != MusicCatPrevIndex;
        if (changed) {
            // The genre filter points into the list of the former category, so both are dropped
            // before anything is drawn for the new one.
            MusicGenreFilter = false;
            InUseGenres.clear();
            MusicScreens().UpdateMusicGenreLabels();
            // Row is lent to the menu during the rebuild and set back afterwards, even if the sort
            // moved it, as SortCoverView does to the top row when a category has no albums.
            Row = RowMusicMenu;
            MusicScreens().SortMusic();
            Row = RowMusicCat;
        }
        ui::TLabel* selected = MusicCatIndex == 2 ? C.IconBar_Label_SpokenLibrary : C.IconBar_Label_MusicLibrary;
        ui::TLabel* other = MusicCatIndex == 2 ? C.IconBar_Label_MusicLibrary : C.IconBar_Label_SpokenLibrary;
        CopyFont(selected, C.TempFontSegoeUIRegular);
        CopyFont(other, C.TempFontSegoeUILight);
        selected->SetFontSize(72);
        other->SetFontSize(72);
        // Depends on the first title's text and place, so it follows the settings above.
        C.IconBar_Label_SpokenLibrary->SetX(
            SpokenLibraryX(C.IconBar_Label_MusicLibrary->X(), C.IconBar_Label_MusicLibrary->Text()));
        C.IconBar_Label_SpokenLibrary->SetVisible(true);
    }
    if (changed) {
        // Stored before the second pass, which would otherwise see the same change again and
        // repeat without end. That pass is needed because SortMusic may have run the menu painter,
        // which writes its own caption, dims the path and hides the second title.
        MusicCatPrevIndex = MusicCatIndex;
        UpdateMusicCat();
    }
}

void tMusicMenuScreen::MusicMenuClick(const QString& LabelName)
{
    try {
        const int n = MusicMenuLabelNumber(LabelName);
        // Just this case chooses a label. From another row the click brings the keys to the menu
        // and leaves the selection as it was.
        if (Row == RowMusicMenu) {
            const tMenuClickMoves moves = MusicMenuClickMoves(MusicMenuIndex, n);
            if (moves.Count == 0)
                return;
            // One queue entry for each label to pass, so a click two labels away plays as two
            // single moves.
            for (int i = 0; i < moves.Count; ++i)
                MusicMenuMoveQueue.append(moves.Move);
            if (!MusicMenuUpdating)
                MusicScreens().UpdateMusicMenu();
            return;
        }
        if (Row == RowTop) {
            // The top row is two steps above the menu, with the category row between them, hence
            // two presses here and one below.
            Press(vk::VK_DOWN);
            Press(vk::VK_DOWN);
        } else if (Row == RowMusicCat) {
            Press(vk::VK_DOWN);
        }
        auto below = [] { return (Row >= RowA && Row <= RowNowPlayingIcon) || Row == RowPlaylists || Row == RowMusicGenres; };
        // Climbs row by row through the normal key handling, so each row does its own work on
        // leaving. An unchanged Row ends the loop, which would otherwise spin.
        while (below()) {
            const tRowTypes before = Row;
            Press(vk::VK_UP);
            if (Row == before)
                break; // the press found nothing to do
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("MusicMenuClick"), e);
    }
}

void tMusicMenuScreen::IconBar_Label_MusicLibraryClick()
{
    try {
        if (Row == RowMusicCat) {
            // The index is set directly; UpdateMusicCat notices that it differs from
            // MusicCatPrevIndex and rebuilds.
            MusicCatIndex = 1;
        } else {
            // Relies on the order of tRowTypes, where the rows under the menu have greater values;
            // the category row is excluded by name.
            while (Row > RowMusicMenu && Row != RowMusicCat) {
                const tRowTypes before = Row;
                Press(vk::VK_UP);
                if (Row == before)
                    break; // the press found nothing to do
            }
            // From the menu one Up reaches the category row. If the climb ended at the top
            // instead, one Down leads there.
            if (Row == RowMusicMenu)
                Press(vk::VK_UP);
            if (Row == RowTop)
                Press(vk::VK_DOWN);
        }
        MainScreen().UpdateIcons();
        if (!MusicCatUpdating)
            MusicScreens().UpdateMusicCat();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("MusicLibClick"), e);
    }
}

void tMusicMenuScreen::IconBar_Label_SpokenLibraryClick()
{
    try {
        // The first click from elsewhere moves the keys to the category row, and a click made
        // there selects the spoken category. Row is set directly, without the key presses the
        // music title uses.
        if (Row == RowMusicCat)
            MusicCatIndex = 2;
        else
            Row = RowMusicCat;
        MainScreen().UpdateIcons();
        if (!MusicCatUpdating)
            MusicScreens().UpdateMusicCat();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("SpokenLibClick"), e);
    }
}

// ---- keys of the category row and the menu -------------------------------------------------

void tMusicMenuScreen::RowKey(const QString& Key)
{
    constexpr int kChannelPlaying = 1; // AudioChannelState: 1 playing
    const QString kLeft = QStringLiteral("Left"), kRight = QStringLiteral("Right"), kUp = QStringLiteral("Up"),
                  kDown = QStringLiteral("Down"), kBack = QStringLiteral("Back");
    if (Key == kBack && MusicScreenSaverRunning) {
        MusicScreens().HideMusicScreenSaver();
        return;
    }
    // Kept by value for the queued call, which runs later when Row may be different.
    const bool cat = Row == RowMusicCat;
    if (Key == kLeft || Key == kRight) {
        QueueMusicMove(cat ? MusicCatMoveQueue : MusicMenuMoveQueue, Key);
        // The painter runs once this key is handled: a key that arrives while it moves the row
        // is then dispatched and queued for it, not dropped by the key guard.
        QMetaObject::invokeMethod(
            Host_->Form(),
            [cat] {
                // The flags are tested when the call runs, not when the key came. After two quick
                // keys the first call can take both moves, and the second then finds an empty
                // queue.
                if (cat && !MusicCatUpdating)
                    MusicScreens().UpdateMusicCat();
                else if (!cat && !MusicMenuUpdating)
                    MusicScreens().UpdateMusicMenu();
            },
            Qt::QueuedConnection);
        return;
    }
    auto downToGrid = [&] {
        // Row changes before the painters run, because they take the focus colours from it.
        Row = RowA;
        MainScreen().UpdateIcons();
        if (!MusicMenuUpdating)
            MusicScreens().UpdateMusicMenu();
        Views().ShiftCoverArt(kDown);
        Views().UpdateDetails();
        Pump();
    };
    auto downToList = [&](tRowTypes list) {
        Row = list;
        MainScreen().UpdateIcons();
        if (!MusicMenuUpdating)
            MusicScreens().UpdateMusicMenu();
        // The list is painted after Row names it, so it fades up to full opacity.
        if (list == RowMusicGenres)
            MusicScreens().UpdateMusicGenreLabels();
        else
            MusicScreens().UpdatePlaylistLabels();
    };
    const bool albumView = MusicMenuIndex == 1 || MusicMenuIndex == 2 || MusicMenuIndex == 8;
    if (cat) {
        if (Key == kUp) {
            Row = RowTop;
            MainScreen().UpdateIcons();
            Pump();
        } else if (Key == kDown) {
            // Down is ignored until the music is loaded and the music mode is active.
            if (MusicLoaded && TGXMode == Music) {
                Row = RowMusicMenu;
                MainScreen().UpdateIcons();
                if (!MusicMenuUpdating)
                    MusicScreens().UpdateMusicMenu();
                Pump();
            }
        }
        return;
    }
    if (Key == kUp) {
        // Set first, so that the category painter and the icons see the new row.
        Row = RowMusicCat;
        if (!MusicCatUpdating)
            MusicScreens().UpdateMusicCat();
        MainScreen().UpdateIcons();
        Pump();
    } else if (Key == kDown) {
        if (!MusicLoaded)
            return;
        // The keys go down just when the chosen view has something to select; with an empty grid
        // or list they stay in the menu.
        if (albumView && SortedAlbums.Count() > 0)
            downToGrid();
        else if (MusicMenuIndex == 3 && MusicGenreLabelCount > 0)
            downToList(RowMusicGenres);
        else if (MusicMenuIndex == 5 && PlaylistLabelCount > 0)
            downToList(RowPlaylists);
    } else if (Key == kBack) {
        // Back first ends a genre filter; without one it opens the playing music, if a channel is
        // playing.
        if (MusicGenreFilter) {
            ClearMusicGenreFilter(false);
        } else if (Audio().AudioChannelState() == kChannelPlaying) {
            // The keys are moved into the view before the playing screen opens. For the other
            // views Row remains at the menu.
            if (MusicLoaded && albumView)
                downToGrid();
            else if (MusicMenuIndex == 5)
                downToList(RowPlaylists);
            MusicScreens().ShowMusicNowPlaying();
        }
    }
}

void tMusicMenuScreen::ClearMusicGenreFilter(bool FromIconBar)
{
    // MusicMenuClick queues moves just when the menu has the keys, so a call from the icon bar has
    // to put them there first.
    if (FromIconBar) {
        Row = RowMusicMenu;
        MainScreen().UpdateIcons();
        if (!MusicMenuUpdating)
            MusicScreens().UpdateMusicMenu();
        Pump();
    }
    MusicGenreFilter = false;
    // Back to the genre the filter was set from, before the full list is rebuilt and its highlight
    // drawn.
    MusicGenreIndex = MusicGenreFilterIndex;
    MusicScreens().UpdateMusicGenreLabels();
    MusicScreens().SortMusic();
    // Turns the menu to label 3, which shows the genre list again.
    MusicScreens().MusicMenuClick(QStringLiteral("MusicMenu_Label_3_Genres"));
    // After the click, since that needs the menu row. The two repaints then turn the menu's other
    // labels blue and fade the list in.
    Row = RowMusicGenres;
    if (!MusicMenuUpdating)
        MusicScreens().UpdateMusicMenu();
    MusicScreens().UpdateMusicGenreLabels();
}
