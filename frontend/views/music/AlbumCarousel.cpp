// The album carousel of music mode: its cells, fills, moves, fades and clicks.
#include "frontend/views/music/AlbumCarousel.h"
#include "frontend/views/common/TGX_ScreenHelpers.h"

#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/views/movies/TGX_CoverImages.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/NowPlayingControls.h"
#include "frontend/views/movies/TGX_Covers.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/ui/UiLayout.h"
#include "platform/Exceptions.h"
#include "platform/Network.h"
#include "platform/PathMap.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <QPainter>
#include <QTransform>

namespace {


// The title strip along the bottom of the form.
ui::TControl* CarouselTitleStrip(ui::TScaledLayout* Layout) { return Layout->FindControl(QStringLiteral("ImageTitleSummary")); }

// The two menu entries that group albums by artist. CurrentCarouselList gives its Artist function
// to exactly these two, so both places must change together.
bool GroupedView() { return MusicMenuIndex == 2 || MusicMenuIndex == 8; }

tCarouselGeometry CurrentGeometry()
{
    tCarouselGeometry g;
    g.CoverSize = CDCoverSize;
    g.Columns = Columns;
    g.Offset = CDCoverOffset;
    g.Rows = Settings.CDRows;
    return g;
}

// The prefix keeps the two kinds apart: position 12 gives "A12", while a label reading "12" gives
// "L12". An empty picture has a null key, which ShownPictures leaves out of its table.
QString PictureKey(const tCarouselPicture& p)
{
    switch (p.Kind) {
    case tCarouselPicture::Album: return QStringLiteral("A%1").arg(p.Position);
    case tCarouselPicture::Label: return QStringLiteral("L") + p.Text;
    case tCarouselPicture::Empty: break;
    }
    return QString();
}

// The pictures shown now, by what they show; a move finds its neighbours' pictures here and
// composes only what is new.
QHash<QString, QImage> ShownPictures()
{
    QHash<QString, QImage> h;
    const tAlbumCarouselControls& A = AlbumCarousel;
    for (int i = 0; i < A.Cells.size() && i < A.Shown.size(); ++i)
        if (A.Cells[i] && A.Shown[i].Kind != tCarouselPicture::Empty)
            h.insert(PictureKey(A.Shown[i]), A.Cells[i]->Bitmap());
    return h;
}

// Needs AlbumCarousel.Shown to be sized already, as ApplyModel does. A picture already on screen
// is reused first, then a label is drawn or a cover composed; a position outside SortedAlbums
// turns transparent.
void ShowPicture(ui::TScaledLayout* Layout, int i, const tCarouselPicture& p, const QHash<QString, QImage>& known)
{
    ui::TImage* cell = AlbumCarousel.Cells.value(i);
    if (!cell)
        return;
    const auto it = known.constFind(PictureKey(p));
    if (p.Kind == tCarouselPicture::Empty) {
        cell->SetBitmap(ImageTransparent);
    } else if (it != known.constEnd()) {
        cell->SetBitmap(it.value());
    } else if (p.Kind == tCarouselPicture::Label) {
        // This call also changes the cell's height and wrap mode; ApplyModel sets the bounds and
        // wrap mode again right afterwards.
        OutputTextOnImage(cell, p.Text);
    } else if (p.Position >= 0 && p.Position < SortedAlbums.Objects.size()) {
        PutCDCover(cell, SortedAlbums.Objects[p.Position], false, false, 0, CarouselPictureFit(Layout));
    } else {
        cell->SetBitmap(ImageTransparent);
    }
    // Recorded even when the position was out of range, so ApplyModel leaves the cell alone until
    // the model asks for another picture there.
    AlbumCarousel.Shown[i] = p;
}

// The cells' pictures, places and order, the glow, and the cell records the keys read.
void ApplyModel(ui::TScaledLayout* Layout, const QHash<QString, QImage>& known)
{
    tAlbumCarouselControls& A = AlbumCarousel;
    const tCarousel& K = A.Model;
    A.Shown.resize(A.Cells.size());
    // the album covers about to be made are decoded side by side first
    QList<int> albums;
    for (int i = 0; i < A.Cells.size() && i < K.Cells.size(); ++i) {
        const tCarouselPicture& p = K.Cells[i].Picture;
        // Only covers that ShowPicture will have to compose are listed: not those their cell
        // already shows, nor those it can take from known.
        if (p.Kind == tCarouselPicture::Album && !(A.Shown[i] == p) && !known.contains(PictureKey(p)) &&
            p.Position >= 0 && p.Position < SortedAlbums.Objects.size())
            albums << SortedAlbums.Objects[p.Position];
    }
    // The fit must be the one ShowPicture hands to PutCDCover, so that both ask for the same
    // picture size.
    PrefetchCDCovers(albums, CarouselPictureFit(Layout));
    for (int i = 0; i < A.Cells.size() && i < K.Cells.size(); ++i) {
        // Empty places are painted again on each pass, whatever Shown says, so a newly built cell
        // with only a default record still gets its transparent bitmap.
        if (!(A.Shown[i] == K.Cells[i].Picture) || K.Cells[i].Picture.Kind == tCarouselPicture::Empty)
            ShowPicture(Layout, i, K.Cells[i].Picture, known);
        if (ui::TImage* cell = A.Cells[i]) {
            const tCellBox b = CarouselCellBox(K, i);
            cell->SetBounds(b.X, b.Y, b.W, b.H);
            // A label is drawn at its final pixel size, so it is centred; stretching it to the
            // cell would distort the letters.
            cell->SetWrapMode(K.Cells[i].Picture.Kind == tCarouselPicture::Label ? ui::TImageWrapMode::Center
                                                                                 : ui::TImageWrapMode::Stretch);
        }
    }
    const bool lit = K.Lit && K.Selected() < K.Cells.size();
    if (ui::TImage* glow = A.Glow) {
        glow->SetVisible(lit);
        if (lit) {
            const tCellBox g = CarouselGlowBox(K);
            glow->SetBounds(g.X, g.Y, g.W, g.H);
            // The glow is raised first and the selected cell after it, so the cover lies on top of
            // the glow and the glow on top of the other cells.
            glow->BringToFront();
        }
    }
    if (lit)
        if (ui::TImage* cell = A.Cells.value(K.Selected()))
            cell->BringToFront();
    // the records the keys and the other screens read
    CDCovers.Box = A.Box.data();
    // One record more than there are cells: with 12 cells, records 0 to 11 are the cells and
    // record 12 is the glow.
    CDCovers.Cover.resize(A.Cells.size() + 1);
    for (int i = 0; i < A.Cells.size(); ++i) {
        tCDCover& c = CDCovers.Cover[i];
        c.Img = A.Cells[i].data();
        // A cell the model doesn't cover gets a record that is neither selected nor skipped, with
        // ItemIndex -1.
        const tCarouselCell* m = i < K.Cells.size() ? &K.Cells[i] : nullptr;
        c.Selected = m && m->Selected;
        c.Skip = m && m->Skip;
        c.ItemIndex = m ? m->ItemIndex : -1;
    }
    CDCovers.Cover.last() = tCDCover{A.Glow.data(), false, false, 0};
}

// A fade of a fixed number of steps; it stops where it is when another move or fill starts.
template <class Step>
bool RunCarouselFade(int steps, Step step)
{
    // Pump can run a key or click handler that starts another fill or move, which raises Moves.
    // The older fade then sees a different number and gives up, so two fades don't add to the same
    // opacity.
    const quint64 serial = AlbumCarousel.Moves;
    for (int n = 0; n < steps; ++n) {
        if (AlbumCarousel.Moves != serial)
            return false;
        step();
        Pump();
        SleepMs(10);
    }
    // Checked once more because the last Pump may have started a move. On false the callers leave
    // out their final values, which would overwrite what the newer move set.
    return AlbumCarousel.Moves == serial;
}

// Accepts null because the fades look their controls up afresh at each step, and a control may be
// gone after a Pump.
void AddOpacity(ui::TControl* c, qreal d)
{
    if (c)
        c->SetOpacity(c->Opacity() + d);
}
void SetCarouselOpacity(ui::TControl* c, qreal o)
{
    if (c)
        c->SetOpacity(o);
}
// Ten steps of 2 make the cover 20 wider and higher on the way to now playing; ten steps of -2
// take that back.
void GrowCover(qreal d)
{
    if (ui::TImage* cover = MusicNowPlayingCover)
        cover->SetSize(cover->Width() + d, cover->Height() + d);
}

// Both to 1 over 20 steps of a twentieth of the distance each had at the start.
void FadeIn(ui::TScaledLayout* Layout)
{
    ui::TImage* box = AlbumCarousel.Box;
    if (!box || box->Opacity() >= 1)
        return;
    // From the 0.1 a new box starts with, each step is 0.9 / 20 = 0.045. The strip has its own
    // step, so both arrive together.
    const qreal boxStep = (1 - box->Opacity()) / 20;
    ui::TControl* strip = CarouselTitleStrip(Layout);
    const qreal stripStep = strip ? (1 - strip->Opacity()) / 20 : 0;
    if (RunCarouselFade(20, [&] {
            AddOpacity(AlbumCarousel.Box, boxStep);
            AddOpacity(CarouselTitleStrip(Layout), stripStep);
        })) {
        // Sets the exact end value, since twenty added fractions may miss 1 slightly and RunFade
        // compares the box's opacity with exactly 1.
        SetCarouselOpacity(AlbumCarousel.Box, 1);
        SetCarouselOpacity(CarouselTitleStrip(Layout), 1);
    }
}

// Plays the fade CarouselMove chose. The fades out start only from a fully opaque box, so
// repeating one on a dimmed carousel does nothing.
void RunFade(ui::TScaledLayout* Layout, tCarouselFade fade)
{
    ui::TImage* box = AlbumCarousel.Box;
    if (!box)
        return;
    switch (fade) {
    case tCarouselFade::None: break;
    case tCarouselFade::ToMenu:
        if (box->Opacity() == 1 && RunCarouselFade(20, [&] {
                // Over 20 steps the box loses 0.9 and ends at 0.1, still faintly visible, while
                // the strip loses 1 and disappears.
                AddOpacity(AlbumCarousel.Box, -0.045);
                AddOpacity(CarouselTitleStrip(Layout), -0.05);
            })) {
            SetCarouselOpacity(AlbumCarousel.Box, 0.1);
            SetCarouselOpacity(CarouselTitleStrip(Layout), 0);
        }
        break;
    case tCarouselFade::FromMenu: FadeIn(Layout); break;
    case tCarouselFade::ToNowPlaying:
        if (box->Opacity() == 1 && RunCarouselFade(10, [&] {
                // Over 10 steps the box goes from 1 to 0.5 and the strip from 1 to 0.
                AddOpacity(AlbumCarousel.Box, -0.05);
                AddOpacity(CarouselTitleStrip(Layout), -0.1);
                GrowCover(2);
            })) {
            SetCarouselOpacity(AlbumCarousel.Box, 0.5);
            SetCarouselOpacity(CarouselTitleStrip(Layout), 0);
        }
        break;
    case tCarouselFade::FromNowPlaying:
        if (box->Opacity() < 1 && RunCarouselFade(10, [&] {
                AddOpacity(AlbumCarousel.Box, 0.05);
                AddOpacity(CarouselTitleStrip(Layout), 0.1);
                GrowCover(-2);
            })) {
            SetCarouselOpacity(AlbumCarousel.Box, 1);
            SetCarouselOpacity(CarouselTitleStrip(Layout), 1);
        }
        break;
    }
}

// The carousel's model takes the current view and the keys' Row and ItemIndex.
void TakeGlobals()
{
    tCarousel& K = AlbumCarousel.Model;
    K.Grouped = GroupedView();
    K.Row = Row;
    K.ItemIndex = ItemIndex;
}

// Counterpart of TakeGlobals: the model's calls work on its own copies, so Row and ItemIndex must
// be handed back before keys or other code read them.
void GiveGlobals()
{
    Row = AlbumCarousel.Model.Row;
    ItemIndex = AlbumCarousel.Model.ItemIndex;
}

// Unreachable music folders of the albums view, each reported once per fill.
void CheckMusicFolders()
{
    for (const tScannedFolders& f : Settings.MusicFolders) {
        QString folder = f.Folder;
        // Trailing separators are cut, so "D:\Music\" becomes "D:\Music"; a lone "/" is kept
        // because the loop stops at one character.
        while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
            folder.chop(1);
        if (folder.isEmpty() || QFileInfo::exists(MapPath(folder)))
            continue;
        // Only a path starting with a letter gets its drive refreshed and a second look; one
        // starting with a slash or backslash goes straight to the final test.
        const QChar first = folder.at(0).toUpper();
        if (first >= QLatin1Char('A') && first <= QLatin1Char('Z'))
            RefreshMappedDrive(first);
        if (!QFileInfo::exists(MapPath(folder)))
            ShowMessage(QStringLiteral("[ERROR] Music Folder Offline:\r\n") + folder);
    }
}

} // namespace

