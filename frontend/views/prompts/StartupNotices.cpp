// The start-up notices: the language chooser, the privacy notice and the controller
// introduction, their fades, buttons and keys.
#include "frontend/views/prompts/StartupNotices.h"

#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_Languages.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "platform/ui/Ui.h"
#include "frontend/data/TGX_PromptsLogic.h"
#include "frontend/data/TGX_Services.h"
#include "platform/BuildHosts.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"

#include <QDate>
#include <algorithm>

namespace {

// Shows the start-up notices and acts on their answers. The language chooser has a rectangle of
// its own, while the privacy notice and the controller introduction share one panel that is
// refilled and resized for each. The global Row tells the shared buttons which notice is up, and
// PrevRow keeps the row to return to, so each notice saves Row before it sets its own. Control can
// run through all three: OK in the chooser may open the privacy notice, and dismissing that may
// open the introduction. Create must run first, because the show methods use the controls
// unchecked.
constexpr int kPanelX = 460, kPanelY = 240, kPanelW = 1000, kPanelH = 600;

// The header at the top, the message below it with margins of 50 to the sides and 125 above
// the panel's bottom.
void LayoutNoticeTexts(tStartupNoticesControls& c, int panelHeight)
{
    // The header starts at 20 and is 60 high; a gap of 25 puts the message at 105. In the 600 high
    // panel the message gets 600 - 105 - 125 = 370 units and ends at 475, above the buttons at
    // 510. A panel lower than 230 would give a negative height, which the max turns into 0.
    const int top = 20 + 60 + 25;
    c.PrivPol_Label_Message->SetBounds(50, top, kPanelW - 100, std::max(0, panelHeight - top - 125));
}

// The two buttons sit symmetrically in the 1000 wide panel: 162 to 462 and 538 to 838, with 162
// left free on either side. The y of 510 fits the full height panel only, so both show methods set
// it again.
ui::TButton* NoticeButton(ui::TControl* panel, const QString& name, int x)
{
    auto* b = new ui::TButton(panel, name);
    b->SetBounds(x, 510, 300, 50);
    b->SetFont(QStringLiteral("Segoe UI"), 24);
    return b;
}

// Opens a page of the support site in the desktop's browser; without a host nothing opens.
void OpenSupportPage(const QString& path)
{
    const QString host = BuildHost(tBuildHost::Support);
    if (host.isEmpty()) {
        DebugLogWrite(QStringLiteral("No support site host is set: ") + path + QStringLiteral(" is not opened"),
            QString(), false);
        AppendString(ErrorLogFile, QStringLiteral("No support site host is set: ") + path + QStringLiteral(" is not opened"));
        return;
    }
    SystemControl().StartProgram(QStringLiteral("xdg-open"), {QStringLiteral("https://") + host + path}, false);
}

} // namespace

