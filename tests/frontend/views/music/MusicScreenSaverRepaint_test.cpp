// The cover wall creeping down under the music screensaver on a shown offscreen main form: its
// place moves by the scroll step on every media tick, the window is repainted once per screen
// pixel the wall has gone (not once per tick), and what the window shows stays what a full
// repaint draws, other changes of the same ticks included. Controls wholly under the shown
// wall are not drawn, and the window then shows what drawing everything shows.
#include "frontend/data/TGX_KeyState.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/media/TGX_AudioEngine.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/views/music/MusicScreenSaver.h"
#include "frontend/views/music/NowPlayingControls.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "tests/frontend/views/SkinForm.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <functional>

namespace {

// A control that counts how often it is drawn (a red square).
class CountedControl : public ui::TControl
{
public:
    using ui::TControl::TControl;
    int Paints = 0;

protected:
    void Paint(QPainter* painter) override
    {
        ++Paints;
        painter->fillRect(LocalRect(), Qt::red);
    }
};

// A control that counts how often the window's walk over its controls comes to it (a red
// square, drawn unless something opaque hides it).
class VisitedControl : public ui::TControl
{
public:
    using ui::TControl::TControl;
    int Visits = 0;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        ++Visits;
        ui::TControl::paint(painter, option, widget);
    }

protected:
    void Paint(QPainter* painter) override { painter->fillRect(LocalRect(), Qt::red); }
};

