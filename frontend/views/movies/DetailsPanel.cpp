// The title strip and the details panel.
#include "frontend/views/movies/DetailsPanel.h"

#include "frontend/views/common/TGX_TitleCounter.h"
#include "frontend/views/movies/TGX_TitleScreensLogic.h"

#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/views/movies/TGX_CoverImages.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/movies/TGX_CoverWallLogic.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/Exceptions.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiFonts.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_Types_Shared.h"

#include <QFontMetricsF>
#include <QPointer>

namespace {

// The panel body keeps to the title-safe area (5 % of each edge), which a television's
// overscan leaves in view: X 1160 to 1824, Y 54 to 1026.
constexpr qreal kPanelTop = 54;
constexpr qreal kPanelWidth = 664;  // to 1824
constexpr qreal kPanelHeight = 972; // to 1026
const QColor kGhostWhite(0xF8, 0xF8, 0xFF);
const QColor kLightSkyBlue(0x87, 0xCE, 0xFA);

// Each panel label starts at the panel's top left corner with its full width. LayoutPanelTop and
// ToggleDetails give it its real Y later, so the order of creation says nothing about the order on
// the screen. Word wrap must stay on, because the layout reads the height of the wrapped text from
// TextSize.
ui::TLabel* PanelLabel(ui::TControl* parent, const char* name, const char* family, qreal size, qreal height,
    const QColor& colour = kGhostWhite)
{
    auto* l = new ui::TLabel(parent, QString::fromLatin1(name));
    l->SetBounds(0, 0, kPanelWidth, height);
    l->SetFont(QString::fromLatin1(family), size);
    l->SetFontColor(colour);
    l->SetWordWrap(true);
    l->SetVertAlign(ui::TTextAlign::Leading);
    return l;
}

// The width of 100 is only a start: UpdateMovieDetails fits each backing to its text before it
// shows it. Hit testing is off so that a backing doesn't take a click meant for what lies around
// it.
ui::TRectangle* Backing(ui::TControl* parent, const char* name, qreal x, qreal y)
{
    auto* r = new ui::TRectangle(parent, QString::fromLatin1(name));
    r->SetBounds(x, y, 100, 43);
    r->SetFillColor(Qt::black);
    r->SetStrokeNone();
    r->SetOpacity(0.9);
    r->SetCornerRadius(15);
    r->SetHitTest(false);
    r->SetVisible(false);
    return r;
}

// The one-line width of a label's text in its font.
qreal NaturalWidth(const ui::TLabel* l)
{
    return QFontMetricsF(ui::MakeFont(l->TextSettings().Font)).horizontalAdvance(l->Text());
}

// A null label is passed over. The music path writes through this helper because the strip's
// labels come from a lookup by name in Create.
void SetText(ui::TLabel* l, const QString& t)
{
    if (l)
        l->SetText(t);
}

QStringList Names(const QList<tCrewMember>& crew)
{
    QStringList n;
    for (const tCrewMember& m : crew)
        n << m.Name;
    return n;
}

// The top of the panel stacked from the title down to the description.
void LayoutPanelTop(tDetailsPanelControls& d)
{
    // The running time and the genres keep one line's height and grow with wrapped text;
    // the rating reason takes no room when empty.
    auto fit = [](ui::TLabel* l, qreal line) {
        // TextSize measures the text the label holds now, so every text must be set before
        // LayoutPanelTop runs. Genres that wrap to a height of 62, for instance, get a label 62
        // high instead of 31 and push the parts below down by 31.
        l->SetHeight(std::max(line, l->TextSize().height()));
        return l->Height();
    };
    // With a title 47 high, a running time and genres of one line each and no rating reason, the
    // year lands at 47, the running time at 97, the genres at 145, the reason at 184 and the
    // description at 194. The title's height is read, not computed, so the caller sets it first.
    qreal y = 0;
    d.LabelDetailsTitle->SetY(y);
    y += d.LabelDetailsTitle->Height();
    d.LabelDetailsYear->SetBounds(0, y, 95, 50);
    d.ImageDetailsStars->SetY(y);
    y += 50;
    d.LabelDetailsRuntime->SetY(y);
    y += fit(d.LabelDetailsRuntime, 43) + 5;
    d.LabelDetailsGenres->SetY(y);
    y += fit(d.LabelDetailsGenres, 31) + 8;
    const qreal reasonHeight = d.LabelDetailsRatingReason->Text().isEmpty()
        ? 0
        : std::max<qreal>(31, d.LabelDetailsRatingReason->TextSize().height());
    d.LabelDetailsRatingReason->SetBounds(0, y, kPanelWidth, reasonHeight);
    y += reasonHeight + 10;
    // Only the description's top is settled here. Its height depends on the credits at the panel's
    // foot, and ToggleDetails works it out when the panel opens.
    d.LabelDetailsDescription->SetY(y);
}

} // namespace

