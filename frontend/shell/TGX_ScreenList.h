#pragma once
// The screens of the front end and the pages of the settings overlay, held in one list by the
// shell. A new screen or settings page is a class of its own; TGX_ScreenList.cpp is the one
// shell file that names it (see "Adding a screen" in README.md).
#include "frontend/settings/TGX_SettingsPage.h"
#include "frontend/views/common/TGX_Screen.h"

#include <memory>
#include <vector>

struct tScreenList
{
    tSettingsPages SettingsPages; // the settings overlay's pages, by page number
};

// The list of the running program (empty until CreateScreenList filled it).
tScreenList& ScreenList();
// Fills the list with every screen and page this build has (the program does so once at
// start; again, it starts over).
void CreateScreenList();

// Every screen of this build, new and not yet created (the form creates them, in this order,
// when it is made: a later screen lies above an earlier one).
std::vector<std::unique_ptr<tScreen>> CreateScreens();
// The screens that lie over the prompts' backdrop (the settings overlay): the form makes them
// after the backdrop, in this order, and appends them to its list.
class TForm1;
std::vector<std::unique_ptr<tScreen>> CreateScreensAboveBackdrop(TForm1& Form);

// Puts the list back to empty; the tests run it before every test.
#include "platform/GlobalsReset.h"
void ResetScreenList();
inline const tGlobalsResetRegistrar ScreenListRegistrar{ResetScreenList};
