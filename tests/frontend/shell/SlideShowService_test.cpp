// The slide-show service's photo-service account against the fake sign-in and photo server:
// the load of the slideshow list with its token refresh and album refresh, and disconnect.
#include "frontend/data/TGX_SlideshowDB.h"
#include "frontend/media/TGX_GooglePhotos.h"
#include "frontend/shell/TGX_ShellServices_Wiring.h"
#include "platform/HttpsDownload.h"
#include "platform/Pump.h"
#include "tests/support/FakePhotoService.h"
#include "tests/support/PhotoServerTest.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"

#include <QBuffer>
#include <QFile>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// Builds an album entry whose cover, count and expiry are recognisable, so a test can tell a
// refreshed entry from an untouched one. The expiry is counted in days: 1.0 and 2.0 lie far in the
// past, DelphiNow() + 1 is this time tomorrow.
SlideshowRecord AlbumEntryForRefresh(const QString& id, TDateTime expires)
{
    SlideshowRecord r;
    r.SetSSType(sstGooglePhotos);
    r.SetFolder(id);
    r.SetName("Album " + id);
    r.SetDelay(5);
    r.SetTransSpeed(2);
    r.SetBackgroundColor(0xFF000000);
    r.SetImage("https://old/" + id);
    r.SetItemsCount(3);
    r.SetExpires(expires);
    return r;
}

bool WaitForPhotoRefresh()
{
    return WaitUntil([] { return !GPhotosAlbumRefreshRunning(); }, 5, 20000);
}

class SlideShowServiceTest : public PhotoServerTest<::testing::Test>
{
protected:
    void SetUp() override
    {
        TrustServer();
        // Listening on port 0 lets the system pick a free port. The probe closes when SetUp
        // returns, so the number handed to the server can be bound again afterwards.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        server->PointProviderAtMe(probe.serverPort());
        server->Override = nullptr;
        // The tests compare exact request lists and counts, so whatever was recorded earlier is
        // dropped first.
        server->ClearRequests();
        service = NewSlideShowService();
    }
    void TearDown() override
    {
        // A refresh may still be running when a test ends, even one stopped by a failed assertion.
        // It is waited for before the certificates are withdrawn and before the fixture's members
        // are destroyed.
        WaitForPhotoRefresh();
        SetExtraTrustedCertificates({});
    }
    QByteArray StoredFile() const { return program.read("TGX_SlideshowDB.xml"); }

    // Members are destroyed in reverse order, so the service goes first and the program folder
    // last.
    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    std::unique_ptr<tSlideShowService> service;
};

} // namespace

// The stored album has long expired, so only the missing token can be the reason that no request
// is made.
TEST_F(SlideShowServiceTest, FirstStartWithoutATokenMakesNoRequest)
{
    SlideshowDB.Slideshows = {AlbumEntryForRefresh("A1", 1.0)};
    SaveSlideshowDB();
    const QByteArray before = StoredFile();
    service->LoadSlideshowDB();
    EXPECT_TRUE(WaitForPhotoRefresh());
    EXPECT_EQ(server->Requests().size(), 0);
    EXPECT_FALSE(service->HasRefreshToken());
    EXPECT_FALSE(service->HasAccessToken());
    EXPECT_EQ(StoredFile(), before) << "expired albums keep their values";
    EXPECT_EQ(SlideshowDB.Slideshows.at(0).GetImage(), "https://old/A1");
}

