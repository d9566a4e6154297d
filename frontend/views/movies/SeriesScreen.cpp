// The TV series screen and the season screen over it.
#include "frontend/views/movies/SeriesScreen.h"
#include "frontend/views/common/TGX_ScreenHelpers.h"

#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_PlaybackService.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/views/movies/TGX_CoverImages.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/movies/TGX_Covers.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "frontend/views/movies/TGX_TitleScreensLogic.h"
#include "frontend/views/movies/TGX_TitleScreensVars.h"
#include "platform/ui/UiFonts.h"
#include "platform/ui/UiLayout.h"
#include "platform/Exceptions.h"
#include "platform/ui/Ui.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_Types_Shared.h"
#include "platform/ui/UiPictureLimits.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPointer>
#include <algorithm>

namespace {

// The series has disc titles to list under "View Discs" (the parental limits applied).
bool SeriesHasDiscs(int Index)
{
    // Builds the complete list just to learn whether it is empty, so the answer follows the
    // parental settings of the moment. Show uses it to offer the button and SeriesKey to let Up
    // reach it, which keeps the two in step.
    return !BuildSeriesList(MovieDB.Title, Index, tParental{ParResShowUnrated, ParResShowAdult, ParResMaxRating}).Titles.isEmpty();
}

const QColor kSkyBlue(0x87, 0xCE, 0xEB);
// Shared by the details frame, the "View Discs" button and the right half of the season screen; a
// change here recolours all three.
const QColor kGradientFrom(0x49, 0x68, 0x8D), kGradientTo(0x2B, 0x36, 0x4A);

// Makes a one-style label at a position relative to its parent. Hit testing is off so that a click
// goes to the control beneath: the "View Discs" caption covers its whole button, yet the button's
// own OnClick has to fire.
ui::TLabel* MakeLabel(ui::TControl* parent, const char* name, const char* family, qreal size, qreal x, qreal y, qreal w,
    qreal h, const QColor& colour = Qt::white)
{
    auto* l = new ui::TLabel(parent, QString::fromLatin1(name));
    l->SetBounds(x, y, w, h);
    l->SetFont(QString::fromLatin1(family), size);
    l->SetFontColor(colour);
    l->SetHitTest(false);
    return l;
}

// Like MakeLabel, for pictures that are only looked at. Images that need clicks, such as the
// season banners and the back button, are created directly instead.
ui::TImage* MakeImage(ui::TControl* parent, const char* name, qreal x, qreal y, qreal w, qreal h)
{
    auto* i = new ui::TImage(parent, QString::fromLatin1(name));
    i->SetBounds(x, y, w, h);
    i->SetHitTest(false);
    return i;
}


// Returns 0 whenever no season is selected or the title is invalid. SeasonKey compares
// EpisodeIndex with this count minus one, so a count of 0 makes Down do nothing.
int EpisodesOfSelectedSeason()
{
    if (!ValidTitleIndex(TitleIndex))
        return 0;
    // SeasonIndex counts from 1 because 0 stands for "View Discs" and -1 for not chosen yet.
    // Season 3 on screen is therefore position 2 in the list, while 0 and -1 turn negative and
    // fail the range check.
    const int p = SeasonIndex - 1;
    const QList<tSeason>& s = MovieDB.Title.at(TitleIndex).Season;
    return p >= 0 && p < s.size() ? s.at(p).Episodes.size() : 0;
}


// A missing file gives a null image instead of an error; callers test isNull() to go on to their
// next source.
QImage SeriesPicture(const QString& path)
{
    return IsExistingFile(path) ? DecodeOutsidePicture(path) : QImage();
}

// The one-line width of a label's text in its font.
qreal TextWidth(const ui::TLabel* l)
{
    // Measures the text itself and not the control, whose width may be larger than the words in
    // it. Show needs the real end of the years to put the stars behind it.
    return QFontMetricsF(ui::MakeFont(l->TextSettings().Font)).horizontalAdvance(l->Text());
}

// Both arguments are positions counted from 0, not the printed season and episode numbers. The
// second path indexes the lists without a check, so callers must have validated TitleIndex, season
// and episode first, as ShowSeason does.
bool EpisodeWatched(int season, int episode)
{
    if (UseQHB)
        return GetWatchedStatus(TitleIndex, season, episode, -1, false, false);
    return MovieDB.Title.at(TitleIndex).Season.at(season).Episodes.at(episode).WatchedTGX;
}

// A stored picture path for a title: with LocalArt the art cache's copy when it exists, else
// the stored path; without LocalArt the stored path only when the title has fan art.
QString StoredArt(const tTitle& t, const QString& stored)
{
    // An empty path must stay empty: joined with a folder or mapped, it could no longer be told
    // apart from a real picture path.
    if (stored.isEmpty())
        return QString();
    if (Settings.LocalArt) {
        const QString cached = ArtFile(ArtCacheDir + t.ID, FileNamePart(stored));
        if (IsExistingFile(cached))
            return cached;
        // The stored path is returned without checking that the file exists; SeriesPicture makes
        // that check when it loads it.
        return MapPath(stored);
    }
    // Fan art acts as the switch here: with LocalArt off, a title without it gets an empty path
    // for its banners and episode pictures too, even when those have stored paths.
    return t.ImgFanArt.isEmpty() ? QString() : MapPath(stored);
}

} // namespace

