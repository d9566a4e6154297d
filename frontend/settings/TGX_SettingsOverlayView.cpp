/*
 * Carries the painted overlay model over to the scene items, then settles the layout that depends
 * on it. ApplySettingsOverlay sets texts, colours, pictures and visibility first; only after that
 * can the cells be measured and shrunk, and the cursor's frame be put around the fitted label. The
 * cursor position is not read here: the frame finds it by the font colour that the model gave a
 * cell or button. Items are reached by name through ByName, and a name without an item is passed
 * over.
 */
#include "frontend/settings/TGX_SettingsOverlayView.h"

#include "frontend/settings/SettingsOverlay.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/ProgramDir.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRectangle.h"

#include <QFileInfo>
#include <QHash>

namespace {

// Remembers on each image item the name of the picture last loaded into it, so that a repaint with
// the same name does not load it again.
const char* const kPictureProperty = "settingsPicture";

// A picture of the skin by name: one the skin loader holds ("ImageFolder"), or the default
// skin's file of that name ("TGX_Logo" is TGX_Logo.png).
ui::TPicture NamedPicture(const QString& Name)
{
    // An item without a picture name gets an empty picture, which clears what it showed.
    if (Name.isEmpty())
        return ui::TPicture();
    if (SkinImages.contains(Name))
        return SkinPicture(Name);
    // Before the skin is loaded: the default skin's file of the picture.
    static const QHash<QString, QString> files = {{QStringLiteral("ImageFolder"), QStringLiteral("Icon_Folder")},
        {QStringLiteral("ImageFolderSel"), QStringLiteral("Icon_Folder_Sel")}, {QStringLiteral("ImageSmallXGray"), QStringLiteral("Icon_SmallX")},
        {QStringLiteral("ImageSmallXRed"), QStringLiteral("Icon_SmallX_Sel")}};
    // A name missing from the table stands for its own file, because value() falls back to Name;
    // ImageSmallXRed, which is listed, becomes Icon_SmallX_Sel.png.
    const QString file = ProgramPath(QStringLiteral("Skins/TGX Default/") + files.value(Name, Name) + QStringLiteral(".png"));
    // If the file is missing, the image stays null and the item shows nothing; no error is raised.
    QImage image;
    if (QFileInfo(file).isFile())
        image.load(file);
    return ui::TPicture(image);
}

// Row 4, column 1 gives the name Set_Lbl_Row_04B. The result is nullptr when no item has that name
// or the item is no label, so callers have to test it.
ui::TLabel* OverlayCell(const tSettingsOverlayControls& Controls, int Row, int Col)
{
    return qobject_cast<ui::TLabel*>(Controls.ByName.value(QStringLiteral("Set_Lbl_Row_%1%2").arg(Row, 2, 10, QLatin1Char('0')).arg(QChar(u'A' + Col))));
}

// Visibility is asked relative to the parent item, so a cell still counts as showing while
// something further up is hidden.
bool CellShowing(const ui::TLabel* Label)
{
    return Label && Label->isVisibleTo(Label->parentItem()) && !Label->Text().isEmpty();
}

} // namespace

double SettingsCellRightLimit(const tSettingsOverlayControls& Controls, int Row, int Col)
{
    const double x = kSettingsColumnX[Col];
    double limit = kSettingsSafeRight;
    // The nearest showing cell to the right wins, and an empty or hidden one gives up its room. If
    // the next text starts at 900, this one must end at 880; with none, the limit stays 1824.
    for (int other = 0; other < 5; ++other)
        if (kSettingsColumnX[other] > x && kSettingsColumnX[other] - kSettingsCellGap < limit && CellShowing(OverlayCell(Controls, Row, other)))
            limit = kSettingsColumnX[other] - kSettingsCellGap;
    return limit;
}

