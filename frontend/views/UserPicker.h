#pragma once
// The user picker and its PIN pad on a full-screen panel. Its keys are handled in
// frontend/shell/TGX_Main_Prompts.cpp (PromptsRowKey).
#include <QList>

class TForm1;
namespace ui {
class TLabel;
class TRectangle;
} // namespace ui

struct tUserPickerControls
{
    ui::TRectangle* Rectangle_GetUser = nullptr;
    ui::TLabel* GetUser_Lbl_Who = nullptr;
    // The labels drawn on the panel: the users' names ("UserID_<position>") or the PIN pad.
    QList<ui::TLabel*> Users;
};

// Builds the panel, hidden, on the form's scaled layout.
tUserPickerControls CreateUserPicker(TForm1& form);
