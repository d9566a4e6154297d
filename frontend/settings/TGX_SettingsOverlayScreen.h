#pragma once
// The settings overlay as a screen of the front end: its scene items and in-place editors, its
// keys (the cursor rules of TGX_SettingsNav.h), the clicks of its page labels, cells and
// buttons, and the choice menus opened at a cell's label. It paints the overlay model
// (TGX_SettingsOverlay.h) and reads and moves the settings cursor (MenuCat, MenuRow, MenuCol,
// FolderIndex, FolderXIndex) over Settings and BackupSettings.
//
// The shell makes it (CreateScreens) and hands it the keys of its rows; what it asks of the
// program around it goes through tSettingsOverlayShell, which the shell gives it. Made without
// a host (no form), it acts on the state alone: nothing is drawn and no shell is asked.
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/common/TGX_Screen.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QMenu;
namespace ui {
class TLabel;
} // namespace ui
class tSettingsPages;
class tSettingsScreensService;
struct tSettingsOverlayControls;
struct tSettingsEditorControls;

// What the overlay asks of the program around it. The defaults do nothing (an overlay of no form).
class tSettingsOverlayShell
{
public:
    virtual ~tSettingsOverlayShell() = default;
    // A click on the overlay counts as the user's activity for the screensavers.
    virtual void RestartScreensavers() {}
    // The About page's change log and the privacy page.
    virtual void ShowChangelog() {}
    virtual void ShowPrivacyPage() {}
    // The music genre labels built again (after DISCARD and SAVE).
    virtual void RebuildMusicGenreLabels() {}
    // The sort and media-type choosers of the default sort and media-type rows, hidden.
    virtual void HideSortChooser() {}
    virtual void HideMediaTypeChooser() {}
};

class tSettingsOverlayScreen final : public tScreen
{
public:
    explicit tSettingsOverlayScreen(std::unique_ptr<tSettingsOverlayShell> Shell = nullptr);
    ~tSettingsOverlayScreen() override;

    // Builds the items, hidden, on the host's layout (their clicks and hover colours bound),
    // and the editors on the overlay's background.
    void Create(tScreenHost& Host) override;
    // Repaints the model for the cursor, then the items. A failure is shown once as
    // "[ShowSettings] <class>: <message>"; what was painted stays, the cursor and the settings
    // are untouched. Pending input is not processed here: the frame is drawn at the next paint.
    void Show() override;
    // Hides the overlay's items (the model keeps what it holds).
    void Hide() override;
    // The overlay's row and the rows of its editors and choice menus (RowSettings to
    // RowSetScreenSaverInterval, the start-up notices' rows among them excepted).
    bool OwnsRow(tRowTypes Row) const override;
    // On RowSettings the cursor rules; on the default sort and media-type rows the chooser's
    // keys (Enter stores the choice); on the other rows of the editors and menus nothing (they
    // take their keys in their own controls).
    void RowKey(const QString& Key) override;
    // Opens the overlay (the icon bar's settings icon): the settings kept for DISCARD, the cursor
    // in the page list, on Startup Options for a non-administrator, else on the mode's library
    // page (scanning in movie mode, music in music mode).
    void Open();
    // A character typed on RowSettings: L switches the texts between English and the chosen
    // language.
    void CharKey(QChar Char);

