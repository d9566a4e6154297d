#pragma once
// The views interface as the screens of the main form implement it (covers, the title list, the
// details, fan art and series screens, the overlays, the watched toggles).
#include "frontend/data/TGX_ViewsService.h"

#include <memory>

class TForm1;

std::unique_ptr<tViewsService> NewMovieViewsService();

// Rebuilds SortedTitles from the library and the filters, then refreshes the covers, the
// details and the icon bar of Form (the list is built by BuildTitleList, TGX_TitleList.h).
void SortMovies(TForm1& Form);
void SortMoviesKeepingPlace(TForm1& Form, const QString& TitleID, bool OnIconBar);
