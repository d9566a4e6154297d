// The main form's side of the stand-alone movie sync: the sync chooser, status labels and
// rows; the sync itself lives in frontend/sync.
#include "frontend/shell/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiDefaultSkin.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

#include <QFile>

void TForm1::SyncMovies()
{
    // Keys must reach the dispatcher while the sync runs: it pumps the message queue and
    // waits on the error prompt, which only keys (or clicks that post keys) answer.
    ProcessingButton = false;
    tMovieSyncHost host;
    host.MovieMode = [] { return TGXMode == Movie; };
    host.Begin = [this] {
        TimerSlideShow->SetEnabled(false);
        if (TGXMode == Movie) Row = RowSync;
    };
    host.ViewRebuilding = [] { IconNum = IconCats; };
    host.SizeStatus = [this](int height) {
        if (!LabelProcessingStatus) return;
        LabelProcessingStatus->SetBounds(480, LabelProcessingStatus->y(), 960, height);
    };
    host.SetProcessing = [this](const QString& text) {
        if (!LabelProcessing) return;
        LabelProcessing->SetText(text);
        LabelProcessing->SetVisible(true);
        if (LabelProcessingStatus) LabelProcessingStatus->SetVisible(true);
        if (LabelTitleNum) LabelTitleNum->SetText(QStringLiteral("0"));
    };
    host.SetStatus = [this](const QString& text) {
        if (LabelProcessingStatus) LabelProcessingStatus->SetText(text);
    };
    // The import's messages (Target=Value) go to the form's callback handler.
    host.Callback = [this](const QString& msg) { ThreadCallbackHandler(msg); };
    host.OfferErrors = [this] { return OfferMovieSyncErrors(); };
    ::SyncMovies(host);
}

// ---- the sync chooser ----------------------------------------------------------------------

void TForm1::CreateSyncChooserControls()
{
    ImageSyncOptions = new ui::TImage(ScaledLayout, QStringLiteral("ImageSyncOptions"));
    ImageSyncOptions->SetBounds(152, 150, 250, 190);
    ImageSyncOptions->SetWrapMode(ui::TImageWrapMode::Stretch);
    ImageSyncOptions->SetVisible(false);
    auto label = [this](const char* name, int index) {
        auto* l = new ui::TLabel(ImageSyncOptions, QString::fromLatin1(name));
        l->SetBounds(20, 15 + index * 55, 335, 50);
        l->SetFont(QStringLiteral("Arial"), 30);
        l->SetFontColor(QColor::fromRgba(ui::claColors::LightSkyBlue));
        return l;
    };
    Sync_Label0_FullSync = label("Sync_Label0_FullSync", 0);
    Sync_Label1_SmartSync = label("Sync_Label1_SmartSync", 1);
    Sync_Label2_Cancel = label("Sync_Label2_Cancel", 2);
    Sync_Label0_FullSync->OnClick = [this](ui::TControl*) { Sync_Label0_FullSyncClick(this); };
    Sync_Label1_SmartSync->OnClick = [this](ui::TControl*) { Sync_Label1_SmartSyncClick(this); };
    Sync_Label2_Cancel->OnClick = [this](ui::TControl*) { Sync_Label2_CancelClick(this); };
}

void TForm1::ShowSync()
{
    try {
        const auto tr = Translation.get();
        const QString debug = Settings.Debug ? QStringLiteral("[DEBUG] ") : QString();
        Sync_Label0_FullSync->SetText(debug + tr->fFullSync);
        Sync_Label1_SmartSync->SetText(debug + tr->fSmartSync);
        Sync_Label2_Cancel->SetText(tr->fCancel);
        ui::TLabel* const labels[] = {Sync_Label0_FullSync, Sync_Label1_SmartSync, Sync_Label2_Cancel};
        for (int i = 0; i < 3; ++i)
            labels[i]->SetFontColor(QColor::fromRgba(i == ExitIndex ? ui::claColors::White : ui::claColors::LightSkyBlue));
        const int width = Settings.Debug ? 375 : 250;
        ImageSyncOptions->SetWidth(width);
        ImageSyncOptions->SetX(152);
        ImageSyncOptions->SetBitmap(ui::skin::PanelPicture(width, 190, 14));
        ImageSyncOptions->SetVisible(true);
        ImageSyncOptions->BringToFront();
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
    try {
        ExitIndex = choice;
        form.ShowSync();
        form.PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(routine, e));
    }
}

}   // namespace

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

bool TForm1::SyncRowKey(const QString& Key)
{
    if (Row != RowSyncType)
        return SyncErrorRowKey(Key);
    if (Key == QLatin1String("Up")) {
        if (ExitIndex > 0)
            --ExitIndex;
        ShowSync();
    } else if (Key == QLatin1String("Down")) {
        if (ExitIndex < 2)
            ++ExitIndex;
        ShowSync();
    } else if (Key == QLatin1String("EnterOK")) {
        // Keys pressed while the sync runs are dispatched: it pumps messages and may ask
        // questions on its prompts.
        ProcessingButton = false;
        ImageSyncOptions->SetVisible(false);
        const bool full = ExitIndex == 0;
        if (ExitIndex == 0 || ExitIndex == 1) {
            if (TGXMode == Movie) {
                if (Settings.UseQHB) {
                    if (full)
                        Settings.LastQHBSync = 0;
                    ControllerSync().SyncQHB();
                    Views().SortMovies();
                } else {
                    if (full && QFile::exists(SmartSyncFile))
                        QFile::remove(SmartSyncFile);
                    SyncMovies();
                }
            } else if (!MusicSyncInProgress && !AlbumArtSyncInProgress) {
                if (full && QFile::exists(MusicSyncFile))
                    QFile::remove(MusicSyncFile);
                MusicScreens().SyncMusic();
            }
        } else if (ExitIndex == 2) {
            Row = RowTop;
        }
    }
    return true;
}
