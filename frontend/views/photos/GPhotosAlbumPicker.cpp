/*
 * Fills a modal window with album tiles from an online photo service and ends with the number of
 * the clicked one. The first show starts a chain on the main thread: a finished page asks for the
 * next, the last page builds the tiles, and then the covers are fetched in list order.
 * GPhotoAlbums (the data) and GPAlbums (the labels) share one index, so their order must not
 * change once the tiles exist. closed_ ends the chain: a reply that finishes after it is set is
 * freed without being read.
 */
#include "frontend/views/photos/GPhotosAlbumPicker.h"

#include "frontend/data/TGX_GooglePhotoAlbums.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_GooglePhotos.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/HttpsDownload.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/ui/UiPictureLimits.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kColumns = 5;
// A tile step is the 320 pixel cover plus a 20 pixel gap. The row step leaves 60 pixels under the
// cover for the title and the item count.
constexpr int kTileStep = 340;
constexpr int kRowStep = 380;
constexpr int kCoverSize = 320;
constexpr qint64 kMaxPageBytes = 8 * 1024 * 1024;
constexpr qint64 kMaxCoverBytes = 16 * 1024 * 1024;

QNetworkRequest ServiceRequest(const QUrl& url, const QString& accessToken)
{
    QNetworkRequest r(url);
    r.setSslConfiguration(VerifiedTlsConfiguration());
    // In milliseconds. Without it a stalled server would hold up the whole chain, since the next
    // request waits for this one to finish.
    r.setTransferTimeout(30000);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!accessToken.isEmpty())
        r.setRawHeader("Authorization", "Bearer " + accessToken.toLatin1());
    return r;
}

// Stops a reply whose body grows past Max.
void CapReply(QNetworkReply* reply, qint64 max)
{
    // abort() makes the reply emit finished, so a body that is too long still reaches the normal
    // handler. A body of exactly max bytes passes.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, max](qint64 got, qint64) {
        if (got > max)
            reply->abort();
    });
}

// A 400 x 300 picture is drawn at (-40, 10): 40 pixels are cut off left and right, and strips of
// 10 pixels stay transparent above and below. A null picture gives a fully transparent square.
QPixmap CentredClipped(const QImage& picture)
{
    // centred without scaling, clipped to the square
    QPixmap out(kCoverSize, kCoverSize);
    // A new pixmap holds undefined pixels, which would show around pictures smaller than the
    // square.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(QPoint((kCoverSize - picture.width()) / 2, (kCoverSize - picture.height()) / 2), picture);
    return out;
}

} // namespace

// Index 7 is column 2 of row 1, so its cover starts at (2 x 340 + 20, 1 x 380 + 20) = (700, 400).
QRect GPhotosCoverRect(int Index)
{
    const int c = Index % kColumns;
    const int r = Index / kColumns;
    return QRect(c * kTileStep + 20, r * kRowStep + 20, kCoverSize, kCoverSize);
}

TForm_GPhotos::TForm_GPhotos(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("Form_GPhotos"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral(" TGX v") + TGXVersion + QStringLiteral(" Google Photos Album Selector"));
    resize(1740, 980);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Controls.ProgressBar1 = new QProgressBar(this);
    Controls.ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    Controls.ProgressBar1->setFixedHeight(20);
    Controls.ProgressBar1->setTextVisible(false);
    Controls.ProgressBar1->setRange(0, 0);
    Controls.ProgressBar1->setValue(0);
    // With a range of 0 to 0 Qt shows a moving busy bar; a maximum of 1 gives a still, empty one.
    Controls.ProgressBar1->setMaximum(1); // no album count known yet
    layout->addWidget(Controls.ProgressBar1);

    Controls.VertScrollBox1 = new QScrollArea(this);
    Controls.VertScrollBox1->setObjectName(QStringLiteral("VertScrollBox1"));
    Controls.VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Controls.VertScrollBox1->setWidgetResizable(false);
    Controls.Content = new QWidget;
    // 5 x 340 + 40 = 1740, the window's width. The last cover ends at 1700, which leaves room at
    // the right edge for the vertical scroll bar.
    Controls.Content->resize(kColumns * kTileStep + 40, 960);
    Controls.VertScrollBox1->setWidget(Controls.Content);
    layout->addWidget(Controls.VertScrollBox1);

    // A child of the viewport and not of Content, so it lies over the tile area and does not
    // scroll with it.
    Controls.Label_Loading = new QLabel(QStringLiteral("Loading Google Photo Albums..."), Controls.VertScrollBox1->viewport());
    Controls.Label_Loading->setObjectName(QStringLiteral("Label_Loading"));
    QFont big = Controls.Label_Loading->font();
    big.setPixelSize(36);
    Controls.Label_Loading->setFont(big);
    Controls.Label_Loading->setAlignment(Qt::AlignCenter);
    Controls.Label_Loading->setGeometry(0, 0, 1740, 960);

    Controls.Rect = new QFrame(Controls.Content);
    Controls.Rect->setObjectName(QStringLiteral("Rect"));
    // Reaches 10 pixels beyond the cover on the left, right and top, and down to 376 below the
    // cover's top. That takes in the count line, which ends at 366, and stops short of the next
    // cover at 380.
    Controls.Rect->setGeometry(10, 10, 340, 386);
    Controls.Rect->setStyleSheet(
        QStringLiteral("QFrame#Rect { background-color: #90EE90; border: 4px solid #006400; border-radius: 10px; }"));
    Controls.Rect->hide();

    const QImage loading(PathJoin(SkinFolderFor(ProgramDir(), Settings.TGXSkin), QStringLiteral("Image_Loading.png")));
    loading_ = CentredClipped(loading);
    nam_ = new QNetworkAccessManager(this);
}

