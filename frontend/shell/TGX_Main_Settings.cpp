// The keys of the settings overlay (its cursor rules: TGX_SettingsNav.h), the page labels'
// clicks, and the default-sort and default-media-type pop-ups. The overlay itself, its cells
// and its two buttons belong to the settings screens.
#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_SettingsNav.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "frontend/views/overlays/TGX_OverlayCursors.h"
#include "shared/TGX_Links.h"

namespace {

// A custom web address and a custom app count alike here; NavContext turns the answer into one
// flag for each of the four links it passes on.
bool LinkIsCustom(const tLink& l)
{
    return l.fType == tLinkTypes::ltCustom_URL || l.fType == tLinkTypes::ltCustom_App;
}

// Built anew for each key that SettingsRowKey hands to the cursor rules, so the folder counts, the
// custom-link flags and the Changed flag are those of that moment.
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
    x.Link08Custom = LinkIsCustom(Settings.Links.Link08);
    x.Link09Custom = LinkIsCustom(Settings.Links.Link09);
    x.Link10Custom = LinkIsCustom(Settings.Links.Link10);
    x.Link11Custom = LinkIsCustom(Settings.Links.Link11);
    return x;
}

// The pointer leads straight into the global Settings, so writing through it changes the setting.
// Null means the row is no default-sort pop-up, which is how SettingsRowKey tells these rows from
// the others.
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

void TForm1::SettingsPageLabelClick(int Page)
{
    // Page 13 is the last one that opens this way: 14 is refused even if SettingsPageReachable
    // accepts it, and the cursor then stays where it was.
    if (!SettingsPageReachable(Page, Admin) || Page > 13)
        return;
    MenuCat = Page;
    // The old row and column belong to the page being left, so the cursor starts again at row 1,
    // column 0 before the page is drawn.
    MenuRow = 1;
    MenuCol = 0;
    SettingsScreens().ShowSettings();
}

// The result says whether the key was taken, not whether it did anything: a key without a meaning
// on an overlay row still gives true. The two pop-ups handled here are tested before the range
// check further down, which would otherwise swallow the keys of those that lie in its range.
bool TForm1::SettingsRowKey(const QString& Key)
{
    const tOverlayKey k = OverlayKeyFromName(Key);
    if (tSort* setting = DefaultSortOfRow(Row)) {
        if (k == tOverlayKey::Up || k == tOverlayKey::Down || k == tOverlayKey::Left || k == tOverlayKey::Right) {
            // The index is stored in any case; the pop-up is redrawn only when the step reports an
            // action.
            const tSortStep s = SortOverlayKey(SortIndex, SortMethod, k);
            SortIndex = s.Index;
            if (s.Action != tOverlayAction::None)
                Views().ShowSort();
        } else if (k == tOverlayKey::Enter) {
            SortOverlay.ImageSortBackground->SetVisible(false);
            // Only 0 to 13 may be cast to tSort. With -1 or 14 the pop-up still closes, but the
            // setting and the Changed flag stay as they were.
            if (SortIndex >= 0 && SortIndex < 14) {
                *setting = static_cast<tSort>(SortIndex);
                Settings.Changed = true;
            }
            // Row leaves the pop-up here, so the next key moves the settings cursor again.
            Row = RowSettings;
            SettingsScreens().ShowSettings();
        }
        return true;
    }
    if (Row == RowSetMediaType) {
        if (k == tOverlayKey::Up || k == tOverlayKey::Down || k == tOverlayKey::Left || k == tOverlayKey::Right) {
            const tMediaTypeStep s = MediaTypeOverlayKey(MediaTypeIndex, k);
            MediaTypeIndex = s.Index;
            if (s.Action != tOverlayAction::None)
                Views().ShowMediaTypes();
        } else if (k == tOverlayKey::Enter) {
            // Confirming the type that is already set does not mark the settings as changed, and
            // an index outside 0 to 6 is never cast. The pop-up closes in each case.
            if (MediaTypeIndex != static_cast<int>(Settings.DefaultMediaType) && MediaTypeIndex >= 0 && MediaTypeIndex < 7) {
                Settings.DefaultMediaType = static_cast<tMediaType>(MediaTypeIndex);
                Settings.Changed = true;
            }
            MediaTypeOverlay.ImageMediaTypeBackground->SetVisible(false);
            Row = RowSettings;
            SettingsScreens().ShowSettings();
        }
        return true;
    }
    // This relies on the declaration order of tRowTypes: a row added between these two values has
    // its keys swallowed here unless it is handled above.
    if (Row > RowSettings && Row <= RowSetScreenSaverInterval)
        return true; // the other pop-ups take their keys in their own controls
    if (Row != RowSettings)
        return false;

    // Left unset on purpose: each case assigns it, and the default returns before it is read.
    tSettingsKey key;
    switch (k) {
    case tOverlayKey::Up: key = tSettingsKey::Up; break;
    case tOverlayKey::Down: key = tSettingsKey::Down; break;
    case tOverlayKey::Left: key = tSettingsKey::Left; break;
    case tOverlayKey::Right: key = tSettingsKey::Right; break;
    case tOverlayKey::Enter: key = tSettingsKey::Enter; break;
    case tOverlayKey::Back: key = tSettingsKey::Back; break;
    default: return true;
    }
    tSettingsCursor c;
    c.MenuCat = MenuCat;
    c.MenuRow = MenuRow;
    c.MenuCol = MenuCol;
    c.FolderIndex = FolderIndex;
    c.FolderXIndex = FolderXIndex;
    // The step returns the whole cursor. All five values are stored back before the action runs,
    // so a page redraw or a cell's handler finds the new position and not the one before the key.
    const tSettingsStep s = SettingsNavKey(c, key, NavContext());
    MenuCat = s.Cursor.MenuCat;
    MenuRow = s.Cursor.MenuRow;
    MenuCol = s.Cursor.MenuCol;
    FolderIndex = s.Cursor.FolderIndex;
    FolderXIndex = s.Cursor.FolderXIndex;
    switch (s.Action) {
    case tSettingsAction::Redraw: SettingsScreens().ShowSettings(); break;
    // This takes the same path as a mouse click, so the row and column just stored are replaced by
    // 1 and 0.
    case tSettingsAction::PageClick: SettingsPageLabelClick(s.Cursor.MenuCat); break;
    case tSettingsAction::CellHandler: SettingsScreens().SettingsCellClick(s.Handler); break;
    case tSettingsAction::Discard: SettingsScreens().Set_Lbl_Menu_14_DiscardClick(); break;
    case tSettingsAction::Save: SettingsScreens().Set_Lbl_Menu_14_SaveClick(); break;
    case tSettingsAction::Close:
        Row = RowTop;
        if (ui::TControl* bg = KeysControl(QStringLiteral("Rectangle_Settings_Background")))
            bg->SetVisible(false);
        MainScreen().UpdateBackground();
        MainScreen().UpdateIcons();
        Views().UpdateGlowEffect();
        // Details are redrawn only if the library of the current mode is loaded: in music mode a
        // loaded movie library alone is not enough.
        if ((TGXMode == Movie && DataLoaded) || (TGXMode == Music && MusicLoaded))
            Views().UpdateDetails();
        break;
    case tSettingsAction::StayOpen:
        // The overlay keeps its row and is not redrawn; the key only ends a music screen saver
        // that is running.
        if (MusicScreenSaverRunning)
            MusicScreens().HideMusicScreenSaver();
        break;
    case tSettingsAction::None: break;
    }
    return true;
}
