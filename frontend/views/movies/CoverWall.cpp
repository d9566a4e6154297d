// The movie cover wall.
#include "frontend/views/movies/CoverWall.h"
#include "frontend/views/movies/TGX_Covers.h"

#include "frontend/data/TGX_AudioService.h"
#include "frontend/data/TGX_MainScreenLogic.h"
#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/views/movies/TGX_CoverImages.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/movies/TGX_CoverWallLogic.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/CaseInsensitiveFile.h"
#include "platform/Exceptions.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "shared/TGX_VirtualKeys.h"
#include "shared/TGX_Types_Shared.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>
#include <utility>

namespace {

void Report(const char* routine, const std::exception& e)
{
    ReportError(QString::fromLatin1(routine), e);
}

// The title strip (the form's), looked up again at every use.
ui::TControl* Strip(ui::TScaledLayout* Layout)
{
    return Layout ? Layout->FindControl(QStringLiteral("ImageTitleSummary")) : nullptr;
}

// The wall screen's host: whether keys wait.
tScreenHost* WallHost = nullptr;

// The picture of list position Pos (or the empty one) into a cell.
void ComposeCell(ui::TImage* cell, int pos)
{
    if (!cell)
        return;
    if (pos < 0 || pos >= SortedTitles.Objects.size())
        cell->SetBitmap(ImageTransparent);
    else
        PutDVDCover(cell, SortedTitles.Objects[pos], false, false);
}

// A cell of a column that comes on at the wall's edge: the cover composed ahead for it when
// there is one, else composed now.
void PutComingCell(ui::TImage* cell, int pos)
{
    if (cell && pos >= 0 && pos < SortedTitles.Objects.size() && !DVDCovers.Ready.isEmpty()) {
        try {
            const auto it = DVDCovers.Ready.constFind(CoverInputs(SortedTitles.Objects[pos]));
            if (it != DVDCovers.Ready.cend() && !it->isNull()) {
                cell->SetBitmap(*it);
                DVDCovers.Ready.erase(it);
                return;
            }
        } catch (const std::exception&) {
            // composed (and reported) below
        }
    }
    ComposeCell(cell, pos);
}

// The first list position of the column a key toward Side (1 Right, -1 Left) brings on at the
// wall's edge, and the edge cell of its row J.
int ComingColumn(int side, int R) { return ItemIndex - (ItemIndex % R) + side * 6 * R; }
ui::TImage* EdgeCell(int side, int R, int j) { return DVDCovers.Cell(side > 0 ? 10 * R + j : j); }

bool WallShown()
{
    const ui::TImage* box = DVDCovers.Box;
    return DVDCovers.Rows() > 0 && box && box->isVisible() && TGXMode != Music && IsGridRow(Row);
}

quint64 WallAheadSerial = 0;

// The covers of the columns the next Right and Left keys bring on, composed one per turn while
// no key waits and scaled ahead to the edge cells' size; the others composed ahead are let go.
void ComposeWallAhead(int Delay)
{
    const quint64 serial = ++WallAheadSerial;
    if (!QCoreApplication::instance())
        return;
    QTimer::singleShot(Delay, QCoreApplication::instance(), [serial] {
        if (serial != WallAheadSerial || !WallShown())
            return;
        if (PumpDepth() > 0 || (WallHost && WallHost->KeysWaiting()))
            return ComposeWallAhead(50); // a key is being handled: later
        const int R = DVDCovers.Rows(), n = SortedTitles.Count();
        struct tComing
        {
            int Title;
            QString Inputs;
            ui::TImage* Edge;
        };
        QList<tComing> coming;
        for (const int side : {1, -1})
            for (int j = 0; j < R; ++j) {
                const int pos = WallPosition(ComingColumn(side, R) + j, n, R, Settings.WrapCovers);
                if (pos < 0 || pos >= SortedTitles.Objects.size())
                    continue;
                try {
                    const int title = SortedTitles.Objects[pos];
                    coming.append({title, CoverInputs(title), EdgeCell(side, R, j)});
                } catch (const std::exception&) {
                    // composed (and reported) when its column comes on
                }
            }
        QSet<QString> wanted;
        for (const tComing& c : std::as_const(coming))
            wanted.insert(c.Inputs);
        for (auto it = DVDCovers.Ready.begin(); it != DVDCovers.Ready.end();)
            it = wanted.contains(it.key()) ? std::next(it) : DVDCovers.Ready.erase(it);
        for (const tComing& c : std::as_const(coming)) {
            if (const auto it = DVDCovers.Ready.constFind(c.Inputs); it != DVDCovers.Ready.cend()) {
                // (again after a rest let the scaled copies go)
                ui::ScaleAheadLike(c.Edge, *it);
                continue;
            }
            QImage picture;
            try {
                picture = ComposeDVDCover(c.Title, false, false);
            } catch (const std::exception&) {
                picture = QImage(); // composed (and reported) when its column comes on
            }
            DVDCovers.Ready.insert(c.Inputs, picture);
            if (!picture.isNull()) {
                ui::OpaqueCore(picture);
                ui::ScaleAheadLike(c.Edge, picture);
            }
            return ComposeWallAhead(0); // the next one in a later turn
        }
    });
}

QImage GlowPicture(int k)
{
    if (k < 0 || k >= SortedTitles.Objects.size())
        return ImageTransparent;
    const int t = SortedTitles.Objects[k];
    if (t < 0 || t >= MovieDB.Title.size())
        return ImageTransparent;
    const tTitle& title = std::as_const(MovieDB.Title)[t];
    const bool boxSet = title.TVSeriesParent || title.SeriesBoxSetParent || title.MediaType == mtCols;
    return SkinImage(boxSet && CoverProfile.Boxset.Loaded ? QStringLiteral("BoxSetGlow")
                                                          : QStringLiteral("DVDCoverGlow"));
}

// The wall and the strip fade to 10 % and 0; every step reads its targets again.
void LeaveFade(ui::TScaledLayout* Layout)
{
    for (int step = 0; step < 20; ++step) {
        if (ui::TImage* box = DVDCovers.Box)
            box->SetOpacity(box->Opacity() - 0.045);
        if (ui::TControl* strip = Strip(Layout))
            strip->SetOpacity(strip->Opacity() - 0.05);
        Pump();
        SleepMs(10);
    }
    if (ui::TImage* box = DVDCovers.Box)
        box->SetOpacity(0.1);
    if (ui::TControl* strip = Strip(Layout))
        strip->SetOpacity(0);
}

void EnterFade(ui::TScaledLayout* Layout)
{
    ui::TImage* box = DVDCovers.Box;
    if (box && box->Opacity() < 1) {
        ui::TControl* strip = Strip(Layout);
        const qreal boxStep = (1 - box->Opacity()) / 20;
        const qreal stripStep = strip ? (1 - strip->Opacity()) / 20 : 0;
        for (int step = 0; step < 20; ++step) {
            if (ui::TImage* b = DVDCovers.Box)
                b->SetOpacity(b->Opacity() + boxStep);
            if (ui::TControl* s = Strip(Layout))
                s->SetOpacity(s->Opacity() + stripStep);
            Pump();
            SleepMs(10);
        }
    }
    if (ui::TImage* b = DVDCovers.Box)
        b->SetOpacity(1);
    if (ui::TControl* s = Strip(Layout))
        s->SetOpacity(1);
}

// Column 5 back to normal, the glow and the enlarged cover placed for position k.
void SelectionLayout(ui::TScaledLayout* Layout, int k, bool fades)
{
    const int R = DVDCovers.Rows();
    if (R == 0)
        return;
    for (int r = 0; r < R; ++r)
        if (ui::TImage* cell = DVDCovers.Cell(5 * R + r))
            cell->SetBounds(861, DVDYOffSet + r * 262, 185, 260);
    const int row = WallRowOf(k, R);
    const bool onWall = IsGridRow(Row);
    if (ui::TImage* glow = DVDCovers.Glow()) {
        glow->SetY(row * DVDCoverOffset + 10);
        glow->SetVisible(onWall);
        glow->SetBitmap(GlowPicture(k));
        glow->BringToFront();
    }
    if (!onWall) {
        ui::TImage* box = DVDCovers.Box;
        if (fades && box && box->Opacity() == 1 && Row != RowSearch && Row != RowSearchEdit)
            LeaveFade(Layout);
        return;
    }
    if (ui::TImage* cell = DVDCovers.Cell(WallSelectedCell(k, R))) {
        cell->SetBounds(819, row * DVDCoverOffset + 20, 272, 343);
        cell->BringToFront();
    }
    if (fades)
        EnterFade(Layout);
}

} // namespace

void tCoverWallScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    WallHost = &Host;
    Background_ = Host.Layout()->Find<ui::TImage>(QStringLiteral("ImageBackground"));
}

void tCoverWallScreen::Show()
{
    if (ui::TImage* box = DVDCovers.Box)
        box->SetVisible(true);
}

void tCoverWallScreen::Hide()
{
    if (ui::TImage* box = DVDCovers.Box)
        box->SetVisible(false);
}

void tCoverWallScreen::CreateDVDCovers()
{
    try {
        // The old wall goes out of sight and out of name look-ups at once, and is freed later:
        // a handler of one of its cells may still be running.
        if (ui::TImage* old = DVDCovers.Box) {
            old->SetVisible(false);
            old->SetName(QString());
            for (const auto& c : DVDCovers.Cover)
                if (c)
                    c->SetName(QString());
            old->deleteLater();
        }
        const int R = ClampDVDRows(Settings.DVDRows);
        const tWallGeometry g = WallGeometry(R);
        DVDCovers.Cover.clear();
        DVDCovers.Ready.clear();

        auto* box = new ui::TImage(Host_->Layout(), QStringLiteral("Box"));
        box->SetBounds(0, g.BoxY, 1920, g.BoxHeight);
        box->SetHitTest(false);
        box->SetVisible(false);
        box->SendToBack();
        if (Background_)
            Background_->SendToBack();
        DVDCovers.Box = box;
        DVDCoverOffset = g.DVDCoverOffset;
        DVDYOffSet = g.DVDYOffSet;

        for (int c = 0; c < 11; ++c)
            for (int r = 0; r < R; ++r) {
                const int i = c * R + r;
                auto* cell = new ui::TImage(box, QStringLiteral("DVDCover_%1").arg(i));
                cell->SetBounds(c * 187 - 74, DVDYOffSet + r * 262, 185, 260);
                cell->SetWrapMode(ui::TImageWrapMode::Stretch);
                cell->SetHitTest(true);
                cell->OnClick = [this](ui::TControl* sender) { DVDCoverClick(sender); };
                DVDCovers.Cover.append(cell);
            }
        auto* glow = new ui::TImage(box, QStringLiteral("DVDCover_Glow"));
        glow->SetBounds(809, 10, 292, 363);
        glow->SetBitmap(SkinImage(QStringLiteral("DVDCoverGlow")));
        glow->SetOpacity(0.85);
        glow->SetWrapMode(ui::TImageWrapMode::Stretch);
        glow->SetHitTest(false);
        glow->SetVisible(false);
        DVDCovers.Cover.append(glow);
        Pump();
    } catch (const std::exception& e) {
        Report("CreateDVDCovers", e);
    }
}

