#pragma once
// The fields of a user account as the settings dialog's user tab edits them: one table row per
// control (its name, caption, kind and the account field it shows), the option lists of the
// tab's drop-down lists, and the three steps the tab runs over the table: loading the
// controls from an account, comparing them with the stored account, and building the account
// to store from them. No widgets here: a control's state is a TUserControlValue, which the
// tab reads from and writes to its widgets.
#include "shared/TGX_Types_Shared.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class TUserFieldKind {
    CheckBox,       // a check box over a Boolean
    Text,           // an edit over a text
    ItemText,       // a drop-down list over a text: the selected item's text
    ItemIndex,      // a drop-down list over a number: the selected item's index
    ItemIndexPlus1, // a drop-down list over a number: the selected item's index + 1
    RowNumber,      // a drop-down list of numbers over a number: the selected item's text
    Number          // an edit over a number: decimal text, the fall-back when it is not a number
};

struct TUserField
{
    QString Control;
    QString Caption;
    TUserFieldKind Kind = TUserFieldKind::CheckBox;
    int Section = 1;                   // the group announced by "Updating Section <n>"
    qint32 Fallback = 0;               // Number: the value stored for an edit that holds no number
    bool FirstItemWhenMissing = false; // ItemText: select the first item when the stored text is missing
    // Numbers, Booleans (0/1) and enumerations are read and written as integers; texts as texts.
    qint32 (*GetNumber)(const tUserAccount&) = nullptr;
    void (*SetNumber)(tUserAccount&, qint32) = nullptr;
    QString (*GetText)(const tUserAccount&) = nullptr;
    void (*SetText)(tUserAccount&, const QString&) = nullptr;
};

// What a control shows: a check box's state; an edit's text; a list's selected index (-1 for
// no selection) with that item's text.
struct TUserControlValue
{
    bool Checked = false;
    QString Text;
    int Index = -1;
    bool operator==(const TUserControlValue&) const = default;
};

// Every control of the tab that shows an account field, in the order of the tab.
const QList<TUserField>& UserFields();
// The row of a control; nullptr for a name that is not in the table.
const TUserField* FindUserField(const QString& Control);

// The value a control shows for Account; Items are a list's items in order.
TUserControlValue ControlValueFor(const TUserField& Field, const tUserAccount& Account, const QStringList& Items);

// True when the control's value stands for something else than the stored field. Edits of
// numbers compare as integers (0 when not a number); a list without a selection (its stored
// value is not among the items) stands for the stored value, and so does the first item of a
// category list whose stored text is not among its Items (an account added in this run has
// empty texts there, which the list shows as its "none" item).
bool ControlDiffers(const TUserField& Field, const TUserControlValue& Value, const tUserAccount& Account, const QStringList& Items);

// The account to store: Stored with every field taken from its control (Values in the order
// of UserFields()). A list without a selection keeps the stored value; an edit that holds no
// number gives the field's fall-back. Fields without a control (id, other preferences) stay.
tUserAccount AccountFromControls(const tUserAccount& Stored, const QList<TUserControlValue>& Values);

// The decimal number of Text, or Fallback when Text is not a 32-bit decimal number.
qint32 NumberOrFallback(const QString& Text, qint32 Fallback);

// One step of filling the option lists: the debug line written before it and, per list, its
// items in order.
struct TUserOptionList
{
    QString DebugLine;
    QList<QPair<QString, QStringList>> Lists; // control name, items
};
// The option lists of the tab in the order they are filled; the three category lists get
// their "none" item followed by Categories (the library's categories in order).
QList<TUserOptionList> UserOptionLists(const QStringList& Categories);

// The tab's rules for the shown account (SelectedIndex; 0 = none shown).
bool DeleteUserOffered(int SelectedIndex, int AccountCount); // "Delete Selected User" shown
bool AccountFlagsEditable(int SelectedIndex);                // "Enable User" and "QHB Admin" enabled

// The two My Movies watched-status boxes exclude each other: while one is checked the other is
// unchecked and disabled; while it is unchecked the other is enabled. "Updates" is looked at
// first, so an account stored with both set shows only "Updates" checked.
struct TWatchedBoxes
{
    bool UpdateChecked = false;
    bool IgnoreChecked = false;
    bool UpdateEnabled = true;
    bool IgnoreEnabled = true;
};
TWatchedBoxes ExclusiveWatchedBoxes(bool UpdateChecked, bool IgnoreChecked);
