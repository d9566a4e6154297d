#pragma once
// The settings overlay's editors and choice menus on the main form: the edit boxes and the icon
// list drawn from their model (frontend/settings/TGX_SettingsEditors.h) on the label of the
// cell that opened them, their keys, and the popup menus opened at the cell's label.
#include "frontend/data/TGX_MainVars.h"

#include <QPoint>

class QMenu;
class TForm1;

// Creates the editors on the overlay of Form and binds their keys (Form's SettingsOverlay must
// exist).
void CreateSettingsOverlayEditors(TForm1& Form);
// The editors as their model holds them: placed, filled, shown or hidden; a shown one has the
// form's focus.
void ApplySettingsEditors();

// Where a menu opened from the label of cell LabelRow, LabelCol appears in screen pixels for a
// screen of Width x Height: y = label top x H / 1080 + 10, x = (label left + label width) x
// W / 1920 - D, or with FromLeft x = (label left + D) x W / 1920.
QPoint SettingsMenuPoint(int LabelRow, int LabelCol, double D, bool FromLeft, int Width, int Height);
// Opens Menu for a choice: Row := RowType, the menu at SettingsMenuPoint with its first item
// highlighted (for the remote and the keyboard). The menu's items call their handlers; a menu
// closed without a choice gives the keys back to the overlay (Row := RowSettings).
void SettingsPopupMenu(QMenu* Menu, tRowTypes RowType, int LabelRow, int LabelCol, double D, bool FromLeft = false);
