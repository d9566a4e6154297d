// The music screen's view: album list, genre and playlist lists, placeholder; the lists' keys.
#include "frontend/views/music/MusicListsScreen.h"
#include "frontend/views/common/TGX_ScreenHelpers.h"

#include "frontend/data/TGX_AudioService.h"
#include "frontend/data/TGX_MainScreenLogic.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/media/TGX_MusicQueue.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/AlbumCarousel.h"
#include "frontend/data/TGX_MusicLists.h"
#include "platform/Exceptions.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "shared/TGX_Translations.h"

#include <QLocale>

namespace {


// Can be null, so callers test it or go through SetControlShown; SortCoverView asks again after
// the sort instead of reusing the pointer it took at the start.
ui::TImage* CarouselBox() { return AlbumCarousel.Box; }

// Accepts null, so a list whose box has not been built yet can be hidden without a test at the
// call.
void SetControlShown(ui::TControl* c, bool v)
{
    if (c)
        c->SetVisible(v);
}

// The labels leave sight and name look-ups at once and are freed later: the click of one of
// them may be what rebuilds the list.
void FreeLabels(tPlaylistLabels& L)
{
    for (const QPointer<ui::TLabel>& l : L.PLabel)
        if (l) {
            l->SetVisible(false);
            // The rebuilt list uses the same names again, such as Playlist_0, so the old label
            // must give its name up before the new one is made.
            l->SetName(QString());
            // Deletion waits for the event loop; a plain delete would destroy the click handler
            // while it may still be running.
            l->deleteLater();
        }
    L.PLabel.clear();
}

// The box is the owner, so X and Y count from the box and the labels move with it when PaintList
// pages.
ui::TLabel* NewLabel(ui::TImage* box, const QString& name, int i, const QString& text)
{
    auto* l = new ui::TLabel(box, name);
    const QPointF p = ListLabelPosition(i);
    l->SetBounds(p.x(), p.y(), 800, 46);
    l->SetFont(QStringLiteral("Segoe UI"), 34);
    l->SetFontColor(kScreenSkyBlue);
    l->SetWordWrap(false);
    l->SetAutoSize(false);
    // The width is fixed at 800 without wrapping, so a longer name is trimmed at a character
    // instead of running into the next column.
    l->SetTrimming(ui::TTextTrimming::Character);
    l->SetHitTest(true);
    l->SetText(text);
    return l;
}

} // namespace

tMusicListsScreen::tMusicListsScreen()
    : Controls_(std::make_shared<tMusicListsControls>())
{
}

void tMusicListsScreen::Create(tScreenHost& Host) { Host_ = &Host; }

// The boxes stay built and are just out of sight; ShowListView finds them invisible and shows them
// again without a rebuild.
void tMusicListsScreen::Hide()
{
    SetControlShown(Controls_->MusicGenreLabels.Box, false);
    SetControlShown(Controls_->PlaylistLabels.Box, false);
}

template <class T>
T* tMusicListsScreen::FormControl(const char* Name) const
{
    // Before Create there is no host, and the answer is null. The lookup goes by name on each call
    // and nothing is cached here.
    return Host_ ? Host_->Layout()->Find<T>(QString::fromLatin1(Name)) : nullptr;
}

void tMusicListsScreen::ClearProcessing()
{
    if (auto* processing = FormControl<ui::TLabel>("LabelProcessing")) {
        processing->SetText(QString());
        processing->SetVisible(false);
    }
}

// Needs Host_, so Create must have run. The new box starts hidden and at opacity 0.1, the same
// value PaintList gives a list without the keys, so its first fade starts from the unfocused look.
ui::TImage* tMusicListsScreen::NewBox(const QString& name, int labels)
{
    auto* box = new ui::TImage(Host_->Layout(), name);
    box->SetBounds(0, 223, ListBoxWidth(labels), 690);
    box->SetHitTest(false);
    box->SetVisible(false);
    box->SetOpacity(0.1);
    box->SendToBack();
    // Must come after the box's own SendToBack: whichever goes last lies lowest, and the
    // background has to end up under the list.
    if (auto* background = FormControl<ui::TImage>("ImageBackground"))
        background->SendToBack();
    return box;
}

