/*
 * Runs a full-screen photo slideshow on two nested layers, and separately loads single web
 * pictures into screen images. A timer calls ViewerTick, which wraps the controls in a tFormLayers
 * and hands them to PhotoViewerTick; the player then works the screen through that interface
 * alone. Keys do not touch the layers: they change the shared Slideshow state or the current Row.
 * Loading a picture file keeps handling screen events, so keys and further timer ticks can arrive
 * in the middle of a tick.
 */
#include "frontend/views/photos/PhotoViewer.h"

#include "frontend/data/TGX_SlideshowDB.h"
#include "frontend/data/TGX_SlideShowService.h"
#include "frontend/media/TGX_GooglePhotos.h"
#include "frontend/views/photos/SlideshowChooser.h"
#include "frontend/views/music/TGX_MusicScreensLogic.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "platform/HttpsDownload.h"
#include "platform/Exceptions.h"
#include "platform/ui/Ui.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRectangle.h"
#include "platform/ui/UiTimer.h"
#include "platform/ui/UiPictureLimits.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>
#include <QSslConfiguration>

namespace {

QString AlbumConnectionMessage()
{
    const QString p = QStringLiteral("GooglePhotos");
    return QStringLiteral("[ERROR] Cannot play this ") + p + QStringLiteral(" connected slideshow.  Your ") + p +
        QStringLiteral(" connection to TGX has expired or been revoked.  ") +
        QStringLiteral("Please either remove this TGX Slideshow, or reconnect TGX to your ") + p +
        QStringLiteral(" account:") + QStringLiteral("\r\n\r\n") + QStringLiteral("Settings \r\n") +
        QStringLiteral("       \u21B3 Music Library Scanning \r\n") +
        QStringLiteral("                         \u21B3 Configure Photo Slideshow \r\n") +
        QStringLiteral("                                                 \u21B3 Add Online Slideshow");
}

// How long the tick waits for one slideshow picture before it counts as unreadable.
constexpr int kPictureDecodeWaitMs = 60000;

// A picture file decoded on a worker thread while the screen goes on (a picture within the
// size rule may still take a second or two): the tick waits, handling the screen's events.
QImage DecodeAwayFromTheScreen(const QString& file)
{
    // The file name is captured by value because the worker can outlive this call: after a timeout
    // it runs on and its result is dropped. It yields a QImage, as a QPixmap belongs to the main
    // thread.
    const QFuture<QImage> decoded = QtConcurrent::run([file] { return DecodeLayerPicture(file); });
    WaitUntil([&decoded] { return decoded.isFinished(); }, 5, kPictureDecodeWaitMs);
    // result() would block the screen until the worker ends, so it is asked for only once the
    // future has finished. A timeout gives a null picture, which LoadPicture reports as
    // unreadable.
    return decoded.isFinished() ? decoded.result() : QImage();
}

// Lets the player work on the form's controls without knowing them. It is made anew for each tick
// and holds just a reference, so whatever must last between ticks lives in the controls or in
// Slideshow.
class tFormLayers final : public tPhotoViewerLayers
{
public:
    explicit tFormLayers(tPhotoViewerControls& c) : c_(c) {}
    double OpacityA() const override { return c_.Rectangle_PhotoViewer_1->Opacity(); }
    void SetOpacityA(double v) override { c_.Rectangle_PhotoViewer_1->SetOpacity(v); }
    double OpacityB() const override { return c_.Rectangle_PhotoViewer_2->Opacity(); }
    void SetOpacityB(double v) override { c_.Rectangle_PhotoViewer_2->SetOpacity(v); }
    bool ViewerShown() const override { return c_.Rectangle_PhotoViewer_1->Visible(); }
    void PrepareLayers(quint32 Backdrop) override
    {
        for (ui::TRectangle* r : {c_.Rectangle_PhotoViewer_1, c_.Rectangle_PhotoViewer_2}) {
            // The opacity goes to 0 before the layer becomes visible, so an old picture does not
            // flash up. Only the backdrops are faded; the images stay at 1 and follow the backdrop
            // they are nested in.
            r->SetOpacity(0);
            r->SetVisible(true);
            // fromRgba keeps the top byte as alpha: 0xFF000000 is opaque black, while 0x00000000
            // would be fully transparent.
            r->SetFillColor(QColor::fromRgba(Backdrop));
        }
        for (ui::TImage* i : {c_.Image_PhotoViewer_1, c_.Image_PhotoViewer_2}) {
            i->SetOpacity(1);
            i->SetVisible(true);
        }
        c_.Rectangle_PhotoViewer_1->BringToFront();
    }
    void HideViewer() override
    {
        // Hiding the outer backdrop takes the nested controls with it. The two lines after it put
        // layer B back to its starting state for the next show.
        c_.Rectangle_PhotoViewer_1->SetVisible(false);
        c_.Rectangle_PhotoViewer_2->SetOpacity(0);
        c_.Image_PhotoViewer_2->SetVisible(true);
    }
    void LoadPicture(const QString& Item, bool LayerB) override
    {
        // The kind of the current slideshow decides how Item is read: as an album picture or as a
        // file. A Folder outside the list counts as files.
        const bool album = Slideshow.Folder >= 0 && Slideshow.Folder < SlideshowDB.Slideshows.size() &&
            SlideshowDB.Slideshows.at(Slideshow.Folder).GetSSType() == sstGooglePhotos;
        const QImage picture = album ? GetGPhotoImage(Item) : DecodeAwayFromTheScreen(Item);
        // Thrown before SetBitmap, so the layer keeps the picture it had.
        if (picture.isNull())
            throw EReadError(QStringLiteral("Cannot read the picture \"") + Item + QLatin1Char('"'));
        (LayerB ? c_.Image_PhotoViewer_2 : c_.Image_PhotoViewer_1)->SetBitmap(picture);
    }
    QStringList AlbumPictures(const SlideshowRecord& Entry) override
    {
        // Without a connection the user gets the message and the player an empty list. The token
        // is refreshed before the album is asked for.
        if (!SlideShows().SetupOAuth2Authenticator()) {
            ShowMessage(AlbumConnectionMessage());
            return {};
        }
        SlideShows().RefreshAccessToken();
        return GetGPhotosAlbum(Entry.GetFolder());
    }

private:
    tPhotoViewerControls& c_;
};

} // namespace

