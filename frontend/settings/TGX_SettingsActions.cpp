/*
 * Carries out what a settings cell does when it is activated, working straight on the shared
 * Settings record and the cursor globals (MenuRow, MenuCol, FolderIndex, FolderXIndex). The bool
 * handed back is the only report of a changed setting; Settings.Changed is not touched here, so a
 * caller that drops the result loses the change mark. File, folder and message dialogs go through
 * the prompt layer, and the sort and media-type choosers through Views(). The window, redraw and
 * menu hooks are empty function objects until the shell fills them.
 */
#include "frontend/settings/TGX_SettingsActions.h"

#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_PointerLogic.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/settings/TGX_SettingsOverlay.h"
#include "frontend/sync/TGX_FolderScan.h"
#include "frontend/media/TGX_VideoSystem.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "shared/TGX_Translations.h"
#include "platform/Prompt.h"
#include "shared/TGX_Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool SettingsCycleDiscType()
{
    // 3 becomes 4; 4 fails the upper test and becomes 0, as do -1 and 9.
    Settings.DefaultDiscType = Settings.DefaultDiscType >= 0 && Settings.DefaultDiscType < 4 ? Settings.DefaultDiscType + 1 : 0;
    return true;
}

bool SettingsDeleteCache(const QString& Dir)
{
    QString path = Dir;
    // Slashes are cut before the link test, because a path ending in one resolves to the link's
    // target and would not be seen as a link. "///" shrinks to "/" and is refused below.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty() || path == QLatin1String("/"))
        return false;
    const QFileInfo info(path);
    // This test must precede isDir(), which follows links and would also be true for a link to a
    // folder.
    if (info.isSymLink()) {
        QFile::remove(path); // the link only, never what it points to
        return false;
    }
    if (info.isDir())
        QDir(path).removeRecursively(); // links inside are removed, not followed
    return false;
}

QString SettingsFolderEntry(const QString& Picked)
{
    // A colon in second place, as in "D:", marks the Windows form.
    const bool windows = Picked.size() >= 2 && Picked.at(1) == QLatin1Char(':');
    if (windows) {
        // The drive root "D:\" first turns into "D:\\" and is folded back to "D:\", while
        // "D:\Films" becomes "D:\Films\".
        QString entry = Picked + QLatin1Char('\\');
        return entry.replace(QStringLiteral(":\\\\"), QStringLiteral(":\\"));
    }
    QString path = Picked;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path == QLatin1String("/") ? path : path + QLatin1Char('/');
}

bool SettingsAddFolder(int Page)
{
    const QString picked = WinVistaSelectFolder();
    if (picked.isEmpty())
        return false;
    QList<tScannedFolders>& list = Page == 1 ? Settings.Folders : Settings.MusicFolders;
    list.append({SettingsFolderEntry(picked), false});
    // The new entry is the last one: with four folders after the append, the index is 3.
    if (Page == 1)
        FolderIndex = int(list.size()) - 1;
    return true;
}

bool SettingsEnterFolderList(int Page)
{
    // Row 2 shows the first folder, so list row and FolderXIndex stay two apart.
    MenuRow = 2;
    FolderXIndex = 0;
    if (Page == 1)
        FolderIndex = 0;
    return false;
}

bool SettingsFolderRowClick(int Page, int Row)
{
    if (MenuCol != 1 || Row < 2 || Row > 8)
        return false; // the rows act only after the list was entered from the remove entry
    // Place among the seven visible rows, 0 to 6.
    const int k = Row - 2;
    if (Page == 1) {
        // Page 1 scrolls: FolderIndex is the place in the whole list, FolderXIndex the visible row
        // of the selected folder. Activating that row again removes the folder.
        if (FolderXIndex == k) {
            RemoveFolder();
            // With no folder left, the cursor leaves the list, and -1 matches no row.
            if (Settings.Folders.isEmpty()) {
                MenuRow = 1;
                MenuCol = 0;
                FolderXIndex = -1;
            } else {
                MenuRow = GetFolderMenuRow(FolderIndex, int(Settings.Folders.size()));
            }
            return true;
        }
        // FolderIndex - FolderXIndex is the folder on the top row. With FolderIndex 9 and
        // FolderXIndex 4, a click on row 4 (k = 2) gives 9 - 4 + 2 = 7.
        const int index = FolderIndex - FolderXIndex + k;
        if (index < 0 || index >= Settings.Folders.size())
            return false; // an empty row
        FolderIndex = index;
        MenuRow = GetFolderMenuRow(FolderIndex, int(Settings.Folders.size()));
        return false;
    }
    if (FolderXIndex == k) {
        RemoveFolder(); // moves the cursor to row 1, column A when no folder is left
        // Row MenuRow shows index MenuRow - 2, so it needs MenuRow - 1 folders. Removing the last
        // of three on row 4 leaves 2, less than 3, and the cursor moves up to row 3.
        if (FolderXIndex >= 0 && Settings.MusicFolders.size() < MenuRow - 1)
            --MenuRow;
        return true;
    }
    if (k >= Settings.MusicFolders.size())
        return false; // an empty row
    MenuRow = Row;
    FolderXIndex = k;
    return false;
}

bool SettingsOpenSort(tRowTypes RowType, tSort Current)
{
    // Row and the index are set before the view is shown, so it opens with both in place.
    Row = RowType;
    SortIndex = int(Current);
    Views().ShowSort();
    return false;
}

