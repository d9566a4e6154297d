// The one list of screens and settings pages: a new one is added below and nowhere else in the
// shell.
#include "frontend/shell/TGX_ScreenList.h"

#include <memory>

namespace {

std::unique_ptr<tScreenList>& List()
{
    static std::unique_ptr<tScreenList> list = std::make_unique<tScreenList>();
    return list;
}

} // namespace

tScreenList& ScreenList() { return *List(); }

void ResetScreenList() { List() = std::make_unique<tScreenList>(); }

void CreateScreenList()
{
    ResetScreenList();
    // The settings pages (frontend/settings/), one line each:
    //   ScreenList().SettingsPages.Add(std::make_unique<tMoviesPage>());
}
