#pragma once
#include "frontend/views/prompts/SyncChooser.h"
#include "frontend/media/Player.h"