// Builds the control tree once, in 1920 x 1080 coordinates, parents before children because child
// bounds are relative to the parent. The names matter as well as the pointers: SeasonKey and
// SetNamedVisible find controls by name, and ViewDiscsClick tells its senders apart by it.
// Positions that depend on the title are set again by Show and ShowSeason.
void tSeriesScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    tSeriesScreenControls& s = Controls_;
    auto* bg = new ui::TImage(Host.Layout(), QStringLiteral("ImageSeriesBackground"));
    bg->SetBounds(0, 0, 1920, 1080);
    bg->SetWrapMode(ui::TImageWrapMode::Stretch);
    bg->SetClipChildren(true); // the banner column runs past the screen
    // Everything on both screens is a child of this image, so hiding it hides them together. Show
    // makes it visible.
    bg->SetVisible(false);
    s.ImageSeriesBackground = bg;

    auto* frame = new ui::TRectangle(bg, QStringLiteral("Series_Image_Details_Frame"));
    frame->SetBounds(60, 620, 1362, 400);
    frame->SetFillGradient(kGradientFrom, kGradientTo);
    frame->SetStrokeNone();
    frame->SetCornerRadius(10);
    frame->SetOpacity(0.88);
    frame->SetHitTest(false);
    s.Series_Image_Details_Frame = frame;
    s.Series_Label_Title = MakeLabel(frame, "Series_Label_Title", "Arial", 48, 25, 0, 1313, 60, kScreenGhostWhite);
    s.Series_Label_Title->SetHorzAlign(ui::TTextAlign::Center);
    s.Series_Label_Years = MakeLabel(frame, "Series_Label_Years", "Verdana", 32, 201, 68, 400, 40);
    s.Series_Label_Years->SetAutoSize(true);
    // The x of 400 is only a starting value; Show moves the stars to the end of the years text.
    s.Series_Image_Stars = MakeImage(frame, "Series_Image_Stars", 400, 70, 175, 33);
    s.Series_Label_Runtime = MakeLabel(frame, "Series_Label_Runtime", "Verdana", 24, 201, 110, 1150, 32);
    s.Series_Label_Located = MakeLabel(frame, "Series_Label_Located", "Verdana", 24, 201, 144, 1150, 32);
    s.Series_Label_Description = MakeLabel(frame, "Series_Label_Description", "Verdana", 22, 36, 188, 1301, 209);
    s.Series_Label_Description->SetWordWrap(true);
    s.Series_Label_Description->SetVertAlign(ui::TTextAlign::Leading);
    s.Series_Image_Rated = MakeImage(frame, "Series_Image_Rated", 50, 90, 78, 78);
    s.Series_Image_Rated->SetWrapMode(ui::TImageWrapMode::Stretch);

    // Holds the "View Discs" button, the season banners and the focus frame, so that changing its
    // Y scrolls them as one column. It covers the screen, hence no hit testing of its own.
    auto* banners = new ui::TImage(bg, QStringLiteral("Series_Image_BannerFrame"));
    banners->SetBounds(0, 0, 1920, 1080);
    banners->SetHitTest(false);
    s.Series_Image_BannerFrame = banners;
    auto* vd = new ui::TRectangle(banners, QStringLiteral("Series_Rectangle_ViewDiscs"));
    // The button takes the slot above the first banner: 62 plus the row step of 74 gives 136,
    // where Show puts banner 0. The same numbers appear again in Show and must change with these.
    vd->SetBounds(1482, 62, 379, 70);
    vd->SetFillGradient(kGradientFrom, kGradientTo);
    vd->SetStroke(QColor(0xDC, 0xDC, 0xDC), 2);
    vd->SetCornerRadius(5);
    // Starts at the opacity of an unselected entry; the animation in Show raises it to 1 when
    // SeasonIndex is 0.
    vd->SetOpacity(0.5);
    vd->OnClick = [this](ui::TControl*) { ViewDiscsClick(QStringLiteral("Series_Rectangle_ViewDiscs")); };
    s.Series_Rectangle_ViewDiscs = vd;
    s.Series_Label_ViewDiscs = MakeLabel(vd, "Series_Label_ViewDiscs", "Verdana", 32, 0, 0, 379, 70);
    s.Series_Label_ViewDiscs->SetHorzAlign(ui::TTextAlign::Center);
    // Has no bounds yet, because Show places it around the selected entry.
    s.Series_Rectangle_Focus = new ui::TRectangle(banners, QStringLiteral("Series_Rectangle_Focus"));
    s.Series_Rectangle_Focus->SetFillNone();
    s.Series_Rectangle_Focus->SetStroke(QColor(0xFF, 0xD7, 0x00), 5);
    s.Series_Rectangle_Focus->SetCornerRadius(8);
    s.Series_Rectangle_Focus->SetHitTest(false);

    // The season screen: the left half darkened, the details on a gradient on the right.
    auto* season = new ui::TImage(bg, QStringLiteral("Season_Image_Frame"));
    // Lies over the same background as the series view and stays hidden until ShowSeason fades it
    // in.
    season->SetBounds(0, 0, 1920, 1080);
    season->SetVisible(false);
    s.Season_Image_Frame = season;
    auto* left = new ui::TRectangle(season, QStringLiteral("Season_Rectangle_Left"));
    left->SetBounds(0, 0, 960, 1080);
    left->SetFillColor(Qt::black);
    left->SetStrokeNone();
    left->SetOpacity(0.5);
    left->SetHitTest(false);
    auto* right = new ui::TRectangle(season, QStringLiteral("Season_Rectangle_Right"));
    right->SetBounds(960, 0, 960, 1080);
    right->SetFillGradient(kGradientFrom, kGradientTo);
    right->SetStrokeNone();
    right->SetOpacity(0.88);
    right->SetHitTest(false);
    // Parent of the episode labels and of the selection bar, so both scroll with its Y. The height
    // of one row is provisional; ShowSeason sets it from the number of episodes.
    auto* list = new ui::TImage(season, QStringLiteral("Season_Image_EpisodeFrame"));
    list->SetBounds(0, 0, 960, 72);
    list->SetHitTest(false);
    s.Season_Image_EpisodeFrame = list;
    auto* bar = new ui::TRectangle(list, QStringLiteral("Season_Rectangle_Episode"));
    // The bar has the height of one list row, 72. ShowSeason spaces its labels by the same 72, so
    // the two values belong together.
    bar->SetBounds(60, 56, 840, 72);
    bar->SetFillGradient(QColor(0x21, 0x2F, 0x5C), QColor(255, 255, 255, 0x80));
    bar->SetStroke(QColor(0xDC, 0xDC, 0xDC), 3);
    bar->SetCornerRadius(5);
    bar->SetOpacity(0.75);
    bar->SetHitTest(false);
    s.Season_Rectangle_Episode = bar;
    s.Season_Label_Episode_Title = MakeLabel(season, "Season_Label_Episode_Title", "Default", 39, 1015, 48, 858, 50);
    s.Season_Label_Episode_SeaEpiNumber = MakeLabel(season, "Season_Label_Episode_SeaEpiNumber", "Default", 35, 1015, 108, 858, 45);
    s.Season_Image_Episode_Stars = MakeImage(season, "Season_Image_Episode_Stars", 1015, 163, 175, 33);
    s.Season_Label_AirDate = MakeLabel(season, "Season_Label_AirDate", "Default", 35, 1015, 206, 430, 45);
    s.Season_Image_Episode = MakeImage(season, "Season_Image_Episode", 1460, 60, 400, 225);
    s.Season_Label_Episode_Name = MakeLabel(season, "Season_Label_Episode_Name", "Default", 39, 1015, 292, 858, 52);
    s.Season_Label_Episode_Description =
        MakeLabel(season, "Season_Label_Episode_Description", "Default", 34, 1015, 354, 858, 518, kSkyBlue);
    s.Season_Label_Episode_Description->SetWordWrap(true);
    s.Season_Label_Episode_Description->SetVertAlign(ui::TTextAlign::Leading);
    s.Season_Label_Episode_Cast = MakeLabel(season, "Season_Label_Episode_Cast", "Default", 26, 1015, 882, 845, 80);
    s.Season_Label_Episode_Cast->SetWordWrap(true);
    s.Season_Label_Episode_Cast->SetVertAlign(ui::TTextAlign::Trailing);
    s.Season_Label_Episode_Director = MakeLabel(season, "Season_Label_Episode_Director", "Default", 26, 1015, 968, 700, 35);
    s.Season_Label_Episode_Writer = MakeLabel(season, "Season_Label_Episode_Writer", "Default", 26, 1015, 1008, 845, 35);
    // The episode counter ends inside the title-safe area (5 % of the width in from the right).
    s.Season_Label_Episode_Number = MakeLabel(season, "Season_Label_Episode_Number", "Default", 35, 1690, 960, 80, 45);
    // Right-aligned so that the number ends at 1690 + 80 = 1770, just before the total at 1778,
    // whether it has one digit or three. Together they read like "7 | 12".
    s.Season_Label_Episode_Number->SetHorzAlign(ui::TTextAlign::Trailing);
    s.Season_Label_Total_Episodes =
        MakeLabel(season, "Season_Label_Total_Episodes", "Default", 35, 1778, 960, 120, 45, kSkyBlue);

    // A child of the background and not of either view, so that it serves both. Show loads its
    // picture and brings it to the front.
    auto* back = new ui::TImage(bg, QStringLiteral("Image_SeriesBackButton"));
    back->SetBounds(8, 8, 55, 55);
    s.Image_SeriesBackButton = back;
}

