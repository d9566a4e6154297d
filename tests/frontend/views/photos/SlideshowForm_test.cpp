// The slideshow chooser, the photo viewer's layers and the fan-art screensaver on an offscreen
// main form; the background picture fetch against a local web server.
#include "frontend/data/TGX_SlideshowDB.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/shell/TGX_ShellServices_Wiring.h"
#include "frontend/views/movies/FanArtScreenSaver.h"
#include "frontend/views/photos/PhotoViewer.h"
#include "frontend/views/photos/SlideshowChooser.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "platform/Pump.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRectangle.h"
#include "platform/ui/UiTimer.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/frontend/views/SkinForm.h"
#include "tests/support/FakeServices.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestAssertions.h"

#include <QBuffer>
#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <random>

namespace {

// White marks the chosen line's text and is also the panel's border colour; the other lines are
// expected in the sky colour.
const QColor kChooserWhite = QColor::fromRgba(0xFFFFFFFF);
const QColor kChooserSky = QColor::fromRgba(0xFF87CEFA);

// Answers every GET with one picture, once released.
class PictureWebServer
{
public:
    // The listener is bound to the loopback address on port 0, so the system picks a free port and
    // Url() reads the real number back. Connections are only collected at first: each one waits
    // until Release() is called.
    explicit PictureWebServer(const QByteArray& body) : body_(body)
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One signal may stand for more than one connection, so the queue is drained. The
            // sockets stay children of server_ and are deleted with it at the latest.
            while (QTcpSocket* s = server_.nextPendingConnection())
                waiting_.append(s);
            Answer();
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/cover").arg(server_.serverPort()); }
    // The flag stays set, so connections made after this call are answered as soon as they arrive.
    // The second half of the album test depends on that.
    void Release()
    {
        released_ = true;
        Answer();
    }
    // Answer() empties waiting_, so the answered count keeps this true afterwards. It reports an
    // accepted connection; the request bytes themselves are not looked at.
    bool HasRequest() const { return !waiting_.isEmpty() || answered_ > 0; }

private:
    // The request is never read, so any path gets the same picture. Called both from the
    // connection handler and from Release(), it does nothing until the flag is set, and clearing
    // the list keeps a socket from being answered twice.
    void Answer()
    {
        if (!released_)
            return;
        for (QTcpSocket* s : std::as_const(waiting_)) {
            s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
            s->flush();
            // Qt closes the socket only after the pending bytes are written, so the body is not
            // cut short.
            s->disconnectFromHost();
            ++answered_;
        }
        waiting_.clear();
    }
    QTcpServer server_;
    QByteArray body_;
    QList<QTcpSocket*> waiting_;
    bool released_ = false;
    int answered_ = 0;
};

QByteArray PngOf(const QImage& img)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// Delay and transition are one second each, which keeps the number of hand-fired ticks small in
// the tests that play a show. The type is not set here, so the record's default has to be the
// local one.
SlideshowRecord LocalShow(const QString& name, const QString& folder, const QString& image, quint32 colour)
{
    SlideshowRecord r;
    r.SetName(name);
    r.SetFolder(folder);
    r.SetImage(image);
    r.SetBackgroundColor(colour);
    r.SetDelay(1);
    r.SetTransSpeed(1);
    return r;
}

// Runs each test on a started main form with sleeps disabled. Screens are driven by firing their
// timers or calling the key handler by hand, and the results are read from globals such as Row,
// Slideshow and SelectSlideshow.
class SlideshowFormTest : public SkinFormTest
{
protected:
    void SetUp() override
    {
        PrepareProgram();
        SetSleepsDisabled(true);
        StartForm();
    }
    void TearDown() override
    {
        // Some tests install a real service that is owned by a local of the test body and is gone
        // by now. The fakes go back in first, so the base class does not tear the form down
        // against a dangling service.
        InstallFakeServices();
        SkinFormTest::TearDown();
    }
    // RectBG is a guarded pointer, so this gives null once the panel is deleted. The tests read
    // null as a closed chooser.
    ui::TRectangle* Panel() const { return qobject_cast<ui::TRectangle*>(SelectSlideshow.RectBG.data()); }
    // The path comes back exactly as built, so callers end relative with a slash and can append
    // file names directly.
    QString Dir(const QString& relative)
    {
        const QString p = program.path() + relative;
        QDir().mkpath(p);
        return p;
    }
};

} // namespace

