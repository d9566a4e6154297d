#pragma once
// The in-place editors of the settings overlay: the four edit boxes (three take digits only,
// which their key handler decides) and the icon list of a custom link. They sit on the overlay
// hidden until a cell opens one; the shell places them on the cell's label and hands them the
// keys through the form's focus.
#include "platform/ui/UiFocus.h"

#include <array>
#include <functional>

class QKeyEvent;

// A one-line edit box: the caret stays at the end. OnKey sees every key first and returns true
// when it took the key; otherwise a typed character is appended (or replaces a selected text)
// and Backspace removes the last one (or the selected text). Every key goes no further while
// the box has the focus.
class tSettingsEditBox : public ui::TControl, public ui::TFocusable
{
    Q_OBJECT
public:
    using ui::TControl::TControl;
    QString Text() const { return text_; }
    // A new text ends the selection.
    void SetText(const QString& Text);
    // The whole text selected, as a box that just took the focus has it: the first typed
    // character replaces it, Backspace clears it.
    void SelectAll();
    bool Selected() const { return selected_; }
    bool FocusKeyDown(QKeyEvent* e) override;
    std::function<bool(QKeyEvent*)> OnKey;

protected:
    void Paint(QPainter* painter) override;

private:
    QString text_;
    bool selected_ = false;
};

// The icon list: Up and Down choose, Enter closes it with the choice (OnClosePopup), Clear
// (Escape) and Back close it without one (OnCancel).
class tSettingsIconList : public ui::TListBox
{
    Q_OBJECT
public:
    using ui::TListBox::TListBox;
    bool FocusKeyDown(QKeyEvent* e) override;
    std::function<void()> OnClosePopup;
    std::function<void()> OnCancel;
};

struct tSettingsEditorControls
{
    // Settings_Edit_ISOMountTimeout, _DetailsDelay, _ScreenSaverInterval, _PDVDOptions.
    std::array<tSettingsEditBox*, 4> Edits{};
    tSettingsIconList* Settings_ComboBox = nullptr;
};

// Creates the editors, hidden, on Parent (the overlay's background).
tSettingsEditorControls CreateSettingsEditors(ui::TControl* Parent);