// What the model needs to know of the albums: their count and, in the grouped views, the artist at
// a position. In other views Artist stays unset. The functions read the global lists when called,
// so they see the contents of that moment.
tCarouselList CurrentCarouselList()
{
    tCarouselList l;
    l.Count = SortedAlbums.Count();
    if (MusicMenuIndex == 2) {
        // The part before the first bar is the artist: "X|Y" gives "X". A position out of range
        // gives an empty string.
        l.Artist = [](int p) { return SortedAlbums.Strings.value(p).section(QLatin1Char('|'), 0, 0); };
    } else if (MusicMenuIndex == 8) {
        l.Artist = [](int p) {
            // Objects holds indexes into MusicDB.Albums. The -1 for a position out of range fails
            // the test below and gives an empty name.
            const int a = SortedAlbums.Objects.value(p, -1);
            return a >= 0 && a < MusicDB.Albums.size() ? MusicDB.Albums[a].AlbumArtist.join(QStringLiteral(" & "))
                                                       : QString();
        };
    }
    return l;
}

int CarouselPictureFit(const ui::TScaledLayout* Layout)
{
    tCarouselGeometry g = CurrentGeometry();
    CarouselGeometryFor(Settings.CDRows, g);
    // Scales below 1 count as 1, so a small window doesn't lower the picture size.
    const qreal scale = Layout ? std::max<qreal>(Layout->ScaleX(), 1) : 1;
    // Rounded up so the picture isn't a pixel short: a cover size of 201 at scale 1.5 gives 241 *
    // 1.5 = 361.5, so 362.
    return int(std::ceil((g.CoverSize + 40) * scale));
}

