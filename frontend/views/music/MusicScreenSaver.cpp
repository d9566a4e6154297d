// The cover-wall and lights-out screensavers of the music mode, parts of the now-playing screen.
#include "frontend/views/music/MusicScreenSaver.h"

#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/media/TGX_AudioEngine.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/views/movies/TGX_CoverImages.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/NowPlayingControls.h"
#include "frontend/views/music/MusicScreenSaverTimer.h"
#include "frontend/views/music/TGX_NowPlayingLogic.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"

#include <QCoreApplication>
#include <QRegion>
#include <QScreen>
#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QRandomGenerator>
#include <cmath>

namespace {

int RandomBelow(int n) { return n <= 1 ? 0 : int(QRandomGenerator::global()->bounded(n)); }

bool MusicPlays() { return MusicChannelState() == asPlaying; }

// The wall creeps down by a fraction of a screen pixel per media tick. The screen shows it
// moved only once it has gone a whole pixel since the picture last drawn: the steps between
// change its place without a repaint (the covers are drawn on whole pixels, so a repaint for
// them would draw the same picture again).
struct tDrawnWall
{
    QPointer<ui::TImage> Box;
    double SetY = 0;   // the place the last scroll gave the box
    double DrawnY = 0; // where the screen last drew it, in the view's pixels
};
tDrawnWall DrawnWall;

QGraphicsView* ViewOf(const ui::TControl* c)
{
    const QGraphicsScene* scene = c->scene();
    return scene && scene->views().size() == 1 ? scene->views().first() : nullptr;
}

// The view's pixel row of the box's top edge with the box at Y.
double ViewRow(const QGraphicsView* view, const ui::TControl* box, double Y)
{
    const QPointF scene = box->parentItem() ? box->parentItem()->mapToScene(QPointF(box->X(), Y)) : QPointF(box->X(), Y);
    return view->viewportTransform().map(scene).y();
}

// Whether Item or one of its parents has an effect (drawn from a picture of it, around it).
bool UnderEffect(const QGraphicsItem* item)
{
    for (const QGraphicsItem* i = item; i; i = i->parentItem())
        if (i->graphicsEffect())
            return true;
    return false;
}

// The window's pixels that lie wholly inside the opaque part Rect of a picture (scene units,
// which the view shows at their own size). A picture opaque over its whole place (Whole), on
// whole pixels, covers exactly those; otherwise a pixel of room is left on each side (a place
// between pixels is drawn on the nearest ones, and the edge of a smaller opaque part is blended
// with what lies beside it in the picture when it is scaled).
QRegion WholePixelsInside(const QRectF& rect, bool Whole)
{
    if (!rect.isValid())
        return {};
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    if (Whole && whole(rect.left()) && whole(rect.top()) && whole(rect.right()) && whole(rect.bottom()))
        return QRect(QPoint(int(std::round(rect.left())), int(std::round(rect.top()))),
            QPoint(int(std::round(rect.right())) - 1, int(std::round(rect.bottom())) - 1));
    const QRectF inside = rect.adjusted(1, 1, -1, -1);
    if (!inside.isValid())
        return {};
    return QRect(QPoint(int(std::ceil(inside.left())), int(std::ceil(inside.top()))),
        QPoint(int(std::floor(inside.right())) - 1, int(std::floor(inside.bottom())) - 1));
}

// Adds what Item and the items in it draw over the wall to Over and Hides (see DrawnOverWall).
void AddDrawnOver(const QGraphicsItem* item, const QRectF& client, QRegion& over, QRegion& hides)
{
    // (a hidden item's children are hidden with it)
    if (!item->isVisible())
        return;
    const auto* c = dynamic_cast<const ui::TControl*>(item);
    const QRectF place = item->sceneBoundingRect();
    if (c && place.intersects(client) && c->effectiveOpacity() > 0 && !qobject_cast<const ui::TLayout*>(c)) {
        const auto* image = qobject_cast<const ui::TImage*>(c);
        if (!image || !image->IsEmpty()) {
            // A picture draws inside its place; other controls and anything under an effect
            // (a glow, a shadow) get room around it.
            const bool plain = image && !UnderEffect(image);
            over |= plain ? place.toAlignedRect() : place.adjusted(-24, -24, 24, 24).toAlignedRect();
            if (plain) {
                const QRectF opaque = image->OpaquePart();
                hides |= WholePixelsInside(image->mapRectToScene(opaque), opaque == image->LocalRect());
            }
        }
    }
    for (const QGraphicsItem* child : item->childItems())
        AddDrawnOver(child, client, over, hides);
}

// The window's pixels that something stacked over the wall draws on (with room for glows and
// shadows): controls that draw, shown and not wholly transparent. Hides: the part of them
// where an opaque picture hides the wall (the wall moving under it changes nothing there).
// Only what is stacked above the box is looked at: the items after it among its siblings and
// after each of its parents among theirs (the form's scene holds one item, its root, that all
// controls are in).
QRegion DrawnOverWall(const ui::TImage* box, QRegion* Hides)
{
    QRegion over;
    const QGraphicsScene* scene = box->scene();
    const QRectF client = scene->sceneRect();
    for (const QGraphicsItem* item = box; item->parentItem(); item = item->parentItem()) {
        bool above = false;
        for (const QGraphicsItem* sibling : item->parentItem()->childItems()) {
            if (above)
                AddDrawnOver(sibling, client, over, *Hides);
            else
                above = sibling == item;
        }
    }
    return over;
}

// Moves the box to Y; the view repaints only when that takes it a whole pixel or more from
// where it was last drawn.
void CreepWall(ui::TImage* box, double Y)
{
    QGraphicsView* view = ViewOf(box);
    // (a wall faded out behind everything is drawn by nobody)
    if (!view || box->effectiveOpacity() <= 0) {
        box->SetY(Y);
        return;
    }
    // a place given by anyone else (the wall rebuilt, put back) was drawn as usual
    if (DrawnWall.Box != box || DrawnWall.SetY != box->Y()) {
        DrawnWall.Box = box;
        DrawnWall.DrawnY = ViewRow(view, box, box->Y());
    }
    const double row = ViewRow(view, box, Y);
    const QGraphicsView::ViewportUpdateMode mode = view->viewportUpdateMode();
    if (std::abs(row - DrawnWall.DrawnY) >= 1 && mode != QGraphicsView::NoViewportUpdate) {
        // The covers are drawn on whole pixels: they all go down by the same whole number of
        // pixels. Where the wall shows (an opaque wall over the whole window, nothing drawn over
        // it), the window's pixels are moved down by as much and only the rows that come into
        // sight are drawn anew; the panel and whatever else lies over the wall is drawn as usual.
        const int dy = qRound(row) - qRound(DrawnWall.DrawnY);
        const QRect client = view->viewport()->rect();
        QRegion moving, hides;
        if (dy != 0 && WallCoveredRect().contains(QRectF(client)))
            moving = QRegion(client) - DrawnOverWall(box, &hides);
        QGraphicsScene* scene = box->scene();
        QCoreApplication::sendPostedEvents(scene, QEvent::MetaCall);
        if (!moving.isEmpty())
            view->setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
        box->SetY(Y);
        if (!moving.isEmpty()) {
            QCoreApplication::sendPostedEvents(scene, QEvent::MetaCall);
            view->setViewportUpdateMode(mode);
            const QRegion around = QRegion(client) - moving - hides;
            if (auto* form = qobject_cast<ui::TForm*>(view)) {
                // What comes into sight (the rows each moved part leaves, and what lies around
                // the pictures over the wall) is covers and pictures drawn before at their size.
                QRegion comes = around;
                for (const QRect& r : moving)
                    comes += QRegion(r) - (r.translated(0, dy) & r);
                form->SetNextPaintScalesNothing();
                form->SetNextPaintMovedOnly(comes);
            }
            view->viewport()->update(around);
            for (const QRect& r : moving)
                view->viewport()->scroll(0, dy, r);
        }
        DrawnWall.DrawnY = row;
    } else if (std::abs(row - DrawnWall.DrawnY) >= 1) {
        box->SetY(Y);
        DrawnWall.DrawnY = row;
    } else {
        // What else changed so far is drawn as usual; only this move is kept off the screen.
        QGraphicsScene* scene = box->scene();
        QCoreApplication::sendPostedEvents(scene, QEvent::MetaCall);
        view->setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
        box->SetY(Y);
        QCoreApplication::sendPostedEvents(scene, QEvent::MetaCall);
        view->setViewportUpdateMode(mode);
    }
    DrawnWall.SetY = Y;
}

// What the covered band of the wall depends on, cover by cover: a change in any of it (a cover
// set, recycled, faded, given another picture) makes the band be worked out anew.
struct tWallCoverState
{
    const ui::TImage* Img = nullptr;
    QRectF Place; // in the box
    bool Visible = false;
    double Opacity = 0;
    qint64 Picture = 0;
    bool Stretched = false;
    bool operator==(const tWallCoverState&) const = default;
};

struct tWallBand
{
    QPointer<ui::TImage> Box;
    QList<tWallCoverState> Covers;
    QRectF Band; // in the box
};
tWallBand WallBand;

tWallCoverState WallCoverState(const ui::TImage* img)
{
    if (!img)
        return {};
    const bool empty = img->IsEmpty();
    return tWallCoverState{img, QRectF(img->Position(), QSizeF(img->Width(), img->Height())), img->isVisible(), img->opacity(),
        empty ? 0 : img->Bitmap().cacheKey(), !empty && img->PictureRect() == img->LocalRect()};
}

QList<tWallCoverState> WallCoverStates()
{
    QList<tWallCoverState> states;
    states.reserve(MSSCovers.Cover.size());
    for (const tMusicScreenSaverCover& c : MSSCovers.Cover)
        states.append(WallCoverState(c.Img));
    return states;
}

// Whether every cover is as Before has it (compared in place: asked on every step of the
// creep and every paint, where the covers hardly ever change).
bool CoversAsBefore(const QList<tWallCoverState>& before)
{
    if (before.size() != MSSCovers.Cover.size())
        return false;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (!(WallCoverState(MSSCovers.Cover[i].Img) == before[i]))
            return false;
    return true;
}

// The band of WallCoveredRect in the box: the rows in which every cover shows an opaque
// picture at full opacity over its whole place, joined where they meet; the largest such band.
QRectF CoveredBandInBox(ui::TImage* box)
{
    struct tRow
    {
        QRectF Rect;
        int Covers = 0;
    };
    QMap<double, tRow> rows; // by the covers' Y in the box
    for (const tMusicScreenSaverCover& c : MSSCovers.Cover) {
        ui::TImage* img = c.Img;
        if (!img)
            continue;
        tRow& row = rows[img->Y()];
        if (row.Covers < 0)
            continue;
        const bool opaque = img->isVisible() && img->opacity() >= 1 && !img->IsEmpty() && img->PictureRect() == img->LocalRect() &&
            ui::OpaquePicture(img->Bitmap());
        if (!opaque) {
            row.Covers = -1; // a gap: the row hides nothing
            continue;
        }
        row.Rect |= img->mapRectToItem(box, img->boundingRect());
        ++row.Covers;
    }
    QRectF best, band;
    for (const tRow& row : rows) {
        if (row.Covers != cMSSColumns) {
            band = {};
            continue;
        }
        if (!band.isEmpty() && row.Rect.top() <= band.bottom())
            band = QRectF(QPointF(std::max(band.left(), row.Rect.left()), band.top()),
                QPointF(std::min(band.right(), row.Rect.right()), std::max(band.bottom(), row.Rect.bottom())));
        else
            band = row.Rect;
        if (band.height() * band.width() > best.height() * best.width())
            best = band;
    }
    return best;
}

} // namespace