// ItemIndex is a position in the sorted list, and the object stored there is the album's index in
// MusicDB. The shared TitleIndex is set from it, so other code that reads TitleIndex follows the
// selection too.
void tDetailsPanelScreen::UpdateMusicDetails()
{
    if (!MusicLoaded)
        return;
    // An empty list also ends here: with a count of 0, an ItemIndex of 0 is already past the end.
    if (ItemIndex < 0 || ItemIndex >= SortedAlbums.Count()) {
        SetText(Strip_.LabelTitle, {});
        SetText(Strip_.LabelYear, {});
        SetText(Strip_.LabelRuntime, {});
        // No album (an empty library or view): no counter of the view shown before either.
        SetText(Strip_.LabelTitleNum, {});
        SetText(Strip_.LabelTotalTitles, {});
        return;
    }
    tDetailsPanelControls& d = Controls_;
    TitleIndex = SortedAlbums.Objects[ItemIndex];
    if (TitleIndex >= 0 && TitleIndex < MusicDB.Albums.size()) {
        const tMusic& album = MusicDB.Albums[TitleIndex];
        SetText(Strip_.LabelTitle, DoubleAmpersands(album.Album));
        // The year is read from the first track, so an album without tracks must not reach that
        // call. Its artist and running time are blanked instead, or those of the album shown
        // before would stay.
        if (album.Tracks.isEmpty()) {
            SetText(Strip_.LabelYear, {});
            SetText(Strip_.LabelRuntime, {});
        } else {
            QString artist;
            // In this menu the artist comes from the sorted entry itself, as the part before the
            // first bar: an entry \"A|B\" gives \"A\". Elsewhere it comes from the album's own
            // artist field.
            if (MusicMenuIndex == 2) {
                artist = SortedAlbums.Strings[ItemIndex].section(QLatin1Char('|'), 0, 0);
            } else {
                artist = AlbumArtistText(album.AlbumArtist);
            }
            SetText(Strip_.LabelYear, DoubleAmpersands(artist));
            SetText(Strip_.LabelRuntime,
                AlbumRuntimeText(album.Tracks.size(), Translation->fTracks, album.PlayTime, album.Tracks.first().Year));
        }
    }
    // Rating, stars and backings are filled only for movies. They are hidden here because they
    // would otherwise keep showing the last movie's values beside an album.
    if (d.ImageRated)
        d.ImageRated->SetVisible(false);
    if (d.ImageStars)
        d.ImageStars->SetVisible(false);
    // ItemIndex counts from 0 and the counter from 1, so the first of 12 albums reads \"1\" and
    // \"| 12\". The counter is placed only after both texts are set.
    SetText(Strip_.LabelTitleNum, QString::number(ItemIndex + 1));
    SetText(Strip_.LabelTotalTitles, QStringLiteral("| ") + QString::number(SortedAlbums.Count()));
    PlaceTitleCounter(Strip_.LabelTitleNum, Strip_.LabelTotalTitles, kStripTitleCounter);
    for (ui::TRectangle* r : {d.Rectangle_Title, d.Rectangle_Year, d.Rectangle_Runtime, d.Rectangle_Nums})
        if (r)
            r->SetVisible(false);
}

