// The overlay screen: its items, its repaint, its keys (the cursor rules: TGX_SettingsNav.h),
// the page labels' clicks, and the default-sort and default-media-type choosers' keys. Its
// cells and buttons: TGX_SettingsOverlayButtons.cpp; its editors and menus:
// TGX_SettingsOverlayEditors.cpp.
#include "frontend/settings/TGX_SettingsOverlayScreen.h"

#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_Languages.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/settings/SettingsOverlay.h"
#include "frontend/settings/SettingsOverlayEditors.h"
#include "frontend/settings/TGX_SettingsNav.h"
#include "frontend/settings/TGX_SettingsOverlay.h"
#include "frontend/settings/TGX_SettingsOverlayView.h"
#include "frontend/views/overlays/TGX_OverlayCursors.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRectangle.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_Links.h"

namespace {

bool NavLinkIsCustom(const tLink& l)
{
    return l.fType == tLinkTypes::ltCustom_URL || l.fType == tLinkTypes::ltCustom_App;
}

// Gathers afresh, for each key, what the cursor rules need to know of the settings, so that a
// folder added or a link changed since the last key counts at once.
tSettingsNavContext NavContext()
{
    tSettingsNavContext x;
    x.Admin = Admin;
    x.UseQHB = Settings.UseQHB;
    x.UseAdvRemoteMapper = Settings.UseAdvRemoteMapper;
    x.AdjRefreshRate = Settings.AdjRefreshRate;
    x.Changed = Settings.Changed;
    x.MovieFolders = static_cast<int>(Settings.Folders.size());
    x.MusicFolders = static_cast<int>(Settings.MusicFolders.size());
    x.Link08Custom = NavLinkIsCustom(Settings.Links.Link08);
    x.Link09Custom = NavLinkIsCustom(Settings.Links.Link09);
    x.Link10Custom = NavLinkIsCustom(Settings.Links.Link10);
    x.Link11Custom = NavLinkIsCustom(Settings.Links.Link11);
    return x;
}

// The setting that a sort chooser row edits, as a pointer into Settings that ChooserKey writes
// through. RowKey also uses it as the test for a sort row, so a new sort row needs its case here
// to get its keys at all.
tSort* DefaultSortOfRow(tRowTypes r)
{
    switch (r) {
    case RowSetSort: return &Settings.DefaultSort;
    case RowSetMovieSort: return &Settings.DefaultMoviesSort;
    case RowSetTVSeriesSort: return &Settings.DefaultTVSeriesSort;
    case RowSetMusicSort: return &Settings.DefaultMusicSort;
    case RowSetDocsSort: return &Settings.DefaultDocsSort;
    case RowSetOtherSort: return &Settings.DefaultOtherSort;
    default: return nullptr;
    }
}

} // namespace

// Shell_ is never null after construction: without a shell given, a plain tSettingsOverlayShell
// takes its place, and ChooserKey calls it unchecked.
tSettingsOverlayScreen::tSettingsOverlayScreen(std::unique_ptr<tSettingsOverlayShell> Shell)
    : Shell_(Shell ? std::move(Shell) : std::make_unique<tSettingsOverlayShell>())
{
}

tSettingsOverlayScreen::~tSettingsOverlayScreen() = default;

// The controls must exist before the two calls at the end: BindMenuHover looks its labels up in
// them, and CreateEditors puts the editors on their background rectangle. The host is kept as a
// plain pointer, so it has to outlive its use here.
void tSettingsOverlayScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    Controls_ = std::make_unique<tSettingsOverlayControls>(
        CreateSettingsOverlay(Host.Layout(), [this](const QString& Name) { Click(Name); }));
    BindMenuHover();
    CreateEditors();
}