// Builds both rectangles hidden, with their children parented to them so that showing or hiding a
// rectangle is enough. The privacy texts are left empty here because they depend on the language,
// which the show methods read each time.
void tStartupNoticesScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    tStartupNoticesControls& c = Controls_;
    c.Rectangle_Default_Language = new ui::TRectangle(Host.Layout(), QStringLiteral("Rectangle_Default_Language"));
    c.Rectangle_Default_Language->SetBounds(720, 384, 481, 385);
    c.Rectangle_Default_Language->SetFillColor(QColor::fromRgba(0xFF6495ED));
    c.Rectangle_Default_Language->SetStrokeNone();
    c.Rectangle_Default_Language->SetVisible(false);
    c.DefLanguage_Label_Header = new ui::TLabel(c.Rectangle_Default_Language, QStringLiteral("DefLanguage_Label_Header"));
    c.DefLanguage_Label_Header->SetPosition(23, 9);
    c.DefLanguage_Label_Header->SetFont(QStringLiteral("Segoe UI"), 24);
    c.DefLanguage_Label_Header->SetFontColor(Qt::black);
    c.DefLanguage_Label_Header->SetAutoSize(true);
    // Fixed English text, shown until a language is picked; LanguageClick then replaces it with
    // the translated one.
    c.DefLanguage_Label_Header->SetText(QStringLiteral("Please select your language:"));
    c.DefLanguage_Listbox_Language = new ui::TListBox(c.Rectangle_Default_Language, QStringLiteral("DefLanguage_Listbox_Language"));
    c.DefLanguage_Listbox_Language->SetBounds(25, 48, 328, 313);
    c.DefLanguage_Listbox_Language->SetFont(QStringLiteral("Segoe UI"), 20);
    // Change and click share one handler, so moving through the list and clicking an entry both
    // apply the language at once. The handler may therefore run twice for one selection and must
    // stay repeatable.
    c.DefLanguage_Listbox_Language->OnChange = [this](ui::TControl*) { LanguageClick(); };
    c.DefLanguage_Listbox_Language->OnClick = [this](ui::TControl*) { LanguageClick(); };
    c.DefLanguage_Button_OK = new ui::TButton(c.Rectangle_Default_Language, QStringLiteral("DefLanguage_Button_OK"));
    c.DefLanguage_Button_OK->SetBounds(377, 315, 80, 46);
    c.DefLanguage_Button_OK->SetFont(QStringLiteral("Segoe UI"), 36);
    c.DefLanguage_Button_OK->SetText(QStringLiteral("OK"));
    c.DefLanguage_Button_OK->OnClick = [this](ui::TControl*) { LanguageOKClick(); };

    c.Rectangle_PrivPol = new ui::TRectangle(Host.Layout(), QStringLiteral("Rectangle_PrivPol"));
    c.Rectangle_PrivPol->SetBounds(kPanelX, kPanelY, kPanelW, kPanelH);
    c.Rectangle_PrivPol->SetFillGradient(QColor::fromRgba(0xFF49688D), QColor::fromRgba(0xFF2B364A), false);
    c.Rectangle_PrivPol->SetStroke(Qt::white, 10);
    c.Rectangle_PrivPol->SetHitTest(false);
    c.Rectangle_PrivPol->SetVisible(false);
    c.PrivPol_Label_Header = new ui::TLabel(c.Rectangle_PrivPol, QStringLiteral("PrivPol_Label_Header"));
    c.PrivPol_Label_Header->SetBounds(0, 20, kPanelW, 60);
    c.PrivPol_Label_Header->SetFont(QStringLiteral("Segoe UI"), 36);
    c.PrivPol_Label_Header->SetFontColor(Qt::white);
    c.PrivPol_Label_Header->SetHorzAlign(ui::TTextAlign::Center);
    c.PrivPol_Label_Message = new ui::TLabel(c.Rectangle_PrivPol, QStringLiteral("PrivPol_Label_Message"));
    c.PrivPol_Label_Message->SetFont(QStringLiteral("Segoe UI"), 18);
    c.PrivPol_Label_Message->SetFontColor(Qt::white);
    c.PrivPol_Label_Message->SetWordWrap(true);
    LayoutNoticeTexts(c, kPanelH);
    c.PrivPol_Button_ViewNow = NoticeButton(c.Rectangle_PrivPol, QStringLiteral("PrivPol_Button_ViewNow"), 162);
    c.PrivPol_Button_Dismiss = NoticeButton(c.Rectangle_PrivPol, QStringLiteral("PrivPol_Button_Dismiss"), 538);
    c.PrivPol_Button_ViewNow->OnClick = [this](ui::TControl*) { ViewNowClick(true); };
    c.PrivPol_Button_Dismiss->OnClick = [this](ui::TControl*) { DismissClick(); };
}

// Blocks for at least 200 ms: 20 steps with a 10 ms sleep each. The panel moves by 20 * 0.05 = 1,
// to fully opaque, and the backdrop by 20 * 0.025 = 0.5, so the screen behind stays visible but
// dimmed. Pump runs in every step to get the change drawn, which also means that other events can
// be handled before this returns.
void tStartupNoticesScreen::Fade(bool in)
{
    ui::TRectangle* backdrop = Host_->Backdrop();
    ui::TRectangle* panel = Controls_.Rectangle_PrivPol;
    if (in) {
        backdrop->SetOpacity(0);
        backdrop->SetVisible(true);
        // The backdrop is raised before the panel; the other way round it would cover the notice.
        backdrop->BringToFront();
        panel->SetOpacity(0);
        panel->SetVisible(true);
        panel->BringToFront();
    }
    const double sign = in ? 1 : -1;
    for (int i = 0; i < 20; ++i) {
        panel->SetOpacity(panel->Opacity() + sign * 0.05);
        backdrop->SetOpacity(backdrop->Opacity() + sign * 0.025);
        Pump();
        SleepMs(10);
    }
    if (in) {
        Host_->Form()->SetFocused(Controls_.PrivPol_Button_ViewNow);
    } else {
        // The sums of 0.05 and 0.025 are not exact in floating point, so the end values are set
        // outright before both are hidden.
        panel->SetOpacity(0);
        backdrop->SetOpacity(0);
        panel->SetVisible(false);
        backdrop->SetVisible(false);
    }
}

