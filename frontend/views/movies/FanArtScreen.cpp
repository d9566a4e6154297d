// The fan-art details screen and its seven panels.
#include "frontend/views/movies/FanArtScreen.h"
#include "frontend/views/common/TGX_ScreenHelpers.h"

#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_PlaybackService.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/views/movies/TGX_CoverImages.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_SlideShowService.h"
#include "frontend/views/movies/TGX_FanArtLogic.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "frontend/views/movies/TGX_TitleScreensLogic.h"
#include "frontend/views/movies/TGX_TitleScreensVars.h"
#include "platform/BuildHosts.h"
#include "platform/Exceptions.h"
#include "platform/GlobalsReset.h"
#include "platform/ProgramDir.h"
#include "platform/Pump.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiFonts.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiForm.h"
#include "platform/ui/UiRectangle.h"
#include "platform/ui/UiLayout.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "platform/ui/UiPictureLimits.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

const QColor kGrey = QColor::fromRgba(0xFF808080);
const QColor kDarkGrey = QColor::fromRgba(0xFFA9A9A9);

// A click handler's body; a fault is shown under the handler's name.
template <class F>
void Guarded(const QString& handler, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ReportError(handler, e);
    }
}

// Breadcrumb holds the title reached through a similar cover and goes before the selection in the
// list. At -1, the value Back sets on leaving the screen, TitleIndex counts.
int CurrentTitle() { return Breadcrumb >= 0 ? Breadcrumb : TitleIndex; }

// The size of the frame rate's whole frames, where they fit, and the room they keep from the
// badge's left edge.
constexpr qreal kFpsIntFontSize = 40;
constexpr qreal kFpsIntMargin = 8;

// Callers that ask for autoSize pass a width of 10 as a mere start. Wrapping is off by default,
// and the synopsis and the extras, which need several lines, turn it on after this call.
ui::TLabel* FanArtLabel(ui::TControl* parent, const char* name, qreal x, qreal y, qreal w, qreal h, const char* family,
    qreal size, const QColor& colour, bool autoSize)
{
    auto* l = new ui::TLabel(parent, QString::fromLatin1(name));
    l->SetBounds(x, y, w, h);
    l->SetFont(QString::fromLatin1(family), size);
    l->SetFontColor(colour);
    l->SetWordWrap(false);
    l->SetAutoSize(autoSize);
    return l;
}

ui::TImage* Image(ui::TControl* parent, const QString& name, qreal x, qreal y, qreal w, qreal h)
{
    auto* i = new ui::TImage(parent, name);
    i->SetBounds(x, y, w, h);
    i->SetWrapMode(ui::TImageWrapMode::Stretch);
    return i;
}

void Shadow(ui::TControl* c, qreal distance, qreal softness, qreal opacity)
{
    auto* s = new ui::TShadowEffect(c, c->Name().isEmpty() ? QString() : c->Name() + QStringLiteral("_Shadow"));
    s->SetDistance(distance);
    s->SetDirection(45);
    s->SetSoftness(softness);
    s->SetOpacity(opacity);
    s->SetShadowColor(Qt::black);
}

// The badges' fill: dark blue low down to a lighter blue at the top.
void BadgeFill(ui::TRectangle* r)
{
    // The gradient runs from the bottom edge to the top, so its offsets count upwards. On a badge
    // 60 high the dark stop at 0.43 lies about 26 above the foot.
    ui::TBrush b;
    b.Kind = ui::TBrushKind::Gradient;
    b.Gradient.Points = {{0.43, QColor::fromRgba(0xFF142040)}, {1.0, QColor::fromRgba(0xFF809CC0)}};
    b.Gradient.StartPosition = QPointF(0.5, 1);
    b.Gradient.StopPosition = QPointF(0.5, 0);
    r->SetFill(b);
    r->SetStroke(kDarkGrey, 1);
}

ui::TRectangle* DetailsBadge(ui::TControl* parent, const char* name, qreal y)
{
    auto* r = new ui::TRectangle(parent, QString::fromLatin1(name));
    r->SetBounds(1546, y, 114, 60);
    r->SetCornerRadius(5);
    BadgeFill(r);
    // Nearly opaque: the badges' texts read against their own fill, not the picture behind.
    r->SetOpacity(0.92);
    r->SetHitTest(false);
    Shadow(r, 6, 0.3, 1);
    return r;
}

// The control vanishes at once, but its deletion waits for the event loop, because this can run
// inside a click handler or an event pumped during drawing. The name is cleared so that a new
// control can take it while the old one still exists. Null is ignored.
void Drop(QObject* o)
{
    if (auto* c = qobject_cast<ui::TControl*>(o)) {
        c->SetVisible(false);
        c->SetName(QString());
        c->deleteLater();
    }
}

// A missing file gives a null image, which callers treat as no picture. A file that exists but
// can't be decoded throws instead, so the user hears of it.
QImage FanArtPicture(const QString& path)
{
    if (!IsExistingFile(path))
        return QImage();
    QString why;
    const QImage img = DecodeOutsidePicture(path, QSize(), &why);
    if (img.isNull())
        throw EReadError(QStringLiteral("Cannot read the picture \"") + path + QStringLiteral("\": ") + why);
    return img;
}

// The badge pictures of the languages folder, decoded once per run (missing ones too).
QHash<QString, QImage> BadgePictures;
const tGlobalsResetRegistrar BadgePicturesRegistrar{[] { BadgePictures.clear(); }};

// A null image for a missing file is stored as well, which saves looking on the disk at every
// redraw. When decoding throws, nothing is stored, and the next draw tries that file again.
QImage BadgePicture(const QString& path)
{
    auto it = BadgePictures.constFind(path);
    if (it != BadgePictures.constEnd())
        return it.value();
    const QImage img = FanArtPicture(path);
    BadgePictures.insert(path, img);
    return img;
}

// With no picture the image shrinks to nothing, so the rectangle worked out for an empty size is
// not used.
void SetPictureRect(ui::TImage* img, const QImage& pic, const QRectF& r)
{
    if (pic.isNull()) {
        img->Clear();
        img->SetBounds(0, 0, 0, 0);
        return;
    }
    img->SetBitmap(pic);
    img->SetBounds(r.x(), r.y(), r.width(), r.height());
}

// The order is the numbering of FAPanel, 0 for the details to 6 for the actions. The switch in
// ShowFanArt and the menu line rely on it, so a panel added or moved must change in all of them.
QStringList PanelNames()
{
    const auto tr = Translation.get();
    return {tr->fFanArtDetails, tr->fFanArtSynopsis, tr->fFanArtCastCrew, tr->fFanArtAudioSubs, tr->fFanArtExtras,
        tr->fFanArtSimilarMovies, tr->fFanArtAction};
}

// A path of Text laid out in a rectangle 0,0 - w,h: left- and bottom-aligned, one line.
QPainterPath TextPath(const QString& Text, const QFont& Font, qreal h)
{
    QPainterPath path;
    const QFontMetricsF fm(Font);
    // addText takes the baseline, not the top. Lifting it by the descent puts the lowest strokes
    // on the bottom edge: with h 123 and a descent of 25 the baseline is at 98.
    path.addText(0, h - fm.descent(), Font, Text);
    return path;
}

// The menu's two texts are painted into one picture, since they are filled with gradients. The
// caller sets the hidden labels first and passes their texts in, and the bar is raised at the end
// because the cover zoom may have sent it to the back.
void DrawMenuBar(tFanArtScreenControls& s, const QString& Selected, const QString& Line, const QColor& EndColour)
{
    ui::TImage* bar = s.FanArt_Image_MenuBar;
    QImage pic = bar->Bitmap();
    if (pic.width() != 1729 && pic.height() != 113)
        pic = QImage(1729, 113, QImage::Format_ARGB32_Premultiplied);
    pic.fill(Qt::transparent);
    {
        // The inner block ends the painter before the picture is handed to the bar.
        QPainter p(&pic);
        p.setRenderHint(QPainter::Antialiasing);
        QFont big = ui::MakeFont({QStringLiteral("Segui UI"), 90});
        QPainterPath sel = TextPath(Selected, big, 123).translated(104, -12);
        const QRectF b = sel.boundingRect();
        // The gradient starts halfway down the letters and ends half their height below them. At
        // the foot of the text the colour is thus only halfway to EndColour. White as EndColour
        // gives plain white letters, and a transparent one lets them fade downwards.
        QLinearGradient g(b.left(), b.top() + 0.5 * b.height(), b.left(), b.top() + 1.5 * b.height());
        g.setColorAt(0, kScreenWhite);
        g.setColorAt(1, EndColour);
        p.fillPath(sel, g);
        QFont small = ui::MakeFont({QStringLiteral("Segui UI"), 48});
        QPainterPath line = TextPath(Line, small, 123).translated(-70, -23);
        // The gradient picture serves as a texture and has the bar's size, so its pixels line up
        // with the bar's own coordinates. The first panel uses the one that fades out earlier, at
        // 1080 instead of 1640.
        const QImage& fill = FAPanel == 0 ? s.FanArt_Image_MenuGradient->Bitmap() : s.FanArt_Image_MenuGradientFull->Bitmap();
        p.fillPath(line, QBrush(fill));
    }
    bar->SetBitmap(pic);
    bar->SetVisible(true);
    bar->BringToFront();
}

// ---- panels ------------------------------------------------------------------------------------

QString CoverZoomFile(const tTitle& t, bool Back)
{
    // The local art cache comes first when it is switched on, and is used only if the file is
    // there. After that the path is built from the share or the title's folder without looking, so
    // the caller must check that it exists.
    const QString name = Back ? t.ImgCoverBack : t.ImgCoverFront;
    if (Settings.LocalArt) {
        const QString cached = ArtFile(ArtCacheDir + t.ID, name);
        if (IsExistingFile(cached))
            return cached;
    }
    if (name.isEmpty())
        return QString();
    return Settings.UseQHB ? ArtFile(QHBShareDir + t.ID, name) : ArtFile(t.Directory, name);
}