TEST_F(SlideshowFormTest, ChooserWithoutSlideshowsIsOneLineHigh)
{
    // Start from another row, so the check below proves that Show() itself moves to the chooser
    // row.
    Row = RowMusicNowPlaying;
    form->FindScreen<tPhotoViewerScreen>()->Show();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Row, RowSelectSlideshow);
    // One line takes 90 and the panel adds 20, giving 110. The panel is centred on y = 540, so its
    // top is at 540 - 55 = 485.
    EXPECT_EQ(Panel()->Height(), 110);
    EXPECT_EQ(Panel()->Y(), 540 - 55);
    EXPECT_EQ(Panel()->X(), 350);
    ASSERT_EQ(SelectSlideshow.SSLabel.size(), 1);
    EXPECT_EQ(SelectSlideshow.SSLabel[0]->Text(), "No Slideshows Configured");
    EXPECT_EQ(SelectSlideshow.SSLabel[0]->Position(), QPointF(15, 25));
    // The message sits 15 from the left and gets 15 on the right, hence width + 30, but the panel
    // never gets narrower than 270.
    EXPECT_EQ(Panel()->Width(), std::max<qreal>(270, SelectSlideshow.SSLabel[0]->Width() + 30));
    EXPECT_EQ(Panel()->Stroke().Color, kChooserWhite);
    EXPECT_EQ(Panel()->Stroke().Thickness, 3);
    EXPECT_EQ(Panel()->Fill().Kind, ui::TBrushKind::Gradient);
    ASSERT_NE(SelectSlideshow.Shadow, nullptr);
    EXPECT_EQ(SelectSlideshow.Shadow->Distance(), 20);
}

TEST_F(SlideshowFormTest, ChooserWithThreeSlideshowsIsCentredAndHighlightsTheChosenLine)
{
    const QString photos = Dir("photos/");
    const QString cover = photos + "cover.jpg";
    ASSERT_TRUE(SolidImage(320, 180, 0xFF3366CC).save(cover, "JPG"));
    // Three picture cases: a file that exists, a path whose file is missing, and no picture at
    // all. The last name is long enough to set the panel width.
    SlideshowDB.Slideshows = {
        LocalShow("Garden", photos, cover, 0xFF000000),
        LocalShow("Cats & Dogs", photos, photos + "deleted.jpg", 0xFF204060),
        LocalShow("A rather long slideshow name that widens the chooser panel", photos, "", 0x00FFFFFF),
    };
    Slideshow.Folder = 2; // the chooser always opens on the first line
    form->FindScreen<tPhotoViewerScreen>()->Show();
    ASSERT_NE(Panel(), nullptr);
    // Three lines of 90 plus 20 make 290, so the top is at 395 and the middle stays at 540.
    EXPECT_EQ(Panel()->Height(), 290);
    EXPECT_EQ(Panel()->Y() + Panel()->Height() / 2, 540);
    EXPECT_EQ(Slideshow.Folder, 0);
    ASSERT_EQ(SelectSlideshow.SSLabel.size(), 3);
    const qreal widest = SelectSlideshow.SSLabel[2]->Width();
    // Makes sure the long name beats the 270 minimum, otherwise the width check below would not
    // test the label at all.
    EXPECT_GT(widest + 205, 270);
    // The 205 is the label's left edge at 169 plus 36 to its right.
    EXPECT_EQ(Panel()->Width(), widest + 205);
    EXPECT_EQ(SelectSlideshow.SSLabel[1]->Text(), "Cats && Dogs");
    for (int i = 0; i < 3; ++i) {
        // Lines are 90 apart. For i = 2 the frame is at y 193, the picture at 195 and the label at
        // 205, so the frame starts 2 outside the picture on the left and top.
        EXPECT_EQ(SelectSlideshow.SSRectl[i]->Position(), QPointF(13, i * 90 + 13));
        EXPECT_EQ(SelectSlideshow.SSImage[i]->Position(), QPointF(15, i * 90 + 15));
        EXPECT_EQ(SelectSlideshow.SSLabel[i]->Position(), QPointF(169, i * 90 + 25));
    }
    EXPECT_EQ(SelectSlideshow.SSRectl[1]->Fill().Color, QColor::fromRgba(0xFF204060));
    EXPECT_FALSE(SelectSlideshow.SSImage[0]->IsEmpty()) << "the local picture";
    EXPECT_TRUE(SelectSlideshow.SSImage[1]->IsEmpty()) << "a deleted picture leaves the backdrop colour";

    // The chooser is already open here, so Show() keeps Slideshow.Folder and only moves the
    // highlight. The first Show() above, which built the panel, reset the 2 to 0.
    for (int chosen : {0, 1, 2}) {
        Slideshow.Folder = chosen;
        form->FindScreen<tPhotoViewerScreen>()->Show();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::to_string(chosen) + "/" + std::to_string(i));
            EXPECT_EQ(SelectSlideshow.SSImage[i]->Opacity(), i == chosen ? 1.0 : 0.75);
            EXPECT_EQ(SelectSlideshow.SSLabel[i]->FontColor(), i == chosen ? kChooserWhite : kChooserSky);
        }
    }
    KeepScreenshot(form->Grab(), "slideshow-chooser-3");
}

