#include "frontend/data/TGX_Vars.h"
