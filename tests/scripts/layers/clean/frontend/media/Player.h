#pragma once
#include "frontend/data/Vars.h"
#include "platform/ui/Prompt.h"
