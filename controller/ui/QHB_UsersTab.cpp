/*
 * Builds the page that edits user accounts from the rows of UserFields(), and moves values between
 * its controls and the stored accounts. controls_ finds each field's widget by name, and
 * FillingUserFields silences the change signals while the code itself fills lists or controls.
 * FormCreate loads the option lists and then calls UpdateUserFields, which shows the account at
 * UserAdmin.SelectedUserIndex. Edits reach UA_FieldChanged, which compares the controls with the
 * stored account and shows the save button when they differ. Adding, deleting and saving each end
 * in UpdateUserFields again.
 */
#include "controller/ui/QHB_UsersTab.h"
#include "controller/core/QHB_DebugLog.h"
#include "controller/core/QHB_UserAdmin.h"
#include "controller/core/QHB_Users.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/Prompt.h"
#include "widgets/TGX_SettingsFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kDeleteWarning = QStringLiteral(
    "WARNING: Deleting a User Account is immediate, and you may lose their Preferences, Watched History and WatchLists.  Are you sure?");

// The edits that take digits only.
bool digitsOnly(const QString& control)
{
    static const QStringList names = {"UA_edt_PIN", "UA_edt_DetailsDelay", "UA_edt_ScreenSaverDelay", "UA_edt_MovieSSInterval", "UA_edt_MusicSSDelay"};
    return names.contains(control);
}

// The group box of a section of the field table (-1: the account controls, in no group).
int groupOfSection(int section)
{
    // The result is an index into Groups and into the parallel lists in build(), so their order
    // must match these numbers. A section without a case of its own, such as 5, joins group 2.
    switch (section) {
    case 1: return -1;
    case 2:
    case 3: return 0;  // Parental Controls
    case 4: return 1;  // User's Watched Status
    case 8: return 3;  // Movie Library Startup Defaults
    case 9: return 4;  // Music Library Preferences
    default: return 2; // User Preferences
    }
}

QString labelName(const QString& control)
{
    // section() from part 2 on drops the first two parts of the name: "UA_edt_PIN" leaves "PIN"
    // and gives "UA_lbl_PIN".
    return QStringLiteral("UA_lbl_") + control.section(QLatin1Char('_'), 2);
}

QFormLayout* formIn(QWidget* w)
{
    auto* form = new QFormLayout(w);
    form->setContentsMargins(8, 18, 8, 6);
    form->setVerticalSpacing(3);
    form->setHorizontalSpacing(6);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows); // a long label puts its list below it
    return form;
}

} // namespace

// The page is the QObject parent, so the tab is destroyed with it, and FillUserAndReportTabs finds
// it again among the page's direct children instead of building a second one.
TUsersTab::TUsersTab(QWidget* page) : QObject(page), Page(page)
{
    setObjectName(QStringLiteral("UsersTab"));
    build();
}