// The strip is filled first, because the panel then copies the title, year and running time from
// the strip's labels. The panel's top is laid out only once all its texts are in, and the panel is
// hidden last, so each selection change closes it until it is opened again.
void tDetailsPanelScreen::UpdateMovieDetails()
{
    if (!DataLoaded)
        return;
    tDetailsPanelControls& d = Controls_;
    d.ImageRated->SetVisible(true);
    d.ImageStars->SetVisible(true);
    // This is the place for a single title. It has to be set again each time, since a collection
    // moves the stars to 538.
    d.ImageStars->SetX(408);
    if (SortedTitles.Count() == 0 || ItemIndex < 0 || ItemIndex >= SortedTitles.Count())
        return;
    TitleIndex = SortedTitles.Objects[ItemIndex];
    if (TitleIndex < 0 || TitleIndex >= MovieDB.Title.size())
        return;
    // The const access matters for a Qt container: the non-const operator[] may detach shared data
    // and copy it, while this one only reads.
    const tTitle& t = std::as_const(MovieDB.Title)[TitleIndex];
    Strip_.LabelTitle->SetText(DoubleAmpersands(t.Title));
    const bool collection = t.MediaType == mtCols;
    int stars = t.Stars, rating = t.RatingID;
    bool tvRating = t.TVRating;
    QStringList genres = t.Genres;
    // A collection has no figures of its own to show, so year range, stars, rating and genres are
    // gathered from its members. With three members from 1999 to 2003 the strip reads \"1999 -
    // 2003\" and \"3 Movie Collection\". The stars move 130 to the right, here and in the panel,
    // which leaves room for the longer year text.
    if (collection) {
        d.ImageStars->SetX(538);
        const tCollectionSummary s = AggregateCollection(t, MovieDB.Title);
        Strip_.LabelYear->SetText(QStringLiteral("%1 - %2").arg(s.FirstYear).arg(s.LastYear));
        Strip_.LabelRuntime->SetText(QString::number(s.Members) + QStringLiteral(" Movie Collection"));
        stars = s.Stars;
        rating = s.Rating;
        tvRating = false;
        genres = s.Genres;
    } else {
        Strip_.LabelYear->SetText(QString::number(t.Year));
        Strip_.LabelRuntime->SetText(RuntimeText(t));
    }
    // The strip's pictures follow the colour of its text: only a fully opaque black year label
    // selects the black ones. The panel's own stars are drawn white whatever the strip uses.
    const bool black = Strip_.LabelYear->FontColor().rgba() == 0xFF000000u;
    PutStarsImage(d.ImageStars, stars, black ? Black : White);
    PutRatingImage(d.ImageRated, rating, tvRating, black ? Black : White);
    PutStarsImage(d.ImageDetailsStars, stars, White);
    // The badge is shown at half its picture's size with its right edge held at 290. A picture 80
    // wide gives a badge 40 wide at X 250. The size has to come before X, which is worked out from
    // the new width.
    const QImage& rated = d.ImageRated->Bitmap();
    d.ImageRated->SetSize(rated.width() / 2, rated.height() / 2);
    d.ImageRated->SetX(290 - d.ImageRated->Width());

    Strip_.LabelTitleNum->SetText(QString::number(ItemIndex + 1));
    Strip_.LabelTotalTitles->SetText(QStringLiteral("| ") + QString::number(SortedTitles.Count()));
    PlaceTitleCounter(Strip_.LabelTitleNum, Strip_.LabelTotalTitles, kStripTitleCounter);

    const bool backings = Settings.DVDRows == 4;
    for (ui::TRectangle* r : {d.Rectangle_Title, d.Rectangle_Year, d.Rectangle_Runtime, d.Rectangle_Nums})
        r->SetVisible(backings);
    if (backings) {
        d.Rectangle_Title->SetWidth(NaturalWidth(Strip_.LabelTitle) + 20);
        // The badge's width cancels out, so the right edge stays put. For a badge 40 wide the
        // backing is 363 wide at X 230 and ends at 593, which is 10 past the stars of a single
        // title (408 + 175).
        d.Rectangle_Year->SetWidth(d.ImageRated->Width() + 323);
        d.Rectangle_Year->SetX(d.ImageRated->X() - 20);
        d.Rectangle_Runtime->SetWidth(NaturalWidth(Strip_.LabelRuntime) + 20);
        const qreal totalWidth = NaturalWidth(Strip_.LabelTotalTitles);
        // The counter's backing spans both numbers, with its middle 10 to the right of the total's
        // left edge. If the total starts at 1740 and its text is 60 wide, the backing is 130 wide
        // and runs from 1685 to 1815.
        d.Rectangle_Nums->SetWidth(2 * totalWidth + 10);
        d.Rectangle_Nums->SetX(Strip_.LabelTotalTitles->X() - d.Rectangle_Nums->Width() / 2 + 10);
    }

    d.LabelDetailsTitle->SetText(Strip_.LabelTitle->Text());
    // NaturalWidth reads the label's current text, so this must follow the SetText above.
    d.LabelDetailsTitle->SetHeight(DetailsTitleHeight(NaturalWidth(d.LabelDetailsTitle), kPanelWidth));
    d.LabelDetailsYear->SetText(Strip_.LabelYear->Text());
    d.ImageDetailsStars->SetX(collection ? 225 : 95);
    d.LabelDetailsRuntime->SetText(Strip_.LabelRuntime->Text());
    d.LabelDetailsRatingReason->SetText(t.RatedDesc);
    d.LabelDetailsGenres->SetText(genres.join(QStringLiteral(", ")));
    d.LabelDetailsDescription->SetText(DoubleAmpersands(t.Description));
    QStringList actors;
    for (const tActor& a : t.CastCrew.Actors)
        actors << a.Actor;
    d.LabelDetailsActors->SetText(ActorsText(actors));
    d.LabelDetailsDirectors->SetText(CrewText(QStringLiteral("Directed by "), Names(t.CastCrew.Crew.Director)));
    d.LabelDetailsWriters->SetText(CrewText(QStringLiteral("Written by "), Names(t.CastCrew.Crew.Writer)));
    LayoutPanelTop(d);
    ToggleDetails(false);
}