// Removes the season banners and empties the list. Deletion is deferred, so a banner may live on
// until the event loop gets to it; hiding it at once takes it off the screen, and clearing its
// name keeps it from being found in place of a new "Banner_0" made straight afterwards.
void FreeSeaBanners()
{
    try {
        for (const QPointer<ui::TImage>& b : SeaBanners)
            if (b) {
                b->SetVisible(false);
                b->SetName(QString());
                b->deleteLater();
            }
        SeaBanners.clear();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("FreeSeaBanners"), e);
    }
}

// Season is a position counted from 0. An invalid title or season leaves the image as it was; a
// valid season without a usable picture gets a generated banner.
void LoadBanner(ui::TImage* TargetImage, int Season)
{
    try {
        if (!TargetImage || !ValidTitleIndex(TitleIndex))
            return;
        const tTitle& t = MovieDB.Title.at(TitleIndex);
        if (Season < 0 || Season >= t.Season.size())
            return;
        QImage img;
        // From 3 upwards the setting skips the stored pictures, so img stays null and the
        // generated banner below is used for each season.
        if (Settings.SeasonButtons < 3)
            img = SeriesPicture(StoredArt(t, t.Season.at(Season).ImgBanner));
        if (img.isNull())
            img = CreateMissingBanner(t.Season.at(Season).SeaNum);
        TargetImage->SetBitmap(img);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("LoadBanner"), e);
    }
}

