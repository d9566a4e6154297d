#pragma once
// The settings overlay of the main form: ShowSettings repaints the overlay model and the
// overlay's scene items; the clicks of its page labels, cells and buttons.
#include <QString>

class TForm1;

// Repaints the overlay (the model, then the form's scene items when there is a form). A
// failure is shown once as "[ShowSettings] <class>: <message>"; what was painted stays, the
// cursor and the settings are untouched. Pending input is not processed here: the frame is
// drawn at the next paint.
void ShowSettingsOverlay();
// A click on the overlay's control of that name: a page label selects its page, DISCARD and
// SAVE their buttons' routines, a cell its handler.
void SettingsOverlayClick(TForm1& Form, const QString& Name);

// The two-step click rule of the grid's cells (Handler "Set_Lbl_Row_04AClick"): the screensaver
// timers restart; a cell that is not the cursor's only takes the cursor (row 1, column B also
// clears FolderXIndex) and the overlay repaints: true then. False when the cell is to act (the
// cursor's cell, or a folder row's column A on pages 1 and 2, which never moves the cursor).
bool SettingsCellClickMovesCursor(const QString& Handler);
// DISCARD: the settings as they were when the overlay opened (links included, Changed off,
// ReloadArt as copied), and the overlay left.
void SettingsDiscardClick();
// SAVE: the art reloaded after a cover-profile or link change, the configuration written, the
// overlay left, the cover rows rebuilt in music mode when their number changed.
void SettingsSaveClick();

struct tSettingsOverlayControls;
// The hover colours of the 16 menu labels: white while the pointer is over one; light green
// again when it leaves, except the current page's label (its name's first 15 characters name
// the page), which stays white.
void BindSettingsMenuHover(tSettingsOverlayControls& Controls);
