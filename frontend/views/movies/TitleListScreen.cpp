// The title list of a person, a box set or collection, or a TV series.
#include "frontend/views/movies/TitleListScreen.h"
#include "frontend/views/common/TGX_ScreenHelpers.h"
#include "frontend/views/common/TGX_TitleCounter.h"

#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/views/movies/TGX_CoverImages.h"
#include "frontend/views/movies/TGX_Covers.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "frontend/views/movies/TGX_TitleScreensLogic.h"
#include "frontend/views/movies/TGX_TitleScreensVars.h"
#include "platform/Exceptions.h"
#include "platform/ui/Ui.h"
#include "platform/Pump.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiLayout.h"
#include "shared/TGX_Types_Shared.h"
#include "platform/ui/UiPictureLimits.h"

#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {


// What the covers on screen were built from: the list, and for each cover the inputs of its
// picture when it was composed (empty: not composed yet).
struct tListState
{
    bool Valid = false;
    tRowTypes ListRow = RowTop;
    QString Heading;
    QList<int> Titles;
    QStringList ComposedFrom;
    bool Collection = false;
    QString BackdropPath;
    QImage Backdrop;
    // Cover controls of rows that left the screen, ready for rows that come on.
    QList<QPointer<ui::TImage>> Spare;
    // Covers composed before a row needs them: those of the rows next to the screen's, made
    // while no key waits, and those of rows that left it; by their inputs, the oldest first.
    QHash<QString, QImage> Ready;
    QStringList ReadyOrder;
};
constexpr int kReadyCovers = 24;
// Spare cover controls kept at rest: two rows.
constexpr qsizetype kRestSpareCovers = 12;
tListState ListState;
const tGlobalsResetRegistrar ListStateRegistrar{[] { ListState = tListState{}; }};

ui::TLabel* DetailBandLabel(ui::TControl* band, const char* name, qreal x, qreal y, qreal w, qreal h, const char* family,
    qreal size, const QColor& colour)
{
    auto* l = new ui::TLabel(band, QString::fromLatin1(name));
    l->SetBounds(x, y, w, h);
    l->SetFont(QString::fromLatin1(family), size);
    l->SetFontColor(colour);
    l->SetHitTest(false);
    auto* g = new ui::TGlowEffect(l, QString::fromLatin1(name) + QStringLiteral("_GlowEffect"));
    g->SetSoftness(0.75);
    g->SetGlowColor(QColor(0x64, 0x95, 0xED));
    g->SetOpacity(1);
    return l;
}

ui::TImage* BandImage(ui::TControl* band, const char* name, qreal x, qreal y, qreal w, qreal h)
{
    auto* i = new ui::TImage(band, QString::fromLatin1(name));
    i->SetBounds(x, y, w, h);
    i->SetWrapMode(ui::TImageWrapMode::Stretch);
    i->SetHitTest(false);
    auto* g = new ui::TGlowEffect(i, QString::fromLatin1(name) + QStringLiteral("_GlowEffect"));
    g->SetSoftness(0.75);
    g->SetGlowColor(QColor(0x64, 0x95, 0xED));
    g->SetOpacity(1);
    return i;
}

tParental CurrentParental() { return tParental{ParResShowUnrated, ParResShowAdult, ParResMaxRating}; }

// The person focused in the cast panel.
QString FocusedPerson()
{
    const QList<QPointer<ui::TLabel>>& column = FACol == 0 ? Headshots.Actor : Headshots.Crew;
    const int i = FARow - 1;
    if (i < 0 || i >= column.size() || !column.at(i))
        throw ERangeError(QStringLiteral("No cast entry at line %1").arg(FARow));
    return column.at(i)->Text();
}


// Keeps a composed cover for a row that may need it soon.
void KeepReady(const QString& Inputs, const QImage& Picture)
{
    if (Inputs.isEmpty() || Picture.isNull())
        return;
    if (!ListState.Ready.contains(Inputs))
        ListState.ReadyOrder.append(Inputs);
    ListState.Ready.insert(Inputs, Picture);
    while (ListState.ReadyOrder.size() > kReadyCovers)
        ListState.Ready.remove(ListState.ReadyOrder.takeFirst());
}

// The cover composed ahead for these inputs (taken out; null: none).
QImage TakeReady(const QString& Inputs)
{
    if (!ListState.Ready.contains(Inputs))
        return QImage();
    ListState.ReadyOrder.removeOne(Inputs);
    return ListState.Ready.take(Inputs);
}

// A cover control out of sight and out of name look-ups at once, freed later (a handler of it
// may still be running).
void DropCover(ui::TImage* c)
{
    c->SetVisible(false);
    c->SetName(QString());
    c->deleteLater();
}

