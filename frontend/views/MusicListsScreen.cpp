// The music screen's view: album list, genre and playlist lists, placeholder.
#include "frontend/views/MusicListsScreen.h"

#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/media/TGX_MusicQueue.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/AlbumCarousel.h"
#include "frontend/views/TGX_MusicLists.h"
#include "platform/Exceptions.h"
#include "platform/Pump.h"
#include "shared/TGX_Translations.h"

#include <QLocale>

namespace {

const QColor kWhite = QColor::fromRgba(0xFFFFFFFF);
const QColor kSky = QColor::fromRgba(0xFF87CEFA);

tMusicListsControls* Lists(TForm1& form) { return form.MusicLists.get(); }

// Asked for afresh at each use, so a caller never holds on to a box pointer across a longer step
// such as the sort in SortCoverView.
ui::TImage* CarouselBox() { return AlbumCarousel.Box; }

// Accepts null because its callers pass boxes that are built only on first use and the result of a
// name look-up.
void SetShown(ui::TControl* c, bool v)
{
    if (c)
        c->SetVisible(v);
}

void ClearProcessing(TForm1& form)
{
    if (form.LabelProcessing) {
        form.LabelProcessing->SetText(QString());
        form.LabelProcessing->SetVisible(false);
    }
}

// The labels leave sight and name look-ups at once and are freed later: the click of one of
// them may be what rebuilds the list.
void FreeLabels(tPlaylistLabels& L)
{
    // The entries are guarded pointers, so a label that was already destroyed reads as null and is
    // skipped.
    for (const QPointer<ui::TLabel>& l : L.PLabel)
        if (l) {
            l->SetVisible(false);
            // Rebuilt labels reuse names such as "Playlist_0". Without the empty name, the old
            // label would still carry that name until its deferred deletion runs.
            l->SetName(QString());
            l->deleteLater();
        }
    L.PLabel.clear();
}

// The new box starts hidden, at the 0.1 opacity that PaintList gives a list without the focus.
// Showing it is left to ShowListView.
ui::TImage* NewBox(TForm1& form, const QString& name, int labels)
{
    auto* box = new ui::TImage(form.ScaledLayout, name);
    box->SetBounds(0, 223, ListBoxWidth(labels), 690);
    box->SetHitTest(false);
    box->SetVisible(false);
    box->SetOpacity(0.1);
    box->SendToBack();
    // The background goes to the back after the box, which leaves the box just above it. In the
    // reverse order the background would cover the list.
    if (form.ImageBackground)
        form.ImageBackground->SendToBack();
    return box;
}

// The index i alone decides the place in the box, so labels must be numbered from 0 without gaps.
// Text wider than the fixed 800 is cut at a character, not wrapped.
ui::TLabel* NewLabel(ui::TImage* box, const QString& name, int i, const QString& text)
{
    auto* l = new ui::TLabel(box, name);
    const QPointF p = ListLabelPosition(i);
    l->SetBounds(p.x(), p.y(), 800, 46);
    l->SetFont(QStringLiteral("Segoe UI"), 34);
    l->SetFontColor(kSky);
    l->SetWordWrap(false);
    l->SetAutoSize(false);
    l->SetTrimming(ui::TTextTrimming::Character);
    l->SetHitTest(true);
    l->SetText(text);
    return l;
}

// Highlight of Index, the box paged to keep it in view and faded to the look of its row; a
// newer update of the same list that starts while this one fades takes over.
void PaintList(TForm1& form, tPlaylistLabels& L, int& Index, tRowTypes FocusRow)
{
    ui::TImage* box = L.Box;
    if (!box)
        return;
    // Taking a new number makes any older fade of this list stop at its next check.
    const quint64 serial = ++L.Fades;
    const int count = L.PLabel.size();
    // Index is a reference to the caller's global selection, so an out-of-range value left from a
    // longer list is corrected there too, not just for this painting.
    Index = ClampListIndex(Index, count);
    for (int i = 0; i < count; ++i)
        if (ui::TLabel* l = L.PLabel[i])
            l->SetFontColor(i == Index ? kWhite : kSky);
    const qreal targetX = ListPagingTarget(Index);
    const qreal targetO = Row == FocusRow ? 1.0 : 0.1;
    // Ten equal steps cover the whole way. A list that gains the focus goes from 0.1 to 1.0 in
    // steps of 0.09.
    const qreal dx = (targetX - box->X()) / 10, dO = (targetO - box->Opacity()) / 10;
    for (int s = 0; s < 10; ++s) {
        // Tested on every pass because events handled in Pump can delete the box or start a newer
        // update. From here on the guarded L.Box is used, not the raw pointer taken above.
        if (!L.Box || L.Fades != serial)
            return;
        L.Box->SetX(L.Box->X() + dx);
        L.Box->SetOpacity(L.Box->Opacity() + dO);
        Pump();
        SleepMs(1);
    }
    // The last Pump of the loop has not been checked yet, so the same test is needed before the
    // final values are set.
    if (!L.Box || L.Fades != serial)
        return;
    // Sets the exact targets, since ten added fractions can miss them by a rounding error.
    L.Box->SetX(targetX);
    L.Box->SetOpacity(targetO);
    // The summary strip goes back first and the background after it, so the strip stays above the
    // background while the list comes out on top of both.
    if (ui::TControl* strip = form.FindControl(QStringLiteral("ImageTitleSummary")))
        strip->SendToBack();
    if (form.ImageBackground)
        form.ImageBackground->SendToBack();
    L.Box->BringToFront();
}

void SortCoverView(TForm1& form)
{
    ui::TImage* box = CarouselBox();
    tMusicListsControls* M = Lists(form);
    // Runs only when another view was showing. With the carousel already visible, a new sort
    // leaves the other boxes alone.
    if (box && !box->Visible()) {
        box->SetVisible(true);
        ClearProcessing(form);
        if (M) {
            SetShown(M->MusicGenreLabels.Box, false);
            SetShown(M->PlaylistLabels.Box, false);
        }
    }
    if (MusicSyncInProgress) {
        form.LabelProcessing->SetText(Translation->fSyncingMusic);
        form.LabelProcessing->SetVisible(true);
        form.LabelProcessingStatus->SetVisible(true);
    } else {
        form.LabelProcessing->SetVisible(false);
        form.LabelProcessingStatus->SetVisible(false);
    }
    SortMusicList();
    if (Closing)
        return;
    // With no albums there is nothing to select: ItemIndex becomes -1 and the focus goes to the
    // top row, except from the search field, so that typing can go on after a search without hits.
    if (SortedAlbums.Count() == 0) {
        SetShown(CarouselBox(), false);
        if (Row != RowSearchEdit)
            Row = RowTop;
        ItemIndex = -1;
        return;
    }
    SetShown(CarouselBox(), true);
    ui::TControl* strip = form.FindControl(QStringLiteral("ImageTitleSummary"));
    SetShown(strip, true);
    // The mode row leads on to the music menu. The menu, category and search rows keep the focus,
    // and every other row ends on the albums in RowA.
    if (Row == RowMode)
        Row = RowMusicMenu;
    else if (Row != RowMusicMenu && Row != RowMusicCat && Row != RowSearchEdit)
        Row = RowA;
    ItemIndex = 0;
    // Reached with the focus on the albums or in the search field. From the two menu rows the
    // strip keeps the opacity it has.
    if (Row != RowMusicMenu && Row != RowMusicCat) {
        Views().UpdateDetails();
        if (strip)
            strip->SetOpacity(1);
    }
    if (Settings.PerfMon && StartupTimerRunning && StartupPerfLog) {
        // The timer counts nanoseconds, so 2500000000 is logged as 2.5 with four decimals, in the
        // system's number format.
        const double seconds = StartupTimer.nsecsElapsed() / 1e9;
        StartupPerfLog->append(QStringLiteral(" "));
        StartupPerfLog->append(
            QLatin1Char('[') + QLocale::system().toString(seconds, 'f', 4) + QStringLiteral("] Loading Cover Art"));
    }
    Views().LoadCDCovers(ItemIndex);
    Views().UpdateDetails();
}

// The genre or playlist view in place of the carousel.
void ShowListView(TForm1& form, bool Genres)
{
    tMusicListsControls* M = Lists(form);
    if (!M)
        return;
    tPlaylistLabels& shown = Genres ? M->MusicGenreLabels : M->PlaylistLabels;
    tPlaylistLabels& other = Genres ? M->PlaylistLabels : M->MusicGenreLabels;
    // Built on first use only. Later changes to the genre list are picked up by
    // UpdateMusicGenreLabels.
    if (!shown.Box) {
        if (Genres)
            CreateMusicGenreLabels(form);
        else
            CreatePlaylistLabels(form);
    }
    // A newly built box is still hidden, so it passes this test as well. If the list is already
    // showing, nothing changes.
    if (shown.Box && !shown.Box->Visible()) {
        SetShown(CarouselBox(), false);
        SetShown(other.Box, false);
        shown.Box->SetVisible(true);
        ClearProcessing(form);
    }
}

// Hides all three views, so whichever is chosen next finds its box hidden and clears this text
// through ClearProcessing.
void ShowPlaceholder(TForm1& form)
{
    SetShown(CarouselBox(), false);
    if (tMusicListsControls* M = Lists(form)) {
        SetShown(M->MusicGenreLabels.Box, false);
        SetShown(M->PlaylistLabels.Box, false);
    }
    form.LabelProcessing->SetText(QStringLiteral("This feature in development"));
    form.LabelProcessing->BringToFront();
    form.LabelProcessing->SetVisible(true);
    form.LabelProcessingStatus->SetVisible(false);
}

} // namespace

