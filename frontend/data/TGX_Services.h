#pragma once
// The interfaces through which the front end's subsystems reach each other across their
// layers, each in force once the program has wired it (see TGX_ServiceSlot.h).
#include "frontend/data/TGX_AudioService.h"
#include "frontend/data/TGX_ControllerSyncService.h"
#include "frontend/data/TGX_DatabaseService.h"
#include "frontend/data/TGX_LibrarySyncService.h"
#include "frontend/data/TGX_MainFormService.h"
#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_MCERemoteService.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_PlaybackService.h"
#include "frontend/data/TGX_PromptsService.h"
#include "frontend/data/TGX_SettingsScreensService.h"
#include "frontend/data/TGX_SlideShowService.h"
#include "frontend/data/TGX_StartupNoticesService.h"
#include "frontend/data/TGX_SystemService.h"
#include "frontend/data/TGX_ViewsService.h"