TEST_F(SlideshowFormTest, AlbumThumbnailArrivesLaterAndAClosedChooserDropsItsDownload)
{
    // The server holds the picture back until Release(), which gives the test a moment when the
    // download is under way and the chooser can be closed.
    PictureWebServer web(PngOf(SolidImage(40, 30, 0xFFCC3300)));
    SlideshowRecord album;
    album.SetSSType(sstGooglePhotos);
    album.SetName("Trip");
    album.SetImage(web.Url());
    SlideshowDB.Slideshows = {album};

    // closed before the picture arrives: dropped without harm
    form->FindScreen<tPhotoViewerScreen>()->Show();
    ASSERT_TRUE(WaitUntil([&] { return web.HasRequest(); }, 5, 5000));
    // Deleting the panel stands for closing the chooser while the reply is still outstanding.
    delete SelectSlideshow.RectBG.data();
    web.Release();
    // Pumping before and after the pause gives a late reply the chance to reach the deleted
    // chooser, which is the case under test.
    Pump();
    SleepMs(50);
    Pump();
    // value(0) yields a null pointer for an empty list too, so the check holds whether the list
    // was cleared or its picture was destroyed.
    EXPECT_TRUE(SelectSlideshow.SSImage.value(0).isNull());

    // open: the picture shows once it arrives
    SelectSlideshow = {};
    form->FindScreen<tPhotoViewerScreen>()->Show();
    ASSERT_EQ(SelectSlideshow.SSImage.size(), 1);
    // The guarded pointer turns null if the picture is destroyed during the wait; the wait then
    // fails instead of touching a dead object.
    QPointer<ui::TImage> thumb = SelectSlideshow.SSImage[0];
    ASSERT_TRUE(WaitUntil([&] { return thumb && !thumb->IsEmpty(); }, 5, 5000));
    EXPECT_EQ(thumb->Bitmap().size(), QSize(40, 30));
    EXPECT_TRUE(thumb->Visible());
}