void DrawDetails(tFanArtScreenControls& s, int T)
{
    const tTitle& t = MovieDB.Title.at(T);
    const auto tr = Translation.get();
    s.FanArt_Details_Label_Play->SetText(tr->fFanArtPlay);
    s.FanArt_Details_Label_Trailer->SetText(tr->fFanArtTrailer);
    // The page is first put back to its unfocused look, with no zoom. The block for row 1 further
    // down then marks the one focused part, so a redraw needs no knowledge of what was focused
    // before.
    s.FanArt_Details_Label_Play->SetFontColor(kScreenSkyBlue);
    s.FanArt_Details_Label_Trailer->SetFontColor(kScreenSkyBlue);
    s.FanArt_Details_Image_BackCover->SetOpacity(1);
    s.FanArt_Details_Image_FrontCover->SetOpacity(1);
    s.FanArt_Details_Image_CoverZoom->SetVisible(false);
    s.FanArt_Details_Image_CoverZoom->SendToBack();
    s.FanArt_Details_Label_Title->SetText(Ampersands(t.Title));
    s.FanArt_Details_Label_Year->SetText(QString::number(t.Year));
    s.FanArt_Details_Label_DateRuntimeGenre->SetText(DateRuntimeGenreText(t));
    const tLocationTexts loc = LocationTexts(t, MovieDB.Title, *tr);
    s.FanArt_Details_Label_DiscLocation->SetText(loc.Location);
    s.FanArt_Details_Label_DiscPath->SetText(loc.Path);

    ui::TImage* rated = s.FanArt_Details_Image_Rated;
    PutRatingImage(rated, t.RatingID, t.TVRating, White);
    const QSize rs = rated->Bitmap().size();
    // The badge is drawn at 0.66 of its picture and centred on X 1150: a picture 100 wide becomes
    // 66 wide at 1117.
    rated->SetSize(rs.width() * 0.66, rs.height() * 0.66);
    rated->SetX(1150 - rated->Width() / 2);

    PutDVDCover(s.FanArt_Details_Image_FrontCover, T, false, false);
    PutDVDCover(s.FanArt_Details_Image_BackCover, T, true, false);
    PutStarsImage(s.FanArt_Details_Image_Stars, t.Stars, White);

    switch (t.DiscType) {
    case dtDVD: s.FanArt_Details_Image_DiscType->SetBitmap(SkinImage(QStringLiteral("ImageDiscType_DVD"))); break;
    case dtHDDVD: s.FanArt_Details_Image_DiscType->SetBitmap(SkinImage(QStringLiteral("ImageDiscType_HDDVD"))); break;
    case dtBluray: s.FanArt_Details_Image_DiscType->SetBitmap(SkinImage(QStringLiteral("ImageDiscType_Bluray"))); break;
    case dt4KUltraHD:
        s.FanArt_Details_Image_DiscType->SetBitmap(SkinImage(QStringLiteral("ImageDiscType_UHDBluray")));
        break;
    // A digital copy has no disc logo. Clearing is needed, or the logo of the title shown before
    // would stay on the badge.
    case dtDigitalCopy: s.FanArt_Details_Image_DiscType->Clear(); break;
    }
    const tCodecTexts codec = CodecTexts(t.Format, t.DiscType);
    s.FanArt_Details_Label_CodecBig->SetText(codec.Big);
    s.FanArt_Details_Label_CodecSmall->SetText(codec.Small);
    s.FanArt_Details_Label_Resolution->SetText(t.VideoStandard);
    const tFpsTexts fps = FpsTexts(t.FPS);
    s.FanArt_Details_Label_FPSInt->SetText(fps.Int);
    // "23." and the like fill more than the box before "FPS": set smaller until they fit,
    // clear of the badge's edge.
    for (qreal size = kFpsIntFontSize; size >= 20; size -= 2) {
        // The box is 61 wide, so the text may take 53. Sizes go down from 40 in steps of 2, and 20
        // is kept even if the text is still too wide. Each title starts again at 40, so a small
        // size doesn't carry over.
        s.FanArt_Details_Label_FPSInt->SetFontSize(size);
        if (s.FanArt_Details_Label_FPSInt->TextSize().width() <= s.FanArt_Details_Label_FPSInt->Width() - kFpsIntMargin)
            break;
    }
    s.FanArt_Details_Label_FPSDec->SetText(fps.Dec);
    s.FanArt_Details_Label_AR->SetText(AspectRatioText(t.AspectRatio));

    // Row 1 is the page's line of choices: column 0 plays, 1 is the trailer, 2 the back cover and
    // 3 the front cover. Focus on a cover is what opens its zoom.
    if (FARow == 1) {
        if (FACol == 0) {
            s.FanArt_Details_Label_Play->SetFontColor(kScreenWhite);
        } else if (FACol == 1) {
            s.FanArt_Details_Label_Trailer->SetFontColor(t.YouTubeTrailerID.isEmpty() ? kGrey : kScreenWhite);
        } else if (FACol == 2 || FACol == 3) {
            ui::TImage* cover = FACol == 2 ? s.FanArt_Details_Image_BackCover : s.FanArt_Details_Image_FrontCover;
            cover->SetOpacity(1);
            const QString file = CoverZoomFile(t, FACol == 2);
            if (IsExistingFile(file)) {
                const QImage pic = FanArtPicture(file);
                ui::TImage* zoom = s.FanArt_Details_Image_CoverZoom;
                if (!pic.isNull() && pic.height() > 0) {
                    zoom->SetBitmap(pic);
                    // The zoom is 1080 high and keeps the picture's proportions: 1000 by 1500
                    // becomes 720 wide. The product is taken in 64 bits because a very wide
                    // picture times 1080 could pass the range of int.
                    const int w = int((qint64(pic.width()) * 1080) / pic.height());
                    zoom->SetSize(w, 1080);
                    zoom->SetX((1920 - w) / 2.0);
                    zoom->SetVisible(true);
                    zoom->BringToFront();
                    // With the zoom open the menu bar and the backdrop go behind it. The next
                    // ShowFanArt raises the bar again in DrawMenuBar.
                    s.FanArt_Image_MenuBar->SendToBack();
                    s.FanArt_Image_Details_Backdrop->SendToBack();
                }
            }
        }
    }
    s.FanArt_Image_Details->SetVisible(true);
}

void DrawSynopsis(tFanArtScreenControls& s, const tTitle& t)
{
    ui::TLabel* d = s.FanArt_Synopsis_Label_Description;
    // The label and its page are made far taller than the window of 290 they are seen through. The
    // whole text is laid out once, and scrolling only moves the page.
    d->SetHeight(3000);
    d->SetText(Ampersands(t.Description));
    s.FanArt_Image_Synopsis->SetHeight(3000);
    s.FanArt_Image_Synopsis->SetVisible(true);
    d->SetFontColor(FARow != 0 ? kScreenWhite : kScreenSkyBlue);
    // Rows 0 and 1 show the top, row 2 moves the page to -253 and row 3 to -506. The step is 37
    // less than the window's height, so the last lines read stay in view after a move.
    s.FanArt_Image_Synopsis->SetY(FARow < 2 ? 0 : -253 * (FARow - 1));
}

void DrawExtras(tFanArtScreenControls& s, const tTitle& t)
{
    ui::TLabel* e = s.FanArt_Extras_Label_Extras;
    e->SetText(Ampersands(t.ExtraFeatures));
    s.FanArt_Image_Extras->SetVisible(true);
    // This page scrolls without moving: row 1 aligns the text to the top, row 2 to the middle and
    // row 3 to the foot of the same label. The text is blue while the menu has the focus and white
    // once the page has it.
    e->SetFontColor(FARow != 0 ? kScreenWhite : kScreenSkyBlue);
    if (FARow < 2)
        e->SetVertAlign(ui::TTextAlign::Leading);
    else if (FARow == 2)
        e->SetVertAlign(ui::TTextAlign::Center);
    else if (FARow == 3)
        e->SetVertAlign(ui::TTextAlign::Trailing);
}

// Each label names what Enter would do, so it shows the opposite of the present state. With UseQHB
// the state is asked for at every draw, otherwise the title's own flags are read.
void DrawActions(tFanArtScreenControls& s, int T)
{
    const tTitle& t = MovieDB.Title.at(T);
    const auto tr = Translation.get();
    const bool watched = UseQHB ? GetWatchedStatus(T, -1, -1, -1.0, false, false) : t.WatchedTGX;
    const bool listed = UseQHB ? GetWatchListStatus(T) : t.WatchList;
    s.FanArt_Actions_Label_SetWatchedFlag->SetText(watched ? tr->fFanArtMarkAsUnwatched : tr->fFanArtMarkAsWatched);
    s.FanArt_Actions_Label_SetWatchList->SetText(listed ? tr->fFanArtRemoveFromWatchList : tr->fFanArtAddToWatchList);
    s.FanArt_Actions_Label_SetBackground->SetText(tr->fFanArtSetAsBackground);
    ui::TLabel* labels[] = {s.FanArt_Actions_Label_SetWatchedFlag, s.FanArt_Actions_Label_SetWatchList,
        s.FanArt_Actions_Label_SetBackground};
    // Rows count from 1, since row 0 is the menu: the first label is lit at FARow 1.
    for (int i = 0; i < 3; ++i)
        labels[i]->SetFontColor(FARow == i + 1 ? kScreenWhite : kScreenSkyBlue);
    s.FanArt_Image_Actions->SetVisible(true);
}

// A cast row's height: the photo (80) and the role's line under the name, which ends 82 below
// the row's top.
constexpr qreal kCastRowHeight = 82;