// Highlight of Index, the box paged to keep it in view and faded to the look of its row; a
// newer update of the same list that starts while this one fades takes over.
void tMusicListsScreen::PaintList(tPlaylistLabels& L, int& Index, tRowTypes FocusRow)
{
    ui::TImage* box = L.Box;
    if (!box)
        return;
    // Pump below can handle a key that enters PaintList for the same list again. That inner call
    // raises Fades, so the outer one sees a serial that no longer matches and stops instead of
    // pulling the box back to its older target.
    const quint64 serial = ++L.Fades;
    const int count = L.PLabel.size();
    // Index refers to the caller's global, so the clamped value is stored there too, for instance
    // when a rebuilt list has become shorter than the old position.
    Index = ClampListIndex(Index, count);
    for (int i = 0; i < count; ++i)
        if (ui::TLabel* l = L.PLabel[i])
            l->SetFontColor(i == Index ? kScreenWhite : kScreenSkyBlue);
    const qreal targetX = ListPagingTarget(Index);
    // Full opacity belongs to the list whose row has the keys. Row is read once here, so a later
    // change of Row takes effect through a new update, not in this fade.
    const qreal targetO = Row == FocusRow ? 1.0 : 0.1;
    // Ten equal steps: from opacity 0.1 to 1.0 each adds 0.09, and from X 0 to -800 each would add
    // -80.
    const qreal dx = (targetX - box->X()) / 10, dO = (targetO - box->Opacity()) / 10;
    for (int s = 0; s < 10; ++s) {
        // The box can be replaced while Pump runs, which is why the loop goes through L.Box, a
        // guarded pointer, and not through the local one.
        if (!L.Box || L.Fades != serial)
            return;
        L.Box->SetX(L.Box->X() + dx);
        L.Box->SetOpacity(L.Box->Opacity() + dO);
        Pump();
        SleepMs(1);
    }
    if (!L.Box || L.Fades != serial)
        return;
    // Sets the exact targets, as ten additions of a rounded tenth may miss them slightly.
    L.Box->SetX(targetX);
    L.Box->SetOpacity(targetO);
    // The strip goes back first and the background after it, which leaves the background lowest,
    // the strip above it and the list in front.
    if (ui::TControl* strip = FormControl<ui::TControl>("ImageTitleSummary"))
        strip->SendToBack();
    if (auto* background = FormControl<ui::TImage>("ImageBackground"))
        background->SendToBack();
    L.Box->BringToFront();
}

void tMusicListsScreen::SortCoverView()
{
    ui::TImage* box = CarouselBox();
    tMusicListsControls* M = Controls_.get();
    ui::TLabel* processing = FormControl<ui::TLabel>("LabelProcessing");
    ui::TLabel* processingStatus = FormControl<ui::TLabel>("LabelProcessingStatus");
    // A hidden carousel means that another view was showing; its box and the processing text are
    // cleared away once, on the switch.
    if (box && !box->Visible()) {
        box->SetVisible(true);
        ClearProcessing();
        if (M) {
            SetControlShown(M->MusicGenreLabels.Box, false);
            SetControlShown(M->PlaylistLabels.Box, false);
        }
    }
    // Sync state decides both status labels on each sort, also when the carousel was already
    // visible.
    if (MusicSyncInProgress) {
        processing->SetText(Translation->fSyncingMusic);
        processing->SetVisible(true);
        processingStatus->SetVisible(true);
    } else {
        processing->SetVisible(false);
        processingStatus->SetVisible(false);
    }
    SortMusicList();
    // When the program is closing, the rows, covers and details are left as they are.
    if (Closing)
        return;
    // With no albums there is nothing to select: ItemIndex becomes -1 and the keys go to the top
    // row, except while the user is typing a search, which must not lose its focus.
    if (SortedAlbums.Count() == 0) {
        SetControlShown(CarouselBox(), false);
        if (Row != RowSearchEdit)
            Row = RowTop;
        ItemIndex = -1;
        return;
    }
    SetControlShown(CarouselBox(), true);
    ui::TControl* strip = FormControl<ui::TControl>("ImageTitleSummary");
    SetControlShown(strip, true);
    // The menu, category and search rows keep the keys through a sort; RowMode goes to the menu,
    // and other rows land on the first row of the grid.
    if (Row == RowMode)
        Row = RowMusicMenu;
    else if (Row != RowMusicMenu && Row != RowMusicCat && Row != RowSearchEdit)
        Row = RowA;
    ItemIndex = 0;
    // The search row passes this test as well, so its details are refreshed while the menu and
    // category rows wait for the update at the end.
    if (Row != RowMusicMenu && Row != RowMusicCat) {
        Views().UpdateDetails();
        if (strip)
            strip->SetOpacity(1);
    }
    if (Settings.PerfMon && StartupTimerRunning && StartupPerfLog) {
        // Nanoseconds to seconds: 2345600000 gives 2.3456, written with four decimals in the
        // system's number format.
        const double seconds = StartupTimer.nsecsElapsed() / 1e9;
        StartupPerfLog->append(QStringLiteral(" "));
        StartupPerfLog->append(
            QLatin1Char('[') + QLocale::system().toString(seconds, 'f', 4) + QStringLiteral("] Loading Cover Art"));
    }
    // Runs for whichever row has the keys; the details are updated after the covers have been
    // requested for the first album.
    Views().LoadCDCovers(ItemIndex);
    Views().UpdateDetails();
}