// Serves both for opening and for moving the selection. SeasonIndex -1 asks for new banners and a
// first selection; any other value keeps the banners and animates to the entry. Callers change
// SeasonIndex first and then call this.
void tSeriesScreen::Show()
{
    try {
        tSeriesScreenControls& s = Controls_;
        if (!ValidTitleIndex(TitleIndex))
            return;
        // Undoes what ShowSeason leaves behind, which ends with these two frames hidden and the
        // season frame visible.
        s.Series_Image_Details_Frame->SetVisible(true);
        s.Series_Image_BannerFrame->SetVisible(true);
        s.Season_Image_Frame->SetVisible(false);
        s.ImageSeriesBackground->SetVisible(true);
        s.ImageSeriesBackground->BringToFront();

        const tTitle& t = MovieDB.Title.at(TitleIndex);
        // Three sources in order: the art cache when LocalArt is on, the title's own folder, then
        // the skin's default picture. Each is tried only while the image is still null.
        QImage fanArt;
        if (Settings.LocalArt)
            fanArt = SeriesPicture(ArtFile(ArtCacheDir + t.ID, t.ImgFanArt));
        if (fanArt.isNull())
            fanArt = SeriesPicture(ArtFile(t.Directory, t.ImgFanArt));
        if (fanArt.isNull())
            fanArt = SkinImage(QStringLiteral("FanArt_Image_ActorCrewDetail"));
        s.ImageSeriesBackground->SetBitmap(fanArt);

        s.Series_Label_ViewDiscs->SetText(QStringLiteral("View Discs"));
        s.Series_Label_Title->SetText(DoubleAmpersands(t.Title));
        s.Series_Label_Years->SetText(SeriesYearSpan(t));
        PutStarsImage(s.Series_Image_Stars, t.Stars, White);
        // Leaves 20 units after the text: with years 180 wide, the stars start at 201 + 180 + 20 =
        // 401.
        s.Series_Image_Stars->SetX(s.Series_Label_Years->X() + TextWidth(s.Series_Label_Years) + 20);
        s.Series_Label_Runtime->SetText(SeriesRuntimeLine(t));
        s.Series_Label_Located->SetText(SeriesLocatedLine(t, MovieDB.Title, *Translation.get()));
        s.Series_Label_Description->SetText(DoubleAmpersands(t.Description));
        PutRatingImage(s.Series_Image_Rated, t.RatingID, t.TVRating, White);
        const QImage rated = s.Series_Image_Rated->Bitmap();
        // The rating picture is drawn at half its pixel size and centred on x 89, the middle of
        // the place made in Create (50 + 78 / 2). A picture 200 pixels wide becomes 100 wide at x
        // 39. Without a picture the size is simply 0.
        s.Series_Image_Rated->SetSize(rated.width() / 2.0, rated.height() / 2.0);
        s.Series_Image_Rated->SetX(89 - s.Series_Image_Rated->Width() / 2);
        ui::TScaledLayout* layout = Host_->Layout();
        if (auto* stars = layout->Find<ui::TImage>(QStringLiteral("ImageStars")))
            if (auto* fa = layout->Find<ui::TImage>(QStringLiteral("FanArt_Details_Image_Stars")))
                fa->SetBitmap(stars->Bitmap());

        const int seasons = t.Season.size();
        // Rebuilding happens only on opening. SeasonIndex gets a real value at the end of this
        // block, so the calls that follow a key or click reuse the banners.
        if (SeasonIndex == -1) {
            FreeSeaBanners();
            for (int n = 0; n < seasons; ++n) {
                auto* b = new ui::TImage(s.Series_Image_BannerFrame, QStringLiteral("Banner_%1").arg(n));
                // Rows are 74 apart, 70 for the banner and 4 for the gap: banner 0 is at 136,
                // banner 1 at 210.
                b->SetBounds(1482, n * 74 + 136, 379, 70);
                b->SetWrapMode(ui::TImageWrapMode::Fit);
                // The handler keeps its own copy of the name, which ViewDiscsClick splits to get
                // the season position. FreeSeaBanners later clears the name on the control itself.
                const QString name = b->Name();
                b->OnClick = [this, name](ui::TControl*) { ViewDiscsClick(name); };
                LoadBanner(b, n);
                SeaBanners.append(b);
            }
            // Set without animation, so a newly opened screen starts from the column's resting
            // place and the loop below moves it only as far as the selection requires.
            s.Series_Image_BannerFrame->SetY(BannerFrameY(seasons));
            s.Series_Image_BannerFrame->SetHeight(BannerFrameHeight(seasons));
            SeasonIndex = FirstSeasonSelection(t);
        }

        s.Series_Rectangle_ViewDiscs->SetY(62);
        // A series without disc titles has no "View Discs" (it would open an empty list) unless
        // nothing else could take the selection.
        s.Series_Rectangle_ViewDiscs->SetVisible(seasons == 0 || SeriesHasDiscs(TitleIndex));
        // Position of the selected banner, or -1 for "View Discs".
        const int sel = SeasonIndex - 1;
        // The frame stands 6 units outside the entry on every side. For sel 2 the banner is at 2 *
        // 74 + 136 = 284, so the frame starts at y 278 and measures 391 x 82.
        s.Series_Rectangle_Focus->SetBounds(1482 - 6, (sel < 0 ? 62 : sel * 74 + 136) - 6, 379 + 12, 70 + 12);
        s.Series_Rectangle_Focus->BringToFront();
        const qreal fromY = s.Series_Image_BannerFrame->Y();
        // A tenth of the way to the target; computing each position from fromY and k avoids adding
        // up rounding errors and lands on the target at k = 10.
        const qreal step = (BannerFrameTargetY(seasons, SeasonIndex, int(fromY)) - fromY) / 10.0;
        // The animation pumps messages: every step finds its items again.
        QPointer<ui::TImage> frame = s.Series_Image_BannerFrame;
        QPointer<ui::TRectangle> viewDiscs = s.Series_Rectangle_ViewDiscs;
        // A copy of the list, because a handler run by Pump can clear or refill SeaBanners while
        // the loop is still counting through it. Deleted banners turn null in the copy and are
        // skipped.
        const QList<QPointer<ui::TImage>> banners = SeaBanners;
        for (int k = 1; k <= 10; ++k) {
            for (int n = 0; n < banners.size(); ++n) {
                ui::TImage* b = banners.at(n);
                if (!b)
                    continue;
                // The selected banner rises from 0.55 to 1 and the one that lost the selection
                // falls from 0.95 to 0.5. Banners already at their final opacity are left alone,
                // so they do not flicker on every move.
                if (n == sel) {
                    if (b->Opacity() < 1)
                        b->SetOpacity(0.5 + 0.05 * k);
                } else if (b->Opacity() > 0.5) {
                    b->SetOpacity(1 - 0.05 * k);
                }
            }
            if (viewDiscs) {
                if (sel < 0) {
                    if (viewDiscs->Opacity() < 1)
                        viewDiscs->SetOpacity(0.5 + 0.05 * k);
                } else if (viewDiscs->Opacity() > 0.5) {
                    viewDiscs->SetOpacity(1 - 0.05 * k);
                }
            }
            if (frame)
                frame->SetY(fromY + step * k);
            // Lets the step be painted, but also lets keys and clicks through, so Show can be
            // entered again from here.
            Pump();
        }
        if (s.Image_SeriesBackButton) {
            s.Image_SeriesBackButton->SetBitmap(SkinImage(QStringLiteral("Image_SeriesBackButton")));
            s.Image_SeriesBackButton->BringToFront();
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ShowSeries"), e);
    }
}

// Handles "View Discs" and the banners alike: the first click selects an entry, a click on the
// selected one opens it. Enter takes the same path, since SeriesKey passes the name of the entry
// that is already selected.
void tSeriesScreen::ViewDiscsClick(const QString& SenderName)
{
    try {
        if (SenderName != QLatin1String("Series_Rectangle_ViewDiscs")) {
            bool ok = false;
            // "Banner_3" gives 3, the position from 0, which matches SeasonIndex 4. Names without
            // a usable number are ignored.
            const int n = SenderName.section(QLatin1Char('_'), 1, 1).toInt(&ok);
            if (!ok || n < 0)
                return;
            if (SeasonIndex == n + 1) {
                // Row comes first because ShowSeason pumps messages, and RowKey uses Row to decide
                // which view a key belongs to. EpisodeIndex -1 tells ShowSeason to build its list
                // and fade in.
                Row = RowSeason;
                EpisodeIndex = -1;
                ShowSeason();
            } else {
                SeasonIndex = n + 1;
                Show();
            }
        } else if (!Controls_.Series_Rectangle_ViewDiscs->Visible()) {
            // Enter arrives here by name without touching the button, so a hidden button has to be
            // refused explicitly.
            return;
        } else if (SeasonIndex != 0) {
            SeasonIndex = 0;
            Show();
        } else {
            PrevACIndex = 0;
            ACIndex = 0;
            CoverRowOffset = 0;
            Row = RowSeriesDetail;
            Breadcrumb = TitleIndex;
            Views().ShowActorCrewDetail();
            Views().UpdateGlowEffect();
            // The series view goes away only after the next screen has been shown. Its banners are
            // freed too, and Show makes new ones only for SeasonIndex -1.
            Controls_.ImageSeriesBackground->SetVisible(false);
            FreeSeaBanners();
            MainScreen().UpdateRemote(true, false);
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("Series_ViewDiscsClick"), e);
    }
}

// Season and Episode are positions counted from 0. An invalid position leaves the present picture;
// a valid episode without a picture clears it, so the previous episode's image does not stay
// beside the new text.
void LoadEpisodeImg(ui::TImage* TargetImage, int Season, int Episode)
{
    try {
        if (!TargetImage || !ValidTitleIndex(TitleIndex))
            return;
        const tTitle& t = MovieDB.Title.at(TitleIndex);
        // The order counts: the season must be known to be in range before its episode list is
        // read.
        if (Season < 0 || Season >= t.Season.size() || Episode < 0 || Episode >= t.Season.at(Season).Episodes.size())
            return;
        const QString stored = t.Season.at(Season).Episodes.at(Episode).ImgEpisode;
        const QString path = StoredArt(t, stored);
        // A stored path that ends in .xml is not a picture and is treated as none, without trying
        // to decode it.
        const QImage img = path.endsWith(QLatin1String(".xml")) ? QImage() : SeriesPicture(path);
        if (img.isNull())
            TargetImage->Clear();
        else
            TargetImage->SetBitmap(img);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("LoadEpisodeImg"), e);
    }
}