    // The model into the items as it is now (the long steps draw before they run).
    void DrawItems();
    // A click on the item of that name: a page label selects its page, DISCARD and SAVE their
    // buttons' routines, a cell its handler (through the settings screens service).
    void Click(const QString& Name);
    // A page label's click (pages 0..10 and 13): opens the page at row 1, column A; a page the
    // user may not reach is refused.
    void PageLabelClick(int Page);
    // A cell handler by name ("Set_Lbl_Row_04AClick"): the two-step click rule, then the
    // About page's and the music page's own cells, then the page's action; the overlay
    // repaints unless the cell opened an editor or another chooser.
    void CellClick(const QString& Handler);
    // The two-step click rule of the grid's cells: the screensavers restart; a cell that is not
    // the cursor's only takes the cursor (row 1, column B also clears FolderXIndex) and the
    // overlay repaints: true then. False when the cell is to act (the cursor's cell, or a
    // folder row's column A on pages 1 and 2, which never moves the cursor).
    bool CellClickMovesCursor(const QString& Handler);
    // DISCARD: the settings as they were when the overlay opened (links included, Changed off,
    // ReloadArt as copied), and the overlay left.
    void DiscardClick();
    // SAVE: the art reloaded after a cover-profile or link change, the configuration written,
    // the overlay left, the cover rows rebuilt in music mode when their number changed.
    void SaveClick();

    // The editors as their model holds them: placed, filled, shown or hidden; a shown one has
    // the form's focus.
    void ApplyEditors();
    // Where a menu opened from the label of cell LabelRow, LabelCol appears in screen pixels
    // for a screen of Width x Height: y = (label top + kSettingsMenuBelowLabel) x H / 1080,
    // under the label, so the value being chosen stays in view; x = (label left + label width)
    // x W / 1920 - D, or with FromLeft x = (label left + D) x W / 1920.
    QPoint MenuPoint(int LabelRow, int LabelCol, double D, bool FromLeft, int Width, int Height) const;
    // Opens Menu for a choice: Row := RowType, the menu at MenuPoint with its first item
    // highlighted (for the remote and the keyboard). The menu's items call their handlers; a
    // menu closed without a choice gives the keys back to the overlay (Row := RowSettings).
    void PopupMenu(QMenu* Menu, tRowTypes RowType, int LabelRow, int LabelCol, double D, bool FromLeft = false);

    tSettingsOverlayShell& Shell() { return *Shell_; }
    // The items and editors (nullptr until Create).
    const tSettingsOverlayControls* Controls() const { return Controls_.get(); }
    const tSettingsEditorControls* EditorControls() const { return Editors_.get(); }

private:
    void CreateEditors();
    void BindMenuHover();
    void LeaveOverlay();
    void RefreshDetailsAndGenres();
    void ChooserKey(const QString& Key);
    void CursorKey(const QString& Key);
    // The label of grid cell Row, Col (nullptr: none, or no items).
    ui::TLabel* CellLabel(int Row, int Col) const;

    std::unique_ptr<tSettingsOverlayShell> Shell_;
    tScreenHost* Host_ = nullptr;
    std::unique_ptr<tSettingsOverlayControls> Controls_;
    std::unique_ptr<tSettingsEditorControls> Editors_;
};

// The menus' text size in design units (scaled to the screen's height), and how far under the
// top of its cell's label a menu opens.
inline constexpr double kSettingsMenuFontSize = 28;
inline constexpr double kSettingsMenuBelowLabel = 40;
// Sets Menu and its sub-menus to the screen's size: the text at kSettingsMenuFontSize of a
// screen ScreenHeight pixels high, padded items, the highlighted item framed.
void SettingsMenuScale(QMenu* Menu, int ScreenHeight);

// The overlay of the program's form (nullptr: no form); the shell tells how to find it.
std::function<tSettingsOverlayScreen*()>& SettingsOverlayOfForm();
// The pages the overlay paints and acts on (the shell's list holds them; nullptr: none).
std::function<tSettingsPages*()>& SettingsOverlayPages();
// The overlay the settings screens service and the settings' menus reach: the form's, or
// without a form one that has no items.
tSettingsOverlayScreen& SettingsOverlayInForce();

// The settings screens service over the overlay in force: the item handlers of the choice
// menus, the overlay's repaint, its cells and buttons, and the remote mapping's loader.
// DriveOfMenuItem names the drive of an item of the virtual-drive menu (empty: no drive's).
std::unique_ptr<tSettingsScreensService> NewSettingsOverlayService(std::function<QString(const QAction* Item)> DriveOfMenuItem);