// One cast row: the photo with its right edge at Right, the name and the role beside it.
void CastRow(ui::TImage* panel, const QString& prefix, int r, qreal right, const QString& name, const QString& role,
    QPointer<ui::TImage>& img, QPointer<ui::TLabel>& nameLabel, QPointer<ui::TLabel>& roleLabel)
{
    // The image starts with no width at the column's right edge, as the photo's proportions are
    // known only after it is loaded.
    img = Image(panel, prefix + QStringLiteral("Photo_%1").arg(r), right, 100 * r + 76, 0, 80);
    img->SetHitTest(false);
    GetHeadShot(name, img);
    const QSize ps = img->Bitmap().size();
    // The photo is 80 high and grows leftwards from the fixed right edge: 120 by 160 gives a width
    // of 60, so with an edge at 150 it starts at 90. A person without a photo gets 0 by 0, and the
    // name stays in line with the others.
    const qreal w = ps.height() > 0 ? qreal(ps.width()) / ps.height() * 80 : 0;
    img->SetBounds(right - w, 100 * r + 76, w, w > 0 ? 80 : 0);
    // FanArtLabel takes a plain character name, so the label is made without one and named
    // afterwards from the prefix and the row.
    nameLabel = FanArtLabel(panel, "", right + 10, 100 * r + 80, 10, 43, "Verdana", 32, kScreenSkyBlue, true);
    nameLabel->SetName(prefix + QStringLiteral("Name_%1").arg(r));
    nameLabel->SetText(name);
    roleLabel = FanArtLabel(panel, "", right + 10, 100 * r + 120, 10, 38, "Calibri Light", 28, kScreenSkyBlue, true);
    roleLabel->SetName(prefix + QStringLiteral("Role_%1").arg(r));
    roleLabel->SetText(role);
    for (ui::TLabel* l : {nameLabel.data(), roleLabel.data()})
        l->SetHitTest(false);
}

// The page is built anew at every draw. FreeHeadshots also drops the audio badges and the similar
// covers, so nothing kept from an earlier draw may be used after it.
void DrawCast(tFanArtScreenControls& s, const tTitle& t)
{
    FreeHeadshots();
    const int a = t.CastCrew.Actors.size();
    ui::TImage* panel = s.FanArt_Image_CastCrew;
    panel->Clear();
    panel->SetVisible(true);
    const auto tr = Translation.get();
    s.FanArt_CastCrew_Label_Header->SetText(CastHeaderText(*tr));

    // The lists get the length of the whole cast, though controls are made only for the rows in
    // the window. The other entries stay null, which every reader must check. The full length is
    // needed because FanArtRowKey takes the size of these lists as the number of rows.
    Headshots.Actor.resize(a);
    Headshots.ActorImg.resize(a);
    Headshots.ActorRole.resize(a);
    const tRowWindow aw = ActorWindow(FARow, a);
    for (int r = aw.First; r <= aw.Last; ++r) {
        const tActor& actor = t.CastCrew.Actors.at(r);
        CastRow(panel, QStringLiteral("CastActor"), r, 150, actor.Actor, actor.Role, Headshots.ActorImg[r],
            Headshots.Actor[r], Headshots.ActorRole[r]);
    }
    const QList<tCastRow> crew = CrewRows(t.CastCrew.Crew, *tr);
    const int c = crew.size();
    Headshots.Crew.resize(c);
    Headshots.CrewImg.resize(c);
    Headshots.CrewRole.resize(c);
    const tRowWindow cw = CrewWindow(FARow);
    for (const tCastRow& row : crew) {
        // Crew controls are stored under the row's own index, not its place in this loop, so the
        // same number serves the position, the name and the focus.
        if (!cw.Contains(row.Index))
            continue;
        const int r = row.Index;
        CastRow(panel, QStringLiteral("CastCrew"), r, 890, row.Name, row.Role, Headshots.CrewImg[r], Headshots.Crew[r],
            Headshots.CrewRole[r]);
    }
    panel->SetHeight(a * 100);
    // From row 1 on, each step moves the page up by 100, which keeps the focused row's top at 76.
    // For row 3 the page is at -200, and the third person, at 276 in the page, appears at 76.
    panel->SetY(FARow == 0 ? 0 : 100 - 100 * FARow);
    // Only whole rows show, between the header and the frame's foot: a row scrolled up under
    // the header or one that would be cut at the foot waits out of sight (the focused row
    // always fits).
    const qreal band = s.FanArt_Image_CastCrewParent ? s.FanArt_Image_CastCrewParent->Height() : 290;
    auto showWhole = [&](const QList<QPointer<ui::TImage>>& imgs, const QList<QPointer<ui::TLabel>>& names,
                         const QList<QPointer<ui::TLabel>>& roles) {
        for (int r = 0; r < names.size(); ++r) {
            // In a band of 290 with the page at 0, the rows at 76 and 176 end at 158 and 258 and
            // are shown. The next would end at 358 and is hidden. The half unit on either side
            // absorbs rounding.
            const qreal top = 100 * r + 76 + panel->Y();
            const bool whole = top >= 76 - 0.5 && top + kCastRowHeight <= band + 0.5;
            if (r < imgs.size() && imgs.at(r))
                imgs.at(r)->SetVisible(whole);
            if (names.at(r))
                names.at(r)->SetVisible(whole);
            if (r < roles.size() && roles.at(r))
                roles.at(r)->SetVisible(whole);
        }
    };
    showWhole(Headshots.ActorImg, Headshots.Actor, Headshots.ActorRole);
    showWhole(Headshots.CrewImg, Headshots.Crew, Headshots.CrewRole);
    // Rows count from 1 and list entries from 0. Column 0 means the cast and other columns the
    // crew. A row without a control in that column lights nothing.
    if (FARow >= 1) {
        const int r = FARow - 1;
        const bool actors = FACol == 0;
        const QList<QPointer<ui::TLabel>>& names = actors ? Headshots.Actor : Headshots.Crew;
        const QList<QPointer<ui::TLabel>>& roles = actors ? Headshots.ActorRole : Headshots.CrewRole;
        if (r < names.size() && names.at(r))
            names.at(r)->SetFontColor(kScreenWhite);
        if (r < roles.size() && roles.at(r))
            roles.at(r)->SetFontColor(kScreenWhite);
    }
}

// The logos hang on the dividers picture and that on the box, so the inner parts are dropped
// before the outer ones. Drop ignores entries that are already gone. Clearing both lists lets the
// next draw use the same names from 0 again.
void FreeAudioSubs()
{
    for (tAudioTrack& a : AudioSubs.AudioTracks)
        for (QObject* o : {static_cast<QObject*>(a.Channels.data()), static_cast<QObject*>(a.Flag.data()),
                 static_cast<QObject*>(a.Format.data()), static_cast<QObject*>(a.Dividers.data()),
                 static_cast<QObject*>(a.Box.data())})
            Drop(o);
    AudioSubs.AudioTracks.clear();
    for (tSubtitle& sub : AudioSubs.Subtitles)
        for (QObject* o : {static_cast<QObject*>(sub.Flag.data()), static_cast<QObject*>(sub.Box.data())})
            Drop(o);
    AudioSubs.Subtitles.clear();
}

ui::TRectangle* AudioBadge(ui::TControl* parent, const QString& name, const QPointF& at, qreal w, qreal h)
{
    auto* r = new ui::TRectangle(parent, name);
    r->SetBounds(at.x(), at.y(), w, h);
    BadgeFill(r);
    r->SetHitTest(false);
    Shadow(r, 6, 0.3, 1);
    return r;
}

// An empty base means there is no such picture, and it yields an empty path instead of one ending
// in a bare \".png\". Folder \"Flags\" and base \"X\" give Languages/Flags/X.png under the
// program's folder.
QString LanguagesFile(const QString& Folder, const QString& Base)
{
    return Base.isEmpty() ? QString() : ProgramPath(QStringLiteral("Languages/") + Folder + QLatin1Char('/') + Base + QStringLiteral(".png"));
}

void DrawAudioSubs(tFanArtScreenControls& s, const tTitle& t)
{
    ui::TImage* panel = s.FanArt_Image_AudioSubs;
    panel->SetVisible(true);
    const auto tr = Translation.get();
    s.FanArt_AudioSubs_Label_AudioTracks->SetText(tr->fFanArtAudioTracks + QLatin1Char(':'));
    s.FanArt_AudioSubs_Label_Subtitles->SetText(tr->fFanArtSubtitles + QLatin1Char(':'));
    // The old badges go first, as the new ones are created under the same names.
    FreeAudioSubs();
    const QImage divider = BadgePicture(ProgramPath(QStringLiteral("Languages/Audio/Divider.png")));
    for (int i = 0; i < t.AudioTracks.size(); ++i) {
        const tAudioTracks& a = t.AudioTracks.at(i);
        tAudioTrack b;
        b.Box = AudioBadge(panel, QStringLiteral("AudioTrack_%1").arg(i), AudioBadgePos(i), 210, 50);
        b.Dividers = Image(b.Box, QStringLiteral("AudioTrack_%1_Divider").arg(i), 0, 0, 210, 50);
        if (divider.isNull())
            b.Dividers->Clear();
        else
            b.Dividers->SetBitmap(divider);
        b.Format = Image(b.Dividers, QStringLiteral("AudioTrack_%1_Format").arg(i), 0, 0, 0, 0);
        const QImage format = BadgePicture(LanguagesFile(QStringLiteral("Audio"), AudioFormatFileName(a.AudioType)));
        SetPictureRect(b.Format, format, FormatLogoRect(format.size()));
        b.Flag = Image(b.Dividers, QStringLiteral("AudioTrack_%1_Flag").arg(i), 0, 0, 0, 0);
        const QImage flag = BadgePicture(LanguagesFile(QStringLiteral("Flags"), SafePictureName(a.Language)));
        SetPictureRect(b.Flag, flag, AudioFlagRect(flag.size()));
        b.Channels = Image(b.Dividers, QStringLiteral("AudioTrack_%1_Channels").arg(i), 0, 0, 0, 0);
        const QImage channels = BadgePicture(LanguagesFile(QStringLiteral("Audio"), SafePictureName(a.Channels)));
        SetPictureRect(b.Channels, channels, ChannelLogoRect(channels.size()));
        AudioSubs.AudioTracks.append(b);
    }
    // The subtitles' place depends on how many audio tracks stand before them. Heading and badges
    // use the same X, so they move together.
    const double headingX = SubtitleHeadingX(t.AudioTracks.size());
    for (int i = 0; i < t.Subtitles.size(); ++i) {
        s.FanArt_AudioSubs_Label_Subtitles->SetX(headingX);
        tSubtitle b;
        b.Box = AudioBadge(panel, QStringLiteral("Subtitle_%1").arg(i), SubtitleBadgePos(i, headingX), 76, 52);
        b.Flag = Image(b.Box, QStringLiteral("Subtitle_%1_Flag").arg(i), 0, 0, 0, 0);
        const QImage flag = BadgePicture(LanguagesFile(QStringLiteral("Flags"), SafePictureName(t.Subtitles.at(i))));
        SetPictureRect(b.Flag, flag, SubtitleFlagRect(flag.size()));
        AudioSubs.Subtitles.append(b);
    }
}

