#include "TGX_Vars.h"