// Draws the text level on a wide image and turns that a quarter clockwise, so the name reads
// downwards along the right edge. A cover size of 200 with 3 rows gives 603 x 200 before the turn
// and 200 x 603 after it.
QImage ArtistLabelPicture(const QString& Text, int CoverSize, int Rows)
{
    // At least one pixel each way, since a zero size would give a null image that can't be painted
    // on.
    QImage flat(std::max(CoverSize * Rows + Rows, 1), std::max(CoverSize, 1), QImage::Format_ARGB32_Premultiplied);
    flat.fill(Qt::transparent);
    {
        // The painter lives only in this block, so it has finished with the image before the image
        // is rotated.
        QPainter p(&flat);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(36);
        p.setFont(font);
        p.setPen(QColor::fromRgba(0xFF87CEFA));
        p.drawText(QRect(0, 0, CoverSize * Rows, 50), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text);
    }
    return flat.transformed(QTransform().rotate(90));
}

void OutputTextOnImage(ui::TImage* Image, const QString& Text)
{
    try {
        if (!Image)
            return;
        const int rows = Settings.CDRows;
        Image->SetHeight(CDCoverSize * rows);
        Image->SetWrapMode(ui::TImageWrapMode::Center);
        Image->SetBitmap(ArtistLabelPicture(Text, CDCoverSize, rows));
    } catch (const std::exception& e) {
        ReportScreenError("OutputTextOnImage", e);
    }
}