// Leaves Row and PrevRow alone: the caller must have set Row to RowDefLanguage for the keys to
// work, and PrevRow to the row that LanguageOKClick goes back to.
void tStartupNoticesScreen::ShowLanguageChooser(const QStringList& Languages)
{
    tStartupNoticesControls& c = Controls_;
    c.DefLanguage_Listbox_Language->SetItems(Languages);
    // A language that is not in the list gives index -1, which means no selection.
    c.DefLanguage_Listbox_Language->SetItemIndex(static_cast<int>(Languages.indexOf(Settings.Language)));
    c.Rectangle_Default_Language->SetVisible(true);
    c.Rectangle_Default_Language->BringToFront();
}

void tStartupNoticesScreen::ShowPrivacyPolicy()
{
    try {
        tStartupNoticesControls& c = Controls_;
        const auto tr = Translation.get();
        // Must come before Row is overwritten below; DismissClick goes back to this row.
        PrevRow = Row;
        // The introduction may have moved and resized the shared panel, so the bounds, the message
        // and the button positions are all put back.
        c.Rectangle_PrivPol->SetBounds(kPanelX, kPanelY, kPanelW, kPanelH);
        LayoutNoticeTexts(c, kPanelH);
        c.PrivPol_Label_Header->SetText(tr->fUpdatedTGXPrivPol);
        c.PrivPol_Label_Message->SetText(tr->fPrivPolMessage);
        c.PrivPol_Button_ViewNow->SetText(tr->fViewNow);
        c.PrivPol_Button_Dismiss->SetText(tr->fDismiss);
        for (ui::TButton* b : {c.PrivPol_Button_ViewNow, c.PrivPol_Button_Dismiss}) {
            b->SetY(510);
            // DismissClick switches the buttons off once the panel is gone, so each notice has to
            // switch them on again.
            b->SetEnabled(true);
            b->SetHitTest(true);
        }
        // Set before the fade, because Fade pumps events and a click or key handled there looks at
        // Row.
        Row = RowPrivPol;
        Fade(true);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowPrivacyPolicy"), e));
    }
}

void tStartupNoticesScreen::ShowQHBIntro()
{
    try {
        tStartupNoticesControls& c = Controls_;
        const auto tr = Translation.get();
        PrevRow = Row;
        c.PrivPol_Label_Header->SetText(tr->fIntroQHBHeader);
        c.PrivPol_Label_Message->SetText(tr->fIntroQHBMessage);
        c.PrivPol_Button_ViewNow->SetText(tr->fShowOnlineHelp);
        c.PrivPol_Button_Dismiss->SetText(QStringLiteral("OK"));
        // The panel's top, height and button position depend on the language. The message is laid
        // out again from the new height, so that it still ends 125 above the panel's bottom.
        const tNoticeGeometry g = QHBIntroGeometry(Settings.Language);
        c.Rectangle_PrivPol->SetBounds(kPanelX, g.Top, kPanelW, g.Height);
        LayoutNoticeTexts(c, g.Height);
        for (ui::TButton* b : {c.PrivPol_Button_ViewNow, c.PrivPol_Button_Dismiss}) {
            b->SetY(g.ButtonTop);
            b->SetEnabled(true);
            b->SetHitTest(true);
        }
        Row = RowQHBIntro;
        c.Rectangle_PrivPol->SetEnabled(true);
        Fade(true);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowQHBIntro"), e));
    }
}

