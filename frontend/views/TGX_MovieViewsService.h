#pragma once
// The views interface as the screens of the main form implement it (covers, the title list, the
// details, fan art and series screens, the overlays, the watched toggles).
#include "frontend/data/TGX_ViewsService.h"

#include <memory>

std::unique_ptr<tViewsService> NewMovieViewsService();
