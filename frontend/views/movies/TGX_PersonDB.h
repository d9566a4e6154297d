#pragma once
// The front end's person data: loaded once per start from TGX_PersonDB.bin, or converted from
// Persons.xml when that file is missing or of another version (library/TGX_PersonDB.h).
#include "library/TGX_PersonDB.h"
#include "platform/GlobalsReset.h"

// Written only by the loader's thread; reset by ResetPersonDBGlobals.
inline tPersons Persons;
inline void ResetPersonDBGlobals() { Persons = tPersons{}; }
inline const tGlobalsResetRegistrar PersonDBGlobalsRegistrar{ResetPersonDBGlobals};

// Waits 3 s (no wait while sleeps are off), then loads Persons from the program folder;
// a fault is shown as "[LoadPersonData] Class: message" through the UI thread.
void LoadPersonData();
