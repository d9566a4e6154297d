// The sync chooser's controls, its drawing, its keys and its clicks.
#include "frontend/views/prompts/SyncChooser.h"

#include "frontend/data/TGX_ControllerSyncService.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_LibrarySyncService.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiDefaultSkin.h"
#include "platform/ui/Ui.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

#include <QFile>

// Offers the three sync choices on a small panel and starts the chosen one. The global ExitIndex
// holds the choice, 0 full, 1 smart and 2 cancel; the keys and clicks change it and Show paints
// it. A click does not run the sync itself: it posts Return, which comes back through RowKey as
// Enter, so both ways end in RunChosenSync. Create must run before Show, which uses the controls
// unchecked.
void tSyncChooserScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    tSyncChooserControls& c = Controls_;
    c.ImageSyncOptions = new ui::TImage(Host.Layout(), QStringLiteral("ImageSyncOptions"));
    c.ImageSyncOptions->SetBounds(152, 150, 250, 190);
    c.ImageSyncOptions->SetWrapMode(ui::TImageWrapMode::Stretch);
    c.ImageSyncOptions->SetVisible(false);
    auto label = [&c](const char* name, int index) {
        auto* l = new ui::TLabel(c.ImageSyncOptions, QString::fromLatin1(name));
        // The rows start at 15, 70 and 125, so the last ends at 175 and leaves 15 below it in the
        // 190 high panel. The label's right edge at 355 fits the 375 wide debug panel, not the
        // usual 250.
        l->SetBounds(20, 15 + index * 55, 335, 50);
        l->SetFont(QStringLiteral("Arial"), 30);
        l->SetFontColor(QColor::fromRgba(ui::claColors::LightSkyBlue));
        return l;
    };
    c.Sync_Label0_FullSync = label("Sync_Label0_FullSync", 0);
    c.Sync_Label1_SmartSync = label("Sync_Label1_SmartSync", 1);
    c.Sync_Label2_Cancel = label("Sync_Label2_Cancel", 2);
    c.Sync_Label0_FullSync->OnClick = [this](ui::TControl*) { Choose(0); };
    c.Sync_Label1_SmartSync->OnClick = [this](ui::TControl*) { Choose(1); };
    c.Sync_Label2_Cancel->OnClick = [this](ui::TControl*) { Choose(2); };
}

void tSyncChooserScreen::Show()
{
    try {
        const tSyncChooserControls& c = Controls_;
        const auto tr = Translation.get();
        const QString debug = Settings.Debug ? QStringLiteral("[DEBUG] ") : QString();
        c.Sync_Label0_FullSync->SetText(debug + tr->fFullSync);
        c.Sync_Label1_SmartSync->SetText(debug + tr->fSmartSync);
        c.Sync_Label2_Cancel->SetText(tr->fCancel);
        ui::TLabel* const labels[] = {c.Sync_Label0_FullSync, c.Sync_Label1_SmartSync, c.Sync_Label2_Cancel};
        for (int i = 0; i < 3; ++i)
            labels[i]->SetFontColor(QColor::fromRgba(i == ExitIndex ? ui::claColors::White : ui::claColors::LightSkyBlue));
        // The "[DEBUG] " prefix makes the first two texts longer, so the panel is widened for it.
        // The picture is drawn anew at the same width, which keeps Stretch from distorting it.
        const int width = Settings.Debug ? 375 : 250;
        c.ImageSyncOptions->SetWidth(width);
        c.ImageSyncOptions->SetX(152);
        c.ImageSyncOptions->SetBitmap(ui::skin::PanelPicture(width, 190, 14));
        c.ImageSyncOptions->SetVisible(true);
        c.ImageSyncOptions->BringToFront();
        // Pumping first lets the new highlight appear, then the pause holds it. Every repaint
        // therefore takes at least 100 ms, also for each Up or Down.
        Pump();
        SleepMs(100);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowSync"), e));
    }
}

void tSyncChooserScreen::Hide()
{
    if (Controls_.ImageSyncOptions)
        Controls_.ImageSyncOptions->SetVisible(false);
}

void tSyncChooserScreen::Choose(int Index)
{
    // Indexed by Index when a fault is reported, so Index must be from 0 to 2 and the order must
    // match the choices.
    static const char* const routines[] = {
        "Sync_Label0_FullSyncClick", "Sync_Label1_SmartSyncClick", "Sync_Label2_CancelClick"};
    try {
        ExitIndex = Index;
        Show();
        if (Host_)
            Host_->PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QString::fromLatin1(routines[Index]), e));
    }
}

void tSyncChooserScreen::RowKey(const QString& Key)
{
    if (Key == QLatin1String("Up")) {
        // The choice stops at either end and does not wrap: Up on 0 stays at 0, Down on 2 stays at
        // 2.
        if (ExitIndex > 0)
            --ExitIndex;
        Show();
    } else if (Key == QLatin1String("Down")) {
        if (ExitIndex < 2)
            ++ExitIndex;
        Show();
    } else if (Key == QLatin1String("EnterOK")) {
        RunChosenSync();
    }
}

void tSyncChooserScreen::RunChosenSync()
{
    // Keys pressed while the sync runs are dispatched: it pumps messages and may ask
    // questions on its prompts.
    ProcessingButton = false;
    // Hidden before the sync starts, which would otherwise run with the chooser still on screen.
    Hide();
    const bool full = ExitIndex == 0;
    if (ExitIndex == 0 || ExitIndex == 1) {
        if (TGXMode == Movie) {
            if (Settings.UseQHB) {
                // A full sync differs from a smart one only in what is cleared beforehand: here
                // the time of the last controller sync, in the other branches the file kept from
                // the last run. The sync call itself is the same for both.
                if (full)
                    Settings.LastQHBSync = 0;
                ControllerSync().SyncQHB();
                Views().SortMovies();
            } else {
                if (full && QFile::exists(SmartSyncFile))
                    QFile::remove(SmartSyncFile);
                LibrarySync().SyncMovies();
            }
        } else if (!MusicSyncInProgress && !AlbumArtSyncInProgress) {
            // Reached only when neither a music sync nor an album art sync is running, so the file
            // is not deleted under a running one.
            if (full && QFile::exists(MusicSyncFile))
                QFile::remove(MusicSyncFile);
            MusicScreens().SyncMusic();
        } else {
            // The chooser is gone: the keys go back to the icon bar.
            Row = RowTop;
        }
    } else if (ExitIndex == 2) {
        Row = RowTop;
    }
}