// ---- similar titles ------------------------------------------------------------------------------

QPointer<ui::TImage> Cover(int k)
{
    // The last entry of the list is the glow, not a cover, which is why k + 1 must be below the
    // size. With five covers and the glow there are six entries, and index 5 is refused.
    return k >= 0 && k + 1 < SimilarMovieCovers.size() ? SimilarMovieCovers.at(k) : QPointer<ui::TImage>();
}
QPointer<ui::TImage> Glow()
{
    return SimilarMovieCovers.isEmpty() ? QPointer<ui::TImage>() : SimilarMovieCovers.last();
}

// Ten steps move the focus from the previous cover to the new one. Events are pumped between them,
// so covers may be freed on the way, and each step asks for its covers and the glow again instead
// of holding plain pointers.
void StripAnimation(tFanArtScreenControls& s)
{
    QPointer<ui::TImage> frame = s.FanArt_SimilarMovies_ImgCoverFrame;
    // Both columns are copied because a key handled by Pump can change the shared ones while this
    // move is still running.
    const int prev = PrevFACol, col = FACol;
    for (int i = 1; i <= 10; ++i) {
        const tStripStep st = StripAnimationStep(prev, col, i);
        if (QPointer<ui::TImage> g = Glow()) {
            g->SetOpacity(st.GlowOpacity);
            if (st.GlowMoved) {
                g->SetX(col * 141);
                g->SetVisible(true);
                g->BringToFront();
            }
        }
        if (QPointer<ui::TImage> c = Cover(col)) {
            c->SetBounds(st.Focused.x(), st.Focused.y(), st.Focused.width(), st.Focused.height());
            c->BringToFront();
        }
        if (prev != col)
            if (QPointer<ui::TImage> p = Cover(prev)) {
                p->SetBounds(st.Previous.x(), st.Previous.y(), st.Previous.width(), st.Previous.height());
                // For the first five steps the cover that shrinks stays in front, and from the
                // sixth on the growing one covers it.
                if (i < 6)
                    p->BringToFront();
            }
        if (prev != col && frame)
            frame->SetX(st.FrameX);
        Pump();
        SleepMs(3);
    }
    if (QPointer<ui::TImage> g = Glow())
        g->BringToFront();
    if (QPointer<ui::TImage> c = Cover(col)) {
        // The final bounds are set outright, so rounding in the steps leaves no trace. The focused
        // cover is 30 wider than one at rest and has the same middle: 5 + 84.5 equals 20 + 69.5.
        // Its height of 225 is also how DrawSimilar tells that no animation is needed.
        c->SetBounds(col * 141 + 5, -25, 169, 225);
        c->BringToFront();
    }
    if (prev != col)
        if (QPointer<ui::TImage> p = Cover(prev))
            p->SetBounds(prev * 141 + 20, 0, 139, 195);
    // The frame moves against the cover, so the focused one keeps its place on the page: for
    // column 3 the frame is at -78 and the cover at 428 in it, which gives 350, the same as for
    // column 0.
    if (frame)
        frame->SetX(345 - col * 141);
}

void DrawSimilar(tFanArtScreen& screen, tFanArtScreenControls& s, int T)
{
    // The flag tells the key handling that the page is being drawn. Its reset sits in a
    // destructor, so it is cleared on every way out, including an exception from a cover that
    // can't be read.
    SimilarMoviesUpdateInProgress = true;
    struct tDone
    {
        ~tDone() { SimilarMoviesUpdateInProgress = false; }
    } done;
    s.FanArt_Image_SimilarMovies->SetVisible(true);
    const auto tr = Translation.get();
    ui::TLabel* toggle = s.FanArt_SimilarMovies_Label_ToggleWatched;
    toggle->SetText(ShowUnwatchedOnlySimMovies ? tr->fM03_ShowAllTitles : tr->fM03_ShowUnwatchedOnly);
    toggle->SetFontColor(FARow == 1 ? kScreenWhite : kScreenSkyBlue);
    // The search runs only once and its result is kept while the cursor moves. FreeHeadshots
    // clears the flag, and that is how a changed filter leads to a new search.
    if (!SimilarMoviesLoaded) {
        SimilarMovies = FindSimilarMovies(MovieDB.Title, T, ShowUnwatchedOnlySimMovies);
        SimilarMoviesLoaded = true;
        PrevFACol = 0;
    }
    const int n = std::min<int>(SimilarMovies.size(), kMaxSimilarCovers);
    s.FanArt_SimilarMovies_Label_TitNum->SetText(QString::number(FACol + 1));
    s.FanArt_SimilarMovies_Label_TotTits->SetText(QStringLiteral("| %1").arg(n));
    ui::TImage* frame = s.FanArt_SimilarMovies_ImgCoverFrame;
    if (SimilarMovieCovers.isEmpty() && n >= 1) {
        frame->SetX(345);
        for (int k = 0; k < n; ++k) {
            auto* c = Image(frame, QStringLiteral("SimMovieCover_%1").arg(k), k * 141 + 20, 0, 139, 195);
            const QString name = c->Name();
            // The name is captured by value and the click handler reads the cover's number back
            // from its end. The screen is captured by reference, so it must outlive the covers.
            c->OnClick = [&screen, name](ui::TControl*) { screen.SimilarMoviesCoverClick(name); };
            SimilarMovieCovers.append(c);
            PutDVDCover(c, SimilarMovies.at(k), false, false);
        }
        auto* glow = Image(frame, QStringLiteral("SimMovieCoverGlow"), 0, -30, 179, 235);
        glow->SetBitmap(SkinImage(QStringLiteral("DVDCoverGlow")));
        glow->SetOpacity(0.84);
        glow->SetHitTest(false);
        glow->SetVisible(false);
        // The glow must be appended last, as Cover and Glow tell it apart from the covers by that
        // position alone.
        SimilarMovieCovers.append(glow);
    }
    ui::TControl* details[] = {s.FanArt_SimilarMovies_Image_Stars, s.FanArt_SimilarMovies_Label_Title,
        s.FanArt_SimilarMovies_Label_Year, s.FanArt_SimilarMovies_Label_TitNum, s.FanArt_SimilarMovies_Label_TotTits};
    // Outside the strip's row the cover goes back to its resting size. Its height is then no
    // longer 225, so coming back to the row plays the animation again.
    if (FARow != 2 || n == 0) {
        if (n >= 1) {
            if (QPointer<ui::TImage> g = Glow())
                g->SetVisible(false);
            if (QPointer<ui::TImage> c = Cover(FACol))
                c->SetBounds(FACol * 141 + 20, 0, 139, 195);
        }
        for (ui::TControl* c : details)
            c->SetVisible(false);
    } else {
        if (QPointer<ui::TImage> g = Glow())
            g->BringToFront();
        if (QPointer<ui::TImage> c = Cover(FACol))
            c->BringToFront();
        QPointer<ui::TImage> focused = Cover(FACol);
        // A redraw with the focus unchanged finds the cover at full size and skips the animation.
        if (focused && focused->Height() != 225)
            StripAnimation(s);
        if (QPointer<ui::TImage> g = Glow()) {
            g->SetX(FACol * 141);
            g->SetVisible(true);
        }
        if (FACol >= 0 && FACol < n) {
            const tTitle& f = MovieDB.Title.at(SimilarMovies.at(FACol));
            PutStarsImage(s.FanArt_SimilarMovies_Image_Stars, f.Stars, White);
            s.FanArt_SimilarMovies_Label_Title->SetText(Ampersands(f.Title));
            s.FanArt_SimilarMovies_Label_Year->SetText(QString::number(f.Year));
            const QFontMetricsF fm(ui::MakeFont(s.FanArt_SimilarMovies_Label_Title->TextSettings().Font));
            // The year follows the title's measured text with a gap of 30: a title 200 wide that
            // starts at 351 puts the year at 581.
            s.FanArt_SimilarMovies_Label_Year->SetX(s.FanArt_SimilarMovies_Label_Title->X() +
                fm.horizontalAdvance(s.FanArt_SimilarMovies_Label_Title->Text()) + 30);
        }
        for (ui::TControl* c : details)
            c->SetVisible(true);
    }
    PrevFACol = FACol;
}

