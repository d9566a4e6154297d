#pragma once
// What the cells of pages 0 to 3 do once the cursor is on them: toggles, the disc-type cycle,
// cache deletion, adding and removing library folders, the sort and media-type choosers and
// the lock-screen policy. Each returns true when it changed a stored setting (the caller sets
// Changed); the overlay repaints afterwards while it keeps the input.
#include "frontend/data/TGX_MainVars.h"
#include "shared/TGX_Types_Shared.h"

#include <QList>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

inline bool SettingsToggle(bool& Value)
{
    Value = !Value;
    return true;
}
// 0, 1, 2, 3, 4 and back to 0 (a value outside becomes 0).
bool SettingsCycleDiscType();
// Deletes the cache folder with everything below it; links are removed, never followed (a
// cache path that is itself a link is only unlinked). An empty path or "/" is refused.
// Returns false: the cache is no setting.
bool SettingsDeleteCache(const QString& Dir);
// The folder as a library folder entry: a Windows-form path gets one trailing "\" (":\\"
// becomes ":\"), any other path one trailing "/" (the root stays "/").
QString SettingsFolderEntry(const QString& Picked);
// Page 1 or 2, row 1, column A: a folder picked through the prompt service's folder choice
// (WinVistaSelectFolder) appended (page 1 also selects it); a cancelled choice adds nothing.
bool SettingsAddFolder(int Page);
// Page 1 or 2, row 1, column B: the cursor into the folder list.
bool SettingsEnterFolderList(int Page);
// Page 1 or 2, a folder row (2 to 8) of column A while the cursor is in column B: selects the
// folder or, when it is the selected one, removes it.
bool SettingsFolderRowClick(int Page, int Row);
// Opens the sort overlay for one of the six default sorts, or the media-type chooser.
bool SettingsOpenSort(tRowTypes RowType, tSort Current);
bool SettingsOpenMediaTypes();
// Page 3, row 10: switches the machine hive's lock-screen policy between the DWORD 1 and 0;
// a failed write shows its messages. Returns false: the policy is no setting.
bool SettingsToggleLockScreen();

// The window the overlay's own windows belong to (the shell gives the main form; tests leave
// it empty).
std::function<QWidget*()>& SettingsOwnerWindow();
// Shows the overlay as its model is now and processes pending window messages, so that a text
// written just before is on screen during a long step (the shell's; nothing without one).
std::function<void()>& SettingsDrawNow();
// Page 0, rows 4 and 5: the cell reads fTestingPleaseWait, is drawn, then Test runs (it reports
// its result itself). Returns false: a test is no setting.
bool SettingsRunTest(int Row, const std::function<void()>& Test);
// Opens a choice menu from the label of cell LabelRow, LabelCol with Row := RowType: D units
// left of the label's right end, or with FromLeft D units right of its left edge (the shell's;
// nothing without one).
using tSettingsMenuOpener = std::function<void(QMenu* Menu, tRowTypes RowType, int LabelRow, int LabelCol, double D, bool FromLeft)>;
tSettingsMenuOpener& SettingsMenuOpener();
// The shell's menus that live outside the settings menus ("Settings_PopupMenu_Drive",
// "Settings_PopupMenu_CoverProfile"); nullptr without one.
std::function<QMenu*(const QString& Name)>& SettingsNamedMenu();
// A file choice of the overlay through the prompt service, titled "Open": Filter in the form
// "Image (*.jpg *.png);;All files (*)", starting in StartDir; the chosen file, empty when
// cancelled.
QString SettingsChooseFileIn(const QString& Filter, const QString& StartDir);

// The cycles and steps of pages 4 to 7. Each returns true (a stored setting changed, or the
// value set says Changed all the same).
// Next in List after Value; a value not in the list becomes Other.
template <class T>
T SettingsCycle(const QList<T>& List, T Value, T Other)
{
    const qsizetype i = List.indexOf(Value);
    return i < 0 ? Other : List.at((i + 1) % List.size());
}
// Next in List after Value; a value not in the list stays.
std::uint32_t SettingsRefreshCycle(const QList<std::uint32_t>& List, std::uint32_t Value);
// Value + 1, back to Low above High (a value already at High or more becomes Low).
std::int32_t SettingsStepUp(std::int32_t Value, std::int32_t Low, std::int32_t High);
// Value - 1, back to High below Low.
std::int32_t SettingsStepDown(std::int32_t Value, std::int32_t Low, std::int32_t High);
// The region after Region in Regions (the first after the last); not listed: unchanged.
QString SettingsNextRegion(const QString& Region, const QStringList& Regions);
// Page 5 row 7, page 6 row 7: a file chosen that differs from Path becomes Path.
bool SettingsChooseFile(QString& Path, const QString& Filter);
// Page 7 row 9: clears the background of the current media type, or chooses one.
bool SettingsBackgroundCell();
// Page 5 row 9: AutoPlay off for discs unless it is already; the two messages. No setting.
bool SettingsDisableAutoplayCell();