void DropCovers()
{
    for (const QList<QPointer<ui::TImage>>* list : {&ActorCrewCovers, &ListState.Spare})
        for (const QPointer<ui::TImage>& c : *list)
            if (c)
                DropCover(c);
    ActorCrewCovers.clear();
    ListState.Spare.clear();
}

// Whether row Row of covers H high can be on screen at row offset Offset.
bool RowOnScreen(int H, int Row, int Offset)
{
    const int y = CoverGridY(H, Row, Offset);
    // The focused cover grows to 1.5 times its size around its centre.
    return y < 1080 && y + H + H / 4 > 0;
}

// The control of cover K is made spare; its cover is kept ready.
void SpareCover(int K)
{
    QPointer<ui::TImage>& c = ActorCrewCovers[K];
    c->SetVisible(false);
    KeepReady(ListState.ComposedFrom.at(K), c->Bitmap());
    c->SetBitmap(QImage());
    ListState.Spare.append(c);
    c = nullptr;
    ListState.ComposedFrom[K].clear();
}

// A list has cover controls only for the rows that can be on screen before or after the move
// from Offset to NewOffset (a list of thousands of titles would otherwise make thousands of
// controls and pictures); the controls of rows that leave are handed to rows that come on.
void PlaceCoverControls(ui::TImage* Page, int Count, int H, int Offset, int NewOffset, const std::function<void(const QString&)>& Click)
{
    for (int k = 0; k < Count; ++k) {
        const int row = k / 6;
        if (ActorCrewCovers.at(k) && !RowOnScreen(H, row, Offset) && !RowOnScreen(H, row, NewOffset))
            SpareCover(k);
    }
    for (int k = 0; k < Count; ++k) {
        const int row = k / 6;
        QPointer<ui::TImage>& c = ActorCrewCovers[k];
        if (c || !(RowOnScreen(H, row, Offset) || RowOnScreen(H, row, NewOffset)))
            continue;
        while (!ListState.Spare.isEmpty() && !c)
            c = ListState.Spare.takeLast();
        if (c) {
            c->SetName(QStringLiteral("Cover_%1").arg(k));
            c->SetOpacity(1);
            c->SetVisible(true);
        } else {
            c = new ui::TImage(Page, QStringLiteral("Cover_%1").arg(k));
            c->SetWrapMode(ui::TImageWrapMode::Stretch);
            ui::TImage* self = c;
            c->OnClick = [self, Click](ui::TControl*) { Click(self->Name()); };
        }
        ListState.ComposedFrom[k].clear();
    }
}

// The covers of a row lie over the covers of the row before in the stack above the focus,
// 10 units apart: each cover is drawn only where the cover of the next row in its column
// (stacked over it) does not hide it, so a long list costs what is on screen.
void HideStackedParts(ui::TImage* Page, const QList<int>& Present)
{
    QHash<const QGraphicsItem*, int> rank;
    const QList<QGraphicsItem*> kids = Page->childItems(); // in stacking order
    for (int i = 0; i < kids.size(); ++i)
        rank.insert(kids.at(i), i);
    for (int k : Present) {
        ui::TImage* c = ActorCrewCovers.at(k);
        if (!c)
            continue;
        QRectF hidden;
        ui::TImage* d = k + 6 < ActorCrewCovers.size() ? ActorCrewCovers.at(k + 6).data() : nullptr;
        if (d && rank.value(d, -1) > rank.value(c, -1)) {
            const QRectF over = d->OpaquePart().translated(d->Position()) & QRectF(c->Position(), QSizeF(c->Width(), c->Height()));
            if (!over.isEmpty())
                hidden = over.translated(-c->Position());
        }
        c->SetHiddenPart(hidden);
    }
}

// Whether Back and Front (siblings) lie in front of every other sibling, Front over Back, but
// for the remote's frame (which every key brings to the front right after the screen's
// drawing): bringing them to the front again would leave the same order.
bool InFrontUnderRemote(const ui::TControl* Back, const ui::TControl* Front, const ui::TControl* Remote)
{
    const QGraphicsItem* parent = Back ? Back->parentItem() : nullptr;
    if (!parent || !Front || Front->parentItem() != parent || !(Back->zValue() < Front->zValue()))
        return false;
    for (const QGraphicsItem* s : parent->childItems())
        if (s != Back && s != Front && !(s->zValue() < Back->zValue()) && !(s == Remote && s->zValue() > Front->zValue()))
            return false;
    return true;
}

} // namespace

void tTitleListScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    tTitleListScreenControls& s = Controls_;
    s.ImageFanArtBackground = new ui::TImage(Host.Layout(), QStringLiteral("ImageFanArtBackground"));
    s.ImageFanArtBackground->SetBounds(0, 0, 1920, 1080);
    s.ImageFanArtBackground->SetWrapMode(ui::TImageWrapMode::Stretch);
    s.ImageFanArtBackground->SetVisible(false);

    auto* list = new ui::TImage(Host.Layout(), QStringLiteral("FanArt_Image_ActorCrewDetail"));
    list->SetBounds(0, 0, 1920, 1080);
    list->SetWrapMode(ui::TImageWrapMode::Stretch);
    list->SetClipChildren(true); // the rows below the screen
    list->SetVisible(false);
    s.FanArt_Image_ActorCrewDetail = list;
    s.FanArt_Image_ActorCrewCustBackdrop = new ui::TImage(list, QStringLiteral("FanArt_Image_ActorCrewCustBackdrop"));
    s.FanArt_Image_ActorCrewCustBackdrop->SetBounds(0, 0, 1920, 1080);
    s.FanArt_Image_ActorCrewCustBackdrop->SetWrapMode(ui::TImageWrapMode::Stretch);
    s.FanArt_Image_ActorCrewCustBackdrop->SetHitTest(false);
    s.FanArt_Image_ActorCrewCustBackdrop->SetVisible(false);
    s.ActorCrewDetail_Label_Name = new ui::TLabel(list, QStringLiteral("ActorCrewDetail_Label_Name"));
    s.ActorCrewDetail_Label_Name->SetBounds(0, 24, 1920, 68);
    s.ActorCrewDetail_Label_Name->SetFont(QStringLiteral("Calibri Light"), 48);
    s.ActorCrewDetail_Label_Name->SetFontColor(Qt::white);
    s.ActorCrewDetail_Label_Name->SetHorzAlign(ui::TTextAlign::Center);
    s.ActorCrewDetail_Label_Name->SetWordWrap(false);
    s.ActorCrewDetail_Label_Name->SetHitTest(false);

    auto* band = new ui::TImage(list, QStringLiteral("ActorCrewDetails_Image_CoverFade"));
    band->SetBounds(0, 810, 1920, 270);
    band->SetWrapMode(ui::TImageWrapMode::Stretch);
    band->SetHitTest(false);
    band->SetPicture(ActorCrewDetail_CoverFadePicture());
    s.ActorCrewDetails_Image_CoverFade = band;
    s.ActorCrewDetail_Label_Title = DetailBandLabel(band, "ActorCrewDetail_Label_Title", 314, 86, 1300, 50, "Arial", 37, kScreenGhostWhite);
    s.ActorCrewDetail_Label_Title->SetAutoSize(true);
    s.ActorCrewDetail_Label_Year = DetailBandLabel(band, "ActorCrewDetail_Label_Year", 314, 135, 200, 43, "Verdana", 32, Qt::white);
    s.ActorCrewDetail_Label_Year->SetAutoSize(true);
    s.ActorCrewDetail_Label_Runtime =
        DetailBandLabel(band, "ActorCrewDetail_Label_Runtime", 314, 178, 300, 43, "Verdana", 32, kScreenSkyBlue);
    s.ActorCrewDetail_Label_Runtime->SetAutoSize(true);
    s.ActorCrewDetail_Label_TitleNum =
        DetailBandLabel(band, "ActorCrewDetail_Label_TitleNum", 1620, 178, 90, 43, "Verdana", 32, Qt::white);
    s.ActorCrewDetail_Label_TitleNum->SetHorzAlign(ui::TTextAlign::Trailing);
    s.ActorCrewDetail_Label_TotalTitles =
        DetailBandLabel(band, "ActorCrewDetail_Label_TotalTitles", 1722, 178, 95, 43, "Verdana", 32, kScreenSkyBlue);
    s.ActorCrewDetail_Image_Rating = BandImage(band, "ActorCrewDetail_Image_Rating", 190, 139, 100, 35);
    s.ActorCrewDetail_Image_Stars = BandImage(band, "ActorCrewDetail_Image_Stars", 408, 140, 175, 33);

    s.Image_FanArtBackButton = new ui::TImage(list, QStringLiteral("Image_FanArtBackButton"));
    s.Image_FanArtBackButton->SetBounds(8, 8, 55, 55);
}

// The first covers of the rows next to the screen's: below its last row and above its first (the
// one above may be negative); nothing when no cover is on screen.
std::optional<std::pair<int, int>> NextRows()
{
    int first = -1, last = -1;
    for (int k = 0; k < ActorCrewCovers.size(); ++k)
        if (ActorCrewCovers.at(k)) {
            if (first < 0)
                first = k;
            last = k;
        }
    if (first < 0)
        return std::nullopt;
    return std::pair{(last / 6 + 1) * 6, (first / 6 - 1) * 6};
}

