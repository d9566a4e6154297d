// The photo slideshow player driven tick by tick over a recording pair of layers: fades,
// holds, the next-picture rule, the folder scan, the keys and failures.
#include "frontend/data/TGX_SlideshowDB.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/TGX_MusicScreensLogic.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "frontend/views/photos/SlideshowManagerLogic.h"
#include "frontend/views/photos/TGX_PhotoPlayerLogic.h"
#include "platform/Exceptions.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/OddPictures.h"
#include "tests/support/TestAssertions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <random>

namespace {

// What the screen would show: the two backdrop opacities, whether the viewer is up, and every
// picture put on a layer.
class PhotoTickLayers final : public tPhotoViewerLayers
{
public:
    double A = 0, B = 0;
    bool shown = false;
    quint32 backdrop = 0;
    QStringList loads; // "A:item" / "B:item"
    QStringList album;
    bool albumFails = false;
    int failCall = -1; // this load (counted from 0) cannot be read
    int calls = 0;

    double OpacityA() const override { return A; }
    void SetOpacityA(double v) override { A = std::clamp(v, 0.0, 1.0); }
    double OpacityB() const override { return B; }
    void SetOpacityB(double v) override { B = std::clamp(v, 0.0, 1.0); }
    bool ViewerShown() const override { return shown; }
    void PrepareLayers(quint32 Backdrop) override
    {
        A = B = 0;
        shown = true;
        backdrop = Backdrop;
    }
    void HideViewer() override
    {
        shown = false;
        B = 0;
    }
    void LoadPicture(const QString& Item, bool LayerB) override
    {
        if (Item.contains(QLatin1String("bad")) || calls++ == failCall)
            throw EReadError(QStringLiteral("Cannot read the picture \"") + Item + QLatin1Char('"'));
        loads.append((LayerB ? QStringLiteral("B:") : QStringLiteral("A:")) + QFileInfo(Item).fileName());
    }
    QStringList AlbumPictures(const SlideshowRecord&) override
    {
        if (albumFails)
            throw EIdSocketError(QStringLiteral("Socket Error # 10061 Connection refused."));
        return album;
    }
};

tRandomFn SeededPhotoRandom(unsigned seed)
{
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*engine); };
}

class PhotoPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QStringLiteral("/photos/");
        QDir().mkpath(folder);
    }
    void Touch(const QString& relative)
    {
        const QString path = folder + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // One entry: the temporary folder with the given flags; chosen and started as the chooser does.
    void Start(bool random, bool loop, int delay = 1, int speed = 1, bool subDirs = false)
    {
        SlideshowRecord r;
        r.SetFolder(folder);
        r.SetRandom(random);
        r.SetLoop(loop);
        r.SetDelay(delay);
        r.SetTransSpeed(speed);
        r.SetScanSubDirs(subDirs);
        r.SetBackgroundColor(0xFF102030);
        SlideshowDB.Slideshows = {r};
        Slideshow = {};
        Slideshow.Folder = 0;
        Slideshow.Loading = true;
        Row = RowSlideshowPlaying;
    }
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            PhotoViewerTick(layers, random);
    }
    // Ticks until the viewer is down again (at most Limit ticks); returns the ticks used.
    int RunToEnd(int Limit = 100000)
    {
        for (int i = 1; i <= Limit; ++i) {
            Tick();
            if (!layers.shown)
                return i;
        }
        return -1;
    }

    QTemporaryDir dir;
    QString folder;
    PhotoTickLayers layers;
    tRandomFn random = SeededPhotoRandom(7);
    ScopedScriptedPrompts prompts;
};

} // namespace

TEST(PhotoPlayerOpacity, FadesOfEverySpeedEndExactlyAtOneAndZero)
{
    for (int steps : {1, 30, 60, 90, 7}) {
        SCOPED_TRACE(steps);
        double v = 0;
        for (int i = 0; i < steps; ++i) {
            EXPECT_LT(v, 1.0);
            v = StepOpacity(v, 1.0 / steps, steps);
        }
        EXPECT_EQ(v, 1.0);
        for (int i = 0; i < steps; ++i) {
            EXPECT_GT(v, 0.0);
            v = StepOpacity(v, -1.0 / steps, steps);
        }
        EXPECT_EQ(v, 0.0);
    }
}