void tDetailsPanelScreen::Create(tScreenHost& Host)
{
    tDetailsPanelControls& d = Controls_;
    ui::TScaledLayout* layout = Host.Layout();
    Layout_ = layout;
    // The strip's texts are the form's, made before the screens.
    Strip_.LabelTitle = layout->Find<ui::TLabel>(QStringLiteral("LabelTitle"));
    Strip_.LabelYear = layout->Find<ui::TLabel>(QStringLiteral("LabelYear"));
    Strip_.LabelRuntime = layout->Find<ui::TLabel>(QStringLiteral("LabelRuntime"));
    Strip_.LabelTitleNum = layout->Find<ui::TLabel>(QStringLiteral("LabelTitleNum"));
    Strip_.LabelTotalTitles = layout->Find<ui::TLabel>(QStringLiteral("LabelTotalTitles"));
    Background_ = layout->Find<ui::TImage>(QStringLiteral("ImageBackground"));
    // The strip's pictures and backings sit in the title strip.
    ui::TControl* strip = layout->FindControl(QStringLiteral("ImageTitleSummary"));
    // Without a title strip the pictures and backings hang on the layout, and their coordinates
    // then count from the layout's corner.
    if (!strip)
        strip = layout;
    d.ImageRated = new ui::TImage(strip, QStringLiteral("ImageRated"));
    d.ImageRated->SetBounds(250, 69, 40, 40);
    d.ImageRated->SetWrapMode(ui::TImageWrapMode::Stretch);
    d.ImageStars = new ui::TImage(strip, QStringLiteral("ImageStars"));
    d.ImageStars->SetBounds(408, 70, 175, 33);
    d.ImageStars->SetWrapMode(ui::TImageWrapMode::Stretch);
    for (ui::TImage* i : {d.ImageRated, d.ImageStars}) {
        i->SetHitTest(false);
        i->SetVisible(false);
        new ui::TGlowEffect(i, i->Name() + QStringLiteral("_GlowEffect"));
    }
    d.Rectangle_Title = Backing(strip, "Rectangle_Title", 304, 22);
    d.Rectangle_Year = Backing(strip, "Rectangle_Year", 160, 65);
    d.Rectangle_Runtime = Backing(strip, "Rectangle_Runtime", 304, 108);
    d.Rectangle_Nums = Backing(layout, "Rectangle_Nums", 1642, 987);
    // Backings behind the texts they back: the title is the strip's first text.
    if (Strip_.LabelTitle && Strip_.LabelTitle->parentItem() == strip)
        for (ui::TRectangle* r : {d.Rectangle_Title, d.Rectangle_Year, d.Rectangle_Runtime})
            r->stackBefore(Strip_.LabelTitle);
    // In Qt stackBefore works only between children of one parent, hence the parent checks here
    // and for the strip's backings. This backing belongs to the layout, so its X is in the
    // layout's coordinates.
    if (Strip_.LabelTitleNum && Strip_.LabelTitleNum->parentItem() == layout)
        d.Rectangle_Nums->stackBefore(Strip_.LabelTitleNum);

    d.ImageDetailsBackground = new ui::TImage(layout, QStringLiteral("ImageDetailsBackground"));
    d.ImageDetailsBackground->SetBounds(1120, 0, 800, 1080);
    d.ImageDetailsBackground->SetWrapMode(ui::TImageWrapMode::Stretch);
    // All the panel's texts are children of this image, so its opacity alone fades or hides them
    // together, apart from the backdrop behind them.
    d.ImageDetailsBlank = new ui::TImage(layout, QStringLiteral("ImageDetailsBlank"));
    d.ImageDetailsBlank->SetBounds(1160, kPanelTop, kPanelWidth, kPanelHeight);
    ui::TImage* p = d.ImageDetailsBlank;
    d.LabelDetailsTitle = PanelLabel(p, "LabelDetailsTitle", "Arial", 37, 47);
    d.LabelDetailsYear = PanelLabel(p, "LabelDetailsYear", "Verdana", 32, 50);
    d.ImageDetailsStars = new ui::TImage(p, QStringLiteral("ImageDetailsStars"));
    d.ImageDetailsStars->SetBounds(95, 0, 175, 50);
    d.ImageDetailsStars->SetWrapMode(ui::TImageWrapMode::Fit);
    d.LabelDetailsRuntime = PanelLabel(p, "LabelDetailsRuntime", "Verdana", 32, 43);
    d.LabelDetailsGenres = PanelLabel(p, "LabelDetailsGenres", "Verdana", 22, 31);
    d.LabelDetailsRatingReason = PanelLabel(p, "LabelDetailsRatingReason", "Verdana", 22, 31);
    d.LabelDetailsDescription = PanelLabel(p, "LabelDetailsDescription", "Verdana", 26, 400, kLightSkyBlue);
    d.LabelDetailsActors = PanelLabel(p, "LabelDetailsActors", "Verdana", 22, 31);
    d.LabelDetailsDirectors = PanelLabel(p, "LabelDetailsDirectors", "Verdana", 22, 31);
    d.LabelDetailsWriters = PanelLabel(p, "LabelDetailsWriters", "Verdana", 22, 31);
    // The credits are stacked upwards from the panel's foot, so their text sits at the bottom of
    // each label.
    for (ui::TLabel* l : {d.LabelDetailsActors, d.LabelDetailsDirectors, d.LabelDetailsWriters})
        l->SetVertAlign(ui::TTextAlign::Trailing);
    // Hidden until the panel first opens; from then on hidden by opacity alone.
    for (ui::TImage* i : {d.ImageDetailsBackground, d.ImageDetailsBlank}) {
        i->SetVisible(false);
        i->SetOpacity(0);
        i->SendToBack();
    }
}