void TUsersTab::build()
{
    auto* usersLabel = new QLabel(QStringLiteral("Current Users:"), Page);
    usersLabel->setObjectName(QStringLiteral("UA_lbl_Users"));
    usersLabel->setGeometry(8, 8, 180, 16);
    UA_lst_Users = new QListWidget(Page);
    UA_lst_Users->setObjectName(QStringLiteral("UA_lst_Users"));
    UA_lst_Users->setGeometry(8, 26, 180, 170);
    const auto button = [this](const char* name, const char* caption, int y) {
        auto* b = new QPushButton(QString::fromUtf8(caption), Page);
        b->setObjectName(QString::fromUtf8(name));
        b->setGeometry(8, y, 180, 28);
        return b;
    };
    UA_btn_AddUser = button("UA_btn_AddUser", "Add a New User", 202);
    UA_btn_DelUser = button("UA_btn_DelUser", "Delete Selected User", 234);
    UA_btn_SaveUser = button("UA_btn_SaveUser", "Save User Changes", 266);
    QFont bold = UA_btn_SaveUser->font();
    bold.setBold(true);
    UA_btn_SaveUser->setFont(bold);
    QPalette red = UA_btn_SaveUser->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    UA_btn_SaveUser->setPalette(red);
    UA_btn_DelUser->hide();
    UA_btn_SaveUser->hide();

    auto* account = new QWidget(Page);
    account->setObjectName(QStringLiteral("UA_pnl_Account"));
    account->setGeometry(8, 302, 180, 170);
    auto* accountLayout = new QVBoxLayout(account);
    accountLayout->setContentsMargins(0, 0, 0, 0);
    accountLayout->setSpacing(3);

    // The three lists run in parallel. Their index is the number from groupOfSection, not the
    // place on the page: index 2, User Preferences, stands furthest right at x 774. A new group
    // needs an entry in each list.
    const QStringList groupTitles = {"Parental Controls", "User's Watched Status", "User Preferences", "Movie Library Startup Defaults",
        "Music Library Preferences"};
    const QList<QRect> groupRects = {{196, 4, 300, 300}, {196, 308, 300, 80}, {774, 4, 286, 588}, {504, 4, 262, 330}, {196, 392, 300, 150}};
    const QStringList groupNames = {"UA_grp_Parental", "UA_grp_WatchedStatus", "UA_grp_Preferences", "UA_grp_StartupDefaults", "UA_grp_Music"};
    QList<QFormLayout*> forms;
    for (int g = 0; g < groupTitles.size(); ++g) {
        QGroupBox* box = TSettingsDialogFrame::CaptionColouredGroup(groupTitles[g], Page);
        box->setObjectName(groupNames[g]);
        box->setGeometry(groupRects[g]);
        Groups.append(box);
        forms.append(formIn(box));
    }

    for (const TUserField& f : UserFields()) {
        const int g = groupOfSection(f.Section);
        QWidget* parent = g < 0 ? account : static_cast<QWidget*>(Groups[g]);
        QWidget* control = nullptr;
        QLabel* label = nullptr;
        if (f.Kind == TUserFieldKind::CheckBox) {
            auto* c = new QCheckBox(f.Caption, parent);
            connect(c, &QCheckBox::toggled, this, &TUsersTab::UA_FieldChanged);
            control = c;
        } else {
            label = new QLabel(f.Caption, parent);
            label->setObjectName(labelName(f.Control));
            if (f.Kind == TUserFieldKind::Text || f.Kind == TUserFieldKind::Number) {
                auto* e = new QLineEdit(parent);
                if (digitsOnly(f.Control)) e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
                // A PIN is a secret: it is typed and shown masked.
                if (f.Control == QLatin1String("UA_edt_PIN")) {
                    e->setEchoMode(QLineEdit::Password);
                    e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }")); // '*'
                }
                connect(e, &QLineEdit::textChanged, this, &TUsersTab::UA_FieldChanged);
                control = e;
            } else {
                auto* c = new QComboBox(parent);
                c->setEditable(false);
                c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                c->setMinimumContentsLength(14);
                // This signal also fires when code clears or refills the list, which is why
                // FormCreate and UpdateUserFields raise FillingUserFields around such work.
                connect(c, &QComboBox::currentIndexChanged, this, &TUsersTab::UA_FieldChanged);
                control = c;
            }
        }
        control->setObjectName(f.Control);
        controls_.insert(f.Control, control);
        if (g < 0) {
            if (label) accountLayout->addWidget(label), accountControls_.append(label);
            accountLayout->addWidget(control);
            accountControls_.append(control);
        } else if (label) {
            forms[g]->addRow(label, control);
        } else {
            forms[g]->addRow(control);
        }
    }
    accountLayout->addStretch(1);

    connect(UA_lst_Users, &QListWidget::itemClicked, this, &TUsersTab::UA_lst_UsersClick);
    // Row changes made with the keyboard arrive here without a click. UpdateUserFields moves the
    // row itself, and without the flag test that would start a new selection in the middle of its
    // refill.
    connect(UA_lst_Users, &QListWidget::currentRowChanged, this, [this] {
        if (!FillingUserFields) UA_lst_UsersClick();
    });
    connect(UA_btn_AddUser, &QPushButton::clicked, this, &TUsersTab::UA_btn_AddUserClick);
    connect(UA_btn_DelUser, &QPushButton::clicked, this, &TUsersTab::UA_btn_DelUserClick);
    connect(UA_btn_SaveUser, &QPushButton::clicked, this, &TUsersTab::UA_btn_SaveUserClick);
}