// The part of the screen the wall hides (scene units). The band is kept in the box's own
// units while its covers stay as they were: the wall creeping moves it with the box.
QRectF WallCoveredRect()
{
    ui::TImage* box = MSSCovers.Box;
    if (!box || !box->isVisible() || box->effectiveOpacity() < 1)
        return {};
    if (WallBand.Box != box || !CoversAsBefore(WallBand.Covers)) {
        WallBand.Band = CoveredBandInBox(box);
        WallBand.Box = box;
        WallBand.Covers = WallCoverStates();
    }
    return WallBand.Band.isEmpty() ? QRectF() : box->mapRectToScene(WallBand.Band);
}

int WallTicksPerScreenPixel()
{
    const ui::TImage* box = MSSCovers.Box;
    const QGraphicsView* view = box ? ViewOf(box) : nullptr;
    const double pixels = MusicScreenSaverScrollInc * (view ? std::abs(view->viewportTransform().m22()) : 1.0);
    return pixels > 0 ? std::max(1, int(std::floor(1 / pixels + 1e-9))) : 1;
}

namespace {

// Lets the window leave out what lies wholly under the shown wall.
void CoverWithWall(ui::TImage* box)
{
    if (auto* form = box ? qobject_cast<ui::TForm*>(ViewOf(box)) : nullptr)
        form->SetOpaqueCover(box, WallCoveredRect);
}

// While the wall shows, the panel's texts are drawn once into pictures of their own that the
// window's repaints (a few a second as the wall creeps) copy, instead of laying out the
// glyphs every time; a text that changes is drawn anew.
void KeepPanelTextsDrawn(bool keep)
{
    for (ui::TLabel* l : {MusicNowPlayingLabels.Label_TrackName.data(), MusicNowPlayingLabels.Label_Artist.data(),
             MusicNowPlayingLabels.Label_Album.data(), MusicNowPlayingLabels.Label_Time.data(), MusicNowPlayingLabels.Label_Year.data()})
        if (l)
            l->setCacheMode(keep ? QGraphicsItem::DeviceCoordinateCache : QGraphicsItem::NoCache);
}

// While it lives, the window of Control is painted at most once per frame of its screen: an
// animation that steps faster (a few milliseconds a step) shows every frame the screen can
// show, and no paint the screen would never show.
class tScreenFrames
{
public:
    explicit tScreenFrames(const ui::TControl* Control) : form_(Control ? qobject_cast<ui::TForm*>(ViewOf(Control)) : nullptr)
    {
        if (!form_)
            return;
        const QScreen* screen = form_->screen();
        const double hz = screen && screen->refreshRate() >= 24 ? screen->refreshRate() : 60;
        form_->SetFrameInterval(int(1000 / hz));
    }
    ~tScreenFrames()
    {
        if (form_)
            form_->SetFrameInterval(0);
    }
    tScreenFrames(const tScreenFrames&) = delete;
    tScreenFrames& operator=(const tScreenFrames&) = delete;

private:
    QPointer<ui::TForm> form_;
};

} // namespace

