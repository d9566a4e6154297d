#pragma once
// Temporary: the controller-in-use flag until the settings header is on this branch.
#if __has_include("TGX_Settings.h")
#include "TGX_Settings.h"
#else
inline bool UseQHB = false;
#endif