void Slide(tFanArtScreenControls& s)
{
    QPointer<ui::TImage> frame = s.FanArt_Image_Details_Frame;
    // This is the screen's lower edge in the layout's units. When the vertical scale is the larger
    // one, more than 1080 units are needed to reach it: scales of 0.5 and 0.75 give 1620.
    const double B = XScale < YScale ? 1080.0 / XScale * YScale : 1080.0;
    // The frame slides out for row -1 and back in for any row from 0. Its present position decides
    // whether there is anything to do, so an ordinary redraw doesn't move it.
    if (FARow == -1 && std::abs(frame->Y() - kDetailsFrameTop) < 0.5) {
        const double step = (B - kDetailsFrameTop) / 10;
        // Pump may destroy the frame, so the QPointer is tested before every step and again before
        // the last placement, which removes the rounding left by ten additions.
        for (int i = 0; i < 10 && frame; ++i) {
            frame->SetY(frame->Y() + step);
            Pump();
        }
        if (frame)
            frame->SetY(B);
    } else if (FARow >= 0 && frame->Y() > kDetailsFrameTop + 0.5) {
        const double step = (kDetailsFrameTop - frame->Y()) / 10;
        for (int i = 0; i < 10 && frame; ++i) {
            frame->SetY(frame->Y() + step);
            Pump();
        }
        if (frame)
            frame->SetY(kDetailsFrameTop);
    }
}

} // namespace

// The picture is white throughout and only its opacity varies, as it is used to fill text. One
// column holds the vertical fade and is drawn once for each X with the horizontal fade as the
// painter's opacity.
QImage MenuGradientPicture(bool Full)
{
    QImage pic(1729, 113, QImage::Format_ARGB32_Premultiplied);
    pic.fill(Qt::transparent);
    QPainter p(&pic);
    const double from = 30, to = Full ? 1640 : 1080, soft = 60;
    QImage vertical(1, 113, QImage::Format_ARGB32);
    for (int y = 0; y < 113; ++y)
        vertical.setPixel(0, y, qRgba(255, 255, 255, int(255 * (1.0 - 0.63 * y / 112.0))));
    // Nothing is drawn left of 30. The opacity then rises over 60 columns, so X 60 gets 0.5, and
    // it falls the same way before the right limit: with a limit of 1080, X 1050 gets 0.5 again.
    for (int x = 0; x < 1729; ++x) {
        double a = 1;
        if (x < from)
            a = 0;
        else if (x < from + soft)
            a = (x - from) / soft;
        else if (x > to)
            a = 0;
        else if (x > to - soft)
            a = (to - x) / soft;
        if (a <= 0)
            continue;
        p.setOpacity(a);
        p.drawImage(QRect(x, 0, 1, 113), vertical);
    }
    return pic;
}

