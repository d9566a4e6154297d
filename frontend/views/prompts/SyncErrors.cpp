// The sync-error prompt and viewer: their controls, their drawing, their keys and the
// prompt's clicks.
#include "frontend/views/prompts/SyncErrors.h"

#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/ui/UiRectangle.h"
#include "frontend/sync/TGX_SyncErrors.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiDefaultSkin.h"
#include "shared/TGX_VirtualKeys.h"

#include <QFileInfo>

namespace {

// The prompt panel's picture: the skin's, else a plain rounded panel of the same size.
QImage PromptPanelPicture()
{
    const QString file = ProgramDir() + QStringLiteral("Skins/") + Settings.TGXSkin + QStringLiteral("/SyncError_Background.png");
    QImage img;
    // A picture that is missing and one that exists but can't be loaded both end in the drawn
    // panel.
    if (QFileInfo::exists(file) && img.load(file))
        return img;
    return ui::skin::PanelPicture(1400, 800, 24);
}

// Waits while Row stays at the given row; false when the program starts closing.
bool WaitWhileRow(tRowTypes row)
{
    // Polls about every 10 ms. Pump delivers the keys, and RowKey ends the wait by changing Row,
    // so without the Pump the loop would never see an answer. Closing is tested before Pump, so no
    // more events are handled once it is seen. If Row already differs on entry, the result is true
    // at once.
    while (Row == row) {
        SleepMs(10);
        if (Closing)
            return false;
        Pump();
    }
    return true;
}

} // namespace

// Turns the current row back into the type that ShowPrompt takes, so that a repaint after a key or
// click keeps the same kind of prompt. Every row but RowArtCacheErrorPrompt gives the empty type.
QString PromptTypeOfRow()
{
    return Row == RowArtCacheErrorPrompt ? QStringLiteral("ArtCache") : QString();
}

// Builds two separate hidden panels, the YES or NO prompt and the full-screen viewer. Offer shows
// them one after the other and waits on Row, while RowKey and AnswerClick supply the answer
// through SettingsIndex.
void tSyncErrorsScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    tSyncErrorsControls& c = Controls_;
    auto label = [](ui::TControl* parent, const QString& name, qreal x, qreal y, qreal w, qreal h, qreal size) {
        auto* l = new ui::TLabel(parent, name);
        l->SetBounds(x, y, w, h);
        l->SetFont(QStringLiteral("Arial"), size);
        l->SetFontColor(Qt::white);
        l->SetHorzAlign(ui::TTextAlign::Center);
        l->SetWordWrap(true);
        return l;
    };

    c.ImageSyncErrorBackground = new ui::TImage(Host.Layout(), QStringLiteral("ImageSyncErrorBackground"));
    c.ImageSyncErrorBackground->SetBounds(260, 140, 1400, 800);
    c.ImageSyncErrorBackground->SetWrapMode(ui::TImageWrapMode::Stretch);
    c.ImageSyncErrorBackground->SetVisible(false);
    c.SyncError_Label_Header = label(c.ImageSyncErrorBackground, QStringLiteral("SyncError_Label_Header"), 80, 110, 1240, 200, 40);
    // YES spans 360 to 660 and NO 740 to 1040, so the pair is centred in the 1400 wide panel with
    // 360 free on either side.
    c.SyncError_Label_Yes = label(c.ImageSyncErrorBackground, QStringLiteral("SyncError_Label_Yes"), 360, 380, 300, 100, 52);
    c.SyncError_Label_No = label(c.ImageSyncErrorBackground, QStringLiteral("SyncError_Label_No"), 740, 380, 300, 100, 52);
    c.SyncError_Label_Footer = label(c.ImageSyncErrorBackground, QStringLiteral("SyncError_Label_Footer"), 80, 570, 1240, 140, 24);
    c.SyncError_Label_Yes->OnClick = [this](ui::TControl*) { AnswerClick(0, QStringLiteral("SyncError_Label_YesClick")); };
    c.SyncError_Label_No->OnClick = [this](ui::TControl*) { AnswerClick(1, QStringLiteral("SyncError_Label_NoClick")); };

    // The viewer covers the screen; its label is taller than the screen and moves up a
    // page (1000 units) at a time.
    c.ImageSyncErrorsBackground = new ui::TImage(Host.Layout(), QStringLiteral("ImageSyncErrorsBackground"));
    c.ImageSyncErrorsBackground->SetBounds(0, 0, 1920, 1080);
    c.ImageSyncErrorsBackground->SetClipChildren(true);
    c.ImageSyncErrorsBackground->SetVisible(false);
    c.SyncErrors_Label_Errors = new ui::TLabel(c.ImageSyncErrorsBackground, QStringLiteral("SyncErrors_Label_Errors"));
    // The height of 63 is only a start value, three lines of 21; ShowViewer sets the height that
    // the text needs.
    c.SyncErrors_Label_Errors->SetBounds(40, 40, 1840, 63);
    c.SyncErrors_Label_Errors->SetFont(QStringLiteral("DejaVu Sans Mono"), 18); // 21 units a line
    c.SyncErrors_Label_Errors->SetFontColor(QColor(0xF8, 0xF8, 0xFF));
    c.SyncErrors_Label_Errors->SetHorzAlign(ui::TTextAlign::Leading);
    c.SyncErrors_Label_Errors->SetVertAlign(ui::TTextAlign::Leading);
    c.SyncErrors_Label_Errors->SetWordWrap(false);
    c.SyncErrors_Label_Errors->SetHitTest(false);
}

