#pragma once
#include "controller/engine/ExportEngine.h"
#include "widgets/SettingsFrame.h"