TForm_GPhotos::~TForm_GPhotos()
{
    // replies still under way are aborted with the manager; their handlers see no window
    closed_ = true;
    // closed_ has to be set before this: the QPointer in the handlers is cleared only when a base
    // class destructor runs, so at this point it still points to the window.
    delete nam_;
    nam_ = nullptr;
}

void TForm_GPhotos::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    raise();
    activateWindow();
    // A window can get more than one show event. pages_ and tokens_ are not reset, so they count
    // for a single run.
    if (started_)
        return; // once per window
    started_ = true;
    GetGPhotosAlbums();
}

void TForm_GPhotos::GetGPhotosAlbums()
{
    if (!OAuth2)
        SetupOAuth2Authenticator(GooglePhotosProvider());
    // The address and token are copied, so all pages of one run are asked for with the same
    // values.
    apiBase_ = OAuth2->APIBase;
    accessToken_ = OAuth2->AccessToken;
    GPhotoAlbums.clear();
    RequestAlbumPage(QString());
}

void TForm_GPhotos::RequestAlbumPage(const QString& PageToken)
{
    ++pages_;
    const QUrl url = GPhotosAlbumsPageURL(apiBase_, PageToken);
    // The request carries the access token, so it goes out over https or not at all.
    if (url.scheme() != QLatin1String("https"))
        return; // the loading label stays
    QNetworkReply* reply = nam_->get(ServiceRequest(url, accessToken_));
    CapReply(reply, kMaxPageBytes);
    const QPointer<TForm_GPhotos> self(this);
    connect(reply, &QNetworkReply::finished, this, [self, reply] {
        // Comes before the check so that a dropped reply is freed too. The deletion waits for the
        // event loop, so AlbumPageArrived can still read the reply.
        reply->deleteLater();
        if (self && !self->closed_)
            self->AlbumPageArrived(reply);
    });
}

// Takes one page of albums and either asks for the next or finishes the list. Status 0 means that
// no HTTP answer came; an HTTP error that did bring an answer goes on to the parser. After an
// invalid page the tiles are built from what GPhotoAlbums holds by then.
void TForm_GPhotos::AlbumPageArrived(QNetworkReply* Reply)
{
    const int status = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (Reply->error() != QNetworkReply::NoError && status == 0)
        return; // no answer: the loading label stays, the user closes the window
    bool valid = true;
    const QString next = ParseGPhotosAlbumsJSON(Reply->readAll(), GPhotoAlbums, valid);
    if (!valid)
        ShowMessage(GPhotosJSONErrorText);
    // The page limit and the token set end a list that would never end itself. If the first page
    // names A, A names B and B names A again, the list stops after three requests.
    if (valid && !next.isEmpty() && pages_ < kGPhotosMaxPages && !tokens_.contains(next)) {
        tokens_.insert(next);
        RequestAlbumPage(next);
        return;
    }
    Controls.Label_Loading->hide();
    CreateAlbumArray();
    GetGPhotosAlbumCovers();
}

