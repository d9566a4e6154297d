#pragma once
// The choice of the current user on the main form (at start, and from the exit panel's change
// of user): who, the PIN check, and the preferences the chosen user brings. The picker and its
// PIN pad are the screen tUserPickerScreen (frontend/views/prompts/UserPicker.cpp).
class TForm1;

// Chooses the current user (SelUser), asks for a PIN and takes the user's preferences.
void GetUser(TForm1& Form, bool ForcePrompt);