void tSyncErrorsScreen::ShowPrompt(const QString& PromptType)
{
    try {
        const tSyncErrorsControls& c = Controls_;
        // The selection is passed in because the colours of YES and NO come back with the texts;
        // each change of SettingsIndex therefore needs a new call to show.
        const tSyncErrorPrompt p = SyncErrorPrompt(PromptType, SettingsIndex, MusicSyncInProgress);
        Row = p.ArtCache ? RowArtCacheErrorPrompt : RowSyncErrorPrompt;
        // The picture is fetched for the first prompt only and then kept, so repainting on a key
        // does not read the file again.
        if (c.ImageSyncErrorBackground->IsEmpty())
            c.ImageSyncErrorBackground->SetBitmap(PromptPanelPicture());
        c.ImageSyncErrorBackground->SetVisible(true);
        c.ImageSyncErrorBackground->BringToFront();
        // The music screensaver stays on top until it ends.
        if (MusicScreenSaverRunning)
            MusicScreens().BringMusicScreenSaverToFront();
        c.SyncError_Label_Yes->SetText(p.Yes);
        c.SyncError_Label_No->SetText(p.No);
        c.SyncError_Label_Header->SetText(p.Header);
        c.SyncError_Label_Yes->SetFontColor(QColor::fromRgba(p.YesColor));
        c.SyncError_Label_No->SetFontColor(QColor::fromRgba(p.NoColor));
        c.SyncError_Label_Footer->SetText(p.Footer);
        Pump();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowSyncErrorPrompt"), e));
    }
}

void tSyncErrorsScreen::ShowViewer()
{
    try {
        const tSyncErrorsControls& c = Controls_;
        Row = RowSyncErrors;
        ui::TRectangle* backdrop = Host_->Backdrop();
        // Set outright because the backdrop is shared with other screens, which may leave it
        // transparent, as the notices' fade does.
        backdrop->SetOpacity(1);
        backdrop->SetVisible(true);
        backdrop->BringToFront();
        c.ImageSyncErrorsBackground->SetVisible(true);
        c.ImageSyncErrorsBackground->BringToFront();
        const tSyncErrorsView v = SyncErrorsView(ShowErrorType, SettingsIndex);
        c.SyncErrors_Label_Errors->SetText(v.Text);
        c.SyncErrors_Label_Errors->SetHeight(v.Height);
        // The page asked for may not be the one shown, so the view's own page is stored back.
        // RowKey's Down relies on this, as it raises the index without a limit of its own.
        SettingsIndex = v.Page;
        c.SyncErrors_Label_Errors->SetY(v.Top);
        Pump();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowSyncErrors"), e));
    }
}

void tSyncErrorsScreen::Show()
{
    if (Row == RowSyncErrors)
        ShowViewer();
    else
        ShowPrompt(PromptTypeOfRow());
}

