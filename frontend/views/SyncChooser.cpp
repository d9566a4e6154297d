// The sync chooser's controls, its drawing and its clicks.
#include "frontend/views/SyncChooser.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/shell/TGX_Main.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiDefaultSkin.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

// The three labels are children of the panel, so hiding or moving ImageSyncOptions takes them
// along. The click handlers keep a plain pointer to the form, which must therefore outlive these
// controls.
tSyncChooserControls CreateSyncChooser(TForm1& form)
{
    tSyncChooserControls c;
    c.ImageSyncOptions = new ui::TImage(form.ScaledLayout, QStringLiteral("ImageSyncOptions"));
    c.ImageSyncOptions->SetBounds(152, 150, 250, 190);
    c.ImageSyncOptions->SetWrapMode(ui::TImageWrapMode::Stretch);
    c.ImageSyncOptions->SetVisible(false);
    auto label = [&c](const char* name, int index) {
        auto* l = new ui::TLabel(c.ImageSyncOptions, QString::fromLatin1(name));
        // The rows are 55 units apart: index 0, 1 and 2 give Y 15, 70 and 125, so the last row
        // ends at 175 inside the panel's height of 190.
        l->SetBounds(20, 15 + index * 55, 335, 50);
        l->SetFont(QStringLiteral("Arial"), 30);
        l->SetFontColor(QColor::fromRgba(ui::claColors::LightSkyBlue));
        return l;
    };
    c.Sync_Label0_FullSync = label("Sync_Label0_FullSync", 0);
    c.Sync_Label1_SmartSync = label("Sync_Label1_SmartSync", 1);
    c.Sync_Label2_Cancel = label("Sync_Label2_Cancel", 2);
    TForm1* f = &form;
    c.Sync_Label0_FullSync->OnClick = [f](ui::TControl*) { f->Sync_Label0_FullSyncClick(f); };
    c.Sync_Label1_SmartSync->OnClick = [f](ui::TControl*) { f->Sync_Label1_SmartSyncClick(f); };
    c.Sync_Label2_Cancel->OnClick = [f](ui::TControl*) { f->Sync_Label2_CancelClick(f); };
    return c;
}

// Fills the chooser from the current language and settings at each call, so it serves both to open
// it and to repaint it after ExitIndex has changed.
void TForm1::ShowSync()
{
    try {
        const tSyncChooserControls& c = SyncChooser;
        const auto tr = Translation.get();
        const QString debug = Settings.Debug ? QStringLiteral("[DEBUG] ") : QString();
        c.Sync_Label0_FullSync->SetText(debug + tr->fFullSync);
        c.Sync_Label1_SmartSync->SetText(debug + tr->fSmartSync);
        c.Sync_Label2_Cancel->SetText(tr->fCancel);
        ui::TLabel* const labels[] = {c.Sync_Label0_FullSync, c.Sync_Label1_SmartSync, c.Sync_Label2_Cancel};
        // ExitIndex is the selected row, 0 to 2, and that row turns white. With any other value no
        // row is highlighted.
        for (int i = 0; i < 3; ++i)
            labels[i]->SetFontColor(QColor::fromRgba(i == ExitIndex ? ui::claColors::White : ui::claColors::LightSkyBlue));
        // The "[DEBUG] " prefix makes the lines longer, so the panel grows from 250 to 375. The
        // picture is drawn at that same width, which keeps Stretch from distorting its rounded
        // corners.
        const int width = Settings.Debug ? 375 : 250;
        c.ImageSyncOptions->SetWidth(width);
        c.ImageSyncOptions->SetX(152);
        c.ImageSyncOptions->SetBitmap(ui::skin::PanelPicture(width, 190, 14));
        c.ImageSyncOptions->SetVisible(true);
        c.ImageSyncOptions->BringToFront();
        // Lets the new selection reach the screen before the short pause.
        Pump();
        SleepMs(100);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowSync"), e));
    }
}

namespace {

// A click on a choice selects it, repaints the chooser and takes the Enter key's path.
void ChooseSync(TForm1& form, int choice, const QString& routine)
{
    // ExitIndex must be set before ShowSync, which reads it for the highlight, and before the
    // posted Enter key, which acts on the selected row.
    try {
        ExitIndex = choice;
        form.ShowSync();
        form.PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(routine, e));
    }
}

} // namespace

void TForm1::Sync_Label0_FullSyncClick(QObject*)
{
    ChooseSync(*this, 0, QStringLiteral("Sync_Label0_FullSyncClick"));
}

void TForm1::Sync_Label1_SmartSyncClick(QObject*)
{
    ChooseSync(*this, 1, QStringLiteral("Sync_Label1_SmartSyncClick"));
}

void TForm1::Sync_Label2_CancelClick(QObject*)
{
    ChooseSync(*this, 2, QStringLiteral("Sync_Label2_CancelClick"));
}