void tAlbumCarouselScreen::Show()
{
    if (ui::TImage* box = AlbumCarousel.Box)
        box->SetVisible(true);
}

void tAlbumCarouselScreen::Hide()
{
    if (ui::TImage* box = AlbumCarousel.Box)
        box->SetVisible(false);
}

// With Recreate, builds box, cells and glow from nothing; without it, only puts existing cells
// back in place. If the number of cells doesn't fit the row setting, it calls itself once with
// Recreate set.
void tAlbumCarouselScreen::CreateCDCovers(bool Recreate)
{
    if (!Host_)
        return;
    ui::TScaledLayout* Layout = Host_->Layout();
    try {
        tAlbumCarouselControls& A = AlbumCarousel;
        if (Recreate) {
            // The old carousel leaves sight and name look-ups at once and is freed later: a
            // handler of one of its cells may still run.
            if (ui::TImage* old = A.Box) {
                old->SetVisible(false);
                old->SetName(QString());
                for (const auto& c : A.Cells)
                    if (c)
                        c->SetName(QString());
                if (A.Glow)
                    A.Glow->SetName(QString());
                old->deleteLater();
            }
            A.Cells.clear();
            A.Glow = nullptr;
            A.Shown.clear();
            // The records hold plain pointers to the old controls, so they are dropped before
            // those controls are deleted.
            CDCovers = {};
        }
        tCarouselGeometry g = CurrentGeometry();
        if (CarouselGeometryFor(Settings.CDRows, g)) {
            CDCoverSize = g.CoverSize;
            Columns = g.Columns;
            CDCoverOffset = g.Offset;
        }
        // Read again because the globals may just have changed; the second look-up also rejects a
        // row count that has no geometry.
        g = CurrentGeometry();
        if (!CarouselGeometryFor(g.Rows, g))
            return; // an unknown row count builds nothing
        const int n = g.Rows * g.Columns;
        // cells of another row count (or none yet) are built anew
        if (!Recreate && A.Cells.size() != n)
            return CreateCDCovers(true);
        // The model is reset only when its shape changes, so its selection and pictures outlast a
        // call that merely places the cells again.
        if (Recreate || A.Model.Geometry.Rows != g.Rows || A.Model.Cells.size() != n)
            CarouselReset(A.Model, g);
        if (Recreate) {
            auto* box = new ui::TImage(Layout, QStringLiteral("CDCovers_Box"));
            box->SetBounds(0, 223, 1920, 635);
            box->SetHitTest(false);
            box->SetVisible(false);
            // The same faint level the fade to the menu ends on, from which FadeIn raises it.
            box->SetOpacity(0.1);
            // Sent back before the background is, so the background ends up beneath the box.
            box->SendToBack();
            if (auto* background = Layout->Find<ui::TImage>(QStringLiteral("ImageBackground")))
                background->SendToBack();
            A.Box = box;
        }
        for (int i = 0; i < n; ++i) {
            if (Recreate) {
                // The number after the underscore is what CDCoverClick reads back to find the
                // cell, so the name's form must stay in step with it.
                auto* cell = new ui::TImage(A.Box, QStringLiteral("CDCover_%1").arg(i));
                cell->SetHitTest(true);
                cell->OnClick = [this](ui::TControl* sender) { CDCoverClick(sender); };
                A.Cells.append(cell);
            }
            if (ui::TImage* cell = A.Cells.value(i)) {
                const tCellBox b = CarouselCellPlace(g, i);
                cell->SetBounds(b.X, b.Y, b.W, b.H);
                cell->SetWrapMode(ui::TImageWrapMode::Stretch);
            }
        }
        if (Recreate) {
            auto* glow = new ui::TImage(A.Box, QStringLiteral("CDCover_Glow"));
            glow->SetBitmap(SkinImage(QStringLiteral("CDGlow")));
            glow->SetHitTest(false);
            glow->SetVisible(false);
            A.Glow = glow;
            A.Shown = QList<tCarouselPicture>(n);
        }
        if (ui::TImage* glow = A.Glow) {
            // Parked left of the box until ApplyModel puts it around the selected cover.
            glow->SetBounds(-250, 0, g.CoverSize + 60, g.CoverSize + 60);
            glow->SetOpacity(0.8);
            glow->SetWrapMode(ui::TImageWrapMode::Stretch);
        }
        // New cells are filled here from the model. Otherwise the pictures are left to the caller,
        // as LoadCDCovers does after its own changes to the model.
        if (Recreate)
            ApplyModel(Layout, {});
        Pump();
    } catch (const std::exception& e) {
        ReportScreenError("CreateCDCovers", e);
    }
}