void TForm_GPhotos::CreateAlbumArray()
{
    GPAlbums.clear();
    QFont titleFont(QStringLiteral("Segoe UI"));
    titleFont.setPixelSize(22);
    QFont subFont(QStringLiteral("Segoe UI"));
    subFont.setPixelSize(18);
    const int n = GPhotoAlbums.size();
    for (int i = 0; i < n; ++i) {
        const QRect cover = GPhotosCoverRect(i);
        tGPAlbum t;
        t.Cover = new QLabel(Controls.Content);
        t.Cover->setObjectName(QStringLiteral("Cover_%1").arg(i));
        t.Cover->setGeometry(cover);
        t.Cover->setAlignment(Qt::AlignCenter);
        t.Cover->setPixmap(loading_);
        // The album's index. The event filter reads it to tell which tile the mouse is on, and
        // SelectAlbum turns it into the result.
        t.Cover->setProperty("TagString", QString::number(i));
        t.Cover->setAttribute(Qt::WA_Hover);
        t.Cover->setCursor(Qt::PointingHandCursor);
        t.Cover->installEventFilter(this);
        t.Title = new QLabel(GPhotoAlbums.at(i).Title, Controls.Content);
        t.Title->setObjectName(QStringLiteral("Title_%1").arg(i));
        // The title comes from the service. By default a label would render text that looks like
        // HTML; this shows it as written.
        t.Title->setTextFormat(Qt::PlainText);
        t.Title->setGeometry(cover.x(), cover.y() + 320, 320, 40);
        t.Title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        t.Title->setFont(titleFont);
        t.SubTit = new QLabel(QString::number(GPhotoAlbums.at(i).MediaItemsCount) + QStringLiteral(" items"), Controls.Content);
        t.SubTit->setObjectName(QStringLiteral("SubTit_%1").arg(i));
        t.SubTit->setGeometry(cover.x(), cover.y() + 346, 320, 20);
        t.SubTit->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        t.SubTit->setFont(subFont);
        // Children added to a window that is already visible stay hidden until they are shown.
        for (QLabel* l : {t.Cover, t.Title, t.SubTit})
            l->show();
        GPAlbums.append(t);
    }
    // Rounded up: 11 albums give 3 rows and a height of 1180; 10 give 2 rows and 800, which is
    // raised to 960.
    const int rows = (n + kColumns - 1) / kColumns;
    Controls.Content->resize(kColumns * kTileStep + 40, std::max(960, rows * kRowStep + 40));
    Controls.ProgressBar1->setRange(0, n);
    Controls.ProgressBar1->setValue(0);
    albumsLoaded_ = true;
}

void TForm_GPhotos::GetGPhotosAlbumCovers()
{
    if (GPAlbums.isEmpty()) {
        coversLoaded_ = true;
        return;
    }
    RequestCover(0);
}

// Handles one cover and then calls itself for the next, whether or not this one arrived, so one
// bad picture does not stop the rest. Running past the end of either list finishes the job.
void TForm_GPhotos::RequestCover(int Index)
{
    if (Index >= GPAlbums.size() || Index >= GPhotoAlbums.size()) {
        coversLoaded_ = true;
        return;
    }
    const QUrl url(GPhotoAlbums.at(Index).CoverPhotoBaseURL);
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        // a missing cover keeps the loading picture
        RequestCover(Index + 1);
        return;
    }
    // The null token leaves out the Authorization header, so the access token is not sent to the
    // cover's address.
    QNetworkReply* reply = nam_->get(ServiceRequest(url, QString()));
    CapReply(reply, kMaxCoverBytes);
    const QPointer<TForm_GPhotos> self(this);
    connect(reply, &QNetworkReply::finished, this, [self, reply, Index] {
        reply->deleteLater();
        if (!self || self->closed_)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Qt reports no error for an answer such as 304, so the status is checked as well.
        if (reply->error() == QNetworkReply::NoError && status < 300) {
            const QImage picture = DecodeOutsidePictureData(reply->readAll());
            if (!picture.isNull() && Index < self->GPAlbums.size()) {
                self->GPAlbums[Index].Cover->setPixmap(CentredClipped(picture));
                // The position in the list, not a count of loaded covers: if cover 0 fails and
                // cover 1 arrives, the bar goes from 0 to 2.
                self->Controls.ProgressBar1->setValue(Index + 1);
            }
        }
        self->RequestCover(Index + 1);
    });
}

void TForm_GPhotos::MoveHighlighter(int Index)
{
    if (Index < 0 || Index >= GPAlbums.size())
        return;
    const QRect g = GPAlbums.at(Index).Cover->geometry();
    Controls.Rect->move(g.x() - 10, g.y() - 10);
    Controls.Rect->show();
    Controls.Rect->lower(); // behind the tiles
}

void TForm_GPhotos::HideHighlighter() { Controls.Rect->hide(); }

void TForm_GPhotos::SelectAlbum(int Index)
{
    if (Index < 0 || Index >= GPAlbums.size())
        return;
    // The offset keeps choices apart from the dialog codes 0 (rejected) and 1 (accepted): album 0
    // ends with 100, album 7 with 107.
    done(GPAlbums.at(Index).Cover->property("TagString").toString().toInt() + 100);
}

void TForm_GPhotos::done(int r)
{
    // Escape and the close button come through here too, as QDialog's reject() calls done. The
    // flag is set first, so code that runs during the closing already finds the window closed.
    closed_ = true;
    QDialog::done(r);
}

bool TForm_GPhotos::eventFilter(QObject* Watched, QEvent* e)
{
    auto* cover = qobject_cast<QLabel*>(Watched);
    if (cover && cover->property("TagString").isValid()) {
        const int index = cover->property("TagString").toString().toInt();
        switch (e->type()) {
        case QEvent::Enter: MoveHighlighter(index); break;
        case QEvent::Leave: HideHighlighter(); break;
        // The release of any mouse button chooses the album. The event is used up here because the
        // dialog is already closing; Enter and Leave go on to the base class.
        case QEvent::MouseButtonRelease: SelectAlbum(index); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(Watched, e);
}
