#pragma once
// Moved to frontend/data/ (state and logic the screens read below the shell); include that.
#include "frontend/data/TGX_PromptsVars.h"
