// The now-playing cover and labels, and the music screensaver's cover wall.
#include "frontend/views/music/NowPlayingControls.h"

#include "frontend/data/TGX_MainFormService.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/ui/Ui.h"

namespace {

// Builds the now-playing cover, its details panel with five labels, and the wall of covers under
// one Layout, and keeps them in globals that the music screens share. CreateMSSCovers is the way
// in: it makes what does not exist yet, then puts the wall's rows back in place. A click on the
// cover, the panel or the wall goes to the main form's ScreenSaverClick, while the panel's labels
// take no clicks themselves.
void Clickable(ui::TControl* c)
{
    c->SetHitTest(true);
    c->OnClick = [](ui::TControl*) { MainForm().ScreenSaverClick(); };
}

// The width is fixed and auto-size is off, so that the alignment has a place to act in: a label
// sized to its text would not move when AlignNowPlayingLabels changes sides.
ui::TLabel* CoverPanelLabel(ui::TControl* parent, const char* name, qreal y, qreal h, qreal size, QRgb colour,
    const QString& sample)
{
    auto* l = new ui::TLabel(parent, QString::fromLatin1(name));
    l->SetBounds(200, y, 980, h);
    l->SetAutoSize(false);
    l->SetFont(QStringLiteral("Arial"), size);
    l->SetFontColor(QColor::fromRgba(colour));
    l->SetHorzAlign(ui::TTextAlign::Trailing);
    l->SetWordWrap(false);
    l->SetHitTest(false);
    l->SetText(sample);
    return l;
}

void CreateNowPlaying(ui::TScaledLayout* Layout)
{
    auto* cover = new ui::TImage(Layout, QStringLiteral("MusicNowPlayingCover"));
    cover->SetBounds(1080, 260, 560, 560);
    cover->SetWrapMode(ui::TImageWrapMode::Stretch);
    cover->SetVisible(false);
    Clickable(cover);
    MusicNowPlayingCover = cover;

    auto* box = Layout->Find<ui::TImage>(QStringLiteral("MusicNowPlayingLabelsBox"));
    // The Layout may already hold a panel of this name. Only one made here needs a size and a
    // picture; place, visibility and click are set in both cases.
    if (!box) {
        box = new ui::TImage(Layout, QStringLiteral("MusicNowPlayingLabelsBox"));
        box->SetSize(1200, 460);
        box->SetWrapMode(ui::TImageWrapMode::Stretch);
        box->SetPicture(SkinPicture(QStringLiteral("MusicNowPlayingLabelsBox")));
    }
    // With the panel at -160 its labels reach from 40 to 1020 (-160 + 200, then 980 wide), which
    // ends left of the cover at 1080.
    box->SetPosition(-160, 210);
    box->SetVisible(false);
    Clickable(box);

    tMusicNowPlayingLabels& L = MusicNowPlayingLabels;
    L.Label_TrackName = CoverPanelLabel(box, "Label_TrackName", 194, 52, 40, 0xFFFFFFFF, QStringLiteral("Track Title"));
    L.Label_Artist = CoverPanelLabel(box, "Label_Artist", 250, 44, 32, 0xFFFFFFFF, QStringLiteral("Artist Name"));
    L.Label_Album = CoverPanelLabel(box, "Label_Album", 300, 44, 32, 0xFFFFFFFF, QStringLiteral("Album Title"));
    L.Label_Time = CoverPanelLabel(box, "Label_Time", 350, 44, 32, 0xFF87CEFA, QStringLiteral("0:18"));
    L.Label_Year = CoverPanelLabel(box, "Label_Year", 400, 36, 24, 0xFFFFFFFF, QStringLiteral("1998"));
}

} // namespace

void CreateMSSCovers(ui::TScaledLayout* Layout)
{
    // Each of the three steps has its own try, so a fault in one is shown and the next still runs.
    try {
        // made with the first call in music mode, the mode that shows them
        if (!MusicNowPlayingCover && TGXMode == Music)
            CreateNowPlaying(Layout);
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[CMSSCovers - A] ") + FaultText(e));
    }
    int index = 0;
    try {
        // The empty list marks the wall as not made yet. Later calls keep the images and only set
        // the box back.
        if (MSSCovers.Cover.isEmpty()) {
            MSSCovers.Cover.resize(cMSSColumns * cMSSRows);
            auto* box = new ui::TImage(Layout, QStringLiteral("MSSCovers_Box"));
            // 12 covers make 2100 units of width, so the box runs from -131.25 to 1968.75.
            box->SetBounds(-131.25, 0, cMSSColumns * cMSSCoverSize, (cMSSRows + 10) * cMSSCoverSize);
            box->SetVisible(false);
            box->SetOpacity(1);
            // The covers stay inside the box on screen (only the last row's extra line can pass
            // its bottom edge, which is always below the screen): the scene looks for them
            // through the box, so the box creeping on every media tick moves one item in the
            // scene's index instead of 97.
            box->setFlag(QGraphicsItem::ItemContainsChildrenInShape);
            Clickable(box);
            MSSCovers.Box = box;
            index = cMSSColumns * cMSSRows - 1;
            for (int row = cMSSRows - 1; row >= 0; --row)
                for (int col = 0; col < cMSSColumns; ++col, --index) {
                    auto* img = new ui::TImage(box, QStringLiteral("MSSCover_%1").arg(index));
                    // One unit taller than the row step, so a cover overlaps the top line of the
                    // row below. The rows are made from the bottom up, each brought to the front,
                    // which puts the upper row's line on top.
                    img->SetSize(cMSSCoverSize, cMSSCoverSize + 1);
                    // Columns run from right to left: image 95 is made first at x 0, and image 84
                    // ends its row at x 1925.
                    img->SetX((cMSSColumns - 1 - index % cMSSColumns) * cMSSCoverSize);
                    img->SetWrapMode(ui::TImageWrapMode::Stretch);
                    img->SetVisible(true);
                    img->BringToFront();
                    Clickable(img);
                    MSSCovers.Cover[index].Img = img;
                }
            // Row 0 lies at 1750 inside the box, so with the box at -1925 it waits just above the
            // screen at -175, while row 7 starts at 1050.
            box->SetY(-11 * cMSSCoverSize);
        } else if (MSSCovers.Box) {
            MSSCovers.Box->SetY(-11 * cMSSCoverSize - 1.25);
        }
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[CMSSCovers - B] I[0..95]=%1, ").arg(index) + FaultText(e));
    }
    try {
        // Scrolling changes the rows' places and order. Going from row 7 up to row 0 restores
        // both, with row 0 in front again.
        for (int row = cMSSRows - 1; row >= 0; --row)
            for (int col = 0; col < cMSSColumns; ++col) {
                index = row * cMSSColumns + col;
                // value() gives an empty entry for an index outside the list, so a wall that was
                // not made is passed over.
                if (ui::TImage* img = MSSCovers.Cover.value(index).Img) {
                    img->SetY((row + 10) * cMSSCoverSize);
                    img->BringToFront();
                }
            }
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[CMSSCovers - C] I[0..95]=%1, ").arg(index) + FaultText(e));
    }
}

void AlignNowPlayingLabels(ui::TTextAlign a)
{
    for (ui::TLabel* l : {MusicNowPlayingLabels.Label_TrackName.data(), MusicNowPlayingLabels.Label_Artist.data(),
             MusicNowPlayingLabels.Label_Album.data(), MusicNowPlayingLabels.Label_Time.data(),
             MusicNowPlayingLabels.Label_Year.data()})
        if (l)
            l->SetHorzAlign(a);
}