void tSettingsOverlayScreen::Show()
{
    try {
        // The first call fetches the hook, the second runs it. With no hook set, no page set
        // returned, or a page of another type, page is nullptr and the model is filled without a
        // page painter.
        tSettingsPages* pages = SettingsOverlayPages() ? SettingsOverlayPages()() : nullptr;
        const auto* page = pages ? dynamic_cast<const tSettingsOverlayPage*>(pages->Find(MenuCat)) : nullptr;
        ShowSettingsModel(SettingsOverlayModel, page);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowSettings"), e));
    }
    // Drawn after a failure too, so the screen then shows whatever the model holds at that point.
    DrawItems();
}

void tSettingsOverlayScreen::Hide()
{
    if (Controls_ && Controls_->Rectangle_Settings_Background)
        Controls_->Rectangle_Settings_Background->SetVisible(false);
}

// Relies on the order of tRowTypes: a row belongs to the overlay by lying between the two bounds,
// so a value inserted there counts as the overlay's unless it is excluded above.
bool tSettingsOverlayScreen::OwnsRow(tRowTypes Row) const
{
    if (Row == RowDefLanguage || Row == RowPrivPol || Row == RowQHBIntro)
        return false; // the start-up notices' rows lie among the overlay's
    return Row >= RowSettings && Row <= RowSetScreenSaverInterval;
}

void tSettingsOverlayScreen::DrawItems()
{
    if (Controls_)
        ApplySettingsOverlay(SettingsOverlayModel, *Controls_);
}

// Finds the action from the control's name. DISCARD and SAVE come first because their names share
// the page labels' prefix and would otherwise be read as page 14, which PageLabelClick turns away.
void tSettingsOverlayScreen::Click(const QString& Name)
{
    if (Name == QLatin1String("Set_Lbl_Menu_14_Discard")) {
        SettingsScreens().Set_Lbl_Menu_14_DiscardClick();
    } else if (Name == QLatin1String("Set_Lbl_Menu_14_Save")) {
        SettingsScreens().Set_Lbl_Menu_14_SaveClick();
    } else if (Name.startsWith(QLatin1String("Set_Lbl_Menu_"))) {
        bool ok = false;
        // The prefix has 13 characters and the page number follows: Set_Lbl_Menu_03_StartupOptions
        // gives "03", page 3. The program name's label gives "0_", which is no number, so a click
        // on it does nothing.
        const int page = Name.mid(13, 2).toInt(&ok);
        if (ok)
            PageLabelClick(page);
    } else if (Name.startsWith(QLatin1String("Set_Lbl_Row_"))) {
        // Handlers are known by the cell's name plus "Click", so cell A of row 10 runs
        // Set_Lbl_Row_10AClick.
        SettingsScreens().SettingsCellClick(Name + QStringLiteral("Click"));
    }
}

void tSettingsOverlayScreen::PageLabelClick(int Page)
{
    // DISCARD (14) and SAVE (15) are cursor pages as well but have no page label, hence the upper
    // limit.
    if (!SettingsPageReachable(Page, Admin) || Page > 13)
        return;
    MenuCat = Page;
    MenuRow = 1;
    MenuCol = 0;
    SettingsScreens().ShowSettings();
}

void tSettingsOverlayScreen::RowKey(const QString& Key)
{
    if (DefaultSortOfRow(Row) || Row == RowSetMediaType)
        ChooserKey(Key);
    else if (Row == RowSettings)
        CursorKey(Key);
    // the other rows' editors and menus take their keys in their own controls
}

// Settings are copied before any key can change them, so BackupSettings holds the values as they
// were on opening. Without Admin the overlay starts on page 3; with it, on page 0 for movies and
// page 2 for music, and in any other mode on the page the cursor was last on.
void tSettingsOverlayScreen::Open()
{
    Row = RowSettings;
    BackupSettings = Settings;
    if (!Admin)
        MenuCat = 3;
    else if (TGXMode == Movie)
        MenuCat = 0;
    else if (TGXMode == Music)
        MenuCat = 2;
    MenuRow = 0;
    MenuCol = 0;
    SettingsScreens().ShowSettings();
}

