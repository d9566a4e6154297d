#pragma once
#include "library/MovieDB.h"
#include "frontend/sync/Scan.h"
