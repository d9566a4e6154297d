// The album picker and album slideshows in the photo viewer, against the fake sign-in and photo
// server.
#include "frontend/data/TGX_GooglePhotoAlbums.h"
#include "frontend/data/TGX_SlideshowDB.h"
#include "frontend/media/TGX_GooglePhotos.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_ShellServices_Wiring.h"
#include "frontend/views/photos/GPhotosAlbumPicker.h"
#include "frontend/views/photos/PhotoViewer.h"
#include "platform/ui/UiTimer.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "platform/HttpsDownload.h"
#include "platform/Pump.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRectangle.h"
#include "tests/frontend/views/SkinForm.h"
#include "tests/support/FakePhotoService.h"
#include "tests/support/PhotoServerTest.h"
#include "tests/support/FakeServices.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestAssertions.h"

#include <QBuffer>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Exercises the album picker and album slideshows through a real photo service talking to a local
// fake server. The fixture points the provider at that server, stores a refresh token and installs
// the service; each test then scripts albums or items before anything asks for them. Picker tests
// open the dialog, or let the service open it, and wait for tiles, while slideshow tests set the
// shared slideshow state and fire the viewer's timer by hand. Results are read from widgets,
// global lists and the server's request log, so the log is cleared before the part under test.
QByteArray PickerPng(int w, int h, QRgb colour)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    SolidImage(w, h, colour).save(&b, "PNG");
    return bytes;
}

// Delivers the press and release directly through sendEvent, so the picker has handled both when
// this returns and its result can be checked at once. The release carries no held buttons because
// the left one has just gone up.
void ClickPickerCover(QLabel* cover)
{
    const QPointF at(cover->width() / 2.0, cover->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, cover->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, cover->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cover, &press);
    QCoreApplication::sendEvent(cover, &release);
}

class GPhotosPickerTest : public PhotoServerTest<SkinFormTest>
{
protected:
    void SetUp() override
    {
        TrustServer();
        PrepareProgram();
        SetSleepsDisabled(true);
        // Listening on port 0 makes the system choose a free port. The probe keeps it occupied
        // until SetUp returns.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        server->PointProviderAtMe(probe.serverPort());
        server->Override = nullptr;
        server->ClearRequests();
        // With a refresh token already stored, an access token can be fetched without anyone
        // signing in.
        ASSERT_TRUE(StoreRefreshToken(server->RefreshToken));
        real = NewSlideShowService();
        InstallService(real.get());
    }
    void TearDown() override
    {
        // Puts the fakes back while the real service still exists; the fixture's members are
        // destroyed only after TearDown.
        InstallFakeServices();
        SetExtraTrustedCertificates({});
        SkinFormTest::TearDown();
    }

    // Owns the service, which InstallService is given only as a raw pointer, so it must outlive
    // its installation.
    std::unique_ptr<tSlideShowService> real;
};

} // namespace