void TUsersTab::FormCreate()
{
    QStringList categories;
    {
        QMutexLocker lock(&DatabaseLock);
        categories = TGXME.MovieDB.MyCats;
    }
    // clear() and addItems() change the current index, and each change would run UA_FieldChanged
    // on half-filled lists.
    FillingUserFields = true;
    for (const TUserOptionList& step : UserOptionLists(categories)) {
        WriteDebugLog(step.DebugLine);
        for (const auto& [control, items] : step.Lists) {
            auto* c = qobject_cast<QComboBox*>(controls_.value(control));
            if (!c) continue;
            c->clear();
            c->addItems(items);
        }
    }
    FillingUserFields = false;
    WriteDebugLog(QStringLiteral("  Updating User Fields"));
    // Refilling dropped the old selections, so the fields are shown only after the lists are
    // complete.
    UpdateUserFields();
}

QStringList TUsersTab::itemsOf(const QString& Control) const
{
    QStringList items;
    if (auto* c = qobject_cast<QComboBox*>(controls_.value(Control)))
        for (int i = 0; i < c->count(); ++i) items.append(c->itemText(i));
    return items;
}

TUserControlValue TUsersTab::valueOf(const TUserField& Field) const
{
    // Only the member that fits the widget is set and the others keep their defaults; a combo box
    // gives both its index and its text.
    TUserControlValue v;
    QWidget* w = controls_.value(Field.Control);
    if (auto* c = qobject_cast<QCheckBox*>(w))
        v.Checked = c->isChecked();
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        v.Text = e->text();
    else if (auto* l = qobject_cast<QComboBox*>(w))
        v.Index = l->currentIndex(), v.Text = l->currentText();
    return v;
}

QList<TUserControlValue> TUsersTab::ControlValues() const
{
    QList<TUserControlValue> values;
    for (const TUserField& f : UserFields()) values.append(valueOf(f));
    return values;
}

void TUsersTab::show(const TUserField& Field, const TUserControlValue& Value)
{
    // A combo box is set by index alone, so its list must be filled beforehand, and Value.Text
    // plays no part for it.
    QWidget* w = controls_.value(Field.Control);
    if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setChecked(Value.Checked);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(Value.Text);
    else if (auto* l = qobject_cast<QComboBox*>(w))
        l->setCurrentIndex(Value.Index);
}

// Fills the list and the fields from one copy of the accounts, so the two agree. Unsaved edits are
// lost, since each field is set from the stored account.
void TUsersTab::UpdateUserFields()
{
    FillingUserFields = true;
    const QList<tUserAccount> users = CopyUserAccounts();
    // An index out of range, for example after the list became shorter, falls back to 0, which on
    // this tab means that no account is selected.
    if (UserAdmin.SelectedUserIndex < 0 || UserAdmin.SelectedUserIndex >= users.size()) UserAdmin.SelectedUserIndex = 0;
    const int selected = UserAdmin.SelectedUserIndex;

    UA_lst_Users->clear();
    if (users.size() >= 2) {
        WriteDebugLog(QStringLiteral("    Populating User Drop Down"));
        // Account 0 is not listed, so a row is one less than its account index: with four accounts
        // the rows are 0 to 2, and account 3 is row 2.
        for (qsizetype i = 1; i < users.size(); ++i) UA_lst_Users->addItem(users[i].UserName);
    }
    WriteDebugLog(QStringLiteral("    Selected User = ") + QString::number(selected));

    const bool shown = selected != 0;
    UA_lst_Users->setCurrentRow(selected - 1); // row -1: no account selected
    for (QWidget* w : accountControls_) w->setVisible(shown);
    for (QGroupBox* g : Groups) g->setVisible(shown);
    UA_btn_DelUser->setVisible(shown && DeleteUserOffered(selected, int(users.size())));

    // Without accounts, users[0] would not exist. Otherwise account 0 is loaded into the hidden
    // controls too, and UA_FieldChanged then compares them with that same account.
    if (!users.isEmpty()) {
        const tUserAccount& a = users[selected];
        int section = 0;
        for (const TUserField& f : UserFields()) {
            if (f.Section != section) {
                section = f.Section;
                WriteDebugLog(QStringLiteral("      Updating Section ") + QString::number(section));
            }
            show(f, ControlValueFor(f, a, itemsOf(f.Control)));
        }
    }
    const bool flagsEditable = AccountFlagsEditable(selected);
    controls_.value(QStringLiteral("UA_chk_UserEnabled"))->setEnabled(flagsEditable);
    controls_.value(QStringLiteral("UA_chk_Admin"))->setEnabled(flagsEditable);

    // The flag has to drop before the call below, which returns at once while it is set and would
    // leave the save button and the watched boxes as they were.
    FillingUserFields = false;
    UA_FieldChanged();
    WriteDebugLog(QStringLiteral("    Done Updating User Fields"));
}