void tNowPlayingScreen::Timer_MusicScreenSaverUpdateTimer()
{
    ui::TTimer* timer = Host_ ? MusicScreenSaverTimer(*Host_) : nullptr;
    if (!timer)
        return;
    timer->SetEnabled(false);
    if (TGXMode != Music || Row == RowSelectSlideshow || Row == RowSlideshowPlaying)
        return;
    try {
        if (MusicScreenSaverTickKind(timer->Interval()) == tMusicScreenSaverTick::Slide) {
            if (MusicPlays())
                SlideMusicScreenSaver();
        } else if (Settings.MusicScreenSaverMode == 1 && !LightsOutScreenSaverRunning) {
            LoadMusicScreenSaver();
        } else if (Settings.MusicScreenSaverMode == 2 && !LightsOutScreenSaverRunning && !MusicScreenSaverRunning) {
            LoadLightsOutScreenSaver();
        }
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[Timer_MSSUT] ") + FaultText(e));
    }
    timer->SetEnabled(true);
}

void tNowPlayingScreen::LoadMusicScreenSaver()
{
    if (!Host_)
        return;
    try {
        StopMusicScreenSaverTimer(*Host_);
        MusicScreenSaverStopLoading = false;
        MusicScreenSaverLoading = true;
        ui::TImage* cover = Cover();
        ui::TImage* panel = PanelBox();
        ui::TImage* wall = MSSCovers.Box;
        ui::TImage* labels = Controls_->MusicNP_Image_Labels;
        for (int i = 0; i < 20; ++i) {
            if (labels)
                labels->SetOpacity(labels->Opacity() - 0.05);
            Pump();
            SleepMs(10);
        }
        AlignNowPlayingLabels(ui::TTextAlign::Trailing);
        if (panel) {
            panel->SetOpacity(0);
            panel->SetVisible(true);
            panel->SetX(-160);
            panel->BringToFront();
        }
        if (cover) {
            cover->SetVisible(true);
            cover->SetOpacity(1);
            cover->BringToFront();
            const double x0 = cover->X(), y0 = cover->Y(), s0 = cover->Width();
            for (int frame = 1; frame <= 136; ++frame) {
                if (MusicScreenSaverStopLoading)
                    continue;
                const double s = s0 + (610 - s0) * frame / 136;
                cover->SetSize(s, s);
                cover->SetPosition(x0 + (1055 - x0) * frame / 136, y0 - (y0 - 235) * frame / 136);
                Pump();
                SleepMs(16);
            }
        }
        if (!MusicScreenSaverStopLoading) {
            if (cover)
                cover->SetBounds(1055, 235, 610, 610);
            if (wall) {
                wall->SetOpacity(1);
                wall->SetVisible(true);
                wall->BringToFront();
                CoverWithWall(wall);
            }
            if (panel)
                panel->BringToFront();
            if (cover)
                cover->BringToFront();
        }
        if (!MusicScreenSaverStopLoading)
            LoadMusicScreenSaverCovers();
        if (!MusicScreenSaverStopLoading && MusicPlays() && panel) {
            for (int i = 0; i < 25 && !MusicScreenSaverStopLoading; ++i) {
                panel->SetOpacity(panel->Opacity() + 0.04);
                Pump();
                SleepMs(10);
            }
        }
        if (!MusicScreenSaverStopLoading) {
            if (ui::TTimer* t = MusicScreenSaverTimer(*Host_)) {
                t->SetInterval(41000);
                t->SetEnabled(true);
            }
            MusicScreenSaverRunning = true;
            KeepPanelTextsDrawn(true);
        }
        MusicScreenSaverLoading = false;
        MusicScreenSaverStopLoading = false;
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[LMSS] ") + FaultText(e));
    }
}