// Works in two modes. With EpisodeIndex -1 it chooses an episode, builds the labels and finally
// fades from the series view to this one. Otherwise it refreshes the existing labels and slides
// the list and bar to the new EpisodeIndex. The episode details are filled in either way.
void tSeriesScreen::ShowSeason()
{
    try {
        tSeriesScreenControls& s = Controls_;
        if (!ValidTitleIndex(TitleIndex))
            return;
        const tTitle& t = MovieDB.Title.at(TitleIndex);
        const int p = SeasonIndex - 1;
        if (p < 0 || p >= t.Season.size())
            return;
        const tSeason& season = t.Season.at(p);
        const int count = season.Episodes.size();
        // Remembered now, because EpisodeIndex is overwritten just below and the fade at the end
        // still depends on it.
        const bool opening = EpisodeIndex == -1;
        if (opening) {
            EpisodeIndex = FirstEpisodeSelection(season);
            // Bar and list jump to their starting places while the view is still hidden; only
            // later moves need to be seen sliding.
            s.Season_Rectangle_Episode->SetY(EpisodeBarY(EpisodeIndex));
            s.Season_Image_EpisodeFrame->SetY(0);
            // One row more than the episodes, since the labels start 65 down. With 10 episodes the
            // height is 792 and the last label ends at 9 * 72 + 65 + 51 = 764.
            s.Season_Image_EpisodeFrame->SetHeight((count + 1) * 72);
            for (const QPointer<ui::TLabel>& l : DiscLabels)
                if (l) {
                    l->SetVisible(false);
                    // Cleared for the same reason as in FreeSeaBanners: the new labels reuse the
                    // names while the old ones may still await deletion.
                    l->SetName(QString());
                    l->deleteLater();
                }
            DiscLabels.clear();
            // A failure here is reported and the view still opens with the labels made so far.
            // DiscLabels can therefore be shorter than the season, which is why later code checks
            // its size as well.
            try {
                for (int n = 0; n < count; ++n) {
                    auto* l = new ui::TLabel(s.Season_Image_EpisodeFrame, QStringLiteral("EpisodeLabel_%1").arg(n));
                    // Inside the title-safe area (5 % of the width in from the left).
                    l->SetBounds(96, n * 72 + 65, 800, 51);
                    l->SetFont(QStringLiteral("Default"), 36);
                    l->SetFontColor(kScreenSkyBlue);
                    l->SetHorzAlign(ui::TTextAlign::Leading);
                    l->SetWordWrap(false);
                    // Unlike the labels from MakeLabel, these are clicked to select or play an
                    // episode.
                    l->SetHitTest(true);
                    const QString name = l->Name();
                    l->OnClick = [this, name](ui::TControl*) { EpisodeClick(name); };
                    l->SetText(EpisodeLabelText(season.Episodes.at(n), EpisodeWatched(p, n)));
                    DiscLabels.append(l);
                }
            } catch (const std::exception& e) {
                ReportError(QStringLiteral("ShowSeason-CreateLabels"), e);
            }
        } else {
            for (int n = 0; n < DiscLabels.size() && n < count; ++n)
                if (ui::TLabel* l = DiscLabels.at(n)) {
                    // The text is made again because the watched state can have changed, and the
                    // colour is reset to take the white off the episode selected before.
                    l->SetText(EpisodeLabelText(season.Episodes.at(n), EpisodeWatched(p, n)));
                    l->SetFontColor(kScreenSkyBlue);
                }
        }

        // Scroll the list and move the bar; every step finds them again.
        QPointer<ui::TImage> list = s.Season_Image_EpisodeFrame;
        QPointer<ui::TRectangle> bar = s.Season_Rectangle_Episode;
        const qreal listFrom = list->Y(), barFrom = bar->Y();
        const qreal listStep = (EpisodeListTargetY(count, EpisodeIndex, int(listFrom)) - listFrom) / 10.0;
        const qreal barStep = (EpisodeBarY(EpisodeIndex) - barFrom) / 10.0;
        for (int k = 1; k <= 10; ++k) {
            if (list)
                list->SetY(listFrom + listStep * k);
            if (bar)
                bar->SetY(barFrom + barStep * k);
            Pump();
        }
        // Handlers run during the slide may have changed the selected title, so the position is
        // tested again before the details are filled in.
        if (!ValidTitleIndex(TitleIndex) || p >= MovieDB.Title.at(TitleIndex).Season.size())
            return;

        // False for a season without episodes, which keeps the at() calls below within range.
        const bool selected = EpisodeIndex >= 0 && EpisodeIndex < count;
        s.Season_Label_Episode_Title->SetText(DoubleAmpersands(t.Title));
        // Stacks the lines by their heights with gaps of 10: 48, 108, 163, 206, and y ends at 261.
        // A changed height in Create moves the lines after it by itself.
        qreal y = 48;
        s.Season_Label_Episode_Title->SetY(y);
        y += s.Season_Label_Episode_Title->Height() + 10;
        s.Season_Label_Episode_SeaEpiNumber->SetY(y);
        y += s.Season_Label_Episode_SeaEpiNumber->Height() + 10;
        s.Season_Image_Episode_Stars->SetY(y);
        y += s.Season_Image_Episode_Stars->Height() + 10;
        s.Season_Label_AirDate->SetY(y);
        y += s.Season_Label_AirDate->Height() + 10;
        if (selected) {
            const tEpisode& e = season.Episodes.at(EpisodeIndex);
            s.Season_Label_Episode_SeaEpiNumber->SetText(
                QStringLiteral("Season %1 Episode %2").arg(season.SeaNum).arg(e.EpiNum));
            PutStarsImage(s.Season_Image_Episode_Stars, EpisodeStars(e.Rating), White);
            s.Season_Label_AirDate->SetText(EpisodeAirDateLine(e, t.SeriesInfo.OrigRunTime));
            s.Season_Label_Episode_Name->SetText(DoubleAmpersands(EpisodeDisplayName(e.Name)));
            s.Season_Label_Episode_Description->SetText(DoubleAmpersands(e.Description));
            QStringList actors, writers, directors;
            for (const tActor& a : e.CastCrew.Actors)
                actors << a.Actor;
            for (const tCrewMember& m : e.CastCrew.Crew.Writer)
                writers << m.Name;
            for (const tCrewMember& m : e.CastCrew.Crew.Director)
                directors << m.Name;
            s.Season_Label_Episode_Cast->SetText(CreditLine(QStringLiteral("Guest act by "), actors));
            s.Season_Label_Episode_Writer->SetText(CreditLine(QStringLiteral("Written by "), writers));
            s.Season_Label_Episode_Director->SetText(CreditLine(QStringLiteral("Directed by "), directors));
        }
        // The name never starts above 292, which keeps it clear of the episode picture that ends
        // at 60 + 225 = 285. With the stack ending at 261, the 292 applies.
        const qreal nameY = std::max<qreal>(y, 292);
        s.Season_Label_Episode_Name->SetY(nameY);
        const qreal descY = nameY + s.Season_Label_Episode_Name->Height() + 10;
        s.Season_Label_Episode_Description->SetY(descY);
        // The description fills the space down to 10 above the cast: 882 - 10 - 354 = 518. The
        // lower limit of 0 prevents a negative height if the lines above grow.
        s.Season_Label_Episode_Description->SetHeight(std::max<qreal>(0, s.Season_Label_Episode_Cast->Y() - 10 - descY));
        s.Season_Label_Episode_Number->SetText(QString::number(EpisodeIndex + 1));
        s.Season_Label_Total_Episodes->SetText(QStringLiteral("| %1").arg(count));
        if (selected)
            LoadEpisodeImg(s.Season_Image_Episode, p, EpisodeIndex);
        if (selected && EpisodeIndex < DiscLabels.size())
            if (ui::TLabel* l = DiscLabels.at(EpisodeIndex))
                l->SetFontColor(Qt::white);
        // Paints the new texts and picture before the fade begins.
        Pump();

        if (opening) {
            // This season is the frame and hides the tSeason of the same name for the rest of the
            // block.
            QPointer<ui::TImage> season = s.Season_Image_Frame;
            QPointer<ui::TRectangle> details = s.Series_Image_Details_Frame;
            QPointer<ui::TImage> banners = s.Series_Image_BannerFrame;
            if (season) {
                // Made transparent before it becomes visible, so it does not flash up at full
                // strength ahead of the fade.
                season->SetOpacity(0);
                season->SetVisible(true);
            }
            for (int k = 0; k < 30; ++k) {
                if (season)
                    season->SetOpacity(season->Opacity() + 1.0 / 30);
                if (details)
                    details->SetOpacity(details->Opacity() - 1.0 / 30);
                if (banners)
                    banners->SetOpacity(banners->Opacity() - 1.0 / 30);
                Pump();
            }
            // Once faded out they are hidden as well; Show and the Back key make them visible
            // again.
            if (details)
                details->SetVisible(false);
            if (banners)
                banners->SetVisible(false);
            if (list)
                list->BringToFront();
        }
        if (s.Image_SeriesBackButton)
            s.Image_SeriesBackButton->BringToFront();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ShowSeason"), e);
    }
}

