#pragma once
// The audio engine as the other subsystems reach it (tAudioService).
#include "frontend/data/TGX_AudioService.h"

#include <memory>

std::unique_ptr<tAudioService> NewAudioService();
