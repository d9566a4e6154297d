#pragma once
// The settings dialog's "    TGX Users    " tab: the list of accounts, the controls of the
// shown account (one per row of the user-field table, controller/core/QHB_UserFields.h) in
// their group boxes, and the add, delete and save buttons. The tab fills the page it is
// given; the dialog calls FormCreate at every show.
#include "controller/core/QHB_UserFields.h"

#include <QHash>
#include <QObject>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

class TUsersTab : public QObject
{
    Q_OBJECT
public:
    explicit TUsersTab(QWidget* Page);

    // Fills the option lists (each step after its debug line), then "  Updating User Fields"
    // and UpdateUserFields. The category lists take the library's categories.
    void FormCreate();

    void UpdateUserFields();
    void UA_lst_UsersClick();
    void UA_FieldChanged();
    void UA_btn_AddUserClick();
    void UA_btn_DelUserClick();
    void UA_btn_SaveUserClick();

    // The field control named Control (a QCheckBox, QLineEdit or QComboBox).
    QWidget* FieldControl(const QString& Control) const { return controls_.value(Control); }
    // What every field control shows now, in the order of UserFields().
    QList<TUserControlValue> ControlValues() const;

    QWidget* Page = nullptr;
    QListWidget* UA_lst_Users = nullptr;
    QPushButton* UA_btn_AddUser = nullptr;
    QPushButton* UA_btn_DelUser = nullptr;
    QPushButton* UA_btn_SaveUser = nullptr;
    QList<QGroupBox*> Groups; // the five group boxes

private:
    void build();
    TUserControlValue valueOf(const TUserField& Field) const;
    void show(const TUserField& Field, const TUserControlValue& Value);
    QStringList itemsOf(const QString& Control) const;

    QHash<QString, QWidget*> controls_;
    QList<QWidget*> accountControls_; // user name, PIN, enable and admin with their labels
    bool FillingUserFields = false;
};