// The genre or playlist view in place of the carousel.
void tMusicListsScreen::ShowListView(bool Genres)
{
    tMusicListsControls* M = Controls_.get();
    if (!M)
        return;
    tPlaylistLabels& shown = Genres ? M->MusicGenreLabels : M->PlaylistLabels;
    tPlaylistLabels& other = Genres ? M->PlaylistLabels : M->MusicGenreLabels;
    // Lists are built on first show. NewBox leaves the box invisible, so a fresh list also passes
    // the visibility test below and gets the full switch.
    if (!shown.Box) {
        if (Genres)
            CreateMusicGenreLabels();
        else
            CreatePlaylistLabels();
    }
    // If the list is already in sight nothing is touched, so a repeated SortMusic does not disturb
    // it.
    if (shown.Box && !shown.Box->Visible()) {
        SetControlShown(CarouselBox(), false);
        SetControlShown(other.Box, false);
        shown.Box->SetVisible(true);
        ClearProcessing();
    }
}

// Reached for menu numbers that are neither a cover view nor 3 or 5.
void tMusicListsScreen::ShowPlaceholder()
{
    SetControlShown(CarouselBox(), false);
    if (tMusicListsControls* M = Controls_.get()) {
        SetControlShown(M->MusicGenreLabels.Box, false);
        SetControlShown(M->PlaylistLabels.Box, false);
    }
    ui::TLabel* processing = FormControl<ui::TLabel>("LabelProcessing");
    processing->SetText(QStringLiteral("This feature in development"));
    processing->BringToFront();
    processing->SetVisible(true);
    FormControl<ui::TLabel>("LabelProcessingStatus")->SetVisible(false);
}

void tMusicListsScreen::SortMusic()
{
    try {
        // Menu numbers count from 1: 3 is the genre list and 5 the playlists. An exception in a
        // view is reported, and the menu is still repainted afterwards.
        if (IsCoverView(MusicMenuIndex))
            SortCoverView();
        else if (MusicMenuIndex == 3)
            ShowListView(true);
        else if (MusicMenuIndex == 5)
            ShowListView(false);
        else
            ShowPlaceholder();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("SortMusic"), e);
    }
    // a menu painter that is running repaints the menu itself when it is done
    if (!MusicMenuUpdating)
        MusicScreens().UpdateMusicMenu();
}

void tMusicListsScreen::CreateMusicGenreLabels()
{
    try {
        tMusicListsControls* M = Controls_.get();
        if (!M)
            return;
        tPlaylistLabels& L = M->MusicGenreLabels;
        FreeLabels(L);
        // Stays 0 until the labels are complete. The menu's Down key checks this count, so a build
        // that fails leaves no list to step into.
        MusicGenreLabelCount = 0;
        InUseGenres = BuildInUseGenres(MusicDB, MusicCatIndex, Settings.MusicGenreMappingEnabled);
        // While a filter is set the list shrinks to one line, the one that clears the filter,
        // though InUseGenres still holds the full set for the title.
        const int count = MusicGenreFilter ? 1 : int(InUseGenres.size());
        if (!L.Box)
            L.Box = NewBox(QStringLiteral("MusicGenreLabels_Box"), count);
        // The box is reused, so the width and paging position left by the former contents have to
        // be reset.
        L.Box->SetWidth(ListBoxWidth(count));
        L.Box->SetX(0);
        for (int i = 0; i < count; ++i) {
            const QString text = MusicGenreFilter ? Translation->fGenreClearFilter : GenreLabelText(InUseGenres.at(i));
            ui::TLabel* l = NewLabel(L.Box, QStringLiteral("MusicGenre_%1").arg(i), i, text);
            // The handler keeps a copy of the name and not the label's pointer, so it does not
            // depend on the label's lifetime.
            const QString name = l->Name();
            l->OnClick = [name](ui::TControl*) { MusicGenre_LabelClick(name); };
            L.PLabel.append(l);
        }
        MusicGenreLabelCount = L.PLabel.size();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("CreateMusicGenreLabels"), e);
    }
}

void tMusicListsScreen::CreatePlaylistLabels()
{
    try {
        tMusicListsControls* M = Controls_.get();
        if (!M)
            return;
        tPlaylistLabels& L = M->PlaylistLabels;
        FreeLabels(L);
        PlaylistLabelCount = 0;
        // Unlike the genre box, this one is replaced. The old box loses its name before the new
        // one takes PlaylistLabels_Box, and is deleted later because a click inside it may still
        // be on the stack.
        if (ui::TImage* old = L.Box) {
            old->SetVisible(false);
            old->SetName(QString());
            old->deleteLater();
        }
        const QStringList& lists = MusicDB.Playlists;
        L.Box = NewBox(QStringLiteral("PlaylistLabels_Box"), lists.size());
        for (int i = 0; i < lists.size(); ++i) {
            ui::TLabel* l = NewLabel(L.Box, QStringLiteral("Playlist_%1").arg(i), i, PlaylistLabelText(lists.at(i)));
            const QString name = l->Name();
            l->OnClick = [name](ui::TControl*) { Playlist_LabelClick(name); };
            L.PLabel.append(l);
        }
        PlaylistLabelCount = L.PLabel.size();
        // A rebuilt list starts at its first line; the genre index, by contrast, survives a
        // rebuild and is clamped when painted.
        PlaylistIndex = 0;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("CreatePlaylistLabels"), e);
    }
}

