#pragma once
// The save-as-playlist dialog over the song list: target folder (the music folders), playlist
// name, absolute or relative paths, Save and Cancel. The name field has the keys while the
// dialog is open; the name and the path choice stay as they were left while the program runs.
#include "platform/ui/UiFocus.h"

class TForm1;
namespace ui {
class TRectangle;
class TListBox;
} // namespace ui

// The one-line name field: typed characters are appended, Backspace takes the last one back,
// Enter saves and Escape cancels.
class tPlaylistEdit : public ui::TLabel, public ui::TFocusable
{
public:
    using ui::TLabel::TLabel;
    bool FocusKeyDown(QKeyEvent* e) override;
    Handler OnEnter, OnEscape;

protected:
    void Paint(QPainter* painter) override;
};

// A radio button of the dialog: the mark left of its text (the dialog makes the two one group).
class tPlaylistRadio : public ui::TLabel
{
public:
    explicit tPlaylistRadio(ui::TControl* parent, const QString& name);
    bool Checked() const { return checked_; }
    void SetChecked(bool Checked);

protected:
    void Paint(QPainter* painter) override;

private:
    bool checked_ = false;
};

struct tSaveAsPlaylistControls
{
    ui::TRectangle* Rectangle_SaveAsPlaylist = nullptr;
    ui::TLabel* Playlist_Label_Title = nullptr;
    ui::TLabel* Playlist_Label_SaveInFolder = nullptr;
    ui::TListBox* Playlist_ComboBox_Directory = nullptr;
    ui::TLabel* Playlist_Label_Name = nullptr;
    tPlaylistEdit* Playlist_Edit_Filename = nullptr;
    tPlaylistRadio* Playlist_RadioBtn_Absolute = nullptr;
    tPlaylistRadio* Playlist_RadioBtn_Relative = nullptr;
    ui::TButton* Playlist_Button_Save = nullptr;
    ui::TButton* Playlist_Button_Cancel = nullptr;
};

tSaveAsPlaylistControls CreateSaveAsPlaylistDialog(TForm1& form);

void ShowSaveAsPlaylist(TForm1& form);
void Playlist_Button_SaveClick(TForm1& form);
void Playlist_Button_CancelClick(TForm1& form);