namespace {

// The frame's backdrop, the menu bar with its labels and the two menu gradients.
void CreateFanArtMenu(tFanArtScreen& screen, tFanArtScreenControls& s, ui::TImage* bg, ui::TImage* frame)
{
    s.FanArt_Image_Details_Backdrop = Image(frame, QStringLiteral("FanArt_Image_Details_Backdrop"), 0, 0, 1720, 420);
    s.FanArt_Image_Details_Backdrop->SetOpacity(0.85);
    s.FanArt_Image_Details_Backdrop->SetHitTest(false);
    s.FanArt_Image_MenuBar = Image(frame, QStringLiteral("FanArt_Image_MenuBar"), 0, 0, 1720, 113);
    // The form keeps the click in scene coordinates. It is mapped into the bar, as the menu's
    // names are laid out from the bar's own left edge.
    s.FanArt_Image_MenuBar->OnClick = [&screen](ui::TControl* bar) {
        screen.FanArt_Image_MenuBarMouseDown(bar->mapFromScene(screen.Host().Form()->LastClickScenePos()).x());
    };
    s.FanArt_Label_MenuSelected = FanArtLabel(s.FanArt_Image_Details_Backdrop, "FanArt_Label_MenuSelected", 120, -15, 10, 120,
        "Segui UI", 90, kScreenWhite, true);
    s.FanArt_Label_Menus = FanArtLabel(s.FanArt_Image_Details_Backdrop, "FanArt_Label_Menus", 455, 31, 630, 68, "Segui UI", 48,
        kScreenWhite, false);
    // These two labels are never seen. They hold the texts that DrawMenuBar paints, and ShowFanArt
    // measures the selected name with one of them.
    s.FanArt_Label_MenuSelected->SetVisible(false);
    s.FanArt_Label_Menus->SetVisible(false);
    s.FanArt_Image_MenuGradient = Image(bg, QStringLiteral("FanArt_Image_MenuGradient"), 9, 307, 1729, 113);
    s.FanArt_Image_MenuGradientFull = Image(bg, QStringLiteral("FanArt_Image_MenuGradientFull"), 9, 155, 1729, 113);
    // Drawn the first time the fan-art menu needs them.
    for (const bool full : {false, true})
        (full ? s.FanArt_Image_MenuGradientFull : s.FanArt_Image_MenuGradient)
            ->SetPicture(ui::TPicture::Deferred({}, QSize(1729, 113), [full](const QByteArray&) { return MenuGradientPicture(full); }));
    // The gradients stay hidden because DrawMenuBar only takes their pictures as fills.
    s.FanArt_Image_MenuGradient->SetVisible(false);
    s.FanArt_Image_MenuGradientFull->SetVisible(false);
}

// The details page: play and trailer, title, year, stars, dates, disc, covers and the five
// badges (disc type, codec, resolution, frame rate, aspect ratio), and the zoomed cover.
void CreateFanArtDetails(tFanArtScreen& screen, tFanArtScreenControls& s, ui::TImage* frame)
{
    auto* d = Image(frame, QStringLiteral("FanArt_Image_Details"), 25, 40, 1680, 380);
    s.FanArt_Image_Details = d;
    s.FanArt_Details_Label_Play = FanArtLabel(d, "FanArt_Details_Label_Play", 80, 90, 10, 52, "Calibri", 42, kScreenSkyBlue, true);
    // The click moves the focus to Play and posts the Return key, so playback starts by the same
    // path as from the keyboard and not from here.
    s.FanArt_Details_Label_Play->OnClick = [&screen](ui::TControl*) {
        Guarded(QStringLiteral("FanArt_Details_Label_PlayClick"), [&] {
            FACol = 0;
            FARow = 1;
            screen.ShowFanArt(CurrentTitle());
            screen.Host().PostKey(vk::VK_RETURN);
        });
    };
    s.FanArt_Details_Label_Trailer =
        FanArtLabel(d, "FanArt_Details_Label_Trailer", 230, 90, 10, 52, "Calibri", 42, kScreenSkyBlue, true);
    s.FanArt_Details_Label_Title = FanArtLabel(d, "FanArt_Details_Label_Title", 80, 165, 10, 45, "Arial", 37, kScreenGhostWhite, true);
    s.FanArt_Details_Label_Year = FanArtLabel(d, "FanArt_Details_Label_Year", 80, 218, 10, 40, "Verdana", 32, kScreenGhostWhite, true);
    s.FanArt_Details_Image_Stars = Image(d, QStringLiteral("FanArt_Details_Image_Stars"), 174, 223, 175, 33);
    // The three lines under the stars keep clear of the panel's foot (its frame at 380).
    s.FanArt_Details_Label_DateRuntimeGenre =
        FanArtLabel(d, "FanArt_Details_Label_DateRuntimeGenre", 80, 264, 10, 32, "Verdana", 24, kScreenGhostWhite, true);
    s.FanArt_Details_Label_DiscLocation =
        FanArtLabel(d, "FanArt_Details_Label_DiscLocation", 80, 298, 10, 32, "Verdana", 24, kScreenGhostWhite, true);
    s.FanArt_Details_Label_DiscPath = FanArtLabel(d, "FanArt_Details_Label_DiscPath", 80, 332, 10, 32, "Verdana", 24, kScreenGhostWhite, true);
    s.FanArt_Details_Image_Rated = Image(d, QStringLiteral("FanArt_Details_Image_Rated"), 1100, 40, 100, 35);
    s.FanArt_Details_Image_BackCover = Image(d, QStringLiteral("FanArt_Details_Image_BackCover"), 1064, 123, 169, 240);
    s.FanArt_Details_Image_FrontCover = Image(d, QStringLiteral("FanArt_Details_Image_FrontCover"), 1262, 20, 245, 343);
    for (ui::TImage* c : {s.FanArt_Details_Image_BackCover, s.FanArt_Details_Image_FrontCover})
        Shadow(c, 9, 0.6, 0.6);
    // A click on a cover only moves the focus to it, and the redraw then opens the zoom. A click
    // on the zoom puts the focus back on Play, which closes it in the same way.
    s.FanArt_Details_Image_BackCover->OnClick = [&screen](ui::TControl*) {
        Guarded(QStringLiteral("FanArt_Details_Image_BackCoverClick"), [&] {
            FACol = 2;
            FARow = 1;
            screen.ShowFanArt(CurrentTitle());
        });
    };
    s.FanArt_Details_Image_FrontCover->OnClick = [&screen](ui::TControl*) {
        Guarded(QStringLiteral("FanArt_Details_Image_FrontCoverClick"), [&] {
            FACol = 3;
            FARow = 1;
            screen.ShowFanArt(CurrentTitle());
        });
    };
    s.FanArt_Details_Rectangle_DiscType = DetailsBadge(d, "FanArt_Details_Rectangle_DiscType", 20);
    s.FanArt_Details_Rectangle_Codec = DetailsBadge(d, "FanArt_Details_Rectangle_Codec", 91);
    s.FanArt_Details_Rectangle_Resolution = DetailsBadge(d, "FanArt_Details_Rectangle_Resolution", 162);
    s.FanArt_Details_Rectangle_FPS = DetailsBadge(d, "FanArt_Details_Rectangle_FPS", 232);
    s.FanArt_Details_Rectangle_AR = DetailsBadge(d, "FanArt_Details_Rectangle_AR", 303);
    s.FanArt_Details_Image_DiscType = Image(s.FanArt_Details_Rectangle_DiscType, QStringLiteral("FanArt_Details_Image_DiscType"), 0, 0, 114, 60);
    auto centred = [](ui::TLabel* l) {
        l->SetHorzAlign(ui::TTextAlign::Center);
        l->SetVertAlign(ui::TTextAlign::Center);
        return l;
    };
    s.FanArt_Details_Label_CodecBig = centred(
        FanArtLabel(s.FanArt_Details_Rectangle_Codec, "FanArt_Details_Label_CodecBig", 0, 0, 114, 40, "Default", 28, kScreenWhite, false));
    s.FanArt_Details_Label_CodecSmall = centred(
        FanArtLabel(s.FanArt_Details_Rectangle_Codec, "FanArt_Details_Label_CodecSmall", 0, 28, 114, 24, "Default", 12, kScreenWhite, false));
    s.FanArt_Details_Label_Resolution = centred(FanArtLabel(s.FanArt_Details_Rectangle_Resolution,
        "FanArt_Details_Label_Resolution", 0, 0, 114, 60, "Default", 24, kScreenWhite, false));
    s.FanArt_Details_Label_FPSInt =
        FanArtLabel(s.FanArt_Details_Rectangle_FPS, "FanArt_Details_Label_FPSInt", 0, -3, 61, 60, "Default", kFpsIntFontSize, kScreenWhite, false);
    // The whole frames end before "FPS" (at 63): their box is 61 wide, its text right-aligned.
    s.FanArt_Details_Label_FPSInt->SetHorzAlign(ui::TTextAlign::Trailing);
    s.FanArt_Details_Label_FPSDec =
        FanArtLabel(s.FanArt_Details_Rectangle_FPS, "FanArt_Details_Label_FPSDec", 74, 24, 40, 24, "Default", 16, kScreenWhite, false);
    auto* fpsText = FanArtLabel(s.FanArt_Details_Rectangle_FPS, "FanArt_Details_Label_FPSText", 63, 7, 50, 22, "Default", 16, kScreenWhite, false);
    fpsText->SetText(QStringLiteral("FPS"));
    auto* arScreen = new ui::TRectangle(s.FanArt_Details_Rectangle_AR, QStringLiteral("FanArt_Details_Rectangle_ARScreen"));
    arScreen->SetBounds(0, 5, 114, 50);
    arScreen->SetOpacity(0.6);
    arScreen->SetFillNone();
    arScreen->SetStroke(QColor::fromRgba(0xFFD3D3D3), 1);
    arScreen->SetCornerRadius(5);
    s.FanArt_Details_Label_AR =
        centred(FanArtLabel(s.FanArt_Details_Rectangle_AR, "FanArt_Details_Label_AR", 0, 0, 114, 60, "Default", 24, kScreenWhite, false));
    s.FanArt_Details_Image_CoverZoom = Image(d, QStringLiteral("FanArt_Details_Image_CoverZoom"), 0, -700, 720, 1080);
    s.FanArt_Details_Image_CoverZoom->SetVisible(false);
    s.FanArt_Details_Image_CoverZoom->OnClick = [&screen](ui::TControl*) {
        Guarded(QStringLiteral("FanArt_Details_Image_CoverZoomClick"), [&] {
            FACol = 0;
            FARow = 1;
            screen.ShowFanArt(CurrentTitle());
        });
    };
}

// The synopsis, extras, cast and crew, audio and subtitles, and similar titles pages.
void CreateFanArtPages(tFanArtScreen& screen, tFanArtScreenControls& s, ui::TImage* frame)
{
    s.FanArt_Image_Synopsis_Parent = Image(frame, QStringLiteral("FanArt_Image_Synopsis_Parent"), 40, 130, 1680, 290);
    // The parent is a fixed window of 290, and clipping hides the parts of the much taller
    // synopsis page above and below it.
    s.FanArt_Image_Synopsis_Parent->SetClipChildren(true);
    s.FanArt_Image_Synopsis = Image(s.FanArt_Image_Synopsis_Parent, QStringLiteral("FanArt_Image_Synopsis"), 0, 0, 1680, 290);
    s.FanArt_Synopsis_Label_Description = FanArtLabel(s.FanArt_Image_Synopsis, "FanArt_Synopsis_Label_Description", 65, 0, 1580,
        290, "Verdana", 26, kScreenSkyBlue, false);
    s.FanArt_Synopsis_Label_Description->SetWordWrap(true);
    s.FanArt_Synopsis_Label_Description->SetVertAlign(ui::TTextAlign::Leading);
    s.FanArt_Image_Extras = Image(frame, QStringLiteral("FanArt_Image_Extras"), 25, 40, 1680, 380);
    s.FanArt_Extras_Label_Extras =
        FanArtLabel(s.FanArt_Image_Extras, "FanArt_Extras_Label_Extras", 80, 100, 1580, 280, "Verdana", 26, kScreenSkyBlue, false);
    s.FanArt_Extras_Label_Extras->SetWordWrap(true);
    s.FanArt_Extras_Label_Extras->SetVertAlign(ui::TTextAlign::Leading);

    // Cast + crew
    s.FanArt_Image_CastCrewParent = Image(frame, QStringLiteral("FanArt_Image_CastCrewParent"), 25, 130, 1680, 290);
    s.FanArt_Image_CastCrewParent->SetClipChildren(true);
    s.FanArt_Image_CastCrew = Image(s.FanArt_Image_CastCrewParent, QStringLiteral("FanArt_Image_CastCrew"), 0, 0, 1680, 0);
    // The header belongs to the window and not to the scrolled page, so it stays in place while
    // the rows move.
    s.FanArt_CastCrew_Label_Header = FanArtLabel(s.FanArt_Image_CastCrewParent, "FanArt_CastCrew_Label_Header", 88, 0, 10, 50,
        "Calibri Light", 40, kScreenWhite, true);

    // Audio + subs
    s.FanArt_Image_AudioSubs = Image(frame, QStringLiteral("FanArt_Image_AudioSubs"), 25, 130, 1680, 380);
    s.FanArt_AudioSubs_Label_AudioTracks = FanArtLabel(s.FanArt_Image_AudioSubs, "FanArt_AudioSubs_Label_AudioTracks", 88, 0, 10,
        50, "Calibri Light", 40, kScreenWhite, true);
    s.FanArt_AudioSubs_Label_Subtitles = FanArtLabel(s.FanArt_Image_AudioSubs, "FanArt_AudioSubs_Label_Subtitles", 600, 0, 10,
        50, "Calibri Light", 40, kScreenWhite, true);

    // Similar titles
    auto* sim = Image(frame, QStringLiteral("FanArt_Image_SimilarMovies"), 25, 100, 1680, 320);
    sim->SetClipChildren(true);
    s.FanArt_Image_SimilarMovies = sim;
    s.FanArt_SimilarMovies_Label_ToggleWatched =
        FanArtLabel(sim, "FanArt_SimilarMovies_Label_ToggleWatched", 0, 0, 1680, 50, "Default", 36, kScreenSkyBlue, false);
    s.FanArt_SimilarMovies_Label_ToggleWatched->SetHorzAlign(ui::TTextAlign::Center);
    s.FanArt_SimilarMovies_Label_ToggleWatched->OnClick = [&screen](ui::TControl*) {
        screen.FanArt_SimilarMovies_Label_ToggleWatchedClick();
    };
    // The frame starts at 60 so that the glow, which reaches 30 above the covers, still lies
    // inside the clipped page.
    s.FanArt_SimilarMovies_ImgCoverFrame = Image(sim, QStringLiteral("FanArt_SimilarMovies_ImgCoverFrame"), 345, 60, 4500, 200);
    s.FanArt_SimilarMovies_Image_Stars = Image(sim, QStringLiteral("FanArt_SimilarMovies_Image_Stars"), 156, 274, 175, 33);
    s.FanArt_SimilarMovies_Label_Title =
        FanArtLabel(sim, "FanArt_SimilarMovies_Label_Title", 351, 268, 10, 43, "Default", 32, kScreenGhostWhite, true);
    s.FanArt_SimilarMovies_Label_Year =
        FanArtLabel(sim, "FanArt_SimilarMovies_Label_Year", 351, 268, 10, 43, "Default", 32, kScreenGhostWhite, true);
    s.FanArt_SimilarMovies_Label_TitNum =
        FanArtLabel(sim, "FanArt_SimilarMovies_Label_TitNum", 1490, 268, 100, 43, "Default", 32, kScreenWhite, false);
    s.FanArt_SimilarMovies_Label_TitNum->SetHorzAlign(ui::TTextAlign::Trailing);
    s.FanArt_SimilarMovies_Label_TotTits =
        FanArtLabel(sim, "FanArt_SimilarMovies_Label_TotTits", 1600, 268, 100, 43, "Default", 32, kScreenSkyBlue, false);
}

// The actions page: watched flag, watch list, background; a click selects the action and
// takes Enter's path.
void CreateFanArtActions(tFanArtScreen& screen, tFanArtScreenControls& s, ui::TImage* frame)
{
    auto* act = Image(frame, QStringLiteral("FanArt_Image_Actions"), 0, 130, 1720, 290);
    act->SetClipChildren(true);
    s.FanArt_Image_Actions = act;
    // Each entry ties a label to its FARow value and to the member that keeps it. The row must
    // agree with the order in DrawActions and with the cases in ActionPanelEnter.
    const struct
    {
        const char* name;
        int row;
        qreal y;
        ui::TLabel** target;
    } actions[] = {{"FanArt_Actions_Label_SetWatchedFlag", 1, 24, &s.FanArt_Actions_Label_SetWatchedFlag},
        {"FanArt_Actions_Label_SetWatchList", 2, 100, &s.FanArt_Actions_Label_SetWatchList},
        {"FanArt_Actions_Label_SetBackground", 3, 176, &s.FanArt_Actions_Label_SetBackground}};
    for (const auto& a : actions) {
        ui::TLabel* l = FanArtLabel(act, a.name, 0, a.y, 1680, 48, "Default", 32, kScreenSkyBlue, false);
        l->SetHorzAlign(ui::TTextAlign::Center);
        const QString handler = QString::fromLatin1(a.name) + QStringLiteral("Click");
        const int row = a.row;
        // The handler's name and the row are captured by value, since the table and the loop
        // variable are gone by the time of a click.
        l->OnClick = [&screen, handler, row](ui::TControl*) {
            Guarded(handler, [&] {
                FARow = row;
                screen.ShowFanArt(CurrentTitle());
                screen.Host().PostKey(vk::VK_RETURN);
            });
        };
        *a.target = l;
    }
}

} // namespace

