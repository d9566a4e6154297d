#pragma once
// Seasons of a title and episodes of a season, looked up by number and added when new.
#include "shared/TGX_Types_Shared.h"

// The index of the first season numbered SeaNum; a season holding only that number is
// appended when the title has none.
int FindOrAddSeason(tTitle& Title, int SeaNum);
// The index of the first episode numbered EpiNum; an episode holding only that number is
// appended when the season has none.
int FindOrAddEpisode(tSeason& Season, int EpiNum);
