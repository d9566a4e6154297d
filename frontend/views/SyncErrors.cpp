// The sync-error prompt and viewer: their controls, their drawing and the prompt's clicks.
#include "frontend/views/SyncErrors.h"

#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/sync/TGX_SyncErrors.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/UiDefaultSkin.h"
#include "shared/TGX_VirtualKeys.h"

#include <QFileInfo>

namespace {

// The prompt panel's picture: the skin's, else a plain rounded panel of the same size.
QImage PromptPanelPicture()
{
    // The path is built from the skin set in Settings. A file that is absent or cannot be loaded
    // leads to the plain panel below, so the prompt has a background either way.
    const QString file = ProgramDir() + QStringLiteral("Skins/") + Settings.TGXSkin + QStringLiteral("/SyncError_Background.png");
    QImage img;
    if (QFileInfo::exists(file) && img.load(file))
        return img;
    return ui::skin::PanelPicture(1400, 800, 24);
}

} // namespace

// Recovers the prompt type from Row, which ShowSyncErrorPrompt sets. A click can thus repaint the
// prompt that is up without the type being stored anywhere else.
QString PromptTypeOfRow()
{
    return Row == RowArtCacheErrorPrompt ? QStringLiteral("ArtCache") : QString();
}

// Builds two independent groups on the scaled layout, each under its own background picture, so
// that the prompt can lie over another screen without the viewer. The click handlers hold a plain
// pointer to the form, which must outlive the controls.
tSyncErrorsControls CreateSyncErrors(TForm1& form)
{
    tSyncErrorsControls c;
    auto label = [](ui::TControl* parent, const QString& name, qreal x, qreal y, qreal w, qreal h, qreal size) {
        auto* l = new ui::TLabel(parent, name);
        l->SetBounds(x, y, w, h);
        l->SetFont(QStringLiteral("Arial"), size);
        l->SetFontColor(Qt::white);
        l->SetHorzAlign(ui::TTextAlign::Center);
        l->SetWordWrap(true);
        return l;
    };

    c.ImageSyncErrorBackground = new ui::TImage(form.ScaledLayout, QStringLiteral("ImageSyncErrorBackground"));
    c.ImageSyncErrorBackground->SetBounds(260, 140, 1400, 800);
    c.ImageSyncErrorBackground->SetWrapMode(ui::TImageWrapMode::Stretch);
    c.ImageSyncErrorBackground->SetVisible(false);
    c.SyncError_Label_Header = label(c.ImageSyncErrorBackground, QStringLiteral("SyncError_Label_Header"), 80, 110, 1240, 200, 40);
    // YES spans 360 to 660 and NO 740 to 1040, which puts the pair evenly about 700, the middle of
    // the 1400 wide panel.
    c.SyncError_Label_Yes = label(c.ImageSyncErrorBackground, QStringLiteral("SyncError_Label_Yes"), 360, 380, 300, 100, 52);
    c.SyncError_Label_No = label(c.ImageSyncErrorBackground, QStringLiteral("SyncError_Label_No"), 740, 380, 300, 100, 52);
    c.SyncError_Label_Footer = label(c.ImageSyncErrorBackground, QStringLiteral("SyncError_Label_Footer"), 80, 570, 1240, 140, 24);
    TForm1* f = &form;
    c.SyncError_Label_Yes->OnClick = [f](ui::TControl*) { f->SyncError_Label_YesClick(f); };
    c.SyncError_Label_No->OnClick = [f](ui::TControl*) { f->SyncError_Label_NoClick(f); };

    // The viewer covers the screen; its label is taller than the screen and moves up a
    // page (1000 units) at a time.
    c.ImageSyncErrorsBackground = new ui::TImage(form.ScaledLayout, QStringLiteral("ImageSyncErrorsBackground"));
    c.ImageSyncErrorsBackground->SetBounds(0, 0, 1920, 1080);
    // The label can be moved above the top edge when paging, so the background clips whatever
    // sticks out.
    c.ImageSyncErrorsBackground->SetClipChildren(true);
    c.ImageSyncErrorsBackground->SetVisible(false);
    c.SyncErrors_Label_Errors = new ui::TLabel(c.ImageSyncErrorsBackground, QStringLiteral("SyncErrors_Label_Errors"));
    // The height of 63 is a starting value of three 21-unit lines; ShowSyncErrors replaces both
    // the height and the top position.
    c.SyncErrors_Label_Errors->SetBounds(40, 40, 1840, 63);
    c.SyncErrors_Label_Errors->SetFont(QStringLiteral("DejaVu Sans Mono"), 18); // 21 units a line
    c.SyncErrors_Label_Errors->SetFontColor(QColor(0xF8, 0xF8, 0xFF));
    c.SyncErrors_Label_Errors->SetHorzAlign(ui::TTextAlign::Leading);
    c.SyncErrors_Label_Errors->SetVertAlign(ui::TTextAlign::Leading);
    // Without wrapping, a long log line stays on one row, so the number of rows follows the number
    // of lines in the text.
    c.SyncErrors_Label_Errors->SetWordWrap(false);
    c.SyncErrors_Label_Errors->SetHitTest(false);
    return c;
}