void tPhotoViewerScreen::Create(tScreenHost& Host)
{
    Timer_ = new ui::TTimer(Host.Form(), QStringLiteral("Timer_PhotoViewer"));
    Timer_->SetEnabled(false);
    // In milliseconds, about 33 ticks a second. The timer stays off until the chooser reports a
    // chosen show.
    Timer_->SetInterval(30);
    Timer_->OnTimer = [this](ui::TTimer*) { ViewerTick(); };
    tPhotoViewerControls& c = Controls_;
    auto layer = [](ui::TControl* parent, const QString& name) {
        auto* r = new ui::TRectangle(parent, name);
        r->SetBounds(0, 0, 1920, 1080);
        r->SetStrokeNone();
        r->SetFillColor(Qt::black);
        return r;
    };
    auto image = [](ui::TControl* parent, const QString& name) {
        auto* i = new ui::TImage(parent, name);
        i->SetBounds(0, 0, 1920, 1080);
        i->SetWrapMode(ui::TImageWrapMode::Fit);
        i->SetHitTest(false);
        return i;
    };
    // Each control is the parent of the next, so this order is fixed. Layer B lies inside picture
    // A and therefore covers it as it fades in.
    c.Rectangle_PhotoViewer_1 = layer(Host.Layout(), QStringLiteral("Rectangle_PhotoViewer_1"));
    c.Image_PhotoViewer_1 = image(c.Rectangle_PhotoViewer_1, QStringLiteral("Image_PhotoViewer_1"));
    c.Rectangle_PhotoViewer_2 = layer(c.Image_PhotoViewer_1, QStringLiteral("Rectangle_PhotoViewer_2"));
    c.Image_PhotoViewer_2 = image(c.Rectangle_PhotoViewer_2, QStringLiteral("Image_PhotoViewer_2"));
    c.Rectangle_PhotoViewer_1->SetVisible(false);
    ChooserLayout_ = Host.Layout();
}