// A click on another episode selects it; a click on the selected one posts the Enter key (0x0D),
// so that it goes through the normal key handling instead of starting playback from here.
void tSeriesScreen::EpisodeClick(const QString& SenderName)
{
    try {
        bool ok = false;
        int n = SenderName.section(QLatin1Char('_'), 1, 1).toInt(&ok);
        // A name without a number counts as the first episode, whereas ViewDiscsClick ignores such
        // a name.
        if (!ok)
            n = 0;
        if (n == EpisodeIndex)
            Host_->PostKey(0x0D);
        else {
            EpisodeIndex = n;
            ShowSeason();
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("EpisodeClick"), e);
    }
}

// Hides both views through their common parent. Row, the indexes and the banners are left as they
// are.
void tSeriesScreen::Hide()
{
    if (Controls_.ImageSeriesBackground)
        Controls_.ImageSeriesBackground->SetVisible(false);
}

// Both views share this handler; any row other than RowSeason is treated as the series view.
void tSeriesScreen::RowKey(const QString& Key)
{
    if (Row == RowSeason)
        SeasonKey(Key);
    else
        SeriesKey(Key);
}

// Looks the control up at the moment of the call and does nothing when there is none by that name.
void tSeriesScreen::SetNamedVisible(const QString& Name, bool Visible)
{
    if (ui::TControl* c = Host_->Layout()->FindControl(Name))
        c->SetVisible(Visible);
}