// Opens or repaints the prompt. SettingsIndex is the chosen answer, 0 for YES and 1 for NO, and
// goes into SyncErrorPrompt together with the type to get the texts and colours.
void TForm1::ShowSyncErrorPrompt(const QString& PromptType)
{
    try {
        const tSyncErrorsControls& c = SyncErrors;
        const tSyncErrorPrompt p = SyncErrorPrompt(PromptType, SettingsIndex, MusicSyncInProgress);
        Row = p.ArtCache ? RowArtCacheErrorPrompt : RowSyncErrorPrompt;
        // The background is read from disk on the first showing and kept; later repaints change
        // just the texts and colours.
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

// Opens the viewer or redraws it after a page change. Here SettingsIndex is the page number, not
// an answer as in the prompt, so its value must be set for the viewer before the call.
void TForm1::ShowSyncErrors()
{
    try {
        const tSyncErrorsControls& c = SyncErrors;
        Row = RowSyncErrors;
        // The fully opaque backdrop hides the screen behind the log. It has to come forward before
        // the viewer's background, or it would cover the text.
        Rectangle_Backdrop->SetOpacity(1);
        Rectangle_Backdrop->SetVisible(true);
        Rectangle_Backdrop->BringToFront();
        c.ImageSyncErrorsBackground->SetVisible(true);
        c.ImageSyncErrorsBackground->BringToFront();
        const tSyncErrorsView v = SyncErrorsView(ShowErrorType, SettingsIndex);
        c.SyncErrors_Label_Errors->SetText(v.Text);
        c.SyncErrors_Label_Errors->SetHeight(v.Height);
        // The page is taken back from the computed view, so that SettingsIndex and the label's
        // position describe the same page when the next key arrives.
        SettingsIndex = v.Page;
        c.SyncErrors_Label_Errors->SetY(v.Top);
        Pump();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowSyncErrors"), e));
    }
}

namespace {

// A click on YES or NO selects it, repaints the prompt and answers it as Enter would.
void ClickAnswer(TForm1& form, int answer, const QString& routine)
{
    // The answer is stored first because the repaint colours YES and NO by SettingsIndex.
    // PromptTypeOfRow is evaluated before the prompt sets Row again, so the artwork prompt stays
    // the artwork prompt.
    try {
        SettingsIndex = answer;
        form.ShowSyncErrorPrompt(PromptTypeOfRow());
        form.PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(routine, e));
    }
}

} // namespace

void TForm1::SyncError_Label_YesClick(QObject*)
{
    ClickAnswer(*this, 0, QStringLiteral("SyncError_Label_YesClick"));
}

void TForm1::SyncError_Label_NoClick(QObject*)
{
    ClickAnswer(*this, 1, QStringLiteral("SyncError_Label_NoClick"));
}