void KeepNextRowsReady()
{
    if (ListState.Ready.isEmpty() || ActorCrewCovers.size() != ActorCrewTitles.size())
        return;
    QSet<QString> next;
    if (const auto rows = NextRows())
        for (int row : {rows->first, rows->second})
            for (int k = std::max(row, 0); k < row + 6 && k < ActorCrewTitles.size(); ++k)
                if (!ActorCrewCovers.at(k)) {
                    try {
                        next.insert(CoverInputs(ActorCrewTitles.at(k)));
                    } catch (const std::exception&) {
                        // a title that cannot be read is composed (and reported) when its row comes on
                    }
                }
    for (qsizetype i = ListState.ReadyOrder.size() - 1; i >= 0; --i)
        if (!next.contains(ListState.ReadyOrder.at(i)))
            ListState.Ready.remove(ListState.ReadyOrder.takeAt(i));
}

int CoversShownWhole()
{
    // The rows above the offset lie stacked at the top, each showing a strip: their covers stay
    // composed while they are stacked.
    int n = 0;
    for (int k = std::max(CoverRowOffset, 0) * 6; k < ActorCrewCovers.size(); ++k)
        if (const ui::TImage* c = ActorCrewCovers.at(k); c && c->isVisible() && c->Y() < 1080)
            ++n;
    return n;
}

void LetGoOfCoversOutOfSight()
{
    // A move keeps the controls of the rows it showed before it (a jump back up a long list,
    // all the rows that were stacked): those out of sight now, and not wanted by a move of one
    // row from here (its cover as drawn is kept for that), are made spare.
    const int H = CoverProfile.Height, o = CoverRowOffset;
    if (ActorCrewCovers.size() == ActorCrewTitles.size() && ListState.ComposedFrom.size() == ActorCrewCovers.size())
        for (int k = 0; k < ActorCrewCovers.size(); ++k)
            if (const ui::TImage* c = ActorCrewCovers.at(k); c && (c->Y() >= 1080 || c->Y() + c->Height() <= 0) &&
                !RowOnScreen(H, k / 6, o) && !RowOnScreen(H, k / 6, o + 1) && !RowOnScreen(H, k / 6, std::max(o - 1, 0)))
                SpareCover(k);
    // Every stacked row has controls: coming back up a long list leaves hundreds of them
    // spare, while the next move brings at most one row on.
    while (ListState.Spare.size() > kRestSpareCovers)
        if (const QPointer<ui::TImage> c = ListState.Spare.takeFirst())
            DropCover(c);
}

void FreeActorCrewCovers()
{
    try {
        DropCovers();
        ActorCrewTitles.clear();
        ListState = tListState{};
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("FreeActorCrewCovers"), e);
    }
}