// Modes other than music and movie leave the strip and the panel as they are. A fault is reported
// here and doesn't reach the code that changed the selection.
void tDetailsPanelScreen::UpdateDetails()
{
    try {
        if (TGXMode == Music)
            UpdateMusicDetails();
        else if (TGXMode == Movie)
            UpdateMovieDetails();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("UpdateDetails"), e);
    }
}

// The opacity of ImageDetailsBlank is the panel's state: 0 means hidden. A second call to show an
// open panel therefore only raises it again and runs no new fade. The fade pumps events, so this
// method can be entered again before an outer call has returned.
void tDetailsPanelScreen::ToggleDetails(bool Show)
{
    try {
        tDetailsPanelControls& d = Controls_;
        if (!d.ImageDetailsBlank || !d.ImageDetailsBackground)
            return;
        if (!Show) {
            d.ImageDetailsBackground->SetOpacity(0);
            d.ImageDetailsBlank->SetOpacity(0);
            ShowTextsUnderPanel();
            // Every key passes here: once the three lie at the back in this order nothing
            // moves (a new depth would repaint everything in front of the background).
            QList<ui::TControl*> backmost{d.ImageDetailsBlank, d.ImageDetailsBackground};
            if (Background_)
                backmost.append(Background_);
            ui::TControl::SendToBackInOrder(backmost);
            return;
        }
        // While the screen saver is visible the panel isn't raised, or it would come up in front
        // of it.
        ui::TControl* saver = Layout_->FindControl(QStringLiteral("ImageScreenSaver1"));
        if (!(saver && saver->Visible())) {
            d.ImageDetailsBackground->BringToFront();
            d.ImageDetailsBlank->BringToFront();
        }
        if (d.ImageDetailsBlank->Opacity() == 0) {
            HideTextsUnderPanel();
            for (ui::TLabel* l : {d.LabelDetailsDirectors, d.LabelDetailsWriters})
                l->SetHeight(CreditHeight(NaturalWidth(l), kPanelWidth));
            d.LabelDetailsActors->SetHeight(CreditHeight(NaturalWidth(d.LabelDetailsActors), kPanelWidth));
            // Credits are placed from the foot up with gaps of 14. When all three are 31 high, the
            // writers go to 941, the directors to 896 and the actors to 851. A description that
            // starts at 194 then gets 647, ending 10 above the actors. If the upper texts reach
            // that far down, its height stops at 0.
            const qreal H = kPanelHeight;
            const qreal wh = d.LabelDetailsWriters->Height(), dh = d.LabelDetailsDirectors->Height();
            d.LabelDetailsWriters->SetY(H - wh);
            d.LabelDetailsDirectors->SetY(H - wh - dh - 14);
            d.LabelDetailsActors->SetY(H - wh - dh - 28 - d.LabelDetailsActors->Height());
            const qreal descY = d.LabelDetailsDescription->Y();
            d.LabelDetailsDescription->SetHeight(std::max<qreal>(0, d.LabelDetailsActors->Y() - descY - 10));
            // A key during the fade hides the panel: the remaining steps then leave it hidden.
            // The background comes first and the texts only over it, never over the covers
            // it is to hide.
            QPointer<ui::TImage> back = d.ImageDetailsBackground, blank = d.ImageDetailsBlank;
            for (int k = 1; k <= 25; ++k) {
                // Pump handles waiting events, which may destroy the images or hide the panel, so
                // both are checked again at every step. The opacity test is skipped at the first
                // step, where 0 is the normal start. From then on each step has to give the
                // background more than 0, or the fade would take itself for cancelled.
                if (!back || !blank)
                    return;
                if (k > 1 && back->Opacity() == 0)
                    return;
                const tDetailsFadeStep step = DetailsFadeStep(k);
                back->SetOpacity(step.Background);
                blank->SetOpacity(step.Texts);
                Pump();
                SleepMs(10);
            }
        }
        d.ImageDetailsBackground->SetVisible(true);
        d.ImageDetailsBlank->SetVisible(true);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ToggleDetails"), e);
    }
}

