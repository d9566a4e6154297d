#pragma once
// The movie views' part of the views interface that exists so far (the title list, the cover
// wall, the details panel and the watched toggles); every other routine goes to Rest, the stand-in of the
// views still to come.
#include "frontend/data/TGX_ViewsService.h"

#include <memory>

std::unique_ptr<tViewsService> NewMovieViewsService(std::unique_ptr<tViewsService> Rest);
