/*
 * Runs a key-driven panel for picking a slideshow. ShowSelectSlideshow builds the panel only while
 * SelectSlideshow.RectBG is null, and on later calls just moves the highlight, so
 * SelectSlideshowKey changes Slideshow.Folder and asks for the panel again after each move. The
 * controls are kept in SelectSlideshow in the order of SlideshowDB.Slideshows, so one index serves
 * the entry, its picture and its label. Enter and Back set Row to the screen that follows and
 * delete the panel.
 */
#include "frontend/views/photos/SlideshowChooser.h"

#include "frontend/data/TGX_SlideshowDB.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/views/photos/PhotoViewer.h"
#include "frontend/views/movies/TGX_CoverWallLogic.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "platform/Exceptions.h"
#include "platform/ui/Ui.h"
#include "platform/PathMap.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRectangle.h"

#include <QFileInfo>
#include <algorithm>

namespace {

constexpr QRgb kSlideshowSelected = 0xFFFFFFFF;
constexpr QRgb kSelectable = 0xFF87CEFA;

ui::TLabel* ChooserLabel(ui::TControl* parent, const QString& name, const QString& text, qreal x, qreal y)
{
    auto* l = new ui::TLabel(parent, name);
    l->SetFont(QStringLiteral("Segoe UI"), 38);
    l->SetFontColor(QColor::fromRgba(kSlideshowSelected));
    l->SetWordWrap(false);
    l->SetPosition(x, y);
    l->SetAutoSize(true);
    l->SetText(text);
    l->SetHitTest(false);
    return l;
}

// FreeSelectSlideshow clears RectBG alone, so SelectSlideshow is emptied here before anything is
// appended. Otherwise the new controls would land behind the old ones and the list indexes would
// no longer match the slideshows.
void BuildChooser(ui::TScaledLayout* Layout)
{
    const TSlideshowRecordArray& shows = SlideshowDB.Slideshows;
    const int n = shows.size();
    auto* panel = new ui::TRectangle(Layout, QStringLiteral("SelectSlideshow_RectBG"));
    SelectSlideshow = {};
    SelectSlideshow.RectBG = panel;
    // Each line takes 90 units and the margins 20, centred on y = 540: three shows give a height
    // of 290 and a top of 395, while the empty panel is 110 high and starts at 485.
    const qreal height = n > 0 ? n * 90 + 20 : 110;
    panel->SetBounds(350, 540 - height / 2, 270, height);
    panel->SetStroke(QColor::fromRgba(0xFFFFFFFF), 3);
    panel->SetCornerRadius(5);
    ui::TBrush fill;
    fill.Kind = ui::TBrushKind::Gradient;
    fill.Gradient.Points = {{0, QColor::fromRgba(0xFF2B6887)}, {1, QColor::fromRgba(0xFF00265D)}};
    fill.Gradient.StartPosition = QPointF(0, 0);
    fill.Gradient.StopPosition = QPointF(1, 1);
    panel->SetFill(fill);
    auto* shadow = new ui::TShadowEffect(panel, QStringLiteral("SelectSlideshow_Shadow"));
    shadow->SetDistance(20);
    shadow->SetSoftness(1);
    SelectSlideshow.Shadow = shadow;

    qreal widest = 0;
    if (n == 0) {
        ui::TLabel* none = ChooserLabel(
            panel, QStringLiteral("SelectSlideshow_Label_None"), QStringLiteral("No Slideshows Configured"), 15, 25);
        SelectSlideshow.SSLabel.append(none);
        panel->SetWidth(std::max<qreal>(270, none->Width() + 30));
        return;
    }
    for (int i = 0; i < n; ++i) {
        const SlideshowRecord& e = shows.at(i);
        // The frame reaches two units beyond the picture on each side, so the entry's background
        // colour shows as a thin border.
        auto* frame = new ui::TRectangle(panel, QStringLiteral("SelectSlideshow_Frame_%1").arg(i));
        frame->SetBounds(13, i * 90 + 13, 148, 85);
        frame->SetStrokeNone();
        frame->SetFillColor(QColor::fromRgba(e.GetBackgroundColor()));
        frame->SetHitTest(false);
        auto* thumb = new ui::TImage(panel, QStringLiteral("SelectSlideshow_Image_%1").arg(i));
        thumb->SetBounds(15, i * 90 + 15, 144, 81);
        thumb->SetWrapMode(ui::TImageWrapMode::Fit);
        thumb->SetHitTest(false);
        ui::TLabel* label = ChooserLabel(
            panel, QStringLiteral("SelectSlideshow_Label_%1").arg(i), DoubleAmpersands(e.GetName()), 169, i * 90 + 25);
        widest = std::max(widest, label->Width());
        SelectSlideshow.SSRectl.append(frame);
        SelectSlideshow.SSImage.append(thumb);
        SelectSlideshow.SSLabel.append(label);

        const QString picture = e.GetImage();
        // Album pictures are fetched through LoadCloudImage unless marked "missing"; other
        // pictures are mapped to a local path and loaded only if the file exists. An entry without
        // a picture keeps its empty image control, so the indexes stay aligned.
        if (e.GetSSType() == sstGooglePhotos) {
            if (!picture.isEmpty() && picture != QLatin1String("missing"))
                LoadCloudImage(thumb, picture);
        } else if (!picture.isEmpty()) {
            const QString file = MapPath(picture);
            if (QFileInfo(file).isFile())
                thumb->LoadFromFile(file);
        }
    }
    // Labels start at 169, which leaves 36 units to the right of the widest one: a widest label of
    // 200 gives 405, and one of 50 falls back to the minimum of 270.
    panel->SetWidth(std::max<qreal>(270, widest + 205));
}

// The loop runs over the pictures, so the "No Slideshows Configured" label, which has none, keeps
// its colour.
void HighlightSlideshow()
{
    for (int i = 0; i < SelectSlideshow.SSImage.size(); ++i) {
        const bool on = i == Slideshow.Folder;
        if (ui::TImage* t = SelectSlideshow.SSImage.at(i))
            t->SetOpacity(on ? 1.0 : 0.75);
        if (i < SelectSlideshow.SSLabel.size())
            if (ui::TLabel* l = SelectSlideshow.SSLabel.at(i))
                l->SetFontColor(QColor::fromRgba(on ? kSlideshowSelected : kSelectable));
    }
}

} // namespace