void tAlbumCarouselScreen::LoadCDCovers(int CDIndex)
{
    if (!Host_)
        return;
    ui::TScaledLayout* Layout = Host_->Layout();
    try {
        if (MusicMenuIndex != 1 && !GroupedView())
            return;
        // Raised before anything else so that a fade still running further up the call stack stops
        // at its next check.
        ++AlbumCarousel.Moves;
        if (MusicMenuIndex == 1)
            CheckMusicFolders();
        CreateCDCovers(false);
        if (AlbumCarousel.Cells.isEmpty())
            return;
        if (ui::TImage* box = AlbumCarousel.Box)
            box->SetVisible(true);
        // Taken after CreateCDCovers, which may have replaced the cells, and before ApplyModel
        // overwrites them. The table keeps its own images, so a picture can move to another cell
        // even when its old cell was filled first.
        const QHash<QString, QImage> known = ShownPictures();
        TakeGlobals();
        CarouselLoad(AlbumCarousel.Model, CurrentCarouselList(), CDIndex);
        GiveGlobals();
        ApplyModel(Layout, known);
        if (AlbumCarousel.Model.OnCarousel())
            FadeIn(Layout);
    } catch (const std::exception& e) {
        ReportScreenError("LoadCDCovers", e);
    }
}

// Moves within the cells that exist and builds none; before the first successful fill it does
// nothing.
void tAlbumCarouselScreen::ShiftCDCovers(const QString& Direction)
{
    if (!Host_)
        return;
    ui::TScaledLayout* Layout = Host_->Layout();
    try {
        if (AlbumCarousel.Cells.isEmpty())
            return;
        ++AlbumCarousel.Moves;
        const QHash<QString, QImage> known = ShownPictures();
        TakeGlobals();
        const tCarouselFade fade = CarouselMove(AlbumCarousel.Model, CurrentCarouselList(), Direction);
        GiveGlobals();
        ApplyModel(Layout, known);
        // The fade comes last because it pumps events: a key handled meanwhile must find Row,
        // ItemIndex and the cells already in their new state.
        RunFade(Layout, fade);
    } catch (const std::exception& e) {
        ReportScreenError("ShiftCoverArt", e);
    }
}

