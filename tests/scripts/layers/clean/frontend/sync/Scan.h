#pragma once
#include "frontend/data/Vars.h"