void tFanArtScreen::Create(tScreenHost& Host)
{
    // The host has to be stored before the menu and the pages are made, as their click handlers
    // reach the form and the keys through it. The background must already be in the layout,
    // because the frame and all pages hang on it.
    Host_ = &Host;
    Background_ = Host.Layout()->Find<ui::TImage>(QStringLiteral("ImageFanArtBackground"));
    BackButton_ = Host.Layout()->Find<ui::TImage>(QStringLiteral("Image_FanArtBackButton"));
    tFanArtScreenControls& s = Controls_;
    ui::TImage* bg = Background_;
    auto* frame = Image(bg, QStringLiteral("FanArt_Image_Details_Frame"), 100, kDetailsFrameTop, 1720, 420);
    s.FanArt_Image_Details_Frame = frame;
    CreateFanArtMenu(*this, s, bg, frame);
    CreateFanArtDetails(*this, s, frame);
    CreateFanArtPages(*this, s, frame);
    CreateFanArtActions(*this, s, frame);
    for (ui::TImage* p : {s.FanArt_Image_Details, s.FanArt_Image_Synopsis_Parent, s.FanArt_Image_CastCrewParent,
             s.FanArt_Image_AudioSubs, s.FanArt_Image_Extras, s.FanArt_Image_SimilarMovies, s.FanArt_Image_Actions})
        p->SetVisible(false);
}

void tFanArtScreen::Show() { ShowFanArt(CurrentTitle()); }

void tFanArtScreen::Hide()
{
    if (Background_)
        Background_->SetVisible(false);
}

// A title that belongs to a series shows the picture of the series, found by its ID without regard
// to case. An empty result means that no file exists, and LoadFanArt then takes the default
// background.
QString FanArtFile(int TitleIndex)
{
    int t = TitleIndex;
    if (ValidTitleIndex(t) && !MovieDB.Title.at(t).TVSeriesID.isEmpty()) {
        const QString series = MovieDB.Title.at(t).TVSeriesID.toUpper();
        // The index is cleared before the search, so a series that isn't in the list ends in the
        // empty result below and not with the episode's own picture.
        t = -1;
        for (int i = 0; i < MovieDB.Title.size(); ++i)
            if (MovieDB.Title.at(i).ID.toUpper() == series) {
                t = i;
                break;
            }
    }
    if (!ValidTitleIndex(t))
        return QString();
    const tTitle& title = MovieDB.Title.at(t);
    if (Settings.LocalArt) {
        const QString cached = ArtFile(ArtCacheDir + title.ID, title.ImgFanArt);
        if (IsExistingFile(cached))
            return cached;
    }
    if (title.ImgFanArt.isEmpty())
        return QString();
    const QString file = Settings.UseQHB ? ArtFile(QHBShareDir + title.ID, title.ImgFanArt) : ArtFile(title.Directory, title.ImgFanArt);
    return IsExistingFile(file) ? file : QString();
}

// The image is found by name because the same method also fills the main screen's background.
// Exceptions thrown inside are reported here too, so a caller carries on with whatever picture was
// there.
void tFanArtScreen::LoadFanArt(const QString& TargetImage, int TitleIndex)
{
    try {
        auto* target = Host_->Form()->Find<ui::TImage>(TargetImage);
        if (!target)
            throw EArgumentException(QStringLiteral("No image named ") + TargetImage);
        QString file = FanArtFile(TitleIndex);
        if (file.isEmpty())
            file = ProgramPath(QStringLiteral("Skins/TGX Default/Background_Default.png"));
        if (!target->LoadFromFile(file))
            throw EReadError(QStringLiteral("Cannot read the picture \"") + file + QLatin1Char('"'));
        Views().UpdateGlowEffect();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("LoadFanArt"), e);
    }
}

// With no usable name or no file the image is left untouched. CastRow counts on this: its new
// image stays empty and is given no width.
void GetHeadShot(const QString& Name, ui::TImage* SetImage)
{
    try {
        const QString base = PhotoFileName(Name);
        if (base.isEmpty())
            return;
        const QString file = ProgramPath(QStringLiteral("Photos/") + base + QStringLiteral(".jpg"));
        if (!IsExistingFile(file))
            return;
        if (!SetImage->LoadFromFile(file))
            throw EReadError(QStringLiteral("Cannot read the picture \"") + file + QLatin1Char('"'));
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("GetHeadShot"), e);
    }
}

// This frees the controls of three pages at once: cast and crew, audio and subtitles, and similar
// titles. Clearing SimilarMoviesLoaded belongs with it, since the covers and the list they were
// made from must be renewed together.
void FreeHeadshots()
{
    try {
        for (QList<QPointer<ui::TLabel>>* l : {&Headshots.Actor, &Headshots.ActorRole, &Headshots.Crew, &Headshots.CrewRole})
            for (const QPointer<ui::TLabel>& c : *l)
                Drop(c);
        for (QList<QPointer<ui::TImage>>* l : {&Headshots.ActorImg, &Headshots.CrewImg})
            for (const QPointer<ui::TImage>& c : *l)
                Drop(c);
        Headshots = {};
        FreeAudioSubs();
        for (const QPointer<ui::TImage>& c : SimilarMovieCovers)
            Drop(c);
        SimilarMovieCovers.clear();
        SimilarMoviesLoaded = false;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("FreeHeadshots"), e);
    }
}

// The screen is drawn from FAPanel, FARow and FACol, so callers change those first and then call
// this. All pages are hidden, the chosen one is drawn, and only then is the background raised. The
// slide comes near the end because it pumps events. An invalid index throws, is reported here, and
// leaves the screen as it was.
void tFanArtScreen::ShowFanArt(int T)
{
    try {
        if (!ValidTitleIndex(T))
            throw ERangeError(QStringLiteral("No title at index %1").arg(T));
        tFanArtScreenControls& s = Controls_;
        ui::TImage* bg = Background_;
        LoadFanArt(bg->Name(), T);
        // White marks the menu as focused. When the focus is in a page, the end colour is
        // transparent and the selected name fades out towards its foot.
        const QColor end = FARow == 0 ? kScreenWhite : QColor(0, 0, 0, 0);
        s.FanArt_Label_MenuSelected->SetOpacity(FARow == 0 ? 1 : 0);
        s.FanArt_Label_Menus->SetOpacity(FARow == 0 ? 1 : 0);
        s.FanArt_Image_CastCrewParent->SetVisible(false);
        s.FanArt_Image_Synopsis_Parent->SetVisible(false);

        const QStringList names = PanelNames();
        // Clamping keeps the name lookup and the switch below within the seven panels, whatever
        // FAPanel holds.
        const int panel = std::clamp(FAPanel, 0, 6);
        s.FanArt_Label_MenuSelected->SetText(names.at(panel));
        // The width must be taken after the text is set, as the line of the other names is built
        // to leave room for it.
        const double w = s.FanArt_Label_MenuSelected->TextSize().width();
        s.FanArt_Label_Menus->SetText(FanArtMenuLine(names, panel, w));
        if (panel == 1)
            s.FanArt_Image_Synopsis_Parent->SetVisible(true);
        if (panel == 2)
            s.FanArt_Image_CastCrewParent->SetVisible(true);
        DrawMenuBar(s, s.FanArt_Label_MenuSelected->Text(), s.FanArt_Label_Menus->Text(), end);

        for (ui::TImage* p : {s.FanArt_Image_Details, s.FanArt_Image_Synopsis, s.FanArt_Image_CastCrew,
                 s.FanArt_Image_AudioSubs, s.FanArt_Image_Extras, s.FanArt_Image_SimilarMovies, s.FanArt_Image_Actions})
            p->SetVisible(false);
        s.FanArt_Image_Details_Backdrop->SetPicture(SkinPicture(QStringLiteral("FanArt_Image_Details_Backdrop")));
        const tTitle& t = MovieDB.Title.at(T);
        switch (panel) {
        case 0: DrawDetails(s, T); break;
        case 1: DrawSynopsis(s, t); break;
        case 2: DrawCast(s, t); break;
        case 3: DrawAudioSubs(s, t); break;
        case 4: DrawExtras(s, t); break;
        case 5: DrawSimilar(*this, s, T); break;
        case 6: DrawActions(s, T); break;
        }
        bg->SetVisible(true);
        bg->BringToFront();
        // The back button lives on the title list too; on this screen it sits on the fan art.
        ui::TImage* back = BackButton_;
        back->setParentItem(bg);
        back->SetBitmap(SkinImage(QStringLiteral("Image_FanArtBackButton")));
        back->SetVisible(true);
        Slide(s);
        MainScreen().UpdateRemote(true, false);
        back->BringToFront();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ShowFanArt"), e);
    }
}