void tAlbumCarouselScreen::CDCoverClick(QObject* Sender)
{
    try {
        if (!MusicLoaded || !Sender)
            return;
        // While album or song details are open, a click on a cover only closes them and selects
        // nothing.
        if (Row == RowMusicAlbumDetails) {
            MusicScreens().HideMusicAlbum();
            return;
        }
        if (Row == RowMusicSongDetails) {
            Host_->PostKey(vk::VK_BACK);
            Pump();
            MusicScreens().HideMusicAlbum();
            return;
        }
        const QString name = Sender->objectName();
        const int us = name.indexOf(QLatin1Char('_'));
        bool ok = false;
        // "CDCover_12" gives 12. A name without an underscore, or with something other than a
        // number after it, is ignored.
        const int k = us >= 0 ? name.mid(us + 1).toInt(&ok) : -1;
        if (!ok || k < 0)
            return;
        // Row is read afresh after each Pump, so one click can send up to three Down keys, one for
        // each of these rows the focus passes in this order.
        for (tRowTypes above : {RowTop, RowMusicCat, RowMusicMenu})
            if (Row == above) {
                Host_->PostKey(vk::VK_DOWN);
                Pump();
            }
        if (Row == RowNowPlayingIcon) {
            Host_->PostKey(vk::VK_UP);
            Pump();
        }
        // Asked only after the keys above were pumped, as they may have changed the model's row
        // and selection.
        const tCarouselClick click = CarouselClick(AlbumCarousel.Model, SortedAlbums.Count(), k);
        if (click.Kind == tCarouselClick::Enter) {
            Host_->PostKey(vk::VK_RETURN);
        } else if (click.Kind == tCarouselClick::Select) {
            // Position is the place in SortedAlbums, not the cell number k. Both globals are set
            // before the calls below, since a fill copies them into the model through TakeGlobals.
            ItemIndex = click.Position;
            Row = GetRow(click.Position);
            Views().UpdateDetails();
            Views().LoadCDCovers(click.Position);
        }
    } catch (const std::exception& e) {
        ReportScreenError("CDCoverClick", e);
    }
}