void tStartupNoticesScreen::DismissClick()
{
    try {
        tStartupNoticesControls& c = Controls_;
        // Row still names the notice during the fade and is changed only afterwards; the tests
        // below depend on it.
        Fade(false);
        if (Row == RowPrivPol) {
            const QDate today = QDate::currentDate();
            // LanguageOKClick compares this stamp with kPrivPolDueDate, so saving it keeps the
            // notice from coming up again there.
            Settings.PrivPolNotifyDate = DateStamp(today.year(), today.month(), today.day());
            SaveConfig();
            // Restored before the introduction opens, because ShowQHBIntro copies Row into
            // PrevRow. If row X was current before the privacy notice, PrevRow is X again and the
            // second dismissal returns to X; without this line it would return to RowPrivPol.
            Row = PrevRow;
            if (Settings.UseQHB && SelUser == -1 && Settings.QHBNameOrIP.isEmpty() && !DataLoaded) {
                ShowQHBIntro();
                // Leaves early so that the buttons, just enabled for the introduction, are not
                // disabled below.
                return;
            }
        }
        if (Row == RowQHBIntro)
            Row = PrevRow;
        for (ui::TButton* b : {c.PrivPol_Button_ViewNow, c.PrivPol_Button_Dismiss}) {
            b->SetEnabled(false);
            b->SetHitTest(false);
        }
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("PrivPol_Button_DismissClick"), e));
    }
}

void tStartupNoticesScreen::ViewNowClick(bool FromButton)
{
    try {
        // Taken before DismissClick, which changes Row and may even bring up the introduction; the
        // page to open belongs to the notice that was clicked.
        const tRowTypes was = Row;
        if (FromButton)
            DismissClick();
        if (was == RowQHBIntro)
            OpenSupportPage(QStringLiteral("/tgx/phpbb/viewforum.php?f=22"));
        else if (was == RowPrivPol ||
            (!FromButton && was == RowSettings && MenuCat == 13 && MenuRow == 6 && MenuCol == 0))
            OpenSupportPage(QStringLiteral("/tgx/support/privacy-policy/"));
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("PrivPol_Button_ViewNowClick"), e));
    }
}

// Applies the selected language at once but does not save it; LanguageOKClick writes the
// configuration. An empty selection changes nothing.
void tStartupNoticesScreen::LanguageClick()
{
    try {
        const QString language = Controls_.DefLanguage_Listbox_Language->Selected();
        if (language.isEmpty())
            return;
        Settings.Language = language;
        Settings.Changed = true;
        // Has to precede the header text, which is read from the newly loaded translation.
        LoadLanguages(language);
        Controls_.DefLanguage_Label_Header->SetText(Translation->fPleaseSelectYourLanguage + QStringLiteral(":"));
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("DefLanguage_Listbox_LanguageClick"), e));
    }
}

void tStartupNoticesScreen::LanguageOKClick()
{
    try {
        SaveConfig();
        // Goes back to the earlier row first, so that ShowPrivacyPolicy records that row and not
        // RowDefLanguage as the one to return to.
        Row = PrevRow;
        Controls_.Rectangle_Default_Language->SetVisible(false);
        LoadLanguages(Settings.Language);
        MainScreen().UpdateBackground();
        if (Settings.PrivPolNotifyDate < kPrivPolDueDate)
            ShowPrivacyPolicy();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("DefLanguage_Button_OKClick"), e));
    }
}

void tStartupNoticesScreen::Show()
{
    if (Row == RowQHBIntro)
        ShowQHBIntro();
    else
        ShowPrivacyPolicy();
}

// The pointers are null until Create has run, so hiding before that does nothing. Row and the
// backdrop are left as they are.
void tStartupNoticesScreen::Hide()
{
    if (Controls_.Rectangle_Default_Language)
        Controls_.Rectangle_Default_Language->SetVisible(false);
    if (Controls_.Rectangle_PrivPol)
        Controls_.Rectangle_PrivPol->SetVisible(false);
}

void tStartupNoticesScreen::RowKey(const QString& Key)
{
    const tStartupNoticesControls& c = Controls_;
    if (Key == QLatin1String("Left")) {
        // The list and the button are different pointer types, so one arm is cast to the common
        // base for the conditional to compile; the Right case has two buttons and needs no cast.
        Host_->Form()->SetFocused(Row == RowDefLanguage ? static_cast<ui::TControl*>(c.DefLanguage_Listbox_Language) : c.PrivPol_Button_ViewNow);
    } else if (Key == QLatin1String("Right")) {
        Host_->Form()->SetFocused(Row == RowDefLanguage ? c.DefLanguage_Button_OK : c.PrivPol_Button_Dismiss);
    } else if (Key == QLatin1String("EnterOK") && Row == RowDefLanguage) {
        LanguageOKClick();
    } else if (Key == QLatin1String("Back") && MusicScreenSaverRunning) {
        MusicScreens().HideMusicScreenSaver();
    }
}
