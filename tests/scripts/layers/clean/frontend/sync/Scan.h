#pragma once
#include "Vars.h"
