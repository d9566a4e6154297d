// Pages 8, 9, 10 and 13 of the settings overlay: the MCE remote (with the receiver check at
// every repaint), the external links of the mode bar, the event handlers and About.
#include "frontend/settings/TGX_SettingsOverlay.h"

#include "frontend/settings/TGX_SettingsActions.h"
#include "frontend/settings/TGX_SettingsEditors.h"

#include "frontend/data/TGX_MCERemoteService.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/views/events/EvtHan_MiCasaVerde.h"
#include "frontend/views/events/EvtHan_WOL.h"
#include "frontend/views/mapper/RemoteMapperWindow.h"
#include "frontend/data/TGX_SystemService.h"
#include "platform/BuildHosts.h"
#include "platform/ProgramDir.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>

namespace {

const QString kRemoteColon = QStringLiteral(":  ");

// A chosen button: ": [name]" (CloseRow ":  [name]"); no button (empty, "None" or the
// translated none text): ":  <none text>".
QString ButtonText(const QString& Button, bool CloseRow)
{
    const QString none = Translation->fNone;
    if (Button.isEmpty() || Button == QLatin1String("None") || Button == none)
        return QStringLiteral(":  <") + none + QLatin1Char('>');
    return (CloseRow ? QStringLiteral(":  [") : QStringLiteral(": [")) + Button + QLatin1Char(']');
}

// "..." after the cell's text, drawn before a step that takes a while.
void AppendDots(int Row, int Col)
{
    // The dots are added to the model's text only, not to a setting or a translation, so they last
    // until the cell gets its text again. A missing cell is skipped, but the screen is still
    // drawn.
    if (tSettingsOverlayItem* cell = SettingsOverlayModel.Cell(Row, Col))
        cell->Text += QStringLiteral("...");
    // The drawing is asked for directly because the caller goes straight on with its slow step. An
    // ordinary repaint would have to wait until that step had returned to the event loop.
    if (SettingsDrawNow())
        SettingsDrawNow()();
}

// LabelRow is where the menu stands, not the row that was activated. The row type alone therefore
// says which button is being chosen, and each button needs one of its own.
void OpenRemoteMenu(QMenu* Menu, tRowTypes RowType, int LabelRow, double D)
{
    if (SettingsMenuOpener())
        SettingsMenuOpener()(Menu, RowType, LabelRow, 0, D, false);
}

// The page has two states. With the advanced mapper on, the four button rows and the registry row
// lose their texts and the mapper's own cell gets one. With it off, the buttons are chosen here
// and compared with the registry at every Fill.
class tMCERemotePage final : public tSettingsOverlayPage
{
public:
    int PageNumber() const override { return 8; }
    QString Title() const override { return Translation->fM08_Menu_RemoteConfig; }
    bool ActOnCell(int Row, int Col) override
    {
        tSettingsMenus& m = SettingsMenus();
        // The mapper's cell is the only one in column 1 that acts, so it is handled before all
        // other columns are turned away.
        if (Row == 1 && Col == 1) {
            OpenRemoteMapper();
            return false;
        }
        if (Col != 0)
            return false;
        switch (Row) {
        case 1: return SettingsToggle(Settings.UseAdvRemoteMapper);
        // The button menus stand at the label of the row above.
        case 2: OpenRemoteMenu(m.Settings_PopupMenu_MCELaunch.get(), RowSetMCELaunch, 1, 125); return false;
        case 3: OpenRemoteMenu(m.Settings_PopupMenu_MCEMovie.get(), RowSetMCEMovie, 2, 125); return false;
        case 4: OpenRemoteMenu(m.Settings_PopupMenu_MCEMusic.get(), RowSetMCEMusic, 3, 125); return false;
        case 5: OpenRemoteMenu(m.Settings_PopupMenu_MCEClose.get(), RowSetMCEClose, 4, 125); return false;
        case 6:
            // The mapping is written only with administrator rights. The argument true asks for
            // the update, while Fill passes false just to check. Without the rights the cell does
            // nothing, and its text and help say why.
            if (MCERegInfo.IsAdmin)
                MCERemote().ConfigureMCERemote(true);
            return false;
        case 7:
            // The dots have to be drawn first, because RestoreMCEDefaults does its work before
            // this method goes on.
            AppendDots(7, 0);
            MCERemote().RestoreMCEDefaults();
            return false;
        case 8: return SettingsToggle(Settings.ShowRemote);
        default: return false;
        }
    }
    void Fill(tSettingsPageCells& c, tSettingsOverlayModel&) const override
    {
        const auto t = Translation.get();
        const auto& s = Settings;
        const bool advanced = s.UseAdvRemoteMapper;
        c.Put(1, 0, t->fM08_AdvancedRemoteMapper + QStringLiteral(": ") + GetEnabledText(advanced), t->fM08_AdvancedRemoteMapper_Help);
        c.Put(1, 1, advanced ? t->fM08_ConfigureRemoteMapper : QString(), t->fM08_ConfigureRemoteMapper_Help);
        // In advanced mode the four button rows keep their help and lose only their text. The
        // button settings are not changed, so the same choices appear again when the mode is
        // switched off.
        c.Put(2, 0, advanced ? QString() : t->fM08_ButtonLaunchTGX + ButtonText(s.ButtonLaunch, false), t->fM08_ButtonLaunchTGX_Help);
        c.Put(3, 0, advanced ? QString() : t->fM08_ButtonLaunchTGXMovie + ButtonText(s.ButtonMovie, false), t->fM08_ButtonLaunchTGXMovie_Help);
        c.Put(4, 0, advanced ? QString() : t->fM08_ButtonLaunchTGXMusic + ButtonText(s.ButtonMusic, false), t->fM08_ButtonLaunchTGXMusic_Help);
        c.Put(5, 0, advanced ? QString() : t->fM08_ButtonCloseProgs + ButtonText(s.ButtonClose, true), t->fM08_ButtonCloseProgs_Help);
        // Stays empty in advanced mode, which leaves row 6 without a text.
        QString state;
        if (!advanced) {
            // The receiver's mapping checked afresh: it may have changed outside the program.
            MCERemote().ConfigureMCERemote(false);
            // Read after the check, so the flags are those of this repaint and not of an earlier
            // one.
            const tMCERegRecord& r = MCERegInfo;
            // One differing button is enough: if only ChangedMusic is set, the whole row reports
            // that an update is needed.
            const bool needed = r.ChangedLaunch || r.ChangedMovie || r.ChangedMusic || r.ChangedClose;
            // The two halves are independent. The rights choose the words before the bracket and
            // the comparison those inside it, so a user without the rights still sees whether the
            // registry matches.
            state = (r.IsAdmin ? t->fM08_UpdateRegistry : t->fM08_RunAsAdmin) + QStringLiteral(" (") +
                (needed ? t->fM08_RegistryNeeded : t->fM08_RegistryMatches) + QLatin1Char(')');
        }
        QString help = MCERegInfo.IsAdmin ? t->fM08_UpdateRegistry_Help : t->fM08_RunAsAdmin_Help;
        // What keeps the chosen buttons from working on this machine is said where they are updated.
        if (!advanced) {
            // An empty answer means there is no limit to report. Otherwise the sentence is added
            // to the help after two blanks, whichever of the two help texts was chosen above.
            const QString limit = MCERemote().ShortcutButtonsLimit();
            if (!limit.isEmpty()) help += QStringLiteral("  ") + limit;
        }
        c.Put(6, 0, state, help);
        c.Put(7, 0, t->fM08_RestoreRegistryDefaults, t->fM08_RestoreRegistryDefaults_Help);
        c.Put(8, 0, t->fM08_OnScreenRemote + kRemoteColon + GetEnabledText(s.ShowRemote), t->fM08_OnScreenRemote_Help);
    }

private:
    // The remote mapper: created once and kept, shown modally; the busy cursor only while it
    // is made.
    static void OpenRemoteMapper()
    {
        AppendDots(1, 1);
        QWidget* owner = SettingsOwnerWindow() ? SettingsOwnerWindow()() : nullptr;
        // Qt keeps override cursors on a stack, so this call needs exactly one restore on each way
        // out: one in the handler and one after the block.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            RemoteMapperForm(owner);
        } catch (...) {
            // The cursor is put back before the exception goes on, otherwise the whole program
            // would keep the busy cursor after a failed start of the mapper.
            QGuiApplication::restoreOverrideCursor();
            throw;
        }
        QGuiApplication::restoreOverrideCursor();
        // Shown only after the cursor has been restored, since an override cursor would also cover
        // the modal window for as long as it is open.
        ShowRemoteMapper(owner);
    }
};