bool tNowPlayingScreen::FillMusicScreenSaverCovers()
{
    const int places = MSSCovers.Cover.size();
    int I = 0, R = -1, X = -1;
    try {
        const int entries = MusicDB.Albums.isEmpty() ? 0 : SortedAlbums.Objects.size();
        const QImage icon = SkinImage(QStringLiteral("IconBar11_Exit_NavyBlue"));
        for (I = 0; I < places; ++I) {
            ui::TImage* img = MSSCovers.Cover[I].Img;
            if (!img)
                continue;
            const int got = PickWallCover(entries, RandomBelow, [&](int r) {
                R = r;
                X = SortedAlbums.Objects.value(r, -1);
                return PutCDCover(img, X, false, true, 350);
            });
            if (got < 0)
                img->SetBitmap(icon);
            img->SetOpacity(0);
            img->BringToFront();
        }
        return true;
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[LMSSCovers-B] I=%1, R=%2, SAC=%3, X=%4, ")
                        .arg(I)
                        .arg(R)
                        .arg(SortedAlbums.Objects.size())
                        .arg(X) +
            FaultText(e));
        return false;
    }
}

void tNowPlayingScreen::LoadMusicScreenSaverCovers()
{
    QList<int> order;
    const int places = MSSCovers.Cover.size();
    try {
        order = WallOrder(places, RandomBelow);
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[LMSSCovers-A] ") + FaultText(e));
        return;
    }
    if (!FillMusicScreenSaverCovers())
        return;
    int position = -1;
    try {
        const tScreenFrames frames(MSSCovers.Box);
        QList<double> opacity(places, 0.0);
        for (int s = 0; s < kWallFadeSteps; ++s) {
            WallFadeStep(s, order, opacity);
            for (int k = 0; k < std::min<int>(s + 1, order.size()); ++k) {
                position = order[k];
                if (ui::TImage* img = MSSCovers.Cover.value(position).Img)
                    img->SetOpacity(opacity[position]);
            }
            Pump();
            SleepMs(10);
        }
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[LMSSCovers-C] I=%1, ").arg(position) + FaultText(e));
    }
}