void tCoverWallScreen::LoadDVDCovers(int CoverIndex)
{
    try {
        const int R = DVDCovers.Rows();
        if (R == 0)
            return;
        DVDCovers.Ready.clear(); // composed again from the files as they are now
        const int n = SortedTitles.Count();
        const int start = WallWindowStart(CoverIndex, R);
        // The wall's covers look their files up in a few folders: each is listed once.
        const ScopedFolderListings listings;
        // The covers are composed side by side, then put up in order; one whose composition
        // failed is composed again alone, which reports the fault.
        QList<int> cells, titles;
        for (int i = 0; i < WallCells(R); ++i) {
            const int pos = WallPosition(start + i, n, R, Settings.WrapCovers);
            if (DVDCovers.Cell(i) && pos >= 0 && pos < SortedTitles.Objects.size()) {
                cells.append(i);
                titles.append(SortedTitles.Objects[pos]);
            }
        }
        const QList<QImage> composed = titles.size() > 1 ? ComposeDVDCovers(titles) : QList<QImage>();
        for (int i = 0, k = 0; i < WallCells(R); ++i) {
            const bool listed = k < cells.size() && cells.at(k) == i;
            const QImage picture = listed && k < composed.size() ? composed.at(k) : QImage();
            if (listed)
                ++k;
            if (!picture.isNull())
                DVDCovers.Cell(i)->SetBitmap(picture);
            else
                ComposeCell(DVDCovers.Cell(i), WallPosition(start + i, n, R, Settings.WrapCovers));
        }
        SelectionLayout(Host_->Layout(), CoverIndex, true);
        Pump();
    } catch (const std::exception& e) {
        Report("LoadDVDCovers", e);
    }
}