// Counts the paints of one widget.
class PaintCounter : public QObject
{
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

class MusicScreenSaverRepaint : public SkinFormTest
{
protected:
    void SetUp() override
    {
        Fakes().Reset();
        PrepareProgram();
        TGXMode = Music;
        MusicLoaded = true;
        StartForm();
        CreateMSSCovers(form->ScaledLayout);
        MusicDB.Albums.clear();
        SortedAlbums.Clear();
        for (int a = 0; a < 3; ++a) {
            tMusic m;
            m.ID = QString::number(100 + a);
            m.Album = QStringLiteral("Album %1").arg(a);
            MusicDB.Albums.append(m);
            SortedAlbums.Strings.append(m.Album);
            SortedAlbums.Objects.append(a);
        }
        Row = RowB;
    }
    void TearDown() override
    {
        Fakes().Reset();
        SkinFormTest::TearDown();
    }
    // Lets the window take every pending change and paint it.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // What the window shows now, without painting it anew.
    QImage OnScreen() const
    {
        return form->screen()->grabWindow(form->winId()).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    QImage FullRepaint() const
    {
        form->viewport()->update();
        Settle();
        return OnScreen();
    }
    void Tick()
    {
        form->FindScreen<tNowPlayingScreen>()->MediaPlayerTimer()->Fire();
        Settle();
    }
};

} // namespace

TEST_F(MusicScreenSaverRepaint, TheWallIsRepaintedOncePerScreenPixelItMoves)
{
    form->FindScreen<tNowPlayingScreen>()->LoadMusicScreenSaver();
    ASSERT_TRUE(MusicScreenSaverRunning);
    form->show();
    Settle();
    const QTransform toScreen = form->viewportTransform();
    ASSERT_DOUBLE_EQ(toScreen.m22(), 1) << "the scene drawn at its own size";
    ASSERT_DOUBLE_EQ(MusicScreenSaverScrollInc, 0.5);

    PaintCounter counter;
    form->viewport()->installEventFilter(&counter);
    const double y0 = MSSCovers.Box->Y();
    for (int i = 0; i < 40; ++i)
        Tick();
    form->viewport()->removeEventFilter(&counter);
    // the place moves by the step on every tick, as before
    EXPECT_EQ(MSSCovers.Box->Y(), y0 + 20);
    // 20 pixels in 40 ticks: about one paint per pixel (a clock or a cursor may add one)
    EXPECT_GE(counter.Paints, 18);
    EXPECT_LE(counter.Paints, 23) << "a paint per tick would be 40";
    // after a whole number of pixels the window shows exactly what a full repaint draws
    const QImage crept = OnScreen();
    ASSERT_FALSE(crept.isNull());
    EXPECT_TRUE(crept == FullRepaint());
}

TEST_F(MusicScreenSaverRepaint, TheCreepingWallsCoversAreFoundWhereTheyShow)
{
    form->FindScreen<tNowPlayingScreen>()->LoadMusicScreenSaver();
    ASSERT_TRUE(MusicScreenSaverRunning);
    form->show();
    Settle();
    for (int i = 0; i < 9; ++i)
        Tick();
    // Every cover on screen is found at its place by the scene (as a click or a look-up for what
    // is drawn there finds it), the wall having crept and the rows gone round included.
    const QRectF client = form->Scene()->sceneRect();
    int onScreen = 0;
    for (int round = 0; round < 2; ++round) {
        for (const tMusicScreenSaverCover& c : MSSCovers.Cover) {
            const QRectF place = c.Img->sceneBoundingRect();
            if (!client.contains(place.center()))
                continue;
            ++onScreen;
            EXPECT_TRUE(form->Scene()->items(place.center()).contains(c.Img)) << qPrintable(c.Img->Name());
            EXPECT_TRUE(form->Scene()->items(place.adjusted(2, 2, -2, -2)).contains(c.Img)) << qPrintable(c.Img->Name());
        }
        // a row leaving at the bottom comes back at the top
        const double lastRowY = MSSCovers.Cover.value(84).Img->Y();
        MSSCovers.Box->SetY(-1751.5);
        Tick();
        if (round == 0) {
            EXPECT_EQ(MSSCovers.Cover.value(84).Img->Y(), lastRowY - 1400);
        }
    }
    EXPECT_GT(onScreen, 100);
}

TEST_F(MusicScreenSaverRepaint, WithNoMusicPlayingTheMediaTimerWakesOncePerScreenPixelOfTheCreep)
{
    form->FindScreen<tNowPlayingScreen>()->LoadMusicScreenSaver();
    ASSERT_TRUE(MusicScreenSaverRunning);
    form->show();
    Settle();
    ASSERT_DOUBLE_EQ(form->viewportTransform().m22(), 1) << "the scene drawn at its own size";
    ASSERT_DOUBLE_EQ(MusicScreenSaverScrollInc, 0.5);
    ui::TTimer* timer = form->FindScreen<tNowPlayingScreen>()->MediaPlayerTimer();
    ASSERT_NE(MusicChannelState(), asPlaying);
    Tick();
    EXPECT_EQ(timer->Interval(), 163) << "a tick keeps its interval";
    EXPECT_EQ(timer->TicksPerWake(), 2) << "two half-pixel steps make the pixel a wake shows";

    // A wake of the running timer takes both ticks: the wall goes a whole pixel at once.
    const double y0 = MSSCovers.Box->Y();
    timer->SetEnabled(true);
    QElapsedTimer waited;
    waited.start();
    while (MSSCovers.Box->Y() == y0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    timer->SetEnabled(false);
    EXPECT_EQ(MSSCovers.Box->Y(), y0 + 1) << "the first wake moved it by two steps";
}

// Sums the areas of the regions one widget paints.
class PaintedArea : public QObject
{
public:
    qint64 Pixels = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                Pixels += qint64(r.width()) * r.height();
        return false;
    }
};

TEST_F(MusicScreenSaverRepaint, TheCreepingWallMovesTheWindowsPixelsAndDrawsOnlyWhatComesIntoSight)
{
    // the song's cover over the wall, as a paused song shows it (an opaque picture, no panel)
    ASSERT_NE(MusicNowPlayingCover, nullptr);
    QImage song(350, 350, QImage::Format_RGB32);
    song.fill(QColor(200, 120, 40));
    MusicNowPlayingCover->SetBitmap(song);
    form->FindScreen<tNowPlayingScreen>()->LoadMusicScreenSaver();
    ASSERT_TRUE(MusicScreenSaverRunning);
    ASSERT_EQ(MusicNowPlayingCover->sceneBoundingRect(), QRectF(1055, 235, 610, 610));
    form->show();
    Settle();
    const qint64 window = qint64(form->viewport()->width()) * form->viewport()->height();
    PaintedArea area;
    form->viewport()->installEventFilter(&area);
    for (int i = 0; i < 40; ++i)
        Tick();
    form->viewport()->removeEventFilter(&area);
    // 20 steps of a pixel: per step the rows that come into sight above and beside the cover
    // (about 5,000 pixels), not 20 windows, nor the cover's surroundings (60,000 pixels a step)
    EXPECT_LT(area.Pixels, window * 20 / 100);
    // and the window shows what a full repaint draws
    const QImage crept = OnScreen();
    ASSERT_FALSE(crept.isNull());
    EXPECT_TRUE(crept == FullRepaint());
}

TEST_F(MusicScreenSaverRepaint, AStepDrawsTheWallAndWhatIsOverItWithoutAWalkOverWhatIsUnderIt)
{
    // under the wall, across the rows that come into sight at the top
    auto* under = new VisitedControl(form->ScaledLayout, QStringLiteral("UnderTheWall"));
    under->SetBounds(0, 0, 1920, 300);
    QImage song(350, 350, QImage::Format_RGB32);
    song.fill(QColor(200, 120, 40));
    MusicNowPlayingCover->SetBitmap(song);
    form->FindScreen<tNowPlayingScreen>()->LoadMusicScreenSaver();
    ASSERT_TRUE(MusicScreenSaverRunning);
    // over the wall, at the top edge
    auto* over = new VisitedControl(form->ScaledLayout, QStringLiteral("OverTheWall"));
    over->SetBounds(100, 0, 50, 50);
    over->BringToFront();
    form->show();
    Settle();
    under->Visits = over->Visits = 0;
    for (int i = 0; i < 8; ++i)
        Tick();
    EXPECT_EQ(under->Visits, 0);
    EXPECT_GE(over->Visits, 4) << "a paint per pixel of the creep";
    EXPECT_TRUE(OnScreen() == FullRepaint());

    // The control over the wall drawn through an effect: the steps are drawn the toolkit's way,
    // and look the same.
    new ui::TShadowEffect(over, QStringLiteral("OverTheWallShadow"));
    over->EffectsChanged();
    Settle();
    under->Visits = over->Visits = 0;
    for (int i = 0; i < 8; ++i)
        Tick();
    EXPECT_GT(under->Visits, 0);
    EXPECT_TRUE(OnScreen() == FullRepaint());
}

TEST_F(MusicScreenSaverRepaint, WhatElseChangesWithAQuietStepIsStillDrawn)
{
    form->FindScreen<tNowPlayingScreen>()->LoadMusicScreenSaver();
    ASSERT_TRUE(MusicScreenSaverRunning);
    ui::TLabel* time = MusicNowPlayingLabels.Label_Time;
    ASSERT_NE(time, nullptr);
    // (no music plays: the panel is shown by hand)
    form->Find<ui::TImage>(QStringLiteral("MusicNowPlayingLabelsBox"))->SetOpacity(1);
    time->SetText(QStringLiteral("0:01 / 3:20"));
    form->show();
    Settle();
    const double drawn = MSSCovers.Box->Y();

    // A label changes in the same tick as a step too small to show (half a pixel).
    time->SetText(QStringLiteral("2:59 / 3:20"));
    form->FindScreen<tNowPlayingScreen>()->MediaPlayerTimer()->Fire();
    Settle();
    EXPECT_EQ(MSSCovers.Box->Y(), drawn + 0.5);
    const QImage shown = OnScreen();

    // The wall put back where it was drawn: a full repaint then draws what the window showed,
    // the new text included.
    MSSCovers.Box->SetY(drawn);
    Settle();
    const QImage full = FullRepaint();
    ASSERT_FALSE(full.isNull());
    EXPECT_TRUE(shown == full);
    time->SetText(QStringLiteral("0:01 / 3:20"));
    Settle();
    EXPECT_FALSE(OnScreen() == full) << "the text shows on screen";
}

TEST_F(MusicScreenSaverRepaint, WhatLiesWhollyUnderTheShownWallIsNotDrawn)
{
    // Under the wall: one control inside the screen, one reaching past its bottom edge (where
    // no cover hides it).
    auto* under = new CountedControl(form->ScaledLayout, QStringLiteral("UnderTheWall"));
    under->SetBounds(300, 200, 400, 300);
    auto* past = new CountedControl(form->ScaledLayout, QStringLiteral("PastTheWall"));
    past->SetBounds(300, 1000, 400, 300);
    // A control with a shadow reaching past the wall, and in it one wholly under the wall: it is
    // drawn into the shadow's picture, which is kept.
    auto* shadowed = new CountedControl(form->ScaledLayout, QStringLiteral("Shadowed"));
    shadowed->SetBounds(800, 900, 300, 600);
    new ui::TShadowEffect(shadowed, QStringLiteral("ShadowedShadow"));
    shadowed->EffectsChanged();
    auto* inner = new CountedControl(shadowed, QStringLiteral("InTheShadowed"));
    inner->SetBounds(10, 10, 100, 100);
    form->show();
    Settle();
    ASSERT_GT(under->Paints, 0) << "drawn while nothing covers it";

    form->FindScreen<tNowPlayingScreen>()->LoadMusicScreenSaver();
    ASSERT_TRUE(MusicScreenSaverRunning);
    for (const tMusicScreenSaverCover& c : MSSCovers.Cover)
        ASSERT_DOUBLE_EQ(c.Img->Opacity(), 1);
    Settle();
    under->Paints = past->Paints = inner->Paints = 0;
    for (int i = 0; i < 8; ++i)
        Tick();
    inner->update(); // (its shadow's picture made anew)
    const QImage shown = FullRepaint();
    EXPECT_EQ(under->Paints, 0) << "hidden by the wall";
    EXPECT_GT(past->Paints, 0) << "the part below the screen's edge is not under a cover";
    EXPECT_GT(inner->Paints, 0) << "drawn into the shadow's picture";
    // What the window shows is what drawing every control shows.
    const QImage all = form->Grab().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), all.size());
    EXPECT_TRUE(shown == all);

    // With the panel in (music playing) its texts are kept drawn and look the same, a new
    // time included.
    form->Find<ui::TImage>(QStringLiteral("MusicNowPlayingLabelsBox"))->SetOpacity(1);
    MusicNowPlayingLabels.Label_TrackName->SetText(QStringLiteral("A Song of Some Length"));
    MusicNowPlayingLabels.Label_Time->SetText(QStringLiteral("0:01 / 3:20"));
    FullRepaint();
    MusicNowPlayingLabels.Label_Time->SetText(QStringLiteral("0:02 / 3:20"));
    Settle();
    EXPECT_TRUE(OnScreen() == form->Grab().convertToFormat(QImage::Format_ARGB32));

    // A cover of the wall fading (a new wall): its row hides nothing, so the control is drawn.
    ui::TImage* cover = MSSCovers.Cover.value(40).Img;
    ASSERT_NE(cover, nullptr);
    const QRectF place = cover->sceneBoundingRect();
    under->SetBounds(place.x() + 10, place.y() + 10, 50, 50);
    cover->SetOpacity(0.5);
    under->Paints = 0;
    FullRepaint();
    EXPECT_GT(under->Paints, 0);
    EXPECT_TRUE(OnScreen() == form->Grab().convertToFormat(QImage::Format_ARGB32));
    cover->SetOpacity(1);

    // The wall ended: drawn again, and what the window shows is what drawing everything shows.
    form->FindScreen<tNowPlayingScreen>()->HideMusicScreenSaver();
    under->Paints = 0;
    const QImage after = FullRepaint();
    EXPECT_GT(under->Paints, 0);
    EXPECT_TRUE(after == form->Grab().convertToFormat(QImage::Format_ARGB32));
}