void tMusicListsScreen::UpdateMusicGenreLabels()
{
    try {
        tMusicListsControls* M = Controls_.get();
        if (!M)
            return;
        // A missing box, or a label count that no longer suits the filter and the genres, leads to
        // a rebuild before painting.
        if (!M->MusicGenreLabels.Box ||
            GenreListNeedsRebuild(MusicGenreFilter, M->MusicGenreLabels.PLabel.size(), InUseGenres.size()))
            CreateMusicGenreLabels();
        PaintList(M->MusicGenreLabels, MusicGenreIndex, RowMusicGenres);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("UpdateMusicGenreLabels"), e);
    }
}

void tMusicListsScreen::UpdatePlaylistLabels()
{
    try {
        tMusicListsControls* M = Controls_.get();
        // Does not build the list, that is left to ShowListView; with no labels there is nothing
        // to highlight or fade.
        if (!M || M->PlaylistLabels.PLabel.isEmpty())
            return;
        PaintList(M->PlaylistLabels, PlaylistIndex, RowPlaylists);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("UpdatePlaylistLabels"), e);
    }
}

// ---- keys of the genre and playlist lists ------------------------------------------------------

void tMusicListsScreen::RowKey(const QString& Key)
{
    constexpr int kChannelPlaying = 1; // AudioChannelState: 1 playing
    const QString kLeft = QStringLiteral("Left"), kRight = QStringLiteral("Right"), kUp = QStringLiteral("Up"),
                  kDown = QStringLiteral("Down"), kEnter = QStringLiteral("EnterOK"), kBack = QStringLiteral("Back");
    if (Key == kBack && MusicScreenSaverRunning) {
        MusicScreens().HideMusicScreenSaver();
        return;
    }
    // Taken once, before Row can change. When a key leaves to the menu, redraw must still paint
    // the list that was left, which then fades to 0.1 because Row no longer matches it.
    const bool genres = Row == RowMusicGenres;
    auto redraw = [&] {
        if (genres)
            MusicScreens().UpdateMusicGenreLabels();
        else
            MusicScreens().UpdatePlaylistLabels();
    };
    // A reference, so the step below writes straight to the global that the painter reads.
    int& index = genres ? MusicGenreIndex : PlaylistIndex;
    if (Key == kLeft || Key == kRight || Key == kUp || Key == kDown) {
        const tColumnStep st = ColumnListKey(index, genres ? MusicGenreLabelCount : PlaylistLabelCount, Key);
        index = st.Index;
        if (st.Leave)
            Row = RowMusicMenu;
        redraw();
        // Up may have handed the keys to the menu, whose colours depend on Row.
        if (Key == kUp)
            MusicScreens().UpdateMusicMenu();
    } else if (Key == kEnter) {
        if (!genres)
            return;
        if (MusicGenreFilter) {
            // Ending the filter puts the highlight back on the genre it was set from; the flag has
            // to change before the labels are rebuilt.
            MusicGenreFilter = false;
            MusicGenreIndex = MusicGenreFilterIndex;
            MusicScreens().UpdateMusicGenreLabels();
            MusicScreens().SortMusic();
        } else {
            MusicGenreFilter = true;
            // Save the genre before the index goes to 0, the sole line of the filtered list. With
            // genre 7 chosen, the filter index is 7 and the highlight 0.
            MusicGenreFilterIndex = MusicGenreIndex;
            MusicGenreIndex = 0;
            Row = RowMusicMenu;
            MusicScreens().UpdateMusicGenreLabels();
            // Two moves to the left bring the menu from label 3, genres, to label 1, albums, where
            // the filtered albums show. A painter already running takes them from the queue
            // itself.
            MusicMenuMoveQueue.append(kLeft);
            MusicMenuMoveQueue.append(kLeft);
            if (!MusicMenuUpdating)
                MusicScreens().UpdateMusicMenu();
            MusicScreens().SortMusic();
        }
    } else if (Key == kBack) {
        // Back does nothing on the genre list, and on the playlists it needs a playing channel.
        if (!genres && Audio().AudioChannelState() == kChannelPlaying)
            MusicScreens().ShowMusicNowPlaying();
    }
}