void tCoverWallScreen::ShiftDVDCovers(const QString& Direction)
{
    try {
        const int R = DVDCovers.Rows();
        if (R == 0)
            return;
        const int n = SortedTitles.Count();
        const bool wrap = Settings.WrapCovers;
        const ScopedFolderListings listings;
        auto copy = [](ui::TImage* to, ui::TImage* from) {
            if (to && from)
                to->SetBitmap(from->Bitmap());
        };
        if (Direction == QLatin1String("Up") || Direction == QLatin1String("Down")) {
            SelectionLayout(Host_->Layout(), ItemIndex, true);
        } else if (Direction == QLatin1String("Right")) {
            for (int i = 0; i < 10 * R; ++i)
                copy(DVDCovers.Cell(i), DVDCovers.Cell(i + R));
            if (ui::TImage* glow = DVDCovers.Glow())
                glow->SetBitmap(GlowPicture(ItemIndex));
            if (Row == RowA)
                SelectionLayout(Host_->Layout(), ItemIndex, false);
            const int first = ItemIndex - (ItemIndex % R) + 5 * R;
            for (int j = 0; j < R; ++j)
                PutComingCell(DVDCovers.Cell(10 * R + j), WallPosition(first + j, n, R, wrap));
        } else if (Direction == QLatin1String("Left")) {
            for (int i = 11 * R - 1; i >= R; --i)
                copy(DVDCovers.Cell(i), DVDCovers.Cell(i - R));
            if (ui::TImage* glow = DVDCovers.Glow())
                glow->SetBitmap(GlowPicture(ItemIndex));
            const int first = ItemIndex - (ItemIndex % R) - 5 * R;
            for (int j = 0; j < R; ++j)
                PutComingCell(DVDCovers.Cell(j), WallPosition(first + j, n, R, wrap));
        }
    } catch (const std::exception& e) {
        Report("ShiftCoverArt", e);
    }
}

void ScaleWallNeighboursAhead()
{
    if (!WallShown())
        return;
    const int R = DVDCovers.Rows();
    const int selected = WallSelectedCell(ItemIndex, R);
    const ui::TImage* enlarged = DVDCovers.Cell(selected);
    const ui::TImage* plain = DVDCovers.Cell(selected - R);
    if (!enlarged || !plain)
        return;
    // The next key enlarges the cover beside the selection (Right, Left) or above or below it
    // in its column (Down, Up), and gives the selected one back its plain size.
    const int row = selected % R;
    QList<int> next{selected + R, selected - R};
    if (row > 0)
        next.append(selected - 1);
    if (row < R - 1)
        next.append(selected + 1);
    for (const int n : std::as_const(next))
        if (const ui::TImage* cell = DVDCovers.Cell(n); cell && cell->Picture().IsDecoded())
            ui::ScaleAheadLike(enlarged, cell->Bitmap());
    if (enlarged->Picture().IsDecoded())
        ui::ScaleAheadLike(plain, enlarged->Bitmap());
    ComposeWallAhead(0);
}

void tCoverWallScreen::DVDCoverClick(QObject* Sender)
{
    try {
        if (!Sender)
            return;
        const QStringList parts = Sender->objectName().split(QLatin1Char('_'));
        if (parts.size() < 2)
            return;
        Views().ToggleDetails(false);
        if (DetailsTimer_)
            DetailsTimer_->SetEnabled(false);
        Escaped = false;
        bool isNumber = false;
        const int cell = parts[1].toInt(&isNumber);
        if (isNumber) {
            const int R = DVDCovers.Rows() > 0 ? DVDCovers.Rows() : 1;
            const tWallClick click = WallClick(cell, ItemIndex, SortedTitles.Count(), R, Settings.WrapCovers);
            if (click.Enter) {
                Host_->PostKey(vk::VK_RETURN);
                return;
            }
            ItemIndex = click.ItemIndex;
            Row = GetRow(ItemIndex, R);
            MainScreen().UpdateIcons();
            Views().UpdateDetails();
            Views().LoadDVDCovers(ItemIndex);
        }
        if (IsGridRow(Row) && !Escaped && TGXMode == Movie && DetailsTimer_)
            DetailsTimer_->SetEnabled(true);
    } catch (const std::exception& e) {
        Report("DVDCoverClick", e);
    }
}

// ---- the grid's keys: the wall's and the album carousel's --------------------------------------

