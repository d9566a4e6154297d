#pragma once
// Moved to frontend/data/ (the typed service interfaces); include that.
#include "frontend/data/TGX_SystemService.h"
