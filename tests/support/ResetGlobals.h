#pragma once
// Puts the globals of every unit linked into this test program back to their initial values
// (TestMain runs it before every test, so a test sees the state the program starts with).
void ResetAllGlobals();