namespace {

constexpr int kChannelPlaying = 1;
const QString kGridLeft = QStringLiteral("Left"), kGridRight = QStringLiteral("Right"), kGridUp = QStringLiteral("Up"),
              kGridDown = QStringLiteral("Down"), kGridEnter = QStringLiteral("EnterOK"), kGridBack = QStringLiteral("Back");

bool MusicPlaying() { return Audio().AudioChannelState() == kChannelPlaying; }

bool CarouselView() { return TGXMode == Music && (MusicMenuIndex == 2 || MusicMenuIndex == 8); }

// Opens the list row of the selected title (its box set's or series' titles) from the top,
// remembering the row to go back to.
void EnterTitleListRow(tRowTypes ListRow)
{
    PrevRow = Row;
    PrevACIndex = 0;
    ACIndex = 0;
    CoverRowOffset = 0;
    Row = ListRow;
    Breadcrumb = TitleIndex;
}

// Enter on a cover: the box set's or series' list, the series screen or the title's details.
void OpenSelectedTitle()
{
    if (TitleIndex < 0 || TitleIndex >= MovieDB.Title.size())
        return;
    switch (CoverOpenKind(MovieDB.Title.at(TitleIndex), Settings.EnhancedTVSeriesView)) {
    case tCoverOpen::BoxSet:
        EnterTitleListRow(RowBoxSetDetail);
        Views().ShowActorCrewDetail();
        Views().UpdateGlowEffect();
        break;
    case tCoverOpen::SeriesEnhanced:
        EnterTitleListRow(RowSeries);
        SeasonIndex = -1;
        Views().ShowTVSeries();
        Views().UpdateGlowEffect();
        MainScreen().UpdateRemote(false, true);
        break;
    case tCoverOpen::Series:
        EnterTitleListRow(RowSeriesDetail);
        Views().ShowActorCrewDetail();
        Views().UpdateGlowEffect();
        break;
    case tCoverOpen::Details:
        PrevRow = Row;
        Row = RowFanArt;
        FARow = 1;
        FACol = 0;
        FAPanel = 0;
        ACIndex = -1;
        Breadcrumb = TitleIndex;
        Views().ShowFanArt(TitleIndex);
        break;
    }
}

} // namespace

namespace {
void MoveOnGrid(const QString& Key);
} // namespace

void GridRowKey(const QString& Key)
{
    MoveOnGrid(Key);
    // Once the key's frame is out, the covers the next key enlarges or shrinks are scaled
    // to their new sizes on the other cores.
    if (TGXMode != Music && QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { ScaleWallNeighboursAhead(); });
}

namespace {

void MoveOnGrid(const QString& Key)
{
    // A running music screensaver ends on Back first, as on every main-screen row.
    if (Key == kGridBack && MusicScreenSaverRunning) {
        MusicScreens().HideMusicScreenSaver();
        return;
    }
    const bool music = TGXMode == Music;
    if (Key == kGridLeft || Key == kGridRight || Key == kGridUp || Key == kGridDown) {
        LastNumPress.SearchString.clear();
        Views().ShowSearchStr();
    }
    if (Key == kGridEnter) {
        if (music)
            MusicScreens().ShowMusicAlbum(-2);
        else
            OpenSelectedTitle();
        return;
    }
    if (Key == kGridBack) {
        if (MusicPlaying()) {
            MusicScreens().ShowMusicNowPlaying();
        } else {
            Escaped = true;
            LastNumPress.SearchString.clear();
            Views().ShowSearchStr();
        }
        return;
    }
    tGridState s;
    s.ItemIndex = ItemIndex;
    s.Row = Row;
    s.RowCount = RowCount;
    s.Count = music ? SortedAlbums.Count() : SortedTitles.Count();
    s.Wrap = Settings.WrapCovers;
    s.Music = music;
    s.Playing = MusicPlaying();

    tGridStep step;
    if (CarouselView() && (Key == kGridLeft || Key == kGridRight)) {
        const int selected = GetSelectedCDCover();
        const bool moves = Key == kGridLeft ? CarouselLeftMoves(CDCovers.Cover, RowCount, selected)
                                            : CarouselRightMoves(CDCovers.Cover, RowCount, Columns, selected);
        if (moves) {
            Views().ShiftCoverArt(Key);
            Views().UpdateDetails();
            Pump();
        }
        return;
    }
    if (CarouselView() && Key == kGridDown)
        step = CarouselDown(s, CDCovers.Cover, GetSelectedCDCover());
    else
        step = GridKey(s, Key);

    switch (step.Kind) {
    case tGridStep::None: break;
    case tGridStep::Shift:
        ItemIndex = step.ItemIndex;
        Row = step.Row;
        if (step.Direction == kGridUp) {
            Views().UpdateDetails();
            Views().ShiftCoverArt(kGridUp);
        } else {
            Views().ShiftCoverArt(step.Direction);
            if (step.Details) {
                Views().UpdateDetails();
                Pump();
            }
        }
        break;
    case tGridStep::Load:
        ItemIndex = step.ItemIndex;
        if (music)
            Views().LoadCDCovers(ItemIndex);
        else
            Views().LoadDVDCovers(ItemIndex);
        Row = step.Row;
        Views().UpdateDetails();
        Pump();
        break;
    case tGridStep::Leave:
        Row = step.Row;
        if (music) {
            Views().ShiftCoverArt(kGridUp);
            if (!MusicMenuUpdating)
                MusicScreens().UpdateMusicMenu();
        } else {
            MainScreen().UpdateIcons();
            Views().ShiftCoverArt(kGridUp);
        }
        Pump();
        break;
    }
}

} // namespace
