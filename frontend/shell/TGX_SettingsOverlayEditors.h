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
// screen of Width x Height: y = (label top + kSettingsMenuBelowLabel) x H / 1080, under the
// label, so the value being chosen stays in view; x = (label left + label width) x W / 1920 - D,
// or with FromLeft x = (label left + D) x W / 1920.
inline constexpr double kSettingsMenuBelowLabel = 40;
QPoint SettingsMenuPoint(int LabelRow, int LabelCol, double D, bool FromLeft, int Width, int Height);
// The menus' text size in design units (scaled to the screen's height).
inline constexpr double kSettingsMenuFontSize = 28;
// Sets Menu and its sub-menus to the screen's size: the text at kSettingsMenuFontSize of a
// screen ScreenHeight pixels high, padded items, the highlighted item framed.
void SettingsMenuScale(QMenu* Menu, int ScreenHeight);
// Opens Menu for a choice: Row := RowType, the menu at SettingsMenuPoint with its first item
// highlighted (for the remote and the keyboard). The menu's items call their handlers; a menu
// closed without a choice gives the keys back to the overlay (Row := RowSettings).
void SettingsPopupMenu(QMenu* Menu, tRowTypes RowType, int LabelRow, int LabelCol, double D, bool FromLeft = false);