// Menu index 3 is the genre list and 5 the playlists, tested after the cover views. An early
// return or an exception in a view still reaches the menu update at the end.
void SortMusic(TForm1& form)
{
    try {
        if (IsCoverView(MusicMenuIndex))
            SortCoverView(form);
        else if (MusicMenuIndex == 3)
            ShowListView(form, true);
        else if (MusicMenuIndex == 5)
            ShowListView(form, false);
        else
            ShowPlaceholder(form);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("SortMusic"), e);
    }
    // a menu painter that is running repaints the menu itself when it is done
    if (!MusicMenuUpdating)
        MusicScreens().UpdateMusicMenu();
}

void CreateMusicGenreLabels(TForm1& form)
{
    try {
        tMusicListsControls* M = Lists(form);
        if (!M)
            return;
        tPlaylistLabels& L = M->MusicGenreLabels;
        FreeLabels(L);
        // Stays 0 until all labels exist, so an exception halfway does not leave a count that
        // promises more.
        MusicGenreLabelCount = 0;
        InUseGenres = BuildInUseGenres(MusicDB, MusicCatIndex, Settings.MusicGenreMappingEnabled);
        // While a genre filter is set, the list shrinks to one label that clears it: 30 genres in
        // use still give a count of 1. InUseGenres itself keeps the full list.
        const int count = MusicGenreFilter ? 1 : int(InUseGenres.size());
        if (!L.Box)
            L.Box = NewBox(form, QStringLiteral("MusicGenreLabels_Box"), count);
        // The box is kept between rebuilds, so its width must follow the new count and its paging
        // go back to the start.
        L.Box->SetWidth(ListBoxWidth(count));
        L.Box->SetX(0);
        for (int i = 0; i < count; ++i) {
            const QString text = MusicGenreFilter ? Translation->fGenreClearFilter : GenreLabelText(InUseGenres.at(i));
            ui::TLabel* l = NewLabel(L.Box, QStringLiteral("MusicGenre_%1").arg(i), i, text);
            const QString name = l->Name();
            // The handler holds a copy of the name, not the label, because the click may rebuild
            // the list and retire the label that was clicked.
            l->OnClick = [name](ui::TControl*) { MusicGenre_LabelClick(name); };
            L.PLabel.append(l);
        }
        MusicGenreLabelCount = L.PLabel.size();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("CreateMusicGenreLabels"), e);
    }
}

