// The sort overlay's controls, its drawing, its keys and its clicks.
#include "frontend/views/overlays/SortOverlay.h"

#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/views/overlays/TGX_OverlayCursors.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiDefaultSkin.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

namespace {

// Draws a panel of seven sort lines plus Cancel and turns keys and clicks into a new sort order.
// The global SortIndex ties it together: line i has its ascending arrow at 2i and its descending
// arrow at 2i + 1, and 14 and 15 both mean Cancel. Create must run before Show, which repaints
// everything from SortIndex. A click sets SortIndex and posts a Return key, while RowKey lets
// SortOverlayKey decide the move or action and then carries it out, so the sorting itself is done
// in RowKey alone.
const char* const kKeyNames[7] = {"Sort_Label_byTitle", "Sort_Label_byStars", "Sort_Label_byRuntime",
    "Sort_Label_byProdYear", "Sort_Label_byReleaseDate", "Sort_Label_byDateAdded", "Sort_Label_byColNum"};
// Routine names of the arrows' click handlers (ascending, descending) by line.
const char* const kUpRoutines[7] = {"Sort_T_UClick", "Sort_S_UClick", "Sort_R_UClick", "Sort_PY_UClick", "Sort_RD_UClick",
    "Sort_DA_UClick", "Sort_CN_UClick"};
const char* const kDownRoutines[7] = {"Sort_T_DClick", "Sort_S_DClick", "Sort_R_DClick", "Sort_PY_DClick",
    "Sort_RD_DClick", "Sort_DA_DClick", "Sort_CN_DClick"};

// Gives the arrows, the key names and Cancel one look. Coordinates are relative to the parent,
// here the background image.
ui::TLabel* OverlayLabel(ui::TControl* parent, const QString& name, qreal x, qreal y, qreal w)
{
    auto* l = new ui::TLabel(parent, name);
    l->SetBounds(x, y, w, 36);
    l->SetFont(QStringLiteral("Verdana"), 24);
    l->SetFontColor(QColor::fromRgba(ui::claColors::LightSkyBlue));
    return l;
}

} // namespace

int OverlayWidthFromText(const QString& Text, int Default)
{
    // Surrounding blanks are dropped. Text that is no whole number, or a value outside 1..1920,
    // falls back to Default, so "0" and "2000" both give 385 when Show asks.
    bool ok = false;
    const int w = Text.trimmed().toInt(&ok);
    return ok && w > 0 && w <= 1920 ? w : Default;
}

// A skin background, or a plain panel when the skin has none.
QImage OverlayBackgroundPicture(const QString& Name, int W, int H)
{
    const QImage skin = SkinImage(Name);
    // A skin picture of width 0 or 1 counts as missing.
    return skin.width() > 1 ? skin : ui::skin::PanelPicture(W, H, 14);
}

void tSortOverlayScreen::Create(tScreenHost& Host)
{
    // Kept for Choose, so Host must outlive the clicks on this screen.
    Host_ = &Host;
    tSortOverlayControls& c = Controls_;
    c.ImageSortBackground = new ui::TImage(Host.Layout(), QStringLiteral("ImageSortBackground"));
    c.ImageSortBackground->SetBounds(980, 168, 385, 441);
    c.ImageSortBackground->SetWrapMode(ui::TImageWrapMode::Stretch);
    c.ImageSortBackground->SetVisible(false);
    for (int i = 0; i < 7; ++i) {
        const QString name = QString::fromLatin1(kKeyNames[i]);
        const qreal labelY = 24 + 48 * i, arrowY = 21 + 48 * i;
        c.KeyLabels[i] = OverlayLabel(c.ImageSortBackground, name, 100, labelY, 275);
        // Clicks on the key's name are not taken by the label; the two arrows beside it carry the
        // handlers.
        c.KeyLabels[i]->SetHitTest(false);
        c.UpLabels[i] = OverlayLabel(c.ImageSortBackground, name + QStringLiteral("_Up"), 24, arrowY, 34);
        c.UpLabels[i]->SetText(QString(QChar(0x25B2)));
        c.DownLabels[i] = OverlayLabel(c.ImageSortBackground, name + QStringLiteral("_Down"), 60, arrowY, 34);
        c.DownLabels[i]->SetText(QString(QChar(0x25BC)));
        const QString up = QString::fromLatin1(kUpRoutines[i]), down = QString::fromLatin1(kDownRoutines[i]);
        // The index and routine name are captured by value because both are loop locals. For i = 3
        // the arrows choose 6 and 7.
        c.UpLabels[i]->OnClick = [this, i, up](ui::TControl*) { Choose(2 * i, up); };
        c.DownLabels[i]->OnClick = [this, i, down](ui::TControl*) { Choose(2 * i + 1, down); };
    }
    c.Sort_Label_Cancel = OverlayLabel(c.ImageSortBackground, QStringLiteral("Sort_Label_Cancel"), 100, 384, 275);
    c.Sort_Label_Cancel->OnClick = [this](ui::TControl*) { Choose(14, QStringLiteral("Sort_CancelClick")); };
}