TEST_F(SlideShowServiceTest, RestartRefreshesOnceBeforeTheAlbumRefreshAndRewritesTheFile)
{
    ASSERT_TRUE(StoreRefreshToken(server->RefreshToken));
    const TDateTime future = DelphiNow() + 1;
    SlideshowRecord local;
    local.SetFolder("/photos/");
    local.SetName("Local");
    SlideshowDB.Slideshows = {local, AlbumEntryForRefresh("A1", 1.0), AlbumEntryForRefresh("A2", future),
        AlbumEntryForRefresh("A3", 2.0)};
    SaveSlideshowDB();
    // Emptying the list in memory proves that the entries checked below were read back from the
    // file by LoadSlideshowDB.
    SlideshowDB = {};
    server->SetAlbumSearch("A1", {200, R"({"id":"A1","mediaItemsCount":"42","coverPhotoBaseUrl":"https://new/A1"})"});
    server->SetAlbumSearch("A3", {404, R"({"error":{"code":404}})"});

    service->LoadSlideshowDB();
    ASSERT_TRUE(WaitForPhotoRefresh());
    Pump();
    QStringList paths;
    for (const tFakePhotoRequest& r : server->Requests())
        paths << r.Path + (r.Query.isEmpty() ? "" : "?" + r.Query);
    // The exact order matters: one token request, then a search for each expired album. The local
    // folder at index 0 and A2, valid until tomorrow, cause no request.
    EXPECT_EQ(paths, (QStringList{"/o/oauth2/token", "/v1/albums:search?albumId=A1", "/v1/albums:search?albumId=A3"}));
    EXPECT_EQ(server->Requests().at(1).Authorization, "Bearer access-1");
    EXPECT_TRUE(service->HasAccessToken());

    ASSERT_EQ(SlideshowDB.Slideshows.size(), 4);
    const SlideshowRecord a1 = SlideshowDB.Slideshows.at(1);
    EXPECT_EQ(a1.GetItemsCount(), 42);
    EXPECT_EQ(a1.GetImage(), "https://new/A1");
    // A successful refresh extends the expiry by 1800 seconds, written as a fraction of a day
    // (1800 / 86400, about 0.0208). The 60-second tolerance covers the time between the refresh
    // and this check.
    EXPECT_NEAR(a1.GetExpires(), DelphiNow() + 1800.0 / 86400, 60.0 / 86400);
    EXPECT_EQ(SlideshowDB.Slideshows.at(2).GetExpires(), future) << "an album not yet expired is not asked for";
    const SlideshowRecord a3 = SlideshowDB.Slideshows.at(3);
    EXPECT_EQ(a3.GetItemsCount(), 3) << "an error answer changes nothing";
    EXPECT_EQ(a3.GetImage(), "https://old/A3");
    EXPECT_EQ(a3.GetExpires(), 2.0);
    EXPECT_TRUE(StoredFile().contains("https://new/A1")) << "the file was rewritten";
    EXPECT_TRUE(QFile(program.file("Logs/TGX_SlideshowMgr_Errors.txt")).exists());

    // a second use within the token's lifetime asks for no token
    service->SetupOAuth2Authenticator();
    service->RefreshAccessToken();
    EXPECT_EQ(server->Count("/o/oauth2/token"), 1);
}

TEST_F(SlideShowServiceTest, RefreshWithUnsavedEditsChangesTheEntryButNotTheFile)
{
    ASSERT_TRUE(StoreRefreshToken(server->RefreshToken));
    SlideshowDB.Slideshows = {AlbumEntryForRefresh("A1", 1.0)};
    SaveSlideshowDB();
    const QByteArray before = StoredFile();
    server->SetAlbumSearch("A1", {200, R"({"mediaItemsCount":"8","coverPhotoBaseUrl":"https://new/A1"})"});
    // Marks the list as having unsaved edits. The refresh may then update the entry in memory,
    // here from 3 to 8 items, but must not write the file, since that would save the user's edits
    // along with it.
    SSChanged = true;
    service->LoadSlideshowDB();
    ASSERT_TRUE(WaitForPhotoRefresh());
    Pump();
    EXPECT_EQ(SlideshowDB.Slideshows.at(0).GetItemsCount(), 8);
    EXPECT_EQ(StoredFile(), before);
}

// Calls the apply step directly with answers that no longer fit the list. Index 0 exists but holds
// A1 instead of "other album", and index 7 lies beyond the single entry, so both the position and
// the album id have to match. Nothing is saved beforehand, so the mere existence of the file would
// show an unwanted write.
TEST_F(SlideShowServiceTest, AnEntryEditedWhileTheRefreshRanIsLeftAlone)
{
    SlideshowDB.Slideshows = {AlbumEntryForRefresh("A1", 1.0)};
    ApplyGPhotosAlbumCover(0, "other album", {5, "https://new"});
    ApplyGPhotosAlbumCover(7, "A1", {5, "https://new"});
    EXPECT_EQ(SlideshowDB.Slideshows.at(0).GetImage(), "https://old/A1");
    EXPECT_FALSE(QFile::exists(SlideshowDBFileName()));
}

TEST_F(SlideShowServiceTest, DisconnectDeletesTheTokenFileAndForgetsTheTokens)
{
    ASSERT_TRUE(StoreRefreshToken(server->RefreshToken));
    service->LoadSlideshowDB();
    // Makes sure there is an access token to forget; without it the checks after the disconnect
    // would prove nothing.
    ASSERT_TRUE(service->HasAccessToken());
    service->DisconnectGooglePhotos();
    EXPECT_FALSE(QFile::exists(GPhotosTokenFileName()));
    EXPECT_FALSE(service->HasRefreshToken());
    EXPECT_FALSE(service->HasAccessToken());
    // a restart finds no connection
    OAuth2.reset();
    // With the authenticator object dropped as well, set-up depends on what was stored, and the
    // deleted token file makes it return false.
    EXPECT_FALSE(service->SetupOAuth2Authenticator());
}

TEST_F(SlideShowServiceTest, CloudPictureArrivesOnTheMainThreadAndIsDroppedForAGoneReceiver)
{
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        red.save(&b, "PNG");
    }
    server->SetImage("cover1", png);
    QObject receiver;
    QList<QSize> got;
    // A failed download also calls back, with a null image, which is recorded as an invalid QSize.
    // The two answers may arrive in either order, so the checks use contains instead of positions.
    service->LoadCloudPicture(&receiver, server->ImageURL("cover1"), [&](const QImage& p) { got.append(p.isNull() ? QSize() : p.size()); });
    service->LoadCloudPicture(&receiver, server->ImageURL("nothing"), [&](const QImage& p) { got.append(p.isNull() ? QSize() : p.size()); });
    ASSERT_TRUE(WaitUntil([&] { return got.size() == 2; }, 5, 20000));
    EXPECT_TRUE(got.contains(QSize(8, 6)));
    EXPECT_TRUE(got.contains(QSize()));

    auto* gone = new QObject;
    bool called = false;
    service->LoadCloudPicture(gone, server->ImageURL("cover1"), [&](const QImage&) { called = true; });
    // The receiver is deleted before this test pumps any more events, so the answer arrives for an
    // object that no longer exists.
    delete gone;
    // The count is 2 because the first part of the test already fetched cover1 once. The pumping
    // that follows gives a late callback the chance to run; otherwise the final check could pass
    // too early.
    WaitUntil([&] { return server->Count("/img/cover1") == 2; }, 5, 20000);
    for (int i = 0; i < 50; ++i)
        Pump();
    EXPECT_FALSE(called);
}