bool SettingsOpenMediaTypes()
{
    Row = RowSetMediaType;
    MediaTypeIndex = int(Settings.DefaultMediaType);
    Views().ShowMediaTypes();
    return false;
}

bool SettingsToggleLockScreen()
{
    const QString key = QStringLiteral("SOFTWARE\\Policies\\Microsoft\\Windows\\Personalization");
    const QString name = QStringLiteral("NoLockScreen");
    // A DWORD of 1 is stored low byte first, hence "01000000". Any other result counts as not
    // switched off, and 1 is written.
    const bool off = ReadRegEntry(HKEY_LOCAL_MACHINE, key, name, QStringLiteral("Hex")) == QLatin1String("01000000");
    if (!WriteRegEntry(HKEY_LOCAL_MACHINE, key, name, quint32(off ? 0 : 1)))
        ShowMessage(QStringLiteral("Insufficient Privileges: Requires Admin rights.\r\n\r\nPlease run TGX as Administrator to change this setting"));
    return false;
}

std::function<QWidget*()>& SettingsOwnerWindow()
{
    // Created at the first call, so it can be used during static initialisation. Calling an empty
    // std::function throws, so test it first.
    static std::function<QWidget*()> owner;
    return owner;
}

std::function<void()>& SettingsDrawNow()
{
    static std::function<void()> draw;
    return draw;
}

bool SettingsRunTest(int Row, const std::function<void()>& Test)
{
    // The text has to be set and drawn before Test runs, since Test holds up the thread that
    // paints. Without such a cell the test still runs.
    if (tSettingsOverlayItem* cell = SettingsOverlayModel.Cell(Row, 0))
        cell->Text = Translation->fTestingPleaseWait;
    // The first call fetches the hook, the second runs it.
    if (SettingsDrawNow())
        SettingsDrawNow()();
    if (Test)
        Test();
    return false;
}

tSettingsMenuOpener& SettingsMenuOpener()
{
    static tSettingsMenuOpener opener;
    return opener;
}

std::function<QMenu*(const QString&)>& SettingsNamedMenu()
{
    static std::function<QMenu*(const QString&)> menus;
    return menus;
}

QString SettingsChooseFileIn(const QString& Filter, const QString& StartDir)
{
    return Prompt().ChooseFile(QStringLiteral("Open"), Filter, StartDir);
}

std::uint32_t SettingsRefreshCycle(const QList<std::uint32_t>& List, std::uint32_t Value)
{
    const qsizetype i = List.indexOf(Value);
    // In a list of 24, 50, 60 the value 60 has index 2, and 3 % 3 leads back to 24. An empty list
    // gives -1, so the remainder is never taken by zero.
    return i < 0 ? Value : List.at((i + 1) % List.size());
}

std::int32_t SettingsStepUp(std::int32_t Value, std::int32_t Low, std::int32_t High)
{
    // With limits 1 and 10, 9 gives 10, and both 10 and 12 give 1. A value below Low is only
    // raised by one, not lifted to Low.
    return Value >= High ? Low : Value + 1;
}

std::int32_t SettingsStepDown(std::int32_t Value, std::int32_t Low, std::int32_t High)
{
    return Value <= Low ? High : Value - 1;
}

QString SettingsNextRegion(const QString& Region, const QStringList& Regions)
{
    const qsizetype i = Regions.indexOf(Region);
    return i < 0 ? Region : Regions.at((i + 1) % Regions.size());
}

bool SettingsChooseFile(QString& Path, const QString& Filter)
{
    // The folder of the stored file; without one the choice starts where the prompt service puts it.
    const QString chosen = SettingsChooseFileIn(Filter, Path.isEmpty() ? QString() : QFileInfo(Path).path());
    // Picking the stored file again counts as no change.
    if (chosen.isEmpty() || chosen == Path)
        return false;
    Path = chosen;
    return true;
}

bool SettingsBackgroundCell()
{
    // Stays null for an index outside 0 to 5; the uses below test for that.
    QString* field = nullptr;
    switch (MediaTypeIndex) {
    case 0: field = &Settings.MTAllBackground; break;
    case 1: field = &Settings.MTMoviesBackground; break;
    case 2: field = &Settings.MTTVSeriesBackground; break;
    case 3: field = &Settings.MTMusicBackground; break;
    case 4: field = &Settings.MTDocsBackground; break;
    case 5: field = &Settings.MTOtherBackground; break;
    default: break;
    }
    // A set background is only cleared; it takes a second activation to open the file choice.
    if (field && !field->isEmpty()) {
        field->clear();
        return true;
    }
    const QString chosen = SettingsChooseFileIn(QStringLiteral("Image (*.jpg *.jpeg *.png *.bmp)"), ProgramDir());
    if (chosen.isEmpty())
        return false;
    if (field)
        *field = chosen;
    return true; // a choice sets Changed, for the collections filter too
}

bool SettingsDisableAutoplayCell()
{
    // Already off: nothing is written and no message appears.
    if (AutoplayDisabled)
        return false;
    if (DisableAutoplay())
        ShowMessage(QStringLiteral("Autoplay ") + Translation->fDisabled);
    else
        ShowMessage(Translation->fErrorRegistryUpdateFailed);
    return false;
}