void ShowSelectSlideshow(ui::TScaledLayout* Layout)
{
    try {
        if (!SelectSlideshow.RectBG) {
            Row = RowSelectSlideshow;
            // The choice is reset only on opening; a call made after a key press must keep the
            // line just reached.
            Slideshow.Folder = 0;
            BuildChooser(Layout);
        }
        HighlightSlideshow();
        if (SelectSlideshow.RectBG)
            SelectSlideshow.RectBG->BringToFront();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ShowSelectSlideshow"), e);
    }
}

void FreeSelectSlideshow()
{
    ui::TControl* bg = SelectSlideshow.RectBG;
    // The pointer is cleared before the delete, so the chooser already counts as closed while its
    // controls go. A second call deletes null, which does nothing.
    SelectSlideshow.RectBG = nullptr;
    delete bg;
}

bool SelectSlideshowKey(const QString& Key)
{
    bool start = false;
    // Folder stops at both ends without wrapping: with three shows it stays within 0 to 2. On an
    // empty list the Down test compares 0 with -1 and leaves it alone.
    if (Key == QLatin1String("Up") || Key == QLatin1String("Down")) {
        if (Key == QLatin1String("Up") && Slideshow.Folder > 0)
            --Slideshow.Folder;
        else if (Key == QLatin1String("Down") && Slideshow.Folder < SlideshowDB.Slideshows.size() - 1)
            ++Slideshow.Folder;
        MusicScreens().ShowSelectSlideshow();
    } else if (Key == QLatin1String("EnterOK")) {
        if (!SlideshowDB.Slideshows.isEmpty()) {
            Slideshow.Loading = true;
            start = true;
            Row = RowSlideshowPlaying;
        } else {
            Row = RowMusicNowPlaying;
        }
        FreeSelectSlideshow();
    } else if (Key == QLatin1String("Back")) {
        Row = RowMusicNowPlaying;
        FreeSelectSlideshow();
    }
    return start;
}