void tSortOverlayScreen::Show()
{
    try {
        const tSortOverlayControls& c = Controls_;
        const auto tr = Translation.get();
        const int width = OverlayWidthFromText(tr->fSortWidthInPixels, 385);
        c.ImageSortBackground->SetWidth(width);
        c.ImageSortBackground->SetBitmap(OverlayBackgroundPicture(QStringLiteral("ImageSortBackground"), width, 441));
        c.ImageSortBackground->SetVisible(true);
        c.ImageSortBackground->BringToFront();
        const QString texts[7] = {tr->fSortByTitle, tr->fSortByStarsRating, tr->fSortByRuntime, tr->fSortByProdYear,
            tr->fSortByDiscRelDate, tr->fSortByDateAdded, tr->fSortByCollectionNumber};
        const QColor blue = QColor::fromRgba(ui::claColors::LightSkyBlue), white = QColor::fromRgba(ui::claColors::White);
        for (int i = 0; i < 7; ++i) {
            c.KeyLabels[i]->SetText(texts[i]);
            // The label starts at x = 100, so taking off 110 leaves a margin of 10 on the right:
            // 385 gives 275. Widths below 110 would go negative without the max.
            c.KeyLabels[i]->SetWidth(std::max(0, width - 110));
            // Every line goes back to blue first, since the labels still hold the white of the
            // previous highlight.
            c.KeyLabels[i]->SetFontColor(blue);
            c.UpLabels[i]->SetFontColor(blue);
            c.DownLabels[i]->SetFontColor(blue);
        }
        c.Sort_Label_Cancel->SetText(tr->fCancel);
        c.Sort_Label_Cancel->SetWidth(std::max(0, width - 110));
        c.Sort_Label_Cancel->SetFontColor(blue);
        if (SortIndex >= 0 && SortIndex <= 13) {
            const int line = SortIndex / 2;
            c.KeyLabels[line]->SetFontColor(white);
            (SortIndex % 2 == 0 ? c.UpLabels[line] : c.DownLabels[line])->SetFontColor(white);
        } else if (SortIndex == 14 || SortIndex == 15) {
            c.Sort_Label_Cancel->SetFontColor(white);
        }
        // Has to come before the pause below, or the wait would pass with the new colours not yet
        // drawn.
        Pump();
        // A clicked Cancel is seen highlighted before the overlay closes.
        if (SortIndex == 14)
            SleepMs(100);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowSort"), e));
    }
}

void tSortOverlayScreen::Hide()
{
    // The labels are children of the image and vanish with it. The check lets Hide be called
    // before Create.
    if (Controls_.ImageSortBackground)
        Controls_.ImageSortBackground->SetVisible(false);
}

void tSortOverlayScreen::RowKey(const QString& Key)
{
    const tSortStep s = SortOverlayKey(SortIndex, SortMethod, OverlayKeyFromName(Key));
    // Stored before the switch because both the repaint and Apply read SortIndex.
    SortIndex = s.Index;
    switch (s.Action) {
    case tOverlayAction::Repaint: Views().ShowSort(); break;
    case tOverlayAction::Apply:
        Hide();
        // An arrow's index is also the number of its tSort value. Cancel's 14 and 15 do not get
        // here, as SortOverlayKey answers Cancel for them.
        SortMethod = static_cast<tSort>(SortIndex);
        Views().SortMovies();
        break;
    case tOverlayAction::Cancel:
        Hide();
        Row = RowTop;
        MainScreen().UpdateIcons();
        break;
    case tOverlayAction::Close:
        Hide();
        Row = RowTop;
        break;
    default: break;
    }
}

void tSortOverlayScreen::Choose(int Index, const QString& Routine)
{
    // Show runs first so the choice is highlighted before the posted key is handled. Clicking the
    // order already in force ends as a Cancel, just as with Enter. Show reports its own faults, so
    // Routine names those raised by posting the key.
    try {
        SortIndex = Index;
        Show();
        Host_->PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(Routine, e));
    }
}