void TUsersTab::UA_lst_UsersClick()
{
    const int row = UA_lst_Users->currentRow();
    // A click that changes the row raises both connected signals, and the second one ends here.
    // Clicking the shown account again ends here too, so its unsaved edits are kept. Row 1 stands
    // for account 2.
    if (row < 0 || row + 1 == UserAdmin.SelectedUserIndex) return;
    UserAdmin.SelectedUserIndex = row + 1;
    UpdateUserFields();
}

// Runs after a field changes and at the end of UpdateUserFields. The two watched boxes are settled
// first, so that the comparison below sees their final state.
void TUsersTab::UA_FieldChanged()
{
    if (FillingUserFields) return;
    auto* update = static_cast<QCheckBox*>(controls_.value(QStringLiteral("UA_chk_UpdateWatched")));
    auto* ignore = static_cast<QCheckBox*>(controls_.value(QStringLiteral("UA_chk_IgnoreMMWatched")));
    const TWatchedBoxes boxes = ExclusiveWatchedBoxes(update->isChecked(), ignore->isChecked());
    {
        // setChecked would raise toggled and enter this method again; the blockers last until the
        // end of this block.
        const QSignalBlocker b1(update);
        const QSignalBlocker b2(ignore);
        update->setChecked(boxes.UpdateChecked);
        ignore->setChecked(boxes.IgnoreChecked);
    }
    update->setEnabled(boxes.UpdateEnabled);
    ignore->setEnabled(boxes.IgnoreEnabled);

    // The test is against the stored account and not a record of edits, so putting a value back to
    // what it was can hide the button again.
    bool differs = false;
    const QList<tUserAccount> users = CopyUserAccounts();
    const int selected = UserAdmin.SelectedUserIndex;
    if (selected >= 0 && selected < users.size()) {
        for (const TUserField& f : UserFields())
            if (ControlDiffers(f, valueOf(f), users[selected], itemsOf(f.Control))) {
                differs = true;
                break;
            }
    }
    // A newly added account can be saved even when no control differs from it.
    UA_btn_SaveUser->setVisible(differs || UserAdmin.NewUserPending);
}

void TUsersTab::UA_btn_AddUserClick()
{
    // The returned index becomes the selection. The pending mark must be set before
    // UpdateUserFields, which reads it through UA_FieldChanged to show the save button.
    UserAdmin.SelectedUserIndex = AddUser();
    UserAdmin.NewUserPending = true;
    UpdateUserFields();
}

void TUsersTab::UA_btn_DelUserClick()
{
    if (MessageDlg(kDeleteWarning, TMsgDlgType::mtWarning, mbOK | mbCancel) != mrOk) return;
    const QList<tUserAccount> users = CopyUserAccounts();
    const int selected = UserAdmin.SelectedUserIndex;
    // Index 0 stands for no selection and is not deleted. The selection is read only after the
    // question has been answered.
    if (selected <= 0 || selected >= users.size()) return;
    UserAdmin.SelectedUserIndex = 0;
    // The save that follows the removal writes every account, an added one too.
    UserAdmin.NewUserPending = false;
    DeleteUserAccount(selected, users[selected].UserID);
    UpdateUserFields();
}

void TUsersTab::UA_btn_SaveUserClick()
{
    const QList<tUserAccount> users = CopyUserAccounts();
    const int selected = UserAdmin.SelectedUserIndex;
    if (selected < 0 || selected >= users.size()) return;
    // Every control is read first and the account is written whole, in one step.
    StoreUserAccount(selected, AccountFromControls(users[selected], ControlValues()));
    // Cleared before the refresh, otherwise the save button would stay visible.
    UserAdmin.NewUserPending = false;
    UpdateUserFields();
}