void tNowPlayingScreen::ScrollMusicScreenSaver()
{
    ui::TImage* box = MSSCovers.Box;
    if (!box || !box->Visible())
        return;
    const double y = box->Y() + MusicScreenSaverScrollInc;
    const tWallScroll s = WallScrollAction(y);
    if (s.Kind == tWallScroll::None)
        CreepWall(box, y);
    else
        box->SetY(y);
    if (s.Kind == tWallScroll::Rebuild) {
        try {
            CreateMSSCovers(Host_->Layout());
            LoadMusicScreenSaverCovers();
        } catch (const std::exception& e) {
            ShowMessage(QStringLiteral("[Timer_MPT - A] ") + FaultText(e));
        }
    } else if (s.Kind == tWallScroll::Recycle) {
        int c = s.Row * cMSSColumns;
        try {
            ui::TImage* first = MSSCovers.Cover.value(0).Img;
            ui::TImage* row = MSSCovers.Cover.value(c).Img;
            if (first && row && row->Y() > first->Y()) {
                for (int k = 0; k < cMSSColumns; ++k, ++c) {
                    if (ui::TImage* img = MSSCovers.Cover.value(c).Img) {
                        img->SetY(img->Y() - 8 * cMSSCoverSize);
                        img->BringToFront();
                    }
                }
            }
        } catch (const std::exception& e) {
            ShowMessage(QStringLiteral("[Timer_MPT - B] C[0..95]=%1, ").arg(c) + FaultText(e));
        }
    }
}

