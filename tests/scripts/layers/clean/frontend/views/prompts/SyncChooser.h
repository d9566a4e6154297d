#pragma once
#include "platform/ui/Prompt.h"
#include "frontend/data/Vars.h"