// A custom link's program: any file, the dialog starting in the first of /usr/local/bin,
// /usr/bin and the program folder that exists.
bool ChooseProgram(tLink& Link)
{
    // The program folder is the fallback when neither directory exists. If only /usr/bin exists,
    // the loop passes over the first entry and starts there.
    QString start = ProgramDir();
    for (const QString& dir : {QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin")})
        if (QFileInfo(dir).isDir()) {
            start = dir;
            // Stops at the first directory found; without this, /usr/bin would replace
            // /usr/local/bin whenever both exist.
            break;
        }
    const QString chosen = SettingsChooseFileIn(QStringLiteral("All files (*)"), start);
    // An empty answer or the same path again leaves the link as it is and reports no change.
    if (chosen.isEmpty() || chosen == Link.fPath)
        return false;
    Link.fPath = chosen;
    return true;
}

// Rows 1 to 5 set the type of each link, rows 7 to 14 the details of the four custom ones. Links 8
// to 11 therefore appear twice. Each has a pair of rows below: the odd row holds its address or
// program, the even row its icon in column 0 and its parameters in column 1.
class tExternalLinksPage final : public tSettingsOverlayPage
{
public:
    int PageNumber() const override { return 9; }
    bool ActOnCell(int Row, int Col) override
    {
        if (Row == 1 && Col == 0) {
            // Chrome, Firefox, Edge and back; any other text becomes Chrome.
            QString& b = Settings.BrowserForURLs;
            b = b == QLatin1String("Chrome") ? QStringLiteral("Firefox") : b == QLatin1String("Firefox") ? QStringLiteral("Edge")
                                                                                                         : QStringLiteral("Chrome");
            return true;
        }
        // Cell 1, 0 has been dealt with above, so all cells left in these rows are links and open
        // a type menu.
        if (Row <= 5) {
            if (!SettingsLinkMenuTarget() || !SettingsMenuOpener())
                return false;
            tSettingsMenus& m = SettingsMenus();
            // Rows 4 and 5 hold links 8 to 11, the ones with detail rows further down, and so get
            // the menu and row type for custom links.
            const bool custom = Row >= 4;
            SettingsMenuOpener()(custom ? m.Settings_PopupMenu_LinkOptionsCustom.get() : m.Settings_PopupMenu_LinkOptions.get(),
                custom ? RowSetLinkTypeCustom : RowSetLinkType, Row, Col, 82, true);
            return false;
        }
        // The link returned for a row must be the one Fill shows there, as in its table: rows 7
        // and 8 for link 8, up to rows 13 and 14 for link 11. A row without a custom link gives
        // null and does nothing.
        tLink* link = SettingsCustomLinkOfRow(Row);
        if (!link)
            return false;
        if (Row % 2 == 1 && Col == 0) {
            // The address of a custom web link, the program of a custom program link; any
            // other type does nothing.
            if (link->fType == tLinkTypes::ltCustom_URL)
                SettingsOpenEditor(tSettingsEditorBox::PDVDOptions, RowSetLinkURL, link->fPath, SettingsCharOffset(link->fPath));
            else if (link->fType == tLinkTypes::ltCustom_App)
                return ChooseProgram(*link);
            return false;
        }
        if (Row % 2 == 0 && Col == 1) {
            // The same editor box serves the address in the odd row and the PowerDVD options of
            // the playback page; RowSetLinkSearchParams marks the text as this link's parameters.
            SettingsOpenEditor(tSettingsEditorBox::PDVDOptions, RowSetLinkSearchParams, link->fParams, SettingsCharOffset(link->fParams));
            return false;
        }
        if (Row % 2 == 0 && Col == 0) {
            // The icon list: the pictures of Links/, the first chosen when none is.
            tSettingsEditorItem& combo = SettingsEditors[tSettingsEditorBox::ComboBox];
            // The combo box is kept between uses, so the pictures of the last opening are removed
            // before the folder is read again.
            combo.Items.clear();
            GetFileList(combo.Items, ProgramPath(QStringLiteral("Links")), QStringLiteral("*.png"));
            // indexOf gives -1 for an icon that is not in the list, and max turns that into 0. An
            // icon at position 2 gives 2, an unknown one gives 0, and an empty folder gives -1, no
            // choice at all. The preselected entry is not written to the link here.
            combo.ItemIndex = combo.Items.isEmpty() ? -1 : std::max<int>(0, int(combo.Items.indexOf(link->fIcon)));
            combo.Visible = true;
            combo.AnchorRow = Row;
            combo.AnchorCol = 0;
            // Rows 8 and 10 belong to links 8 and 9, rows 12 and 14 to links 10 and 11, whose
            // numbers are one digit longer.
            combo.Offset = Row <= 10 ? 100 : 110;
        }
        return false;
    }
    QString Title() const override { return Translation->fM09_Menu_ExternalLinks; }
    void Fill(tSettingsPageCells& c, tSettingsOverlayModel&) const override
    {
        const auto t = Translation.get();
        const auto& l = Settings.Links;
        const QString linkHelp = t->fM09_Link_Help;
        c.Put(1, 0, t->fM09_OpenURLsWith + kRemoteColon + Settings.BrowserForURLs, t->fM09_OpenURLsWith_Help);
        // The first link stands in column 1 because the browser takes column 0 of this row. The
        // numbers are not continuous: there is no link 5 or 7 on this page.
        c.Put(1, 1, GetLinkText(l.Link01, QStringLiteral("1"), QStringLiteral("Link")), linkHelp);
        c.Put(2, 0, GetLinkText(l.Link02, QStringLiteral("2"), QStringLiteral("Link")), linkHelp);
        c.Put(2, 1, GetLinkText(l.Link03, QStringLiteral("3"), QStringLiteral("Link")), linkHelp);
        c.Put(3, 0, GetLinkText(l.Link04, QStringLiteral("4"), QStringLiteral("Link")), linkHelp);
        c.Put(3, 1, GetLinkText(l.Link06, QStringLiteral("6"), QStringLiteral("Link")), linkHelp);
        c.Put(4, 0, GetLinkText(l.Link08, QStringLiteral("8"), QStringLiteral("Link")), linkHelp);
        c.Put(4, 1, GetLinkText(l.Link09, QStringLiteral("9"), QStringLiteral("Link")), linkHelp);
        c.Put(5, 0, GetLinkText(l.Link10, QStringLiteral("10"), QStringLiteral("Link")), linkHelp);
        c.Put(5, 1, GetLinkText(l.Link11, QStringLiteral("11"), QStringLiteral("Link")), linkHelp);
        // Row 6 has no text and separates the link types from the details of the custom links.
        c.Put(6, 0, QString(), linkHelp);
        c.Put(6, 1, QString(), linkHelp);
        const struct
        {
            // A reference, so no link is copied; the table lives only during this call, and
            // Settings outlives it.
            const tLink& link;
            const char* number;
            int row;
        } custom[] = {{l.Link08, "8", 7}, {l.Link09, "9", 9}, {l.Link10, "10", 11}, {l.Link11, "11", 13}};
        // Each entry fills three cells in two rows. Link 9 with row 9 puts its address or program
        // in 9, 0, its icon in 10, 0 and its parameters in 10, 1.
        for (const auto& k : custom) {
            const QString n = QString::fromLatin1(k.number);
            // Only a program link gets the program help. Every other type, even one that is not
            // custom, gets the help for web addresses.
            const bool app = k.link.fType == tLinkTypes::ltCustom_App;
            c.Put(k.row, 0, GetLinkText(k.link, n, QStringLiteral("URLExe")), app ? t->fM09_Exe_Help : t->fM09_URL_Help);
            c.Put(k.row + 1, 0, GetLinkText(k.link, n, QStringLiteral("Icon")), t->fM09_Icon_Help);
            c.Put(k.row + 1, 1, GetLinkText(k.link, n, QStringLiteral("SearchParams")),
                app ? t->fM09_ExeParams_Help : t->fM09_WebsiteTitleSearchString_Help);
        }
    }
};

class tEventHandlersPage final : public tSettingsOverlayPage
{
public:
    int PageNumber() const override { return 10; }
    // The two editors: made, shown modally and freed at each activation.
    bool ActOnCell(int Row, int Col) override
    {
        // Without an owner callback the editors are opened with no parent window.
        QWidget* owner = SettingsOwnerWindow() ? SettingsOwnerWindow()() : nullptr;
        if (Col == 0 && Row == 1) {
            // The dialog is a local object: exec blocks until it is closed, and it is destroyed at
            // the end of this branch.
            TForm_EvtHan_WOL editor(owner);
            editor.exec();
        } else if (Col == 0 && Row == 2) {
            TForm_EvtHan_MiCasaVerde editor(owner);
            editor.exec();
        }
        return false;
    }
    QString Title() const override { return Translation->fM10_Menu_EventHandlers; }
    void Fill(tSettingsPageCells& c, tSettingsOverlayModel&) const override
    {
        const auto t = Translation.get();
        c.Put(1, 0, t->fM10_ConfigureWOL, t->fM10_ConfigureWOL_Help);
        c.Put(2, 0, t->fM10_MiCasaVerdeEventHandler, t->fM10_MiCasaVerdeEventHandler_Help);
    }
};

// The online help in the desktop's browser (the address one argument, no shell); without a
// support host set at build time it is only logged.
void OpenHelpPage()
{
    const QString host = BuildHost(tBuildHost::Support);
    const QString path = QStringLiteral("/tgx/how-to.html");
    if (host.isEmpty()) {
        DebugLogWrite(QStringLiteral("No support site host is set: ") + path + QStringLiteral(" is not opened"), QString(), false);
        return;
    }
    // The scheme is added in front and the path starts with a slash, so the build-time host has to
    // be a bare host name with neither of them.
    SystemControl().StartProgram(QStringLiteral("xdg-open"), {QStringLiteral("https://") + host + path}, false);
}

// The build year: the third part of the version text.
QString BuildYear()
{
    const QStringList parts = TGXVersion.split(QLatin1Char('.'));
    return parts.size() >= 3 ? parts.at(2) : QString();
}

class tAboutPage final : public tSettingsOverlayPage
{
public:
    int PageNumber() const override { return 13; }
    QString Title() const override { return Translation->fM13_Menu_About; }
    void Fill(tSettingsPageCells& c, tSettingsOverlayModel& M) const override
    {
        const auto t = Translation.get();
        // The QR code belongs to the model and is not one of the cells, so putting texts does not
        // bring it up; the page has to switch it on itself.
        M.QRCode().Visible = true;
        // Without a support site (none set at build time) the two rows that would open it say
        // so where their help is shown.
        const bool site = !BuildHost(tBuildHost::Support).isEmpty();
        c.Put(1, 0, t->fM13_OnlineHelp, site ? t->fM13_OnlineHelp_Help : t->fM13_NoHelpSite);
        c.Put(3, 0, t->fM13_ShowChangelog, t->fM13_ShowChangelog_Help);
        c.Put(4, 0, t->fM13_ShowPlayerInfo, t->fM13_ShowPlayerInfo_Help);
        c.Put(5, 0, t->fM13_ShowMovieDBInfo, t->fM13_ShowMovieDBInfo_Help);
        c.Put(6, 0, t->fM13_ShowPrivacyPolicy, site ? t->fM13_ShowPrivacyPolicy_Help : t->fM13_NoHelpSite);
        // Rows 12 to 14 are plain notices in column 2. They are put without a help text, and
        // ActOnCell turns that column away.
        c.Put(12, 2, QStringLiteral("TGX Copyright \u00A9 2016-") + BuildYear() + QStringLiteral(" The TGX developers. All rights reserved."));
        c.Put(13, 2, QStringLiteral("FFmpeg Audio Library ") + t->fM13_LicensedFrom + QStringLiteral(" the FFmpeg developers (LGPL 2.1)."));
        c.Put(14, 2, QStringLiteral("TagLib Tags Library ") + t->fM13_LicensedFrom + QStringLiteral(" the TagLib authors (LGPL 2.1)."));
    }
    // The actions here only show information and change no setting, so the answer is false in
    // every case. Row 1 tests the support host again in OpenHelpPage, by the same rule that chose
    // its help text in Fill.
    bool ActOnCell(int Row, int Col) override
    {
        if (Col != 0)
            return false;
        if (Row == 1)
            OpenHelpPage();
        else if (Row == 4)
            ShowPlayerInfo();
        else if (Row == 5)
            ShowMovieDBDiagnostics();
        return false;
    }
};

} // namespace

// As the page classes are local to this file, this function and the three below are how other code
// gets them. Each call makes a new page, which the caller owns.
std::unique_ptr<tSettingsOverlayPage> NewMCERemotePage()
{
    return std::make_unique<tMCERemotePage>();
}

std::unique_ptr<tSettingsOverlayPage> NewExternalLinksPage()
{
    return std::make_unique<tExternalLinksPage>();
}

std::unique_ptr<tSettingsOverlayPage> NewEventHandlersPage()
{
    return std::make_unique<tEventHandlersPage>();
}

std::unique_ptr<tSettingsOverlayPage> NewAboutPage()
{
    return std::make_unique<tAboutPage>();
}