void tDetailsPanelScreen::HideTextsUnderPanel()
{
    if (!Background_ || !Controls_.ImageDetailsBackground)
        return;
    // The labels have different parents, so they and the panel are compared in scene coordinates.
    const QRectF panel = Controls_.ImageDetailsBackground->mapRectToScene(Controls_.ImageDetailsBackground->LocalRect());
    // The background's texts and the screen's own (the clock, the counter) that the panel
    // lies over.
    QList<ui::TControl*> under = Background_->Controls();
    if (Layout_)
        under += Layout_->Controls();
    for (ui::TControl* c : std::as_const(under)) {
        auto* label = qobject_cast<ui::TLabel*>(c);
        // The test uses the ink of the text, not the label's box, so a wide label whose words end
        // left of the panel stays visible. Only labels visible now are recorded: one that was
        // already hidden for another reason must not appear when the panel closes.
        if (label && label->Visible() && !label->Text().isEmpty() && label->mapRectToScene(label->InkRect()).intersects(panel)) {
            label->SetVisible(false);
            HiddenUnderPanel_.append(label);
        }
    }
}

// A label destroyed in the meantime has become a null QPointer and is skipped. Clearing the list
// makes repeated hides harmless: the next call finds nothing to show.
void tDetailsPanelScreen::ShowTextsUnderPanel()
{
    for (const QPointer<ui::TLabel>& label : std::as_const(HiddenUnderPanel_))
        if (label)
            label->SetVisible(true);
    HiddenUnderPanel_.clear();
}

void tDetailsPanelScreen::TimerShowDetailsTimer()
{
    try {
        // With no delay the panel opens once per rest of the selection, not on every pass.
        if (Timer_ && Timer_->Interval() <= 0)
            Timer_->SetEnabled(false);
        // The timer may tick while the focus is elsewhere, so the mode and row are checked at the
        // tick and not when the timer was started.
        if (TGXMode == Movie && IsGridRow(Row))
            ToggleDetails(true);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("TimerShowDetails"), e);
    }
}

void tDetailsPanelScreen::Show() { ToggleDetails(true); }

void tDetailsPanelScreen::Hide() { ToggleDetails(false); }
