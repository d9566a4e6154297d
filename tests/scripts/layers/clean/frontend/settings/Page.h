#pragma once
#include "frontend/views/SyncChooser.h"
#include "frontend/media/Player.h"