// L switches between English and the other choice, going by the translation now loaded, so one
// must be loaded before this is called. Nothing is written to Settings here; the repaint brings
// the new texts up.
void tSettingsOverlayScreen::CharKey(QChar Char)
{
    if (Char != QLatin1Char('L') && Char != QLatin1Char('l'))
        return;
    if (Translation->fLanguage == QLatin1String("English"))
        LoadLanguages(QString());
    else
        LoadLanguages(QStringLiteral("English"));
    SettingsScreens().ShowSettings();
}

// Serves both choosers: arrows move the index and redraw the list if the step calls for it, Enter
// stores the choice and returns to the overlay. Other keys, Back among them, do nothing here.
void tSettingsOverlayScreen::ChooserKey(const QString& Key)
{
    const tOverlayKey k = OverlayKeyFromName(Key);
    const bool move = k == tOverlayKey::Up || k == tOverlayKey::Down || k == tOverlayKey::Left || k == tOverlayKey::Right;
    if (tSort* setting = DefaultSortOfRow(Row)) {
        if (move) {
            const tSortStep s = SortOverlayKey(SortIndex, SortMethod, k);
            SortIndex = s.Index;
            if (s.Action != tOverlayAction::None)
                Views().ShowSort();
        } else if (k == tOverlayKey::Enter) {
            Shell_->HideSortChooser();
            // An index outside 0 to 13 closes the chooser without storing. Within it, the settings
            // count as changed even if the same sort is picked again, unlike the media type below,
            // which must differ.
            if (SortIndex >= 0 && SortIndex < 14) {
                *setting = static_cast<tSort>(SortIndex);
                Settings.Changed = true;
            }
            // Row goes back before the repaint, so the next key reaches CursorKey again and not
            // the chooser.
            Row = RowSettings;
            SettingsScreens().ShowSettings();
        }
        return;
    }
    if (move) {
        const tMediaTypeStep s = MediaTypeOverlayKey(MediaTypeIndex, k);
        MediaTypeIndex = s.Index;
        if (s.Action != tOverlayAction::None)
            Views().ShowMediaTypes();
    } else if (k == tOverlayKey::Enter) {
        if (MediaTypeIndex != static_cast<int>(Settings.DefaultMediaType) && MediaTypeIndex >= 0 && MediaTypeIndex < 7) {
            Settings.DefaultMediaType = static_cast<tMediaType>(MediaTypeIndex);
            Settings.Changed = true;
        }
        Shell_->HideMediaTypeChooser();
        Row = RowSettings;
        SettingsScreens().ShowSettings();
    }
}

// Copies the cursor globals into a tSettingsCursor, lets SettingsNavKey work out the step, and
// writes the result back before acting on it. That order matters: Show() picks the page by
// MenuCat, so acting first would paint the old page. An unknown key returns before any of this.
void tSettingsOverlayScreen::CursorKey(const QString& Key)
{
    tSettingsKey key;
    switch (OverlayKeyFromName(Key)) {
    case tOverlayKey::Up: key = tSettingsKey::Up; break;
    case tOverlayKey::Down: key = tSettingsKey::Down; break;
    case tOverlayKey::Left: key = tSettingsKey::Left; break;
    case tOverlayKey::Right: key = tSettingsKey::Right; break;
    case tOverlayKey::Enter: key = tSettingsKey::Enter; break;
    case tOverlayKey::Back: key = tSettingsKey::Back; break;
    default: return;
    }
    tSettingsCursor c;
    c.MenuCat = MenuCat;
    c.MenuRow = MenuRow;
    c.MenuCol = MenuCol;
    c.FolderIndex = FolderIndex;
    c.FolderXIndex = FolderXIndex;
    const tSettingsStep s = SettingsNavKey(c, key, NavContext());
    MenuCat = s.Cursor.MenuCat;
    MenuRow = s.Cursor.MenuRow;
    MenuCol = s.Cursor.MenuCol;
    FolderIndex = s.Cursor.FolderIndex;
    FolderXIndex = s.Cursor.FolderXIndex;
    switch (s.Action) {
    case tSettingsAction::Redraw: SettingsScreens().ShowSettings(); break;
    case tSettingsAction::PageClick: PageLabelClick(s.Cursor.MenuCat); break;
    case tSettingsAction::CellHandler: SettingsScreens().SettingsCellClick(s.Handler); break;
    case tSettingsAction::Discard: SettingsScreens().Set_Lbl_Menu_14_DiscardClick(); break;
    case tSettingsAction::Save: SettingsScreens().Set_Lbl_Menu_14_SaveClick(); break;
    case tSettingsAction::Close:
        // Keys leave the overlay first, then the main screen behind it is refreshed. Details are
        // updated only if the library of the current mode has been loaded.
        Row = RowTop;
        Hide();
        MainScreen().UpdateBackground();
        MainScreen().UpdateIcons();
        Views().UpdateGlowEffect();
        if ((TGXMode == Movie && DataLoaded) || (TGXMode == Music && MusicLoaded))
            Views().UpdateDetails();
        break;
    case tSettingsAction::StayOpen:
        if (MusicScreenSaverRunning)
            MusicScreens().HideMusicScreenSaver();
        break;
    case tSettingsAction::None: break;
    }
}