void tFanArtScreen::SimilarMoviesCoverClick(const QString& SenderName)
{
    try {
        SlideShows().ResetSlideShow();
        bool ok = false;
        // The cover's number is the part after the last underscore: \"SimMovieCover_3\" gives 3. A
        // name without a number there counts as the first cover.
        int k = SenderName.section(QLatin1Char('_'), -1).toInt(&ok);
        if (!ok)
            k = 0;
        // The first click on a cover only focuses it, and a second one on the same cover opens its
        // title with the focus back on the menu. Breadcrumb keeps that title for the redraws that
        // follow.
        if (k == FACol && FARow == 2) {
            if (k < 0 || k >= SimilarMovies.size())
                throw ERangeError(QStringLiteral("No similar title at %1").arg(k));
            FARow = 0;
            FACol = 0;
            FAPanel = 0;
            Breadcrumb = SimilarMovies.at(k);
            ShowFanArt(Breadcrumb);
        } else {
            FACol = k;
            FARow = 2;
            ShowFanArt(CurrentTitle());
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("SimilarMoviesCoverClick"), e);
    }
}

void tFanArtScreen::FanArt_SimilarMovies_Label_ToggleWatchedClick()
{
    try {
        SlideShows().ResetSlideShow();
        FARow = 1;
        FACol = 0;
        ShowUnwatchedOnlySimMovies = !ShowUnwatchedOnlySimMovies;
        // The covers have to be freed before the redraw. Otherwise DrawSimilar would keep the list
        // found with the old filter.
        FreeHeadshots();
        ShowFanArt(CurrentTitle());
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("FanArt_SimilarMovies_Label_ToggleWatchedClick"), e);
    }
}

void tFanArtScreen::FanArt_Image_MenuBarMouseDown(double X)
{
    try {
        // The hit is worked out from the length and position of the selected name, which are read
        // from the hidden label set by the last draw.
        const tMenuClick c = MenuBarClick(FAPanel, FARow, X, Controls_.FanArt_Label_MenuSelected->Text().size(),
            Controls_.FanArt_Label_MenuSelected->X());
        FAPanel = c.Panel;
        FARow = c.Row;
        ShowFanArt(CurrentTitle());
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("FanArt_Image_MenuBarMouseDown"), e);
    }
}

// ---- keys ----------------------------------------------------------------------------------------

namespace {

// The centre cover of the grid: column 5 of RowCount slots per column.
int CentreSlot()
{
    // A RowCount of 0 is taken as 1, which avoids a division by zero in the remainder. With 4 rows
    // and item 10 the slot is 20 + 2 = 22.
    const int rc = RowCount > 0 ? RowCount : 1;
    return rc * 5 + (ItemIndex % rc);
}

} // namespace

// While a cover is zoomed, only Enter does anything: it closes the zoom and returns to the row the
// zoom came from. The other rows pass their keys on to FanArtRowKey.
void tFanArtScreen::RowKey(const QString& Key)
{
    switch (Row) {
    case RowFanArtZoom:
    case RowSeriesFanArtZoom:
    case RowBoxFanArtZoom:
        if (Key == QLatin1String("EnterOK")) {
            Row = Row == RowFanArtZoom ? RowFanArt : Row == RowSeriesFanArtZoom ? RowSeriesFanArt
                                                                                : RowBoxFanArt;
            Controls_.FanArt_Details_Image_CoverZoom->SetVisible(false);
        }
        return;
    default: FanArtRowKey(Key); return;
    }
}

void tFanArtScreen::FanArtRowKey(const QString& Key)
{
    using enum tFanArtCursor::tPanel;
    if (Key == QLatin1String("Left") || Key == QLatin1String("Right") || Key == QLatin1String("Up") ||
        Key == QLatin1String("Down")) {
        tFanArtPanels p;
        // The limits are the sizes of the lists from the last draw, so they are 0 for a page that
        // hasn't been built since FreeHeadshots.
        p.Actors = Headshots.Actor.size();
        p.Crew = Headshots.Crew.size();
        p.Similar = SimilarMovieCovers.size(); // the covers and the glow
        p.SimilarUpdating = SimilarMoviesUpdateInProgress;
        if (ValidTitleIndex(CurrentTitle()))
            p.ExtrasLineBreaks = MovieDB.Title.at(CurrentTitle()).ExtraFeatures.count(QLatin1Char('\n'));
        // The move is tried on a copy. The shared values change and the screen is redrawn only if
        // the cursor really moved, so a key at an edge costs nothing.
        tFanArtCursor c{FAPanel, FARow, FACol};
        if (MoveFanArtCursor(c, Key, p)) {
            FAPanel = c.Panel;
            FARow = c.Row;
            FACol = c.Col;
            Views().ShowFanArt(CurrentTitle());
        }
        return;
    }
    if (Key == QLatin1String("EnterOK")) {
        if (FAPanel == Details && FARow == 1) {
            if (FACol == 0)
                Playback().PlayClick(QString(), CurrentTitle(), -1, -1, false);
            else if (FACol == 1)
                PlayTrailerOf(CurrentTitle());
        } else if (FAPanel == Cast && FARow > 0) {
            // The list opens at its first title. Setting the previous index to the same value
            // leaves no move to animate.
            PrevACIndex = 0;
            ACIndex = 0;
            CoverRowOffset = 0;
            Row = RowActorCrewDetail;
            Views().ShowActorCrewDetail();
            Views().UpdateGlowEffect();
        } else if (FAPanel == Similar && FARow == 1) {
            Views().FanArt_SimilarMovies_Label_ToggleWatchedClick();
        } else if (FAPanel == Similar && FARow == 2) {
            if (FACol >= 0 && FACol < SimilarMovies.size()) {
                Breadcrumb = SimilarMovies.at(FACol);
                FARow = 0;
                FACol = 0;
                FAPanel = 0;
                Views().ShowFanArt(Breadcrumb);
            }
        } else if (FAPanel == Action && FARow >= 1 && FARow <= 3) {
            ActionPanelEnter();
        }
        return;
    }
    if (Key == QLatin1String("Back")) {
        // Back goes up one level at a time: from a person to the menu, from a box or series title
        // to its list, and otherwise out of the screen.
        if (FAPanel == Cast && FARow > 0) {
            FARow = 0;
            Views().ShowFanArt(CurrentTitle());
        } else if (Row == RowBoxFanArt || Row == RowSeriesFanArt) {
            // Back to the list the title was opened from: drawn again on top of the details
            // screen it covers, with the focus where it was (no move to animate).
            Row = Row == RowBoxFanArt ? RowBoxSetDetail : RowSeriesDetail;
            PrevACIndex = ACIndex;
            Views().ShowActorCrewDetail();
        } else {
            // With Breadcrumb at -1 the title falls back to the list's selection. Clearing ACIndex
            // keeps ActionPanelEnter from taking an old list entry for the title on show.
            Breadcrumb = -1;
            Row = PrevRow;
            Hide();
            Views().FreeActorCrewCovers();
            Views().FreeHeadshots();
            ACIndex = -1;
            MainScreen().UpdateRemote(false, true);
        }
        Views().UpdateGlowEffect();
        Views().UpdateDetails();
    }
}

// The title's own first trailer goes before the one on the web. If no trailer host is set for the
// build, the reason goes to the log and nothing is played.
void tFanArtScreen::PlayTrailerOf(int T)
{
    if (!ValidTitleIndex(T))
        return;
    const tTitle& t = MovieDB.Title.at(T);
    if (!t.Trailers.isEmpty() && !t.Trailers.first().TrailerLoc.isEmpty()) {
        Playback().PlayMovieTrailer(t.Trailers.first().TrailerLoc);
        return;
    }
    if (t.YouTubeTrailerID.isEmpty())
        return;
    const QString host = BuildHost(tBuildHost::Trailer);
    if (host.isEmpty()) {
        DebugLogWrite(QStringLiteral("No trailer site is built in; the trailer of ") + t.Title + QStringLiteral(" is not played"),
            QString(), false);
        return;
    }
    Playback().PlayMovieTrailer(TrailerWatchAddress(host, t.YouTubeTrailerID));
}

void tFanArtScreen::ActionPanelEnter()
{
    // The title on the screen; a list entry left behind by an earlier list is not it.
    const int t = CurrentTitle();
    if (!ValidTitleIndex(t))
        return;
    // The entry counts only if it is the very title on the screen. If ACIndex is 2 but the third
    // entry is another title, the change belongs to the grid's cover and not to the list's.
    const bool fromList = ACIndex >= 0 && ACIndex < ActorCrewTitles.size() && ActorCrewTitles.at(ACIndex) == t;
    if (FARow == 1) {
        Views().ToggleWatchedStatus2(t, -1, -1, -1, -1);
        // The redraw turns the label round, and the cover behind is then drawn again too. In the
        // grid that is the selected title, TitleIndex, which can differ from t when a similar
        // title is open.
        Views().ShowFanArt(t);
        if (fromList && ACIndex < ActorCrewCovers.size() && ActorCrewCovers.at(ACIndex))
            PutDVDCover(ActorCrewCovers.at(ACIndex), t, false, false);
        else
            Views().CreateDVDCover(CentreSlot(), TitleIndex, false, false);
        Pump();
    } else if (FARow == 2) {
        Views().ToggleWatchList(t);
        Views().ShowFanArt(t);
        Views().CreateDVDCover(CentreSlot(), TitleIndex, false, false);
        Pump();
    } else if (FARow == 3) {
        // The setting stores the title's name, under the media type being browsed. An index
        // outside 0 to 5 changes no setting, but the picture is still loaded into the main
        // background and the configuration saved.
        const QString name = MovieDB.Title.at(t).Title;
        QString* target = nullptr;
        switch (MediaTypeIndex) {
        case 0: target = &Settings.MTAllBackground; break;
        case 1: target = &Settings.MTMoviesBackground; break;
        case 2: target = &Settings.MTTVSeriesBackground; break;
        case 3: target = &Settings.MTMusicBackground; break;
        case 4: target = &Settings.MTDocsBackground; break;
        case 5: target = &Settings.MTOtherBackground; break;
        default: break;
        }
        if (target)
            *target = name;
        Views().LoadFanArt(QStringLiteral("ImageBackground"), t);
        SaveConfig();
    }
}