void tSyncErrorsScreen::Hide()
{
    if (Controls_.ImageSyncErrorBackground)
        Controls_.ImageSyncErrorBackground->SetVisible(false);
    if (Controls_.ImageSyncErrorsBackground)
        Controls_.ImageSyncErrorsBackground->SetVisible(false);
}

// A click on YES or NO selects it, repaints the prompt and answers it as Enter would.
void tSyncErrorsScreen::AnswerClick(int Answer, const QString& Routine)
{
    try {
        SettingsIndex = Answer;
        ShowPrompt(PromptTypeOfRow());
        // Posted, not handled here: RowKey receives it as Enter and closes the prompt, with
        // SettingsIndex still holding the clicked answer.
        Host_->PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(Routine, e));
    }
}

void tSyncErrorsScreen::RowKey(const QString& Key)
{
    // Closing either screen returns to the sync row, or during a music sync to the row
    // that was current before it.
    auto leave = [] { Row = MusicSyncInProgress ? PrevRow : RowSync; };
    if (Row == RowSyncErrorPrompt || Row == RowArtCacheErrorPrompt) {
        if (Key == QLatin1String("Left")) {
            if (SettingsIndex > 0)
                SettingsIndex = 0;
            ShowPrompt(PromptTypeOfRow());
        } else if (Key == QLatin1String("Right")) {
            if (SettingsIndex < 1)
                SettingsIndex = 1;
            ShowPrompt(PromptTypeOfRow());
        } else if (Key == QLatin1String("EnterOK")) {
            // Changing Row is what ends the wait in Offer. SettingsIndex is left untouched,
            // because Offer reads the answer from it afterwards.
            leave();
            Controls_.ImageSyncErrorBackground->SetVisible(false);
        }
        // Back, Up and Down do nothing: the prompt must be answered.
        return;
    }
    if (Key == QLatin1String("Up")) {
        if (SettingsIndex > 0)
            --SettingsIndex;
        ShowViewer();
    } else if (Key == QLatin1String("Down")) {
        ++SettingsIndex;
        ShowViewer();
    } else if (Key == QLatin1String("EnterOK") || Key == QLatin1String("Back")) {
        leave();
        Controls_.ImageSyncErrorsBackground->SetVisible(false);
        // ShowViewer put the backdrop up, so it has to go with the viewer; the prompt never shows
        // it and its branch leaves it alone.
        Host_->Backdrop()->SetVisible(false);
    }
}

// Blocks until the prompt, and after YES the viewer too, has been left. The result is false only
// when the program is closing; YES and NO both give true.
bool tSyncErrorsScreen::Offer(const QString& ErrorType)
{
    SettingsIndex = 1; // NO preselected
    ShowPrompt(QString());
    if (!WaitWhileRow(RowSyncErrorPrompt))
        return false;
    // SettingsIndex changes its meaning here: 0 is the answer YES and at once the page number with
    // which the viewer opens, so nothing has to be reset in between.
    if (SettingsIndex == 0) {
        // Must be set before ShowViewer, which picks the text by it on every repaint.
        ShowErrorType = ErrorType;
        ShowViewer();
        if (!WaitWhileRow(RowSyncErrors))
            return false;
    }
    return true;
}

bool tSyncErrorsScreen::OfferMovieSyncErrors()
{
    if (!Offer(QStringLiteral("MovieSyncErrors")))
        return false;
    // An artwork-caching prompt that came due while this one was up.
    if (ShowArtCacheErrorPrompt) {
        // Cleared before the prompt is shown, so that one request leads to one prompt, and a
        // request raised while this one is up is not lost.
        ShowArtCacheErrorPrompt = false;
        // Leaving the second prompt or its viewer sets Row again through RowKey. The row reached
        // after the first prompt is kept here and put back at the end, except when the program is
        // closing.
        TempRow = Row;
        SettingsIndex = 1;
        ShowPrompt(QStringLiteral("ArtCache"));
        if (!WaitWhileRow(RowArtCacheErrorPrompt))
            return false;
        if (SettingsIndex == 0) {
            ShowErrorType = QStringLiteral("MovieArtCacheErrors");
            ShowViewer();
            if (!WaitWhileRow(RowSyncErrors))
                return false;
        }
        Row = TempRow;
    }
    return true;
}