void tTitleListScreen::Show()
{
    try {
        tTitleListScreenControls& s = Controls_;
        ui::TImage* page = s.FanArt_Image_ActorCrewDetail;
        const tParental parental = CurrentParental();

        tListedTitles L;
        // A move inside the open list keeps the list it opened with.
        if (Moving_ && ListState.Valid && ListState.ListRow == Row) {
            L.Heading = ListState.Heading;
            L.Titles = ListState.Titles;
            L.Collection = ListState.Collection;
        } else if (Row == RowBoxSetDetail)
            L = BuildBoxSetList(MovieDB.Title, TitleIndex, parental);
        else if (Row == RowSeriesDetail)
            L = BuildSeriesList(MovieDB.Title, TitleIndex, parental);
        else if (Row == RowActorCrewDetail) {
            QString name;
            try {
                name = FocusedPerson();
            } catch (const std::exception& e) {
                ReportError(QStringLiteral("ShowActorCrewDetail"), e);
            }
            L = BuildPersonList(MovieDB.Title, name, SortMethod, parental);
        }

        // The list and its covers stay while nothing that feeds them changed.
        const bool same = ListState.Valid && ListState.ListRow == Row && ListState.Heading == L.Heading && ListState.Titles == L.Titles &&
            ActorCrewCovers.size() == L.Titles.size();
        if (!same) {
            FreeActorCrewCovers();
            ListState.Valid = true;
            ListState.ListRow = Row;
            ListState.Heading = L.Heading;
            ListState.Titles = L.Titles;
            ListState.Collection = L.Collection;
            ActorCrewTitles = L.Titles;
            ActorCrewCovers = QList<QPointer<ui::TImage>>(L.Titles.size());
            ListState.ComposedFrom = QStringList(L.Titles.size());
        }
        s.FanArt_Image_ActorCrewCustBackdrop->SetVisible(false);
        if (L.Collection && TitleIndex >= 0 && TitleIndex < MovieDB.Title.size()) {
            const QString id = MovieDB.Title.at(TitleIndex).ID;
            QString path = ArtFile(ArtCacheDir + id, QStringLiteral("MovCol-Backdrop.jpg"));
            if (!IsExistingFile(path))
                path = ArtFile(QHBShareDir + id, QStringLiteral("MovCol-Backdrop.jpg"));
            if (IsExistingFile(path)) {
                if (path != ListState.BackdropPath) {
                    ListState.BackdropPath = path;
                    ListState.Backdrop = DecodeOutsidePicture(path);
                }
                if (!ListState.Backdrop.isNull()) {
                    s.FanArt_Image_ActorCrewCustBackdrop->SetBitmap(ListState.Backdrop);
                    s.FanArt_Image_ActorCrewCustBackdrop->SetVisible(true);
                }
            }
        }
        s.ActorCrewDetail_Label_Name->SetText(DoubleAmpersands(L.Heading));

        const int count = ActorCrewTitles.size();
        if (count == 0) {
            ACIndex = -1;
            PrevACIndex = -1;
        }
        if (ACIndex >= count)
            ACIndex = count - 1;
        if (PrevACIndex >= count)
            PrevACIndex = count - 1;
        const int W = CoverProfile.Width, H = CoverProfile.Height;
        const int newOffset = NextCoverRowOffset(ACIndex);
        PlaceCoverControls(page, count, H, CoverRowOffset, newOffset, [this](const QString& name) { CoverClick(name); });
        // The covers that come on and were not composed ahead are composed side by side.
        QList<int> toCompose, toComposeTitles;
        for (int k = 0; k < count; ++k) {
            const int row = k / 6;
            if (!ActorCrewCovers.at(k) || std::min(CoverGridY(H, row, CoverRowOffset), CoverGridY(H, row, newOffset)) >= 1080)
                continue;
            const QString inputs = CoverInputs(ActorCrewTitles.at(k));
            if (ListState.ComposedFrom.at(k) != inputs && !ListState.Ready.contains(inputs)) {
                toCompose.append(k);
                toComposeTitles.append(ActorCrewTitles.at(k));
            }
        }
        QHash<int, QImage> composed;
        if (toCompose.size() > 1) {
            const QList<QImage> pictures = ComposeDVDCovers(toComposeTitles);
            for (int i = 0; i < toCompose.size(); ++i)
                if (!pictures.at(i).isNull())
                    composed.insert(toCompose.at(i), pictures.at(i));
        }
        for (int k = 0; k < count; ++k) {
            ui::TImage* c = ActorCrewCovers.at(k);
            if (!c)
                continue;
            const int row = k / 6;
            if (c->Width() != W || c->Height() != H)
                c->SetSize(W, H);
            c->SetPosition(CoverGridX(W, k % 6), CoverGridY(H, row, CoverRowOffset));
            // Covers below the screen before and after the move are composed when they come up.
            const bool onScreen = std::min(CoverGridY(H, row, CoverRowOffset), CoverGridY(H, row, newOffset)) < 1080;
            if (!onScreen)
                continue;
            const QString inputs = CoverInputs(ActorCrewTitles.at(k));
            if (ListState.ComposedFrom.at(k) != inputs) {
                if (const QImage ready = TakeReady(inputs); !ready.isNull())
                    c->SetBitmap(ready);
                else if (composed.contains(k))
                    c->SetBitmap(composed.value(k));
                else
                    PutDVDCover(c, ActorCrewTitles.at(k), false, false);
                ListState.ComposedFrom[k] = inputs;
            }
        }

        s.ImageFanArtBackground->SetVisible(true);
        page->SetPicture(SkinPicture(QStringLiteral("FanArt_Image_ActorCrewDetail")));
        page->SetVisible(true);
        // (stacked again only when not in front already: a new stacking repaints the whole screen)
        const ui::TControl* remote = Host_ ? Host_->Layout()->FindControl(QStringLiteral("Remote_Image_Frame")) : nullptr;
        if (!InFrontUnderRemote(s.ImageFanArtBackground, page, remote))
            ui::TControl::BringToFrontInOrder({s.ImageFanArtBackground, page});
        s.Image_FanArtBackButton->setParentItem(page); // the details screen lends it to the fan art
        s.Image_FanArtBackButton->SetBitmap(SkinImage(QStringLiteral("Image_FanArtBackButton")));
        s.Image_FanArtBackButton->BringToFront();
        MainScreen().UpdateRemote(true, false);

        // The band.
        if (count == 0) {
            s.ActorCrewDetail_Label_Title->SetText(QStringLiteral("Empty Box Set"));
            s.ActorCrewDetail_Label_Year->SetText(QString());
            s.ActorCrewDetail_Label_Runtime->SetText(QString());
            s.ActorCrewDetail_Label_TitleNum->SetText(QStringLiteral("0"));
            s.ActorCrewDetail_Label_TotalTitles->SetText(QStringLiteral("| 0"));
            PutStarsImage(s.ActorCrewDetail_Image_Stars, 0, White);
            PutRatingImage(s.ActorCrewDetail_Image_Rating, -1, false, White);
        } else {
            const tTitle& t = MovieDB.Title.at(ActorCrewTitles.at(ACIndex));
            s.ActorCrewDetail_Label_Title->SetText(DoubleAmpersands(t.Title));
            s.ActorCrewDetail_Label_Year->SetText(QString::number(t.Year));
            s.ActorCrewDetail_Label_Runtime->SetText(RuntimeText(t));
            s.ActorCrewDetail_Label_TitleNum->SetText(QString::number(ACIndex + 1));
            s.ActorCrewDetail_Label_TotalTitles->SetText(QStringLiteral("| %1").arg(count));
            PutStarsImage(s.ActorCrewDetail_Image_Stars, t.Stars, White);
            PutRatingImage(s.ActorCrewDetail_Image_Rating, t.RatingID, t.TVRating, White);
        }
        PlaceTitleCounter(s.ActorCrewDetail_Label_TitleNum, s.ActorCrewDetail_Label_TotalTitles, {});
        ui::TImage* rating = s.ActorCrewDetail_Image_Rating;
        rating->SetSize(rating->Bitmap().width() / 2.0, rating->Bitmap().height() / 2.0);
        rating->SetX(290 - rating->Width());

        // Focus animation: the covers are looked up again in every frame (a key pumped in
        // meanwhile may have rebuilt the list).
        const int prev = PrevACIndex, focus = ACIndex, offset = CoverRowOffset;
        // (the last frame puts a cover at the size it rests at: it is drawn as at rest)
        auto scaledAt = [&](ui::TImage* c, int k, qreal f, bool last, int rowOffset) {
            const qreal pw = c->Bitmap().isNull() ? W : c->Bitmap().width();
            const qreal ph = c->Bitmap().isNull() ? H : c->Bitmap().height();
            c->SetBounds(CoverGridX(W, k % 6) - (f * pw - pw) / 2, CoverGridY(H, k / 6, rowOffset) - (f * ph - ph) / 2, f * pw,
                f * ph);
            if (last)
                c->SettleSize();
        };
        auto scaled = [&](ui::TImage* c, int k, qreal f, bool last) { scaledAt(c, k, f, last, offset); };
        // A jump of several rows (queued presses taken at once) slides the rows by one row's
        // height like a single move: in its last frame the covers take their places at the new
        // offset.
        const bool jump = std::abs(focus / 6 - prev / 6) > 1;
        // The covers that have controls, by list position.
        QList<int> present;
        for (int k = 0; k < count; ++k)
            if (ActorCrewCovers.at(k))
                present.append(k);
        HideStackedParts(page, present);
        for (int i = 0; i < 5; ++i) {
            // A key waiting behind this move draws the next one: this one goes to its last frame.
            if (i < 4 && Host_ && Host_->KeysWaiting())
                i = 4;
            const int step = 2 * (i + 1);
            const QList<QPointer<ui::TImage>> covers = ActorCrewCovers;
            if (covers.size() != count)
                break;
            for (int k : present)
                if (ui::TImage* c = covers.at(k); c && k != prev && k != focus) {
                    if (c->Width() != W || c->Height() != H)
                        c->SetSize(W, H);
                    c->SetPosition(CoverGridX(W, k % 6), CoverGridY(H, k / 6, offset));
                }
            if (prev >= 0 && prev < count && covers.at(prev))
                scaled(covers.at(prev), prev, (14 - i) / 10.0, i == 4);
            if (focus >= 0 && covers.at(focus))
                scaled(covers.at(focus), focus, (11 + i) / 10.0, i == 4);
            const qreal shift = step / 10.0 * (H + 10);
            if (prev / 6 < focus / 6 && focus > 11) {
                for (int k : present)
                    if (ui::TImage* c = covers.at(k); c && k >= (prev / 6) * 6)
                        c->SetY(c->Y() - shift);
            } else if (prev / 6 > focus / 6 && focus > 5) {
                for (int k : present)
                    if (ui::TImage* c = covers.at(k); c && k >= (focus / 6) * 6)
                        c->SetY(c->Y() + shift);
            }
            if (i == 4 && jump) {
                const int settled = NextCoverRowOffset(focus);
                for (int k : present)
                    if (ui::TImage* c = covers.at(k); c && k != prev && k != focus)
                        c->SetPosition(CoverGridX(W, k % 6), CoverGridY(H, k / 6, settled));
                if (prev >= 0 && prev < count && covers.at(prev))
                    scaledAt(covers.at(prev), prev, 1.0, true, settled);
                if (focus >= 0 && covers.at(focus))
                    scaledAt(covers.at(focus), focus, 1.5, true, settled);
                // Each row over the one before it, as the list drawn afresh has them: the rows
                // the jump passed (some now in the stack) were never brought to the front.
                QList<ui::TControl*> inOrder;
                for (int k : present)
                    if (k != focus && covers.at(k))
                        inOrder.append(covers.at(k));
                ui::TControl::BringToFrontInOrder(inOrder);
            }
            // The focused cover over the one it leaves (after a jump, that one lies in its row's
            // place), the band and the back button over both; restacked only when not so already
            // (a new stacking repaints all they cover, the band's glowing labels too).
            QList<ui::TControl*> front;
            for (const int k : {prev, focus})
                if (k >= 0 && k < count && covers.at(k) && !front.contains(covers.at(k)) && !(i == 4 && jump && k == prev && k != focus))
                    front.append(covers.at(k));
            for (ui::TControl* c : {static_cast<ui::TControl*>(s.ActorCrewDetails_Image_CoverFade), static_cast<ui::TControl*>(s.Image_FanArtBackButton)})
                if (c)
                    front.append(c);
            ui::TControl::BringToFrontInOrder(front);
            HideStackedParts(page, present);
            MainScreen().UpdateRemote(true, false);
            Pump();
        }
        CoverRowOffset = NextCoverRowOffset(ACIndex);
        if (s.Image_FanArtBackButton)
            s.Image_FanArtBackButton->BringToFront();
        MainScreen().UpdateRemote(true, false);
        ComposeAhead(0);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ShowActorCrewDetail"), e);
    }
}

