// The settings dialog's step that fills the user and report tabs (TfrmSettings::FormCreate,
// step 7): each tab is created on the first fill, as a child of its page.
#include "controller/core/QHB_UserAdmin.h"
#include "controller/ui/QHB_ReportsTab.h"
#include "controller/ui/QHB_Settings.h"
#include "controller/ui/QHB_UsersTab.h"

void TfrmSettings::FillUserAndReportTabs()
{
    auto* users = TabSheet_4_TGXUsers->findChild<TUsersTab*>(QString(), Qt::FindDirectChildrenOnly);
    if (!users) users = new TUsersTab(TabSheet_4_TGXUsers);
    auto* reports = TabSheet_5_Reports->findChild<TReportsTab*>(QString(), Qt::FindDirectChildrenOnly);
    if (!reports) reports = new TReportsTab(TabSheet_5_Reports);
    users->FormCreate();
    reports->FillLists();
    UserAdmin.AdminUserIndex = -1;
}