TEST_F(SlideshowFormTest, ViewerPlaysAFolderOfPicturesAndReturnsToNowPlaying)
{
    const QString photos = Dir("show/");
    ASSERT_TRUE(SolidImage(4000, 3000, 0xFF202080).save(photos + "one.jpg", "JPG"));
    ASSERT_TRUE(SolidImage(640, 480, 0xFF208020).save(photos + "two.png", "PNG"));
    SlideshowDB.Slideshows = {LocalShow("Show", photos, "", 0xFF400000)};
    Slideshow.Folder = 0;
    // Loading together with the playing row is the state in which the first tick reads the folder
    // and brings up the first picture.
    Slideshow.Loading = true;
    Row = RowSlideshowPlaying;
    tPhotoViewerControls& v = form->FindScreen<tPhotoViewerScreen>()->Controls();
    form->FindScreen<tPhotoViewerScreen>()->Timer()->Fire();
    EXPECT_TRUE(v.Rectangle_PhotoViewer_1->Visible());
    EXPECT_EQ(v.Rectangle_PhotoViewer_1->Fill().Color, QColor::fromRgba(0xFF400000));
    // With a one-second transition one tick adds 1/30 of the opacity, so a full fade takes 30
    // ticks.
    EXPECT_EQ(v.Rectangle_PhotoViewer_1->Opacity(), 1.0 / 30);
    EXPECT_FALSE(v.Image_PhotoViewer_1->IsEmpty());
    const QSize first = v.Image_PhotoViewer_1->Bitmap().size();
    // Either file may come first. The large one is scaled by 0.36 to fit, 4000x3000 to 1440x1080,
    // while the small one keeps its 640x480 and is not enlarged.
    EXPECT_TRUE(first == QSize(1440, 1080) || first == QSize(640, 480)) << first.width();
    // With the tick above this makes 81. Fade-in and delay of one second each use up about 60 of
    // them, so the second layer is caught in the middle of its fade.
    for (int i = 0; i < 80; ++i)
        form->FindScreen<tPhotoViewerScreen>()->Timer()->Fire();
    EXPECT_GT(v.Rectangle_PhotoViewer_2->Opacity(), 0);
    KeepScreenshot(form->Grab(), "photo-viewer-crossfade");
    int ticks = 0;
    // The limit turns a show that never ends into a failed check instead of a hanging test.
    while (v.Rectangle_PhotoViewer_1->Visible() && ticks < 1000) {
        form->FindScreen<tPhotoViewerScreen>()->Timer()->Fire();
        ++ticks;
    }
    EXPECT_FALSE(v.Rectangle_PhotoViewer_1->Visible());
    // The test never set this row, so the viewer itself chooses now playing as the place to return
    // to.
    EXPECT_EQ(Row, RowMusicNowPlaying);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(SlideshowFormTest, AlbumWithoutAStoredConnectionShowsTheMessageAndReturns)
{
    SlideshowRecord album;
    album.SetSSType(sstGooglePhotos);
    album.SetFolder("AF1Qip");
    SlideshowDB.Slideshows = {album};
    Slideshow.Loading = true;
    Row = RowSlideshowPlaying;
    form->FindScreen<tPhotoViewerScreen>()->Timer()->Fire();
    EXPECT_EQ(Row, RowMusicNowPlaying);
    EXPECT_FALSE(form->FindScreen<tPhotoViewerScreen>()->Controls().Rectangle_PhotoViewer_1->Visible());
    ASSERT_EQ(prompts->shown.size(), 1);
    // Only the start and the end of the message are compared; the text between them is free to
    // change.
    EXPECT_TRUE(prompts->shown[0].startsWith(
        "[ERROR] Cannot play this GooglePhotos connected slideshow.  Your GooglePhotos connection to TGX has expired"));
    EXPECT_TRUE(prompts->shown[0].endsWith(QString::fromUtf8("\u21B3 Add Online Slideshow")));
    EXPECT_TRUE(InOrder(Fakes().Calls, {"SetupOAuth2Authenticator"}));
}

TEST_F(SlideshowFormTest, ResetSlideShowFollowsTheSetting)
{
    for (bool on : {false, true}) {
        Settings.ScreenSaver = on;
        Settings.ScreenSaverDelay = 45;
        // Switched on beforehand, so the pass with the setting off proves that the call really
        // stops the timer.
        form->TimerSlideShow->SetEnabled(true);
        form->FindScreen<tFanArtScreenSaver>()->ResetSlideShow();
        EXPECT_EQ(form->TimerSlideShow->Enabled(), on);
        if (on) {
            // The setting is in seconds and the timer in milliseconds: 45 becomes 45000.
            EXPECT_EQ(form->TimerSlideShow->Interval(), 45000);
        }
    }
}

TEST_F(SlideshowFormTest, ScreenSaverSlidesTitleColourAndLeftThroughTheHistory)
{
    // four titles: two bright pictures, two dark ones
    MovieDB.Title.clear();
    // Even numbers get a bright picture and odd ones a dark one, so a title's index alone tells
    // which label colour to expect. The IDs start at 100, which keeps them apart from the list
    // indexes that PrevSlides holds.
    for (int i = 0; i < 4; ++i) {
        tTitle t;
        t.ID = QString::number(100 + i);
        t.Title = QStringLiteral("Film %1 & Co").arg(i);
        t.RatingID = 3;
        t.Directory = Dir(QStringLiteral("movies/%1/").arg(i));
        t.ImgFanArt = "fanart.jpg";
        ASSERT_TRUE(SolidImage(480, 270, i % 2 ? 0xFF101010 : 0xFFF0F0F0).save(t.Directory + "fanart.jpg", "JPG"));
        MovieDB.Title.append(t);
    }
    TGXMode = Movie;
    Settings.ScreenSaverTitle = true;
    Settings.ScreenSaverInterval = 9;
    Settings.LocalArt = false;
    tScreenSaverControls& s = form->FindScreen<tFanArtScreenSaver>()->Controls();
    // A fixed seed makes the run repeatable. The engine is shared so that it lives as long as the
    // function stored in the form's controls, and n - 1 is used because the distribution includes
    // both ends.
    auto engine = std::make_shared<std::mt19937>(5);
    s.Random = [engine](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*engine); };

    // The real service replaces the fake here, since the slide choice and the history are what is
    // being tested.
    const auto real = NewSlideShowService();
    InstallService(real.get());

    QList<int> shown;
    for (int slide = 0; slide < 4; ++slide) {
        form->TimerSlideShow->Fire();
        // -1 marks an unused place in the history.
        ASSERT_NE(PrevSlides[0], -1);
        // Prepending keeps the newest slide first, as PrevSlides does. If 2, 0, 3, 1 were drawn,
        // both would read 1, 3, 0, 2.
        shown.prepend(PrevSlides[0]);
        EXPECT_TRUE(s.ImageScreenSaver1->Visible());
        EXPECT_TRUE(form->TimerSlideShow->Enabled());
        EXPECT_EQ(form->TimerSlideShow->Interval(), 9000);
        // the label that faded in carries the title, coloured against its picture
        const bool onTwo = s.ImageScreenSaver2->Opacity() > 0;
        ui::TLabel* label = onTwo ? s.ScreenSaver_Label_Title2 : s.ScreenSaver_Label_Title1;
        EXPECT_EQ(label->Text(), QStringLiteral("Film %1 && Co").arg(PrevSlides[0]));
        EXPECT_EQ(label->FontColor(), PrevSlides[0] % 2 ? QColor(Qt::white) : QColor(Qt::black));
        EXPECT_TRUE(label->Visible());
        if (slide == 0) {
            EXPECT_EQ(s.ImageScreenSaver1->Opacity(), 1.0);
            KeepScreenshot(form->Grab(), "fanart-screensaver");
        }
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PrevSlides[i], shown[i]);

    // Left steps back through the history and keeps the screensaver
    for (int back = 1; back <= 3; ++back) {
        quint16 key = vk::VK_LEFT;
        QChar ch;
        form->FormKeyDown(form.get(), key, ch, 0);
        EXPECT_EQ(PrevSlides[0], shown[back]);
        EXPECT_TRUE(s.ImageScreenSaver1->Visible());
        const bool onTwo = s.ImageScreenSaver2->Opacity() > 0;
        EXPECT_EQ((onTwo ? s.ScreenSaver_Label_Title2 : s.ScreenSaver_Label_Title1)->Text(),
            QStringLiteral("Film %1 && Co").arg(shown[back]));
    }
    // any other key ends it
    quint16 key = vk::VK_DOWN;
    QChar ch;
    form->FormKeyDown(form.get(), key, ch, 0);
    EXPECT_FALSE(s.ImageScreenSaver1->Visible());

    // outside movie mode the timer adds nothing
    TGXMode = Music;
    // Emptying the history first makes a slide wrongly added by the tick visible in the first
    // place.
    PrevSlides.fill(-1);
    form->TimerSlideShow->Fire();
    EXPECT_EQ(PrevSlides[0], -1);
    EXPECT_FALSE(s.ImageScreenSaver1->Visible());
}