// Unlike the genre list, this replaces the box as well. The new one is hidden, so after a rebuild
// ShowListView has to run for it to appear.
void CreatePlaylistLabels(TForm1& form)
{
    try {
        tMusicListsControls* M = Lists(form);
        if (!M)
            return;
        tPlaylistLabels& L = M->PlaylistLabels;
        FreeLabels(L);
        PlaylistLabelCount = 0;
        if (ui::TImage* old = L.Box) {
            old->SetVisible(false);
            // Frees the name for the new box at once, while the old one waits for its deferred
            // deletion.
            old->SetName(QString());
            old->deleteLater();
        }
        const QStringList& lists = MusicDB.Playlists;
        L.Box = NewBox(form, QStringLiteral("PlaylistLabels_Box"), lists.size());
        for (int i = 0; i < lists.size(); ++i) {
            ui::TLabel* l = NewLabel(L.Box, QStringLiteral("Playlist_%1").arg(i), i, PlaylistLabelText(lists.at(i)));
            const QString name = l->Name();
            l->OnClick = [name](ui::TControl*) { Playlist_LabelClick(name); };
            L.PLabel.append(l);
        }
        PlaylistLabelCount = L.PLabel.size();
        // The selection returns to the first playlist, whereas a genre rebuild keeps its index and
        // lets PaintList clamp it.
        PlaylistIndex = 0;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("CreatePlaylistLabels"), e);
    }
}

void UpdateMusicGenreLabels(TForm1& form)
{
    try {
        tMusicListsControls* M = Lists(form);
        if (!M)
            return;
        // The rebuild has to come before painting, because PaintList limits the index to the
        // labels that exist.
        if (!M->MusicGenreLabels.Box ||
            GenreListNeedsRebuild(MusicGenreFilter, M->MusicGenreLabels.PLabel.size(), InUseGenres.size()))
            CreateMusicGenreLabels(form);
        PaintList(form, M->MusicGenreLabels, MusicGenreIndex, RowMusicGenres);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("UpdateMusicGenreLabels"), e);
    }
}

void UpdatePlaylistLabels(TForm1& form)
{
    try {
        tMusicListsControls* M = Lists(form);
        // Never builds the list itself. Without labels the index and the box's look stay as they
        // are.
        if (!M || M->PlaylistLabels.PLabel.isEmpty())
            return;
        PaintList(form, M->PlaylistLabels, PlaylistIndex, RowPlaylists);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("UpdatePlaylistLabels"), e);
    }
}