// The covers of the row below the screen's last and above its first, one at a time while the
// program waits for keys, so that a move finds the row that comes on composed.
void tTitleListScreen::ComposeAhead(int Delay)
{
    const quint64 list = ++ComposeAheadSerial_;
    QObject* form = Host_ ? Host_->Form() : nullptr;
    if (!form)
        return;
    QTimer::singleShot(Delay, form, [this, list] {
        if (list != ComposeAheadSerial_ || !ListState.Valid || ActorCrewCovers.size() != ActorCrewTitles.size())
            return;
        if (PumpDepth() > 0 || (Host_ && Host_->KeysWaiting()))
            return ComposeAhead(50); // a key is being handled: later
        const auto rows = NextRows();
        if (!rows)
            return;
        // A cover on screen at rest, drawn whole (not one of the stack at the top, of which only
        // strips are drawn): the covers of a row come on at its size.
        ui::TImage* atRest = nullptr;
        for (int k = 0; k < ActorCrewCovers.size() && !atRest; ++k)
            if (ui::TImage* c = ActorCrewCovers.at(k);
                c && k != ACIndex && k != PrevACIndex && c->isVisible() && c->HiddenPart().isEmpty() &&
                c->Width() == CoverProfile.Width && c->Height() == CoverProfile.Height)
                atRest = c;
        // The next key grows the cover beside, above or below the focused one to the focused
        // size and gives the focused one back the size at rest: both are scaled ahead, so the
        // move's last frame finds them.
        if (ACIndex >= 0 && ACIndex < ActorCrewCovers.size())
            if (const ui::TImage* focused = ActorCrewCovers.at(ACIndex); focused && focused->SizeSettled()) {
                for (const int n : {ACIndex + 1, ACIndex - 1, ACIndex + 6, ACIndex - 6})
                    if (n >= 0 && n < ActorCrewCovers.size())
                        if (const ui::TImage* c = ActorCrewCovers.at(n); c && c->Picture().IsDecoded() && !c->Bitmap().isNull())
                            ui::ScaleAheadLike(focused, c->Bitmap());
                if (focused->Picture().IsDecoded() && !focused->Bitmap().isNull())
                    ui::ScaleAheadLike(atRest, focused->Bitmap());
            }
        for (int row : {rows->first, rows->second})
            for (int k = row; k >= 0 && k < row + 6 && k < ActorCrewTitles.size(); ++k) {
                if (ActorCrewCovers.at(k))
                    continue;
                QString inputs;
                QImage picture;
                try {
                    inputs = CoverInputs(ActorCrewTitles.at(k));
                    if (ListState.Ready.contains(inputs))
                        continue;
                    picture = ComposeDVDCover(ActorCrewTitles.at(k), false, false);
                } catch (const std::exception&) {
                    picture = QImage(); // composed (and reported) when the row comes on
                }
                if (picture.isNull())
                    continue;
                // Its opaque part too: the move that brings the row on leaves out what each
                // cover hides of the row before, and would otherwise find it first.
                ui::OpaqueCore(picture);
                // Scaled to the screen too: on a large screen that is most of the time of the
                // frame that first shows the cover.
                ui::ScaleAheadLike(atRest, picture);
                KeepReady(inputs, picture);
                return ComposeAhead(0); // the next one in a later turn
            }
    });
}

