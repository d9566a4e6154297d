#include "frontend/settings/TGX_SettingsOverlayView.h"

#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/ProgramDir.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRectangle.h"

#include <QFileInfo>
#include <QHash>

namespace {

const char* const kPictureProperty = "settingsPicture";

// A picture of the skin by name: one the skin loader holds ("ImageFolder"), or the default
// skin's file of that name ("TGX_Logo" is TGX_Logo.png).
ui::TPicture NamedPicture(const QString& Name)
{
    if (Name.isEmpty())
        return ui::TPicture();
    if (SkinImages.contains(Name))
        return SkinPicture(Name);
    // Before the skin is loaded: the default skin's file of the picture.
    static const QHash<QString, QString> files = {{QStringLiteral("ImageFolder"), QStringLiteral("Icon_Folder")},
        {QStringLiteral("ImageFolderSel"), QStringLiteral("Icon_Folder_Sel")}, {QStringLiteral("ImageSmallXGray"), QStringLiteral("Icon_SmallX")},
        {QStringLiteral("ImageSmallXRed"), QStringLiteral("Icon_SmallX_Sel")}};
    const QString file = ProgramPath(QStringLiteral("Skins/TGX Default/") + files.value(Name, Name) + QStringLiteral(".png"));
    QImage image;
    if (QFileInfo(file).isFile())
        image.load(file);
    return ui::TPicture(image);
}

} // namespace

void ApplySettingsOverlay(const tSettingsOverlayModel& Model, tSettingsOverlayControls& Controls)
{
    const QStringList& names = tSettingsOverlayModel::Names();
    for (int i = 0; i < tSettingsOverlayModel::Count; ++i) {
        ui::TControl* control = Controls.ByName.value(names[i]);
        if (!control)
            continue;
        const tSettingsOverlayItem& item = Model.Item(i);
        if (auto* label = qobject_cast<ui::TLabel*>(control)) {
            if (label->Text() != item.Text) {
                label->SetText(item.Text);
                // The cells size themselves to their text, 32 high.
                if (names[i].startsWith(QLatin1String("Set_Lbl_Row_")))
                    label->SetSize(std::max<qreal>(1, label->TextSize().width()), 32);
            }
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
    if (Controls.Rectangle_Settings_Menu_Selected)
        Controls.Rectangle_Settings_Menu_Selected->SetY(Model.SelectedY);
    if (Controls.Rectangle_Settings_Background && Model.Item(0).Visible)
        Controls.Rectangle_Settings_Background->BringToFront();
}