void tPhotoViewerScreen::Show() { ShowSelectSlideshow(ChooserLayout_); }

void tPhotoViewerScreen::Hide()
{
    FreeSelectSlideshow();
    // The pointer is null until Create has run, so hiding a screen that was never built does
    // nothing here.
    if (Controls_.Rectangle_PhotoViewer_1)
        Controls_.Rectangle_PhotoViewer_1->SetVisible(false);
}

void tPhotoViewerScreen::RowKey(const QString& Key)
{
    if (Row == RowSelectSlideshow) {
        // The chooser's call stands first, so the key is handled even when there is no timer.
        if (SelectSlideshowKey(Key) && Timer_)
            Timer_->SetEnabled(true);
        return;
    }
    if (Key == QLatin1String("Left") || Key == QLatin1String("Right")) {
        // The step works on a copy. Only the index, the pause flag and the change flag are written
        // back; the other fields are input.
        tSlideshowKeyState s;
        s.Random = Slideshow.Random;
        s.Index = Slideshow.Index;
        s.Pictures = Slideshow.ImgFileNames.size();
        s.ViewOrder = Slideshow.ViewOrder;
        s.Paused = Slideshow.Paused;
        s.IndexChanged = Slideshow.IndexChanged;
        SlideshowStep(s, Key == QLatin1String("Right"));
        Slideshow.Index = s.Index;
        Slideshow.Paused = s.Paused;
        Slideshow.IndexChanged = s.IndexChanged;
    } else if (Key == QLatin1String("EnterOK")) {
        Slideshow.Paused = !Slideshow.Paused;
    } else if (Key == QLatin1String("Back")) {
        // Back clears the flag and returns the keys to the now-playing screen. The layers and the
        // timer are left alone here.
        Slideshow.Running = false;
        Row = RowMusicNowPlaying;
    }
}

void tPhotoViewerScreen::ViewerTick()
{
    if (!Controls_.Rectangle_PhotoViewer_1)
        return;
    // A tick that comes while the last one still waits for its picture is left out.
    if (Ticking_)
        return;
    // Waiting for a picture handles events, so the timer can fire inside this call. A decode of
    // two seconds spans more than 60 intervals, and without the flag those ticks could nest.
    Ticking_ = true;
    // Resets the flag on every way out, an exception from an unreadable picture included. If it
    // stayed set, all later ticks would be skipped and the show would stand still.
    const auto done = qScopeGuard([this] { Ticking_ = false; });
    tFormLayers layers(Controls_);
    PhotoViewerTick(layers, Controls_.Random);
}

void LoadCloudImage(ui::TImage* Image, const QString& URL)
{
    const QPointer<ui::TImage> target(Image);
    // The manager has no parent and serves this one request, so the handler below has to free it.
    // It is also the handler's context object, which keeps the fetch independent of the life of
    // Image.
    auto* manager = new QNetworkAccessManager();
    QNetworkRequest request{QUrl(URL)};
    request.setSslConfiguration(VerifiedTlsConfiguration());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager->get(request);
    QObject::connect(reply, &QNetworkReply::finished, manager, [target, reply, manager] {
        if (reply->error() == QNetworkReply::NoError && target) {
            const QImage picture = DecodeOutsidePictureData(reply->readAll());
            if (!picture.isNull()) {
                // The picture is set before the image is shown, so an earlier or empty one does
                // not appear first.
                target->SetBitmap(picture);
                target->SetVisible(true);
            }
        }
        // This runs inside the reply's own signal, so both objects are deleted later from the
        // event loop and not on the spot.
        reply->deleteLater();
        manager->deleteLater();
    });
}