void tSeriesScreen::SeriesKey(const QString& Key)
{
    // An invalid title counts as having no seasons, so Down and the banner branch of Enter have
    // nothing to act on.
    const int seasons = ValidTitleIndex(TitleIndex) ? MovieDB.Title.at(TitleIndex).Season.size() : 0;
    if (Key == QLatin1String("Up")) {
        // Up stops at the first season when "View Discs" is not offered.
        if (SeasonIndex > 1 || (SeasonIndex == 1 && SeriesHasDiscs(TitleIndex))) {
            --SeasonIndex;
            Views().ShowTVSeries();
        }
    } else if (Key == QLatin1String("Down")) {
        // SeasonIndex counts from 1, so with 5 seasons it stops at 5, the last banner.
        if (SeasonIndex < seasons) {
            ++SeasonIndex;
            Views().ShowTVSeries();
        }
    } else if (Key == QLatin1String("EnterOK")) {
        if (SeasonIndex == 0) {
            Views().Series_Rectangle_ViewDiscsClick(QStringLiteral("Series_Rectangle_ViewDiscs"));
            MainScreen().UpdateRemote(true, false);
        } else if (SeasonIndex >= 1 && SeasonIndex <= seasons) {
            // Turns SeasonIndex back into a banner name: 2 becomes "Banner_1", which
            // ViewDiscsClick reads as the entry already selected and therefore opens.
            Views().Series_Rectangle_ViewDiscsClick(QStringLiteral("Banner_%1").arg(SeasonIndex - 1));
        }
    } else if (Key == QLatin1String("Back")) {
        Breadcrumb = -1;
        // Returns the keys to the row that was active before and clears Breadcrumb before the view
        // is taken down.
        Row = PrevRow;
        SetNamedVisible(QStringLiteral("ImageSeriesBackground"), false);
        Views().FreeSeaBanners();
        ACIndex = -1;
        Views().UpdateGlowEffect();
    }
}

