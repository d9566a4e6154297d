#pragma once
// The save-as-playlist dialog over the song list: target folder (the music folders), playlist
// name, absolute or relative paths, Save and Cancel. The name field has the keys while the
// dialog is open; the name and the path choice stay as they were left while the program runs.
#include "frontend/views/common/TGX_Screen.h"
#include "platform/ui/UiFocus.h"

#include <memory>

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
    bool DrawsNothing() const override { return false; } // the field's frame and caret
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
    bool DrawsNothing() const override { return false; } // the mark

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

// The dialog as a screen: it owns its controls. Its row (RowSaveAsPlaylist) takes no row keys:
// the name field has the keys while the dialog is open.
class tSaveAsPlaylistScreen final : public tScreen
{
public:
    tSaveAsPlaylistScreen();
    void Create(tScreenHost& Host) override;
    void Show() override { ShowSaveAsPlaylist(); }
    void Hide() override;
    bool OwnsRow(tRowTypes) const override { return false; }
    void RowKey(const QString&) override {}

    void ShowSaveAsPlaylist();
    void Playlist_Button_SaveClick();
    void Playlist_Button_CancelClick();
    // The controls (shared with the form's SaveAsPlaylist).
    const std::shared_ptr<tSaveAsPlaylistControls>& Controls() const { return Controls_; }

private:
    tSaveAsPlaylistControls* Dialog() const;
    void Close(tSaveAsPlaylistControls& D);

    tScreenHost* Host_ = nullptr;
    std::shared_ptr<tSaveAsPlaylistControls> Controls_;
};
