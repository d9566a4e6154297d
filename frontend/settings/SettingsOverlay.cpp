// The settings overlay's scene items at their places in the 1920 x 1080 design space.
#include "frontend/settings/SettingsOverlay.h"
#include "frontend/settings/TGX_SettingsOverlayModel.h"

#include "platform/ui/UiColors.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRectangle.h"

namespace {

// The colours are written as ARGB, and the leading FF byte makes each of them fully opaque.
constexpr quint32 kDarkOliveGreen = 0xFF556B2F;
constexpr quint32 kDarkSlateGrey = 0xFF2F4F4F;
constexpr quint32 kLightGreen = 0xFF90EE90;
const QString kFont = QStringLiteral("Arial");

// The grid's cells: rows 1 to 10 have A and B, row 11 A, B and E, row 12 A to D, row 13 A to E,
// row 14 A to D.
bool CellExists(int Row, int Col)
{
    // The tests run from the top, so the last line answers only for rows 12 and 14 when Row is 1
    // to 14. The rule gives 20 + 3 + 4 + 5 + 4 = 36 cells, and CreateSettingsOverlay makes a label
    // only where it answers true.
    if (Row <= 10)
        return Col <= 1;
    if (Row == 11)
        return Col <= 1 || Col == 4;
    if (Row == 13)
        return true;
    return Col <= 3;
}

// Position and size are in the parent's coordinates, so a panel inside another one is placed from
// that panel's corner.
ui::TRectangle* Panel(ui::TControl* parent, const QString& name, qreal x, qreal y, qreal w, qreal h, quint32 colour)
{
    auto* r = new ui::TRectangle(parent, name);
    r->SetBounds(x, y, w, h);
    r->SetFillColor(ui::Argb(colour));
    r->SetStrokeNone();
    return r;
}

ui::TLabel* SettingsLabel(ui::TControl* parent, const QString& name, qreal x, qreal y, qreal w, qreal h, qreal size)
{
    auto* l = new ui::TLabel(parent, name);
    l->SetBounds(x, y, w, h);
    l->SetFont(kFont, size);
    l->SetFontColor(ui::Argb(kLightGreen));
    l->SetWordWrap(false);
    return l;
}

ui::TImage* SettingsPicture(ui::TControl* parent, const QString& name, qreal x, qreal y, qreal w, qreal h)
{
    auto* i = new ui::TImage(parent, name);
    i->SetBounds(x, y, w, h);
    i->SetWrapMode(ui::TImageWrapMode::Stretch);
    return i;
}

} // namespace