void tNowPlayingScreen::SlideMusicScreenSaver()
{
    ui::TImage* cover = Cover();
    ui::TImage* panel = PanelBox();
    if (!cover || !panel)
        return;
    const tScreenFrames frames(cover);
    for (int i = 0; i < 25; ++i) {
        panel->SetOpacity(panel->Opacity() - 0.04);
        Pump();
        SleepMs(10);
    }
    double d;
    if (cover->X() > 960) {
        AlignNowPlayingLabels(ui::TTextAlign::Leading);
        d = -2;
    } else {
        AlignNowPlayingLabels(ui::TTextAlign::Trailing);
        d = 2;
    }
    auto step = [&](bool moveCover, bool fadeIn) {
        if (MusicScreenSaverStopLoading)
            return;
        panel->SetX(panel->X() - d);
        if (moveCover)
            cover->SetX(cover->X() + d);
        if (fadeIn)
            panel->SetOpacity(panel->Opacity() + 0.025);
        Pump();
        SleepMs(3);
    };
    for (int i = 0; i < 40; ++i)
        step(false, false);
    for (int i = 0; i < 360; ++i)
        step(true, false);
    for (int i = 0; i < 40; ++i)
        step(true, true);
    MusicScreenSaverStopLoading = false;
}

void tNowPlayingScreen::HideMusicScreenSaver()
{
    try {
        MusicScreenSaverRunning = false;
        KeepPanelTextsDrawn(false);
        ShrinkCDCover();
        ui::TImage* labels = Controls_->MusicNP_Image_Labels;
        if (Row == RowMusicNowPlaying && labels) {
            for (int i = 0; i < 50; ++i) {
                labels->SetOpacity(labels->Opacity() + 0.02);
                Pump();
                SleepMs(20);
            }
        }
        if (ui::TImage* panel = PanelBox())
            panel->SendToBack();
        if (MSSCovers.Box)
            MSSCovers.Box->SendToBack();
        MainScreen().UpdateRemote(false, false);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("HideMusicScreenSaver"), e);
    }
}

void tNowPlayingScreen::LoadLightsOutScreenSaver()
{
    // the form's black backdrop
    ui::TRectangle* backdrop = Host_ ? Host_->Layout()->Find<ui::TRectangle>(QStringLiteral("Rectangle_Backdrop")) : nullptr;
    if (!backdrop)
        return;
    try {
        backdrop->SetOpacity(0);
        backdrop->SetVisible(true);
        backdrop->BringToFront();
        for (int i = 0; i < 30; ++i) {
            backdrop->SetOpacity(backdrop->Opacity() + 1.0 / 30);
            Pump();
            SleepMs(33);
        }
        LightsOutScreenSaverRunning = true;
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[LoadLightsOutScreenSaver] ") + FaultText(e));
    }
}

void tNowPlayingScreen::BringMusicScreenSaverToFront()
{
    if (MSSCovers.Box)
        MSSCovers.Box->BringToFront();
    if (ui::TImage* panel = PanelBox())
        panel->BringToFront();
    if (MusicNowPlayingCover)
        MusicNowPlayingCover->BringToFront();
}