void tTitleListScreen::CoverClick(const QString& SenderName)
{
    const QStringList parts = SenderName.split(QLatin1Char('_'));
    if (parts.size() < 2)
        return;
    bool ok = false;
    const int k = parts.at(1).toInt(&ok);
    if (!ok || k < 0)
        return;
    const int old = ACIndex;
    PrevACIndex = ACIndex;
    ACIndex = k;
    if (k == old) {
        Host_->PostKey(0x0D);
    } else {
        Moving_ = true;
        Show();
        Moving_ = false;
    }
}

void tTitleListScreen::Hide()
{
    if (Controls_.FanArt_Image_ActorCrewDetail)
        Controls_.FanArt_Image_ActorCrewDetail->SetVisible(false);
}

void tTitleListScreen::SetNamedVisible(const QString& Name, bool Visible)
{
    if (ui::TControl* c = Host_->Layout()->FindControl(Name))
        c->SetVisible(Visible);
}

void tTitleListScreen::RowKey(const QString& Key)
{
    const int count = ActorCrewTitles.size();
    // The step of a cursor key, and whether it may go from At.
    auto step = [&](const QString& k, int At) -> int {
        if (k == QLatin1String("Left"))
            return At >= 1 ? -1 : 0;
        if (k == QLatin1String("Right"))
            return At < count - 1 ? 1 : 0;
        if (k == QLatin1String("Up"))
            return At >= 6 ? -6 : 0;
        if (k == QLatin1String("Down"))
            return At + 6 <= count - 1 ? 6 : 0;
        return 0;
    };
    static const QHash<QString, quint16> kCursorKeys = {{QStringLiteral("Left"), 0x25}, {QStringLiteral("Up"), 0x26},
        {QStringLiteral("Right"), 0x27}, {QStringLiteral("Down"), 0x28}};
    if (kCursorKeys.contains(Key)) {
        const int first = step(Key, ACIndex);
        if (first == 0)
            return;
        // Presses of the same key that queued while an earlier move was drawn are taken in
        // one jump: the cursor ends where it would after each of them, and the list is drawn
        // once instead of once per press.
        int to = ACIndex + first;
        for (int n = Host_ ? Host_->TakeQueuedKeys(kCursorKeys.value(Key)) : 0; n > 0; --n)
            to += step(Key, to);
        PrevACIndex = ACIndex;
        ACIndex = to;
        Moving_ = true;
        Views().ShowActorCrewDetail();
        Moving_ = false;
    } else if (Key == QLatin1String("EnterOK")) {
        if (ACIndex < 0 || ACIndex >= count)
            return;
        Row = Row == RowBoxSetDetail ? RowBoxFanArt : Row == RowSeriesDetail ? RowSeriesFanArt
                                                                             : RowFanArt;
        SetNamedVisible(QStringLiteral("FanArt_Image_ActorCrewDetail"), false);
        FARow = 1;
        FACol = 0;
        FAPanel = 0;
        Breadcrumb = ActorCrewTitles.at(ACIndex);
        Views().ShowFanArt(Breadcrumb);
    } else if (Key == QLatin1String("Back")) {
        if (Row == RowActorCrewDetail) {
            Row = RowFanArt;
            SetNamedVisible(QStringLiteral("FanArt_Image_ActorCrewDetail"), false);
            if (Breadcrumb > -1) {
                Views().ShowFanArt(Breadcrumb);
            } else {
                Views().FreeActorCrewCovers();
                ACIndex = -1;
            }
            Views().UpdateGlowEffect();
        } else {
            const bool boxSet = Row == RowBoxSetDetail;
            Breadcrumb = -1;
            Row = PrevRow;
            SetNamedVisible(QStringLiteral("FanArt_Image_ActorCrewDetail"), false);
            SetNamedVisible(QStringLiteral("ImageFanArtBackground"), false);
            Views().FreeActorCrewCovers();
            Views().FreeHeadshots();
            ACIndex = -1;
            Views().UpdateGlowEffect();
            if (boxSet && TGXMode == Movie)
                Views().LoadDVDCovers(ItemIndex);
        }
    }
}