void FitSettingsCells(tSettingsOverlayControls& Controls)
{
    for (int r = 1; r <= 14; ++r)
        for (int col = 0; col < 5; ++col) {
            ui::TLabel* label = OverlayCell(Controls, r, col);
            if (!label)
                continue;
            // Each cell is as wide as its text, 32 high; a text that would run into the next
            // cell of its row (or past the title-safe edge) is set smaller, down to the least
            // size, and then cut with an ellipsis.
            const double room = SettingsCellRightLimit(Controls, r, col) - kSettingsColumnX[col];
            // Each pass starts again at the full size, since the label may still have the smaller
            // size of an earlier, longer text.
            double size = kSettingsCellFontSize;
            label->SetFontSize(size);
            // The text is measured again after each step of one unit; at the least size the loop
            // ends even if the text is still too wide.
            while (size > kSettingsCellMinFontSize && label->TextSize().width() > room) {
                size -= 1;
                label->SetFontSize(size);
            }
            const bool cut = label->TextSize().width() > room;
            label->SetTrimming(cut ? ui::TTextTrimming::Character : ui::TTextTrimming::None);
            // An empty text still gets a width of 1. PlaceSettingsFocus builds its frame from this
            // width.
            label->SetSize(std::max<qreal>(1, std::min<qreal>(label->TextSize().width(), room)), 32);
        }
}

void PlaceSettingsFocus(tSettingsOverlayControls& Controls)
{
    ui::TRectangle* frame = Controls.Rectangle_Settings_Cell_Focus;
    if (!frame)
        return;
    // The cursor is the white cell (or DISCARD or SAVE); on a folder row being removed, the
    // red folder.
    ui::TLabel* at = nullptr;
    // White is looked for in the whole grid before red is tried, so a red folder gets the frame
    // only when no white cell is showing.
    for (const quint32 colour : {kSettingsWhite, kSettingsRed}) {
        for (int r = 1; r <= 14 && !at; ++r)
            for (int col = 0; col < 5 && !at; ++col)
                if (ui::TLabel* l = OverlayCell(Controls, r, col); CellShowing(l) && ui::ToArgb(l->FontColor()) == colour)
                    at = l;
        if (at)
            break;
    }
    if (!at)
        for (const char* button : {"Set_Lbl_Menu_14_Discard", "Set_Lbl_Menu_14_Save"})
            if (auto* l = qobject_cast<ui::TLabel*>(Controls.ByName.value(QLatin1String(button)));
                CellShowing(l) && ui::ToArgb(l->FontColor()) == kSettingsWhite)
                at = l;
    frame->SetVisible(at != nullptr);
    if (!at)
        return;
    // A centred label can be wider than its text, so the frame follows the text. A label at 100,
    // 200 wide, with a text of 80, gives left = 160 and a frame from 150 that is 100 wide.
    const qreal width = at->TextSettings().HorzAlign == ui::TTextAlign::Center ? at->TextSize().width() : at->Width();
    const qreal left = at->X() + (at->Width() - width) * (at->TextSettings().HorzAlign == ui::TTextAlign::Center ? 0.5 : 0);
    frame->SetBounds(left - 10, at->Y() - 5, width + 20, at->Height() + 10);
    frame->stackBefore(at); // behind its text, in front of the panels under it
}

void ApplySettingsOverlay(const tSettingsOverlayModel& Model, tSettingsOverlayControls& Controls)
{
    const QStringList& names = tSettingsOverlayModel::Names();
    for (int i = 0; i < tSettingsOverlayModel::Count; ++i) {
        ui::TControl* control = Controls.ByName.value(names[i]);
        if (!control)
            continue;
        // Names() and the model's items share one index, so their orders must stay the same.
        const tSettingsOverlayItem& item = Model.Item(i);
        if (auto* label = qobject_cast<ui::TLabel*>(control)) {
            label->SetText(item.Text);
            if (ui::ToArgb(label->FontColor()) != item.Color)
                label->SetFontColor(ui::Argb(item.Color));
        } else if (auto* image = qobject_cast<ui::TImage*>(control)) {
            if (control->property(kPictureProperty).toString() != item.Picture) {
                image->SetPicture(NamedPicture(item.Picture));
                control->setProperty(kPictureProperty, item.Picture);
            }
        }
        control->SetVisible(item.Visible);
    }
    // The order matters: fitting measures the texts set above, and the frame needs both the new
    // colours and the fitted widths.
    FitSettingsCells(Controls);
    PlaceSettingsFocus(Controls);
    if (Controls.Rectangle_Settings_Menu_Selected)
        Controls.Rectangle_Settings_Menu_Selected->SetY(Model.SelectedY);
    if (Controls.Rectangle_Settings_Background && Model.Item(0).Visible)
        Controls.Rectangle_Settings_Background->BringToFront();
}
