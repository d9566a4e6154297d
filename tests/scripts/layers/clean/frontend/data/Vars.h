#pragma once
#include "library/MovieDB.h"
