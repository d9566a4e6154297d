#pragma once
// The user picker and its PIN pad on a full-screen panel. It owns the rows RowGetUser and
// RowGetPIN; the choice itself (GetUser: who, the PIN check, the user's preferences) is the
// form's, in frontend/shell/TGX_UserChoice.cpp.
#include "frontend/views/common/TGX_Screen.h"

#include <QList>
#include <QRgb>

class QObject;
namespace ui {
class TLabel;
class TText;
class TRectangle;
} // namespace ui

struct tUserPickerControls
{
    ui::TRectangle* Rectangle_GetUser = nullptr;
    ui::TLabel* GetUser_Lbl_Who = nullptr;
    // The labels drawn on the panel: the users' names ("UserID_<position>") or the PIN pad.
    QList<ui::TLabel*> Users;
};

class tUserPickerScreen final : public tScreen
{
public:
    void Create(tScreenHost& Host) override;
    // The users to choose from (ItemIndex white).
    void Show() override { Show(false, false); }
    // The users to choose from, or the PIN pad for SelUser (BadPIN: the refusal) (ShowGetUser).
    void Show(bool GetPIN, bool BadPIN);
    // Hides the panel and lets its labels go.
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return Row == RowGetUser || Row == RowGetPIN; }
    // Up and Down move ItemIndex and Enter chooses its user; on the PIN pad Back takes the
    // last digit and Enter ends the entry.
    void RowKey(const QString& Key) override;
    // Lets the labels go (the panel stays as it is).
    void FreeLabels();
    // A click on a user's name or a key of the PIN pad (UserNameClick).
    void NameClick(QObject* Sender);
    const tUserPickerControls& Controls() const { return Controls_; }

private:
    ui::TText* PickerLabel(const QString& Name, const QString& Text, qreal Size, QRgb Colour);
    tScreenHost* Host_ = nullptr;
    tUserPickerControls Controls_;
};