TEST_F(SlideshowFormTest, LoadSlideshowDBReportsAnUnreadableFileAndKeepsTheList)
{
    const auto real = NewSlideShowService();
    const struct
    {
        QByteArray file;
        int entries;
        bool reported;
    } cases[] = {
        {"", 0, true},
        {"\xEF\xBB\xBF<TGX_SlideshowDB><Slideshows><SlideshowRecord>", 0, true},
        {"<Other><Slideshows><X><Name>One</Name></X></Slideshows></Other>", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        SlideshowDB = {};
        prompts->shown.clear();
        program.write("TGX_SlideshowDB.xml", c.file);
        real->LoadSlideshowDB();
        EXPECT_EQ(SlideshowDB.Slideshows.size(), c.entries);
        EXPECT_EQ(prompts->shown.size(), c.reported ? 1 : 0);
        if (c.reported) {
            // Only the prefix is compared, as the text after it depends on the parse error.
            EXPECT_TRUE(prompts->shown[0].startsWith("[LoadSlideshowDB] EXMLDocError: "))
                << prompts->shown[0].toStdString();
        }
    }
    EXPECT_FALSE(real->SetupOAuth2Authenticator()) << "not connected without a stored token";
}

TEST_F(SlideshowFormTest, FromNowPlayingThroughTheChooserToAShowAndBack)
{
    const QString photos = Dir("keys/");
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(SolidImage(800, 450, i ? 0xFF802020 : 0xFF208080).save(photos + QStringLiteral("%1.jpg").arg(i), "JPG"));
    // The show without pictures comes first, so opening the chooser and pressing Enter picks it,
    // while the playable one needs a Down.
    SlideshowDB.Slideshows = {LocalShow("Empty", Dir("none/"), "", 0xFF000000), LocalShow("Two", photos, "", 0xFF000000)};
    const auto music = NewMusicScreensService();
    InstallService(music.get());
    TGXMode = Music;
    auto key = [&](quint16 code) {
        QChar none(0);
        form->FormKeyDown(nullptr, code, none, 0);
    };

    // Back closes the chooser
    Row = RowMusicNowPlaying;
    // Option 3 of the now-playing row is the one that opens the chooser on Enter. It stays set for
    // the later presses of Enter.
    OptionIndex = 3;
    key(vk::VK_RETURN);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Row, RowSelectSlideshow);
    key(vk::VK_BACK);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(Row, RowMusicNowPlaying);

    // Down to the second line, Enter starts it
    key(vk::VK_RETURN);
    key(vk::VK_UP);
    EXPECT_EQ(Slideshow.Folder, 0);
    key(vk::VK_DOWN);
    key(vk::VK_DOWN);
    EXPECT_EQ(Slideshow.Folder, 1);
    EXPECT_EQ(SelectSlideshow.SSLabel[1]->FontColor(), kChooserWhite);
    key(vk::VK_RETURN);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(Row, RowSlideshowPlaying);
    EXPECT_TRUE(form->TimerSlideShow != nullptr && form->FindScreen<tPhotoViewerScreen>()->Timer()->Enabled());
    // With the timer stopped, the event loop cannot add ticks of its own and the counts below stay
    // exact.
    form->FindScreen<tPhotoViewerScreen>()->Timer()->SetEnabled(false); // ticked by hand below
    for (int i = 0; i < 45; ++i)
        form->FindScreen<tPhotoViewerScreen>()->Timer()->Fire();
    EXPECT_TRUE(form->FindScreen<tPhotoViewerScreen>()->Controls().Rectangle_PhotoViewer_1->Visible());
    KeepScreenshot(form->Grab(), "photo-viewer-playing");
    key(vk::VK_BACK);
    EXPECT_EQ(Row, RowMusicNowPlaying);
    // Back ends the show at once, but the picture still has to fade. Thirty ticks take the opacity
    // down in steps of 1/30, and the 31st leaves room for hiding the layer.
    EXPECT_FALSE(Slideshow.Running);
    for (int i = 0; i < 31; ++i)
        form->FindScreen<tPhotoViewerScreen>()->Timer()->Fire();
    EXPECT_FALSE(form->FindScreen<tPhotoViewerScreen>()->Controls().Rectangle_PhotoViewer_1->Visible());

    // a slideshow without pictures ends at once and returns to now playing
    Row = RowMusicNowPlaying;
    key(vk::VK_RETURN);
    key(vk::VK_RETURN);
    EXPECT_EQ(Row, RowSlideshowPlaying);
    form->FindScreen<tPhotoViewerScreen>()->Timer()->Fire();
    EXPECT_EQ(Row, RowMusicNowPlaying);
    EXPECT_TRUE(prompts->shown.isEmpty());
}
