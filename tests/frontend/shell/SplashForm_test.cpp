#include <gtest/gtest.h>
#include "frontend/shell/TGX_SplashForm.h"
#include "tests/support/TempDir.h"
#include "tests/support/FakeScreenInfo.h"
#include "platform/ui/UiDefaultSkin.h"
#include "platform/Pump.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QImage>
#include <QThread>

using namespace TGX_SplashForm;

namespace {

// The two splash pictures, drawn once for all tests.
QString Artwork()
{
    // Both statics last for the whole test process, so the pictures are drawn on the first call
    // and later fixtures only copy them.
    static QTemporaryDir dir;
    static bool drawn = false;
    if (!drawn) {
        for (const ui::skin::SkinFile& f : ui::skin::DefaultSkinFiles())
            if (f.Name == "TGX_Logo.png" || f.Name == "Background_Default.png")
                f.Write(dir.path() + "/" + f.Name);
        drawn = true;
    }
    return dir.path();
}

// A program folder with the default skin, or with one of its two splash files removed.
struct SplashFixture
{
    TestProgramDir dir;
    explicit SplashFixture(const QString& missing = {})
    {
        const QString skin = dir.file("Skins/TGX Default");
        QDir().mkpath(skin);
        for (const QString& name : {QString("TGX_Logo.png"), QString("Background_Default.png")})
            QFile::copy(Artwork() + "/" + name, skin + "/" + name);
        if (!missing.isEmpty())
            QFile::remove(skin + "/" + missing);
        // The flag outlives each form, and the fade and missing-artwork tests leave it true, so
        // every fixture starts by clearing it.
        CloseNow = false;
    }
};

// Waits for the splash pictures' decoding (the fade starts once they are decoded).
void WaitForPictures(TSplashForm* f)
{
    // A failed ASSERT returns from this helper only; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(WaitUntil([f] { return f->Image_Background->PictureReady() && f->Image_Logo->PictureReady(); }, 1, 30000));
}

// Carries out pending deleteLater calls at once, since no event loop runs in these tests to do it.
// A released form stays alive until this is called.
void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(SplashForm, DesignAndArtwork)
{
    SplashFixture fx;
    ui::ScopedScreenMetrics screen({1920, 1080, 1, 96});
    QPointer<TSplashForm> f = new TSplashForm();
    f->Timer1->SetEnabled(false);
    EXPECT_EQ(f->Caption(), "TGX Loading");
    EXPECT_EQ(f->Timer1->Interval(), 33);
    EXPECT_FALSE(CloseNow);
    EXPECT_FALSE(f->Image_Logo->IsEmpty());
    EXPECT_FALSE(f->Image_Background->IsEmpty());
    EXPECT_FALSE(f->Image_Logo->HitTest());
    // The 550 x 400 frame is centred in the 1920 x 1080 design area, which puts its corner at
    // (685, 340).
    EXPECT_EQ(f->Image_Frame->Position(), QPointF((1920 - 550) / 2.0, (1080 - 400) / 2.0));
    EXPECT_EQ(f->Find<ui::TImage>("Image_Logo"), f->Image_Logo);
    EXPECT_EQ(f->Image_Background->Width(), 1920);
    delete f;
}

TEST(SplashForm, FadeSequenceTickByTick)
{
    SplashFixture fx;
    ui::ScopedScreenMetrics screen({1920, 1080, 1, 96});
    QPointer<TSplashForm> f = new TSplashForm();
    SplashForm = f;
    f->Timer1->SetEnabled(false);
    I = 0;
    f->Image_Background->SetOpacity(0);
    WaitForPictures(f);
    // The opacities move in steps of 0.13. Seven ticks give 0.91, and the eighth would give 1.04
    // but is capped at 1. The frame starts at tick 9, once the background is full. Both hold
    // through tick 60; the background then fades out by tick 68 and the frame from tick 74 to 81.
    // Fading out also takes eight ticks, with 0.91 again as its first value.
    struct Expect
    {
        int n;
        double background, frame;
    } table[] = {
        {1, 0.13, 0},
        {7, 0.91, 0},
        {8, 1, 0},
        {9, 1, 0.13},
        {15, 1, 0.91},
        {16, 1, 1},
        {60, 1, 1},
        {61, 0.91, 1},
        {68, 0, 1},
        {73, 0, 1},
        {74, 0, 0.91},
        {81, 0, 0},
    };
    int tick = 0;
    for (const Expect& e : table) {
        // The tick count only moves forward, so the rows must stay in ascending order. Ticks
        // between two rows are run but not checked.
        while (tick < e.n) {
            f->Timer1Timer(f->Timer1);
            ++tick;
        }
        SCOPED_TRACE(e.n);
        EXPECT_NEAR(f->Image_Background->Opacity(), e.background, 1e-6);
        EXPECT_NEAR(f->Image_Frame->Opacity(), e.frame, 1e-6);
        EXPECT_FALSE(f->Released());
    }
    // One tick after the frame has vanished the form sets CloseNow, stops its timer and releases
    // itself. The object is destroyed only by FlushDeletes, which is why the pointers are checked
    // after it.
    f->Timer1Timer(f->Timer1); // tick 82
    EXPECT_TRUE(CloseNow);
    EXPECT_TRUE(f->Released());
    EXPECT_FALSE(f->Timer1->Enabled());
    FlushDeletes();
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(SplashForm, nullptr);
}

// Either missing file is enough to leave both images empty and to set CloseNow in the constructor.
// The first tick then releases the form without starting the fade.
TEST(SplashForm, MissingArtworkClosesAtTheFirstTick)
{
    for (const char* missing : {"Background_Default.png", "TGX_Logo.png"}) {
        SCOPED_TRACE(missing);
        SplashFixture fx(missing);
        ui::ScopedScreenMetrics screen({1920, 1080, 1, 96});
        QPointer<TSplashForm> f = new TSplashForm();
        f->Timer1->SetEnabled(false);
        EXPECT_TRUE(CloseNow);
        EXPECT_TRUE(f->Image_Logo->IsEmpty());
        EXPECT_TRUE(f->Image_Background->IsEmpty());
        f->Timer1Timer(f->Timer1);
        EXPECT_TRUE(f->Released());
        EXPECT_EQ(f->Image_Background->Opacity(), 0);
        FlushDeletes();
        EXPECT_TRUE(f.isNull());
    }
}

TEST(SplashForm, FitsTheScreen)
{
    // The scale is the smaller of w / 1920 and h / 1080, and the spare room is split evenly. For
    // 1280 x 1024 that is 2/3, which makes the layout 720 high and leaves (1024 - 720) / 2 = 152
    // above it. For 2560 x 1080 it is 1, with 320 on the left.
    struct Case
    {
        double w, h, scale, left, top;
    } cases[] = {
        {3840, 2160, 2, 0, 0},
        {2560, 1080, 1, 320, 0},
        {1280, 1024, 2.0 / 3, 0, 152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        SplashFixture fx;
        ui::ScopedScreenMetrics screen({c.w, c.h, 1, 96});
        TSplashForm f;
        f.Timer1->SetEnabled(false);
        EXPECT_NEAR(f.ScaledLayout->ScaleX(), c.scale, 1e-9);
        EXPECT_NEAR(f.ScaledLayout->ScaleY(), c.scale, 1e-9);
        EXPECT_NEAR(f.ScaledLayout->X(), c.left, 1e-9);
        EXPECT_NEAR(f.ScaledLayout->Y(), c.top, 1e-9);
        EXPECT_EQ(f.ClientSize(), QSize(int(c.w), int(c.h)));
        // The logo's centre is the screen's centre.
        const QPointF centre = f.Image_Logo->AbsoluteRect().center();
        EXPECT_NEAR(centre.x(), c.w / 2, 1e-6);
        EXPECT_NEAR(centre.y(), c.h / 2, 1e-6);
    }
}

TEST(SplashForm, ScreenshotOnAWideScreen)
{
    SplashFixture fx;
    ui::ScopedScreenMetrics screen({2560, 1080, 1, 96});
    TSplashForm f;
    f.Timer1->SetEnabled(false);
    I = 0;
    WaitForPictures(&f);
    // Twenty ticks land in the hold phase, where background and frame are both fully opaque.
    for (int n = 0; n < 20; ++n)
        f.Timer1Timer(f.Timer1);
    f.SetFill(Qt::black); // the desktop would show around the design area
    const QImage shot = f.Grab();
    const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR");
    const QString out = (keep.isEmpty() ? fx.dir.path() : keep + "/") + "splash_2560x1080.png";
    EXPECT_TRUE(shot.save(out));
    // Pillarbox: the 320-pixel bands left and right stay black; the logo sits in the middle.
    EXPECT_EQ(qGray(shot.pixel(100, 540)), 0);
    // The right band begins at 320 + 1920 = 2240, so x = 2460 lies well inside it.
    EXPECT_EQ(qGray(shot.pixel(2460, 540)), 0);
    EXPECT_GT(qGray(shot.pixel(1275, 475)), 200) << "the white play mark of the emblem";
}

TEST(SplashForm, TheFadeWaitsABoundedTimeForItsPictures)
{
    SplashFixture fx;
    // A background whose decoding is still running at the first ticks.
    static const QByteArray large = [] {
        QImage img(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = qRgb((x * 7 + y) & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF);
        }
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        return png;
    }();
    fx.dir.write("Skins/TGX Default/Background_Default.png", large);
    ui::ScopedScreenMetrics screen({1920, 1080, 1, 96});
    QPointer<TSplashForm> f = new TSplashForm();
    SplashForm = f;
    f->Timer1->SetEnabled(false);
    I = 0;
    // The ticks while the decoding runs (they take no time at all) leave the fade waiting.
    for (int tick = 0; tick < kSplashPictureWaitTicks; ++tick) {
        f->Timer1Timer(f->Timer1);
        // If the decoding had already finished, the checks below would no longer be testing the
        // wait, so the test stops here.
        ASSERT_FALSE(f->Image_Background->PictureReady()) << "the picture decoded within " << tick + 1 << " ticks";
        EXPECT_EQ(I, 0);
        EXPECT_EQ(f->Image_Background->Opacity(), 0);
        EXPECT_EQ(f->Image_Frame->Opacity(), 0);
    }
    // The wait is bounded: the next tick starts the fade, decoded or not.
    f->Timer1Timer(f->Timer1);
    EXPECT_EQ(I, 1);
    EXPECT_NEAR(f->Image_Background->Opacity(), 0.13, 1e-6);
    delete f.data();
    FlushDeletes();
}