void tSettingsOverlayScreen::BindMenuHover()
{
    QStringList names;
    for (int p = 0; p < 14; ++p)
        names << SettingsMenuLabelName(p);
    names << QStringLiteral("Set_Lbl_Menu_14_Discard") << QStringLiteral("Set_Lbl_Menu_14_Save");
    for (const QString& name : names) {
        auto* label = qobject_cast<ui::TLabel*>(Controls_->ByName.value(name));
        if (!label)
            continue;
        // White while the pointer is over a label; light green again when it leaves, except
        // the current page's label (its name's first 15 characters name the page).
        label->OnMouseEnter = [](ui::TControl* c) {
            try {
                static_cast<ui::TLabel*>(c)->SetFontColor(ui::Argb(kSettingsWhite));
            } catch (const std::exception& e) {
                ShowMessage(FormatFault(QStringLiteral("Set_Lbl_Menu_MouseEnter"), e));
            }
        };
        label->OnMouseLeave = [](ui::TControl* c) {
            try {
                // The first 15 characters are the prefix and the two-digit page, such as
                // Set_Lbl_Menu_03. MenuCat is read when the pointer leaves, so a page changed
                // meanwhile is respected. The range check keeps MenuCat 14 from matching both
                // DISCARD and SAVE, whose names start alike.
                const bool current = MenuCat >= 0 && MenuCat <= 13 &&
                    c->Name().left(15) == QStringLiteral("Set_Lbl_Menu_%1").arg(MenuCat, 2, 10, QLatin1Char('0'));
                static_cast<ui::TLabel*>(c)->SetFontColor(ui::Argb(current ? kSettingsWhite : kSettingsLightGreen));
            } catch (const std::exception& e) {
                ShowMessage(FormatFault(QStringLiteral("Set_Lbl_Menu_MouseLeave"), e));
            }
        };
    }
}

// Hook that finds the form's overlay. It is returned by reference so that it can be assigned, and
// stays empty until then; being a local static, it is ready even for callers that run during
// static initialisation.
std::function<tSettingsOverlayScreen*()>& SettingsOverlayOfForm()
{
    static std::function<tSettingsOverlayScreen*()> find;
    return find;
}

std::function<tSettingsPages*()>& SettingsOverlayPages()
{
    static std::function<tSettingsPages*()> pages;
    return pages;
}

// Asks the hook on every call, so an overlay that appears later is used from then on. Until there
// is one, a single screen of its own stands in: as long as Create() has not run on it, Show()
// still fills the model but DrawItems() has no controls to paint.
tSettingsOverlayScreen& SettingsOverlayInForce()
{
    if (SettingsOverlayOfForm())
        if (tSettingsOverlayScreen* overlay = SettingsOverlayOfForm()())
            return *overlay;
    static tSettingsOverlayScreen withoutForm;
    return withoutForm;
}