TEST_F(GPhotosPickerTest, ThreePagesMakeElevenTilesInRowsOfFiveAndTheSixthReturns105)
{
    QList<QList<FakePhotoService::tAlbum>> pages(3);
    for (int i = 0; i < 11; ++i) {
        const QString id = QString("AL%1").arg(i);
        // the third album's cover cannot be fetched; the ninth has none
        const QString cover = i == 8 ? QString() : server->ImageURL(i == 2 ? "gone" : "c" + QString::number(i));
        // Splits the albums 5, 5 and 1 over the three pages: 0 to 4, 5 to 9, then 10 alone.
        pages[i < 5 ? 0 : i < 10 ? 1
                                 : 2]
            .append({id, "Album & " + QString::number(i), i * 3, cover});
        // The index goes into the blue byte, at most 10 * 20 = 200, so each cover differs and
        // album 0 is pure black.
        server->SetImage("c" + QString::number(i), PickerPng(400 + i, 300, 0xFF000000 | (i * 20)));
    }
    server->SetAlbumPages(pages);
    real->SetupOAuth2Authenticator();
    real->RefreshAccessToken();
    server->ClearRequests();

    TForm_GPhotos picker;
    EXPECT_TRUE(picker.windowFlags() & Qt::Tool);
    EXPECT_TRUE(picker.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(picker.windowTitle().endsWith(" Google Photos Album Selector"));
    EXPECT_EQ(picker.Controls.Label_Loading->text(), "Loading Google Photo Albums...");
    picker.show();
    ASSERT_TRUE(WaitUntil([&] { return picker.CoversLoaded(); }, 5, 30000));

    QStringList albumRequests;
    for (const tFakePhotoRequest& r : server->Requests())
        if (r.Path == "/v1/albums")
            albumRequests << r.Query;
    // The first request has no token and each later one carries the token of the page it wants, so
    // three pages cost exactly three requests in order.
    EXPECT_EQ(albumRequests, (QStringList{"", "pageToken=page-1", "pageToken=page-2"}));
    ASSERT_EQ(GPhotoAlbums.size(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(GPhotoAlbums[i].ID, QString("AL%1").arg(i));

    EXPECT_FALSE(picker.Controls.Label_Loading->isVisible());
    ASSERT_EQ(picker.GPAlbums.size(), 11);
    // Counts tiles per row by starting a new count whenever the cover's y changes.
    QList<int> rowSizes;
    int lastY = -1;
    for (const tGPAlbum& t : picker.GPAlbums) {
        if (t.Cover->y() != lastY)
            rowSizes.append(0);
        ++rowSizes.last();
        lastY = t.Cover->y();
    }
    EXPECT_EQ(rowSizes, (QList<int>{5, 5, 1}));
    // Tiles step 340 across and 380 down from (20, 20). Tile 10 is row 2, column 0, so y = 20 + 2
    // * 380 = 780; tile 6 is row 1, column 1, so its cover is at (360, 400) and its title 320
    // lower, at 720.
    EXPECT_EQ(picker.GPAlbums[10].Cover->geometry(), QRect(20, 780, 320, 320));
    EXPECT_EQ(picker.GPAlbums[6].Title->geometry(), QRect(360, 720, 320, 40));
    EXPECT_EQ(picker.GPAlbums[6].Title->text(), "Album & 6");
    EXPECT_EQ(picker.GPAlbums[6].SubTit->text(), "18 items");
    EXPECT_EQ(picker.Controls.ProgressBar1->maximum(), 11);
    EXPECT_EQ(picker.Controls.ProgressBar1->value(), 11) << "a failed cover does not stop the others";
    const QImage loaded = picker.GPAlbums[0].Cover->pixmap().toImage();
    const QImage failed = picker.GPAlbums[2].Cover->pixmap().toImage();
    // Album 8 has no cover address, so its tile supplies the loading picture that the others are
    // compared with.
    const QImage loadingPicture = picker.GPAlbums[8].Cover->pixmap().toImage();
    EXPECT_EQ(failed, loadingPicture) << "the failed cover keeps the loading picture";
    EXPECT_NE(loaded, loadingPicture);
    EXPECT_EQ(loaded.pixel(160, 160), QColor(0, 0, 0).rgb()) << "centred, not scaled";
    KeepScreenshot(picker.grab().toImage(), "gphotos-picker");

    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(picker.GPAlbums[6].Cover, &enter);
    EXPECT_TRUE(picker.Controls.Rect->isVisible());
    // The highlight starts 10 pixels left of and above the hovered cover at (360, 400).
    EXPECT_EQ(picker.Controls.Rect->pos(), QPoint(350, 390));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(picker.GPAlbums[6].Cover, &leave);
    EXPECT_FALSE(picker.Controls.Rect->isVisible());

    ClickPickerCover(picker.GPAlbums[5].Cover);
    // A chosen album is answered as 100 plus its zero-based index, so results below 100 mean that
    // nothing was picked.
    EXPECT_EQ(picker.result(), 105);
    EXPECT_FALSE(picker.isVisible());
}

TEST_F(GPhotosPickerTest, APickerClosedBeforeTheListArrivesDropsTheAnswers)
{
    server->SetAlbumPages({{{"AL0", "One", 1, server->ImageURL("c0")}}});
    real->SetupOAuth2Authenticator();
    real->RefreshAccessToken();
    server->ClearRequests();
    {
        TForm_GPhotos picker;
        picker.show();
        // Closes the picker before any event is pumped, so the album list can only arrive
        // afterwards.
        picker.reject();
        EXPECT_LT(picker.result(), 100);
        WaitUntil([&] { return server->Count("/v1/albums") == 1; }, 5, 20000);
        // The request count rises before the answer is necessarily handled; these extra rounds
        // give a late answer its chance to reach the closed but still living picker.
        for (int i = 0; i < 20; ++i)
            Pump();
        EXPECT_TRUE(picker.GPAlbums.isEmpty());
    }
    EXPECT_TRUE(GPhotoAlbums.isEmpty());
    EXPECT_EQ(server->Count("/img/c0"), 0);
}

TEST_F(GPhotosPickerTest, AnAlbumPageThatIsNotJSONShowsTheMessageAndKeepsWhatCameBefore)
{
    server->SetAlbumPages({{{"AL0", "One", 1, ""}}, {{"AL1", "Two", 1, ""}}});
    // Only the second page is replaced. The default answer leaves other requests to the scripted
    // pages, which is how the first album still arrives.
    server->Override = [](const tFakePhotoRequest& r) {
        if (r.Path == "/v1/albums" && r.QueryValue("pageToken") == "page-1")
            return tFakePhotoAnswer{200, "<html>not json</html>", "text/html"};
        return tFakePhotoAnswer{};
    };
    TForm_GPhotos picker;
    picker.show();
    ASSERT_TRUE(WaitUntil([&] { return picker.CoversLoaded(); }, 5, 30000));
    EXPECT_EQ(picker.GPAlbums.size(), 1);
    EXPECT_EQ(prompts->shown, QStringList{"[ERROR] Could not load Google Photos Album JSON"});
}

TEST_F(GPhotosPickerTest, AlbumSlideshowPlaysPicturesFromTheServiceAndVideosAreSkipped)
{
    StartForm();
    server->SetAlbumItems("ALB", {"p1", "p2"}, 2);
    server->SetImage("p1", PickerPng(1920, 1080, 0xFF2040A0));
    server->SetImage("p2", PickerPng(800, 600, 0xFFA04020));
    SlideshowRecord album;
    album.SetSSType(sstGooglePhotos);
    album.SetFolder("ALB");
    album.SetDelay(1);
    album.SetTransSpeed(1);
    album.SetBackgroundColor(0xFF101010);
    SlideshowDB.Slideshows = {album};
    // Folder is an index into SlideshowDB.Slideshows, and Loading makes the next timer tick start
    // that show.
    Slideshow.Folder = 0;
    Slideshow.Loading = true;
    Row = RowSlideshowPlaying;
    tPhotoViewerControls& v = form->FindScreen<tPhotoViewerScreen>()->Controls();

    // A single tick lists the album and puts the first picture on layer 1.
    form->FindScreen<tPhotoViewerScreen>()->Timer()->Fire();
    EXPECT_EQ(Slideshow.ImgFileNames, (QStringList{server->ImageURL("p1"), server->ImageURL("p2")}));
    EXPECT_TRUE(v.Rectangle_PhotoViewer_1->Visible());
    EXPECT_EQ(v.Image_PhotoViewer_1->Bitmap().size(), QSize(1920, 1080));
    int ticks = 0;
    // The tick limit keeps a show that never ends from hanging the test.
    while (v.Rectangle_PhotoViewer_1->Visible() && ticks < 1000) {
        form->FindScreen<tPhotoViewerScreen>()->Timer()->Fire();
        if (v.Rectangle_PhotoViewer_2->Opacity() > 0.5) {
            EXPECT_EQ(v.Image_PhotoViewer_2->Bitmap().size(), QSize(800, 600));
        }
        ++ticks;
    }
    EXPECT_FALSE(v.Rectangle_PhotoViewer_1->Visible());
    EXPECT_EQ(Row, RowMusicNowPlaying);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("|").toStdString();

    QStringList asked;
    for (const tFakePhotoRequest& r : server->Requests())
        asked << QString::fromLatin1(r.Method) + " " + r.Path;
    // The size suffix is added when a picture is fetched; ImgFileNames holds the plain addresses.
    EXPECT_TRUE(InOrder(asked, {"POST /o/oauth2/token", "POST /v1/mediaItems:search", "GET /img/p1=w1920-h1080", "GET /img/p2=w1920-h1080"}))
        << asked.join(", ").toStdString();
    // Request 0 is the token refresh, so request 1 is the search, which must already use the new
    // token. This relies on the log having been cleared in SetUp.
    EXPECT_EQ(server->Requests().at(1).Authorization, "Bearer access-1");
    EXPECT_FALSE(asked.join(",").contains("video")) << "videos are never fetched";
}

TEST_F(GPhotosPickerTest, AnAlbumOfOnlyVideosReturnsAtOnce)
{
    StartForm();
    server->SetAlbumItems("VID", {}, 3);
    SlideshowRecord album;
    album.SetSSType(sstGooglePhotos);
    album.SetFolder("VID");
    album.SetDelay(1);
    album.SetTransSpeed(1);
    SlideshowDB.Slideshows = {album};
    Slideshow.Folder = 0;
    Slideshow.Loading = true;
    Row = RowSlideshowPlaying;
    // One tick must both find the empty list and end the show, without a prompt and without
    // searching again.
    form->FindScreen<tPhotoViewerScreen>()->Timer()->Fire();
    EXPECT_TRUE(Slideshow.ImgFileNames.isEmpty());
    EXPECT_FALSE(Slideshow.Running);
    EXPECT_FALSE(form->FindScreen<tPhotoViewerScreen>()->Controls().Rectangle_PhotoViewer_1->Visible());
    EXPECT_EQ(Row, RowMusicNowPlaying);
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_EQ(server->Count("/v1/mediaItems:search"), 1);
}

TEST_F(GPhotosPickerTest, TheServiceShowsThePickerModallyAndAnswersTheChosenAlbum)
{
    server->SetAlbumPages({{{"AL0", "One", 1, ""}, {"AL1", "Two", 2, ""}}});
    real->SetupOAuth2Authenticator();
    real->RefreshAccessToken();
    // PickGooglePhotosAlbum blocks until the dialog closes, so the click has to come from a timer
    // running inside the dialog's own event loop.
    QTimer driver;
    int polls = 0;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        ++polls;
        // The service creates the picker itself, so it has to be found among the application's
        // top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* picker = dynamic_cast<TForm_GPhotos*>(w);
            if (!picker || !picker->isVisible())
                continue;
            // Waits for both tiles before clicking. After 3000 polls at 5 ms, at least 15 seconds,
            // it rejects instead so that the blocked call can return.
            if (picker->AlbumsLoaded() && picker->GPAlbums.size() == 2)
                ClickPickerCover(picker->GPAlbums[1].Cover);
            else if (polls > 3000)
                picker->reject(); // never loaded: the test fails below
        }
    });
    driver.start(5);
    EXPECT_EQ(real->PickGooglePhotosAlbum(nullptr), 101);
    EXPECT_EQ(GPhotoAlbums.value(1).ID, "AL1");
}