void tSeriesScreen::SeasonKey(const QString& Key)
{
    if (Key == QLatin1String("Up")) {
        if (EpisodeIndex >= 1) {
            --EpisodeIndex;
            Views().ShowTVSeason();
        }
    } else if (Key == QLatin1String("Down")) {
        // The last position is the count minus one: with 8 episodes Down stops at 7.
        if (EpisodeIndex < EpisodesOfSelectedSeason() - 1) {
            ++EpisodeIndex;
            Views().ShowTVSeason();
        }
    } else if (Key == QLatin1String("EnterOK")) {
        // Playback gets the season as a position from 0, hence the minus one; EpisodeIndex already
        // counts from 0.
        Playback().PlayClick(QString(), TitleIndex, SeasonIndex - 1, EpisodeIndex, false);
    } else if (Key == QLatin1String("Back")) {
        // Set before the fade, so that keys handled during it go to SeriesKey and not to the view
        // that is leaving.
        Row = RowSeries;
        ui::TScaledLayout* layout = Host_->Layout();
        const QString details = QStringLiteral("Series_Image_Details_Frame"), banners = QStringLiteral("Series_Image_BannerFrame"),
                      season = QStringLiteral("Season_Image_Frame");
        for (const QString& n : {details, banners})
            if (ui::TControl* c = layout->FindControl(n)) {
                // ShowSeason left these frames hidden. They become visible at opacity 0 so that
                // the 30 steps below can raise them to 1 while the season frame sinks to 0.
                c->SetOpacity(0);
                c->SetVisible(true);
            }
        // The fade pumps messages: the frames are looked up again at every step.
        for (int i = 0; i < 30; ++i) {
            if (ui::TControl* c = layout->FindControl(season))
                c->SetOpacity(c->Opacity() - 1.0 / 30);
            for (const QString& n : {details, banners})
                if (ui::TControl* c = layout->FindControl(n))
                    c->SetOpacity(c->Opacity() + 1.0 / 30);
            Pump();
        }
        SetNamedVisible(season, false);
        // SeasonIndex has not changed, so the series view comes back with the same season
        // selected.
        Views().ShowTVSeries();
    }
}