TEST_F(MusicScreenSaverRepaint, TheCoveredBandMovesWithTheWallAndIsWorkedOutAnewWhenACoverChanges)
{
    form->FindScreen<tNowPlayingScreen>()->LoadMusicScreenSaver();
    ASSERT_TRUE(MusicScreenSaverRunning);
    form->show();
    Settle();
    const QRectF band = WallCoveredRect();
    ui::TImage* cover = MSSCovers.Cover.value(40).Img;
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(band.contains(cover->sceneBoundingRect())) << "a middle row is in the band";

    // the wall creeping: the band goes with it
    ui::TImage* box = MSSCovers.Box;
    box->SetY(box->Y() + 2.5);
    EXPECT_EQ(WallCoveredRect(), band.translated(0, 2.5));
    box->SetY(box->Y() - 2.5);
    EXPECT_EQ(WallCoveredRect(), band);

    // each change of one cover leaves its row out of the band until it is undone
    QImage seeThrough(cover->Bitmap().size(), QImage::Format_ARGB32);
    seeThrough.fill(QColor(0, 0, 0, 128));
    const QImage picture = cover->Bitmap();
    const double y = cover->Y();
    const QRectF place = cover->sceneBoundingRect();
    struct tCase
    {
        const char* Change;
        std::function<void()> Make, Undo;
    };
    const tCase cases[] = {
        {"faded", [&] { cover->SetOpacity(0.5); }, [&] { cover->SetOpacity(1); }},
        {"hidden", [&] { cover->SetVisible(false); }, [&] { cover->SetVisible(true); }},
        {"a picture that shows through", [&] { cover->SetBitmap(seeThrough); }, [&] { cover->SetBitmap(picture); }},
        {"no picture", [&] { cover->SetBitmap(QImage()); }, [&] { cover->SetBitmap(picture); }},
        {"moved off its row", [&] { cover->SetY(y + 7); }, [&] { cover->SetY(y); }},
    };
    for (const tCase& c : cases) {
        c.Make();
        const QRectF changed = WallCoveredRect();
        EXPECT_FALSE(changed.contains(place)) << c.Change << ": the row hides nothing";
        EXPECT_NE(changed, band) << c.Change;
        c.Undo();
        EXPECT_EQ(WallCoveredRect(), band) << c.Change << ", undone";
    }

    // a wall not wholly opaque hides nothing
    box->SetOpacity(0.9);
    EXPECT_TRUE(WallCoveredRect().isEmpty());
    box->SetOpacity(1);
    EXPECT_EQ(WallCoveredRect(), band);
}