tSettingsOverlayControls CreateSettingsOverlay(ui::TControl* Parent, const std::function<void(const QString& Name)>& OnClick)
{
    tSettingsOverlayControls c;
    // Files the control under its own name. A second control of the same name would replace the
    // first in the hash, so names must stay unique. The lambda holds a reference to the local c
    // and is usable only while this function runs.
    auto named = [&c](ui::TControl* control) {
        c.ByName.insert(control->Name(), control);
        return control;
    };
    auto clickable = [&OnClick](ui::TControl* control) {
        const QString name = control->Name();
        control->SetHitTest(true); // labels take no clicks unless told to
        // The handler copies the callback and the name, because it runs long after OnClick's
        // reference and the local name have gone. An empty callback is allowed and makes the click
        // do nothing.
        control->OnClick = [OnClick, name](ui::TControl*) {
            if (OnClick)
                OnClick(name);
        };
    };

    auto* bg = Panel(Parent, QStringLiteral("Rectangle_Settings_Background"), 0, 0, 1920, 1080, kDarkOliveGreen);
    bg->SetHitTest(false);
    bg->SetVisible(false);
    c.Rectangle_Settings_Background = bg;
    named(bg);

    // The page menu.
    c.Rectangle_Settings_Menu = Panel(bg, QStringLiteral("Rectangle_Settings_Menu"), 0, 0, 640, 1080, kDarkSlateGrey);
    named(c.Rectangle_Settings_Menu);
    // The bar is one 65-high menu step and starts 8 above the first label (77 against 85). It has
    // the background's colour and is one unit wider than the 640 menu, so it covers the menu's
    // right edge and joins the page area.
    c.Rectangle_Settings_Menu_Selected = Panel(c.Rectangle_Settings_Menu, QStringLiteral("Rectangle_Settings_Menu_Selected"), 0, 77, 641, 65, kDarkOliveGreen);
    named(c.Rectangle_Settings_Menu_Selected);
    named(SettingsPicture(bg, QStringLiteral("Set_Img_Logo"), 68, 12, 43, 43));
    auto* prog = SettingsLabel(bg, QStringLiteral("Set_Lbl_Menu_0_ProgName"), 121, 8, 520, 48, 36);
    prog->SetVertAlign(ui::TTextAlign::Leading);
    named(prog);
    // The last label, p = 13, starts at 85 + 845 = 930 and ends at 978, above the buttons at 1010.
    for (int p = 0; p < 14; ++p) {
        auto* l = SettingsLabel(bg, SettingsMenuLabelName(p), 48, 85 + 65 * p, 560, 48, 32);
        l->SetAutoSize(true);
        named(l);
        if (p != 11 && p != 12) // the reserved places take no click
            clickable(l);
    }
    auto* save = SettingsLabel(bg, QStringLiteral("Set_Lbl_Menu_14_Save"), 0, 1010, 320, 48, 36);
    auto* discard = SettingsLabel(bg, QStringLiteral("Set_Lbl_Menu_14_Discard"), 320, 1010, 320, 48, 36);
    for (ui::TLabel* b : {save, discard}) {
        b->SetHorzAlign(ui::TTextAlign::Center);
        named(b);
        clickable(b);
    }

    // The grid: row R at y 40 + 50 (R - 1); columns A 700, B 1340, C 820, D 1100, E 1612.
    // The folder panel lies behind the folder rows of pages 1 and 2, so it comes first, then
    // the cursor's frame.
    auto* folders = Panel(bg, QStringLiteral("Rectangle_Settings_Folders"), 760, 80, 1105, 353, kDarkSlateGrey);
    folders->SetVisible(false);
    named(folders);
    auto* focus = Panel(bg, QStringLiteral("Rectangle_Settings_Cell_Focus"), 0, 0, 10, 40, kDarkSlateGrey);
    focus->SetStroke(ui::Argb(ui::claColors::White), 3);
    // Clicks must reach the cells, so the frame itself takes none. Its position and size here are
    // only a start.
    focus->SetHitTest(false);
    focus->SetVisible(false);
    c.Rectangle_Settings_Cell_Focus = focus;
    named(focus);
    for (int r = 1; r <= 14; ++r)
        for (int col = 0; col < 5; ++col) {
            if (!CellExists(r, col))
                continue;
            // The row is padded to two digits and the column becomes a letter: row 3, column 0
            // gives "Set_Lbl_Row_03A", row 11, column 4 gives "Set_Lbl_Row_11E".
            const QString name = QStringLiteral("Set_Lbl_Row_%1%2").arg(r, 2, 10, QLatin1Char('0')).arg(QChar(u'A' + col));
            // The column index follows the letter, not the place on screen: from left to right the
            // columns read A, C, D, B, E. Row 14 starts at 40 + 650 = 690 and ends at 722, above
            // the help box at 752.
            auto* l = SettingsLabel(bg, name, kSettingsColumnX[col], 40 + 50 * (r - 1), 10, 32, kSettingsCellFontSize);
            named(l);
            clickable(l);
        }
    auto* icon = SettingsPicture(bg, QStringLiteral("Set_Img_FolderIcon"), 702, 32, 50, 50);
    icon->SetVisible(false);
    named(icon);
    for (int k = 1; k <= 7; ++k) {
        // Marker k stands beside row k + 1: k = 1 at y 96 belongs to row 2 at y 90, k = 7 at y 396
        // to row 8 at y 390. It ends at x 792, left of column C at 820.
        auto* x = SettingsPicture(bg, QStringLiteral("Set_Img_X%1").arg(k), 768, 96 + 50 * (k - 1), 24, 24);
        x->SetVisible(false);
        x->SetHitTest(false);
        named(x);
    }

    // The help box under the grid.
    c.Rectangle_Settings_Help = Panel(bg, QStringLiteral("Rectangle_Settings_Help"), 696, 752, 1169, 281, kDarkSlateGrey);
    named(c.Rectangle_Settings_Help);
    auto* help = SettingsLabel(c.Rectangle_Settings_Help, QStringLiteral("Set_Lbl_Help"), 14, 9, 1147, 264, 24);
    help->SetFontColor(ui::Argb(ui::claColors::White));
    help->SetVertAlign(ui::TTextAlign::Leading);
    help->SetHorzAlign(ui::TTextAlign::Leading);
    // SettingsLabel turns wrapping off, so the help text has to turn it on again.
    help->SetWordWrap(true);
    named(help);

    // The picture covers x 1488 to 1888 and y 24 to 424, the same area as column E's upper rows
    // and part of the folder panel, so it stays hidden until needed.
    auto* qr = SettingsPicture(bg, QStringLiteral("Settings_Img_QRCode"), 1488, 24, 400, 400);
    qr->SetVisible(false);
    named(qr);
    return c;
}