TEST(PhotoPlayerFiles, ExtensionRule)
{
    const struct
    {
        const char* name;
        bool picture;
    } cases[] = {
        {"a.JPG", true},
        {"a.jpg", true},
        {"a.jpeg", true},
        {"a.png", true},
        {"c.jpe", true},
        {"d.pn", true},
        {"e.j", true},
        {"b.gif", false},
        {"noext", false},
        {"f.jpg.txt", false},
        {"g.tiff", false},
        {".png", true},
        {"h.jpeg2", false},
        {"dir.jpg/file", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSlideshowPicture(QString::fromUtf8(c.name)), c.picture) << c.name;
}

TEST(PhotoPlayerNextIndex, SequentialAndRandomWithAndWithoutLoop)
{
    SlideshowRecord seq;
    SlideshowRecord seqLoop;
    seqLoop.SetLoop(true);
    Slideshow = {};
    Slideshow.ImgFileNames = {"0", "1", "2"};
    Slideshow.Running = true;
    const tRandomFn never = [](int) -> int { ADD_FAILURE() << "no draw in sequential order"; return 0; };
    Slideshow.Index = 1;
    EXPECT_EQ(GetNextIndex(seq, never), 2);
    Slideshow.Index = 2;
    EXPECT_EQ(GetNextIndex(seq, never), 3);
    EXPECT_FALSE(Slideshow.Running);
    Slideshow.Running = true;
    EXPECT_EQ(GetNextIndex(seqLoop, never), 0);
    EXPECT_TRUE(Slideshow.Running);
    EXPECT_EQ(Slideshow.ViewOrder, (QList<int>{2, 3, 0}));

    // random: draws are repeated until an unviewed picture turns up
    SlideshowRecord rnd;
    rnd.SetRandom(true);
    Slideshow = {};
    Slideshow.ImgFileNames = {"0", "1", "2"};
    Slideshow.Running = true;
    QList<int> draws{1, 1, 1, 0, 1, 0, 2};
    const tRandomFn scripted = [&draws](int n) {
        EXPECT_EQ(n, 3);
        return draws.takeFirst();
    };
    EXPECT_EQ(GetNextIndex(rnd, scripted), 1);
    EXPECT_EQ(GetNextIndex(rnd, scripted), 0);
    EXPECT_EQ(GetNextIndex(rnd, scripted), 2);
    EXPECT_TRUE(draws.isEmpty());
    EXPECT_EQ(GetNextIndex(rnd, scripted), 3) << "every picture drawn, no loop";
    EXPECT_FALSE(Slideshow.Running);
    EXPECT_EQ(Slideshow.ViewOrder, (QList<int>{1, 0, 2, 3}));
}

TEST_F(PhotoPlayerTest, ThreePicturesSequentialFadeHoldAndEndOnNowPlaying)
{
    for (const char* n : {"1.jpg", "2.jpg", "3.jpg"})
        Touch(n);
    Start(false, false, 1, 1);
    struct Expect
    {
        int tick;
        double A, B;
        int loads;
        bool running;
    };
    // 30-tick fades, 30-tick holds: A fades in (1..30), hold (31..60), B in (61..90), hold,
    // B out over the third picture (121..150), hold, then the end fade (181..210).
    const Expect marks[] = {
        {1, 1.0 / 30, 0, 1, true},
        {29, 29.0 / 30, 0, 1, true},
        {30, 1, 0, 1, true},
        {60, 1, 0, 1, true},
        {61, 1, 1.0 / 30, 2, true},
        {90, 1, 1, 2, true},
        {120, 1, 1, 2, true},
        {121, 1, 29.0 / 30, 3, true},
        {150, 1, 0, 3, true},
        {180, 1, 0, 3, true},
        {181, 29.0 / 30, 0, 3, false},
        {210, 0, 0, 3, false},
    };
    int tick = 0;
    for (const Expect& m : marks) {
        Tick(m.tick - tick);
        tick = m.tick;
        SCOPED_TRACE(tick);
        EXPECT_NEAR(layers.A, m.A, 1e-9);
        EXPECT_NEAR(layers.B, m.B, 1e-9);
        EXPECT_EQ(layers.loads.size(), m.loads);
        EXPECT_EQ(Slideshow.Running, m.running);
        EXPECT_TRUE(layers.shown);
        EXPECT_EQ(Row, RowSlideshowPlaying);
    }
    EXPECT_EQ(layers.A, 0.0) << "the end fade lands exactly on 0";
    Tick();
    EXPECT_FALSE(layers.shown);
    EXPECT_EQ(Row, RowMusicNowPlaying);
    EXPECT_EQ(layers.backdrop, 0xFF102030u);
    EXPECT_EQ(layers.loads.size(), 3);
    EXPECT_TRUE(layers.loads[0].startsWith("A:") && layers.loads[1].startsWith("B:") && layers.loads[2].startsWith("A:"));
    QStringList names;
    for (const QString& l : layers.loads)
        names << l.mid(2);
    names.sort();
    EXPECT_EQ(names, (QStringList{"1.jpg", "2.jpg", "3.jpg"}));
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(PhotoPlayerTest, OrderAndEndOfTheFourOrdersAndLoops)
{
    for (const char* n : {"1.jpg", "2.jpg", "3.jpg"})
        Touch(n);
    // sequential with loop: the fourth picture is the first again
    Start(false, true);
    Tick(30 + 30 + 60 + 60 + 60);
    ASSERT_GE(layers.loads.size(), 4);
    EXPECT_EQ(layers.loads[3].mid(2), layers.loads[0].mid(2));
    EXPECT_TRUE(Slideshow.Running);

    // random without loop: n pictures, then the end; ViewOrder ends with n
    layers = {};
    Start(true, false);
    EXPECT_GT(RunToEnd(), 0);
    EXPECT_EQ(layers.loads.size(), 3);
    QStringList shown;
    for (const QString& l : layers.loads)
        shown << l.mid(2);
    shown.removeDuplicates();
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(Slideshow.ViewOrder.last(), 3);
    EXPECT_EQ(Row, RowMusicNowPlaying);

    // random with loop: each pass shows every picture once, and ViewOrder starts again
    layers = {};
    Start(true, true);
    Tick(30 + 30 + 8 * 60);
    ASSERT_GE(layers.loads.size(), 9);
    for (int pass = 0; pass < 3; ++pass) {
        QStringList p;
        for (int i = 0; i < 3; ++i)
            p << layers.loads[pass * 3 + i].mid(2);
        p.sort();
        EXPECT_EQ(p, (QStringList{"1.jpg", "2.jpg", "3.jpg"})) << "pass " << pass;
    }
    EXPECT_LE(Slideshow.ViewOrder.size(), 3);
}

TEST_F(PhotoPlayerTest, ScanTakesPicturesByExtensionAndSubFoldersDepthFirstWithoutDotFoldersOrLinks)
{
    for (const char* n : {"a.JPG", "b.gif", "c.jpe", "noext", "sub/d.png", "sub/deeper/e.jpeg", ".hidden/f.jpg",
             "g name & <odd>.jpg"})
        Touch(n);
    ASSERT_TRUE(QFile::link(folder, folder + "sub/loop")); // a link back up: never entered
    const struct
    {
        bool subDirs;
        QStringList expected;
    } cases[] = {
        {false, {"a.JPG", "c.jpe", "g name & <odd>.jpg"}},
        {true, {"a.JPG", "c.jpe", "g name & <odd>.jpg", "sub/d.png", "sub/deeper/e.jpeg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subDirs);
        Slideshow = {};
        ScanPhotoFolder(folder, c.subDirs);
        QStringList got;
        for (const QString& f : Slideshow.ImgFileNames)
            got << f.mid(folder.size());
        // the folder's own pictures (in listing order) come before those of its sub-folders
        const int firstSub = got.indexOf(QStringLiteral("sub/d.png"));
        if (c.subDirs) {
            ASSERT_GE(firstSub, 3);
            EXPECT_LT(firstSub, got.indexOf(QStringLiteral("sub/deeper/e.jpeg")));
        }
        got.sort();
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(got, expected);
    }
}

// The pictures of a folder show in name order (code unit by code unit, as the library scan
// orders files), whatever order the file system lists them in; sub-folders, in name order
// too, follow the folder's own pictures.
TEST_F(PhotoPlayerTest, PicturesPlayInNameOrderWithSubFoldersAfterTheFiles)
{
    for (const char* n : {"z/p2.jpg", "z/p1.jpg", "p9.png", "p4.jpg", "p3.jpg", "p2.jpg", "p10.jpg", "p1.jpg", "a.jpg", "B.jpg",
             "m/x.jpg", "m/a.jpg"})
        Touch(n);
    Slideshow = {};
    ScanPhotoFolder(folder, true);
    QStringList got;
    for (const QString& f : Slideshow.ImgFileNames)
        got << f.mid(folder.size());
    EXPECT_EQ(got, (QStringList{"B.jpg", "a.jpg", "p1.jpg", "p10.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p9.png", "m/a.jpg", "m/x.jpg", "z/p1.jpg", "z/p2.jpg"}));
    // the slideshow manager's preview takes the same first picture
    EXPECT_EQ(SlideshowFirstPhoto(folder, true), folder + "B.jpg");
}

TEST_F(PhotoPlayerTest, TenThousandPicturesAndEmptyOrVanishedFoldersEndAtOnce)
{
    // an empty folder: the show ends within the first tick
    Start(false, false);
    Tick();
    EXPECT_FALSE(layers.shown);
    EXPECT_EQ(Row, RowMusicNowPlaying);
    EXPECT_TRUE(layers.loads.isEmpty());

    // a vanished folder behaves the same
    layers = {};
    QDir(folder).removeRecursively();
    Start(false, false);
    Tick();
    EXPECT_FALSE(layers.shown);
    EXPECT_EQ(Row, RowMusicNowPlaying);

    QDir().mkpath(folder);
    for (int i = 0; i < 10000; ++i) {
        QFile f(folder + QStringLiteral("p%1.jpg").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    layers = {};
    Start(true, false);
    Tick();
    EXPECT_EQ(Slideshow.ImgFileNames.size(), 10000);
    EXPECT_EQ(layers.loads.size(), 1);
}

TEST_F(PhotoPlayerTest, LeftAndRightAtBothEndsPauseAndStepInSequentialOrder)
{
    for (const char* n : {"1.jpg", "2.jpg", "3.jpg"})
        Touch(n);
    Start(false, false);
    Tick(40); // the first picture holds
    auto key = [](bool right) {
        tSlideshowKeyState s;
        s.Random = Slideshow.Random;
        s.Index = Slideshow.Index;
        s.Pictures = Slideshow.ImgFileNames.size();
        s.ViewOrder = Slideshow.ViewOrder;
        s.Paused = Slideshow.Paused;
        s.IndexChanged = Slideshow.IndexChanged;
        SlideshowStep(s, right);
        Slideshow.Index = s.Index;
        Slideshow.Paused = s.Paused;
        Slideshow.IndexChanged = s.IndexChanged;
    };
    const QString first = layers.loads.last().mid(2);
    key(false); // Left at the first picture: paused, nothing changes
    Tick(200);
    EXPECT_TRUE(Slideshow.Paused);
    EXPECT_EQ(Slideshow.Index, 0);
    EXPECT_EQ(layers.loads.size(), 1);
    EXPECT_EQ(Slideshow.Delay, 1) << "held";

    key(true); // Right: the second picture replaces the visible one (layer A, B is clear)
    Tick();
    ASSERT_EQ(layers.loads.size(), 2);
    EXPECT_EQ(layers.loads.last(), "A:" + Slideshow.ImgFileNames[1].mid(folder.size()));
    key(true);
    Tick();
    EXPECT_EQ(Slideshow.Index, 2);
    key(true); // Right at the last picture: kept
    Tick(5);
    EXPECT_EQ(Slideshow.Index, 2);
    EXPECT_EQ(layers.loads.size(), 3);
    key(false); // back to the second
    Tick();
    EXPECT_EQ(Slideshow.Index, 1);

    // Enter resumes: the next transition shows the picture after the one on screen
    Slideshow.Paused = false;
    Tick(2);
    EXPECT_EQ(layers.loads.last(), "B:" + Slideshow.ImgFileNames[2].mid(folder.size()));
    EXPECT_NE(first, QString());
}

TEST_F(PhotoPlayerTest, LeftInRandomOrderStepsBackThroughViewOrder)
{
    for (const char* n : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"})
        Touch(n);
    Start(true, false);
    Tick(220); // four pictures drawn, the fourth holds on layer B
    ASSERT_EQ(Slideshow.ViewOrder.size(), 4);
    const QList<int> order = Slideshow.ViewOrder;
    for (int back = 1; back <= 3; ++back) {
        tSlideshowKeyState s;
        s.Random = true;
        s.Index = Slideshow.Index;
        s.Pictures = Slideshow.ImgFileNames.size();
        s.ViewOrder = Slideshow.ViewOrder;
        SlideshowStep(s, false);
        Slideshow.Index = s.Index;
        Slideshow.Paused = s.Paused;
        Slideshow.IndexChanged = s.IndexChanged;
        Tick();
        EXPECT_EQ(Slideshow.Index, order[3 - back]);
        EXPECT_EQ(layers.loads.last().mid(2), QFileInfo(Slideshow.ImgFileNames[order[3 - back]]).fileName());
    }
}

TEST_F(PhotoPlayerTest, BackDuringACrossFadeFadesTheViewerOutFromWhereItIs)
{
    for (const char* n : {"1.jpg", "2.jpg", "3.jpg"})
        Touch(n);
    Start(false, true, 1, 2); // 60-tick fades
    Tick(60 + 30 + 20);       // B is 20/60 in
    EXPECT_NEAR(layers.B, 20.0 / 60, 1e-9);
    Slideshow.Running = false; // Back
    Row = RowMusicNowPlaying;
    Tick(29);
    EXPECT_NEAR(layers.A, 1.0 / 30, 1e-9);
    EXPECT_NEAR(layers.B, 20.0 / 60, 1e-9) << "the cross-fade stops where it was";
    Tick();
    EXPECT_EQ(layers.A, 0.0);
    EXPECT_TRUE(layers.shown);
    Tick();
    EXPECT_FALSE(layers.shown);
    EXPECT_EQ(Row, RowMusicNowPlaying);
}

TEST_F(PhotoPlayerTest, AnUnreadablePictureIsReportedAndSkippedAndAFailedLoadReturnsToIdle)
{
    for (const char* n : {"1.jpg", "2bad.jpg", "3.jpg"})
        Touch(n);
    Slideshow = {};
    ScanPhotoFolder(folder, false);
    Start(false, false);
    EXPECT_GT(RunToEnd(), 0);
    EXPECT_EQ(layers.loads.size(), 2);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("[Timer_PhotoViewer] EReadError: Cannot read the picture"));
    EXPECT_EQ(Row, RowMusicNowPlaying);

    // an album whose listing fails half-way: back to idle, reported
    prompts->shown.clear();
    layers = {};
    layers.albumFails = true;
    Start(false, false);
    SlideshowDB.Slideshows[0].SetSSType(sstGooglePhotos);
    Tick();
    EXPECT_FALSE(Slideshow.Loading);
    EXPECT_FALSE(Slideshow.Running);
    EXPECT_FALSE(layers.shown);
    EXPECT_EQ(Row, RowMusicNowPlaying);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("[Timer_PhotoViewer] EIdSocketError"));
    Tick(10);
    EXPECT_EQ(prompts->shown.size(), 1);
}

TEST(PhotoPlayerDecode, PicturesAreDecodedToFitTheLayerNeverEnlarged)
{
    QTemporaryDir dir;
    const struct
    {
        int w, h, fitW, fitH;
    } cases[] = {{4000, 3000, 1440, 1080}, {3840, 1080, 1920, 540}, {800, 600, 800, 600}, {1080, 4000, 291, 1080}};
    for (const auto& c : cases) {
        const QString file = dir.filePath(QStringLiteral("p%1x%2.jpg").arg(c.w).arg(c.h));
        ASSERT_TRUE(SolidImage(c.w, c.h, 0xFF336699).save(file, "JPG"));
        const QImage img = DecodeLayerPicture(file);
        EXPECT_EQ(img.size(), QSize(c.fitW, c.fitH)) << c.w << "x" << c.h;
    }
    const QString junk = dir.filePath(QStringLiteral("junk.jpg"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    EXPECT_TRUE(DecodeLayerPicture(junk).isNull());
    EXPECT_TRUE(DecodeLayerPicture(dir.filePath(QStringLiteral("absent.jpg"))).isNull());
    // A few hundred bytes claiming 46,000 x 46,000 pixels are refused from the header, not
    // decoded (that took seconds and held the screen).
    const QString liar = dir.filePath(QStringLiteral("liar.jpg"));
    QFile l(liar);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    l.write(JpegClaiming(46000, 46000));
    l.close();
    EXPECT_TRUE(DecodeLayerPicture(liar).isNull());
    EXPECT_TRUE(DecodeLayerPicture(JpegClaiming(46000, 46000)).isNull());
}

TEST_F(PhotoPlayerTest, AfterAnUnreadableCrossFadePictureTheNextOneFadesInFully)
{
    for (const char* n : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"})
        Touch(n);
    for (int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        layers = {};
        layers.failCall = failing; // the picture faded in over layer A, or the one loaded under B
        Start(false, false);
        bool reachedFull = false, clearedAgain = false;
        double lastB = 0;
        for (int i = 0; i < 2000 && (layers.shown || i == 0); ++i) {
            Tick();
            if (layers.loads.size() == 2 && layers.B >= 1)
                reachedFull = true;
            if (layers.loads.size() == 2 && lastB > 0 && layers.B == 0)
                clearedAgain = true;
            lastB = layers.B;
        }
        EXPECT_EQ(layers.loads.size(), 3);
        // the picture after the unreadable one takes its part in full; the picture from two steps
        // back is never uncovered again
        if (failing == 1) {
            EXPECT_TRUE(reachedFull);
        } else {
            EXPECT_FALSE(clearedAgain);
        }
        EXPECT_EQ(prompts->shown.size(), failing);
    }
}

TEST_F(PhotoPlayerTest, ZeroOrNegativeSpeedAndDelayStillPlayAndEnd)
{
    for (const char* n : {"1.jpg", "2.jpg"})
        Touch(n);
    Start(false, false, -5, 0);
    const int ticks = RunToEnd(500);
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(layers.loads.size(), 2);
    EXPECT_EQ(Row, RowMusicNowPlaying);
}

TEST_F(PhotoPlayerTest, ANewShowKeepsNoHistoryOfTheLastOne)
{
    for (int i = 0; i < 6; ++i)
        Touch(QStringLiteral("%1.jpg").arg(i));
    Start(true, false);
    Tick(30 + 30 + 4 * 60);
    ASSERT_GE(Slideshow.ViewOrder.size(), 5);
    // the next show has one picture: Left must not reach a picture of the last show
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Touch("only.jpg");
    Slideshow.Running = false;
    Tick(40); // the last show fades out
    // the chooser starts the next show on the same record
    Slideshow.Loading = true;
    Row = RowSlideshowPlaying;
    Tick(10);
    EXPECT_EQ(Slideshow.ViewOrder, (QList<int>{0}));
    tSlideshowKeyState s;
    s.Random = true;
    s.Index = Slideshow.Index;
    s.Pictures = Slideshow.ImgFileNames.size();
    s.ViewOrder = Slideshow.ViewOrder;
    SlideshowStep(s, false);
    EXPECT_EQ(s.Index, 0);
    EXPECT_FALSE(s.IndexChanged);
}
