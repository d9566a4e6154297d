#pragma once
// The in-place editors of the settings overlay without a screen: three digit-only boxes, the
// text box and the link-icon combo box. A cell opens an editor on its own label (the cursor's
// cell): Row takes the editor's row type, the box stands at the label's right end minus an
// offset and holds the current value. Enter stores the value by the row type and closes the
// box; the combo box stores the chosen icon when its list closes. The choice menus' item
// handlers (what an item of a menu stores) are here as well. The overlay's editors and menus
// (TGX_SettingsOverlayEditors.cpp) call them and repaint.
#include "frontend/data/TGX_MainVars.h"
#include "shared/TGX_Links.h"

#include <QString>
#include <QStringList>
#include <array>

enum class tSettingsEditorBox {
    ISOMountTimeout,     // Settings_Edit_ISOMountTimeout, digits only
    DetailsDelay,        // Settings_Edit_DetailsDelay, digits only
    ScreenSaverInterval, // Settings_Edit_ScreenSaverInterval, digits only
    PDVDOptions,         // Settings_Edit_PDVDOptions, free text
    ComboBox,            // Settings_ComboBox, the icon of a custom link
};
constexpr int kSettingsEditorBoxes = 5;

// One editor as the screen shows it: on the label of cell AnchorRow, AnchorCol, its left edge
// Offset units left of the label's right end (ComboBox: Offset units right of the label's left
// edge).
struct tSettingsEditorItem
{
    bool Visible = false;
    QString Text;
    int AnchorRow = 0;
    int AnchorCol = 0;
    double Offset = 0;
    bool Selected = false; // the whole text is selected, as it is when the box opens
    QStringList Items;     // ComboBox: the list
    int ItemIndex = -1;
    bool operator==(const tSettingsEditorItem&) const = default;
};

struct tSettingsEditors
{
    std::array<tSettingsEditorItem, kSettingsEditorBoxes> Box;
    tSettingsEditorItem& operator[](tSettingsEditorBox b) { return Box[std::size_t(b)]; }
    const tSettingsEditorItem& operator[](tSettingsEditorBox b) const { return Box[std::size_t(b)]; }
};
inline tSettingsEditors SettingsEditors;

#include "platform/GlobalsReset.h"
inline void ResetSettingsEditorsGlobals()
{
    SettingsEditors = tSettingsEditors{};
}
inline const tGlobalsResetRegistrar SettingsEditorsGlobalsRegistrar{ResetSettingsEditorsGlobals};

// The control name of an editor ("Settings_Edit_PDVDOptions").
QString SettingsEditorName(tSettingsEditorBox Box);
// 11.85 units per character of Value: how far an editor stands left of the label's right end.
double SettingsCharOffset(const QString& Value);
// Opens Box on the cursor's cell with Value: Row := RowType, shown, Offset as given.
void SettingsOpenEditor(tSettingsEditorBox Box, tRowTypes RowType, const QString& Value, double Offset);
// Hides every editor.
void SettingsCloseEditors();

// The keys every box shares, so that the remote never gets stuck in one: Back erases the last
// character (the whole text while it is selected, as when the box opens) and, on an empty
// box, leaves it; Clear (Escape) and the arrows leave the box.
// Leaving stores nothing (Row := RowSettings). True when Key was one of them.
bool SettingsEditorCommonKey(tSettingsEditorBox Box, quint16 Key);
// Closes Box without storing anything; Row := RowSettings.
void SettingsCancelEditor(tSettingsEditorBox Box);
// A key in a digit-only box (Key a virtual key, Char the character it types or 0): true when
// the key is consumed (Enter stores, the shared keys above, every other key whose character
// is no digit is discarded); false lets the box take the digit. Enter stores the text (an
// empty box is 0) into the field of the row type within its limits, sets Changed when the
// number differs from the stored one, closes the box and returns Row to RowSettings. A number
// beyond 32 bits raises EConvertError (quoting what was typed) before anything is stored, and
// the box stays open.
bool SettingsDigitBoxKey(tSettingsEditorBox Box, quint16 Key, QChar Char);
void SettingsDigitBoxEnter(tSettingsEditorBox Box);
// A key in the text box: Enter stores (below), the shared keys above; false lets the box take
// the key.
bool SettingsTextBoxKey(quint16 Key);
// Enter in the text box: the text stored by Row (a controller time-out that is no whole
// number raises EConvertError and nothing is stored; an emptied time-out box leaves the
// time-out as it was); Changed when it differs; the box closes.
void SettingsTextBoxEnter();
// The icon list closed: the selected item's text becomes the link's fIcon (the link by
// MenuRow 8, 10, 12, 14) with Changed and ReloadArt when it differs; nothing with no item
// selected. Row := RowSettings, the box is hidden.
void SettingsComboClosed();

// Whether an item of the choice menu that Row opened (from the cursor's cell) is the current
// value, so that the menu opens on it: Index is the item's place in its menu, Text its text,
// Tag the tag of a link menu's item.
bool SettingsMenuItemIsCurrent(tRowTypes RowType, int Index, const QString& Text, const QString& Tag);

// The item handlers of the choice menus: each stores what the item gives and returns true
// when a setting changed (the caller sets Changed and repaints; the current value changes
// nothing). The field is chosen by the cursor's cell where one menu serves several cells.
bool SettingsChoosePlayer(int Index);
bool SettingsChoosePDVDLP(const QString& Name);
bool SettingsChooseDrive(const QString& Letter);
bool SettingsChooseCoverProfile(const QString& Name);
bool SettingsChooseLanguage(const QString& Name);
bool SettingsChooseSkin(const QString& Name);
enum class tMCEButtonRole {
    Launch,
    Movie,
    Music,
    Close
};
bool SettingsChooseMCEButton(tMCEButtonRole Role, const QString& Name);
// The link menus: the source link of the item's tag (ltNone, ltCustom_App, ltCustom_URL or a
// catalogue id) copied into the link of the cursor's cell by the link rule; sets ReloadArt with
// a change. A catalogue id that no entry has changes nothing.
bool SettingsChooseLink(const QString& Tag);
// The link slot of page 9's cursor cell for the link menus (nullptr: no target).
tLink* SettingsLinkMenuTarget();
// The custom link (8 to 11) whose sub-row MenuRow is (rows 7 to 14), or nullptr.
tLink* SettingsCustomLinkOfRow(int Row);

// The names of the files matching Mask ("*.png") in Path, appended to Files in name order
// without regard to case; a missing folder adds nothing.
void GetFileList(QStringList& Files, QString Path, const QString& Mask);
