#pragma once
// The implementations that WireServices puts in force (used by the wiring only).
#include "frontend/media/TGX_AudioServices.h"
#include "frontend/shell/TGX_ShellServices.h"

#include <memory>

// This system's implementations.
std::unique_ptr<tMainFormService> NewMainFormService();
std::unique_ptr<tLibrarySyncService> NewLibrarySyncService();
std::unique_ptr<tDatabaseService> NewDatabaseService();
std::unique_ptr<tSystemService> NewSystemService();
// The main screen of Form1 (its modes, bars, background, remote and the keys of its rows).
std::unique_ptr<tMainScreenService> NewMainScreenService();
// Slides, the slideshow list and the photo-service account.
std::unique_ptr<tSlideShowService> NewSlideShowService();
// The screens of Form1 (TGX_ShellServices_Screens.cpp).
std::unique_ptr<tMusicScreensService> NewMusicScreensService();
std::unique_ptr<tShellPromptsService> NewShellPromptsService();
std::unique_ptr<tStartupNoticesService> NewStartupNoticesService();
std::unique_ptr<tPlaybackService> NewPlaybackService();

// The controller sync client (frontend/sync).
std::unique_ptr<tControllerSyncService> NewControllerSyncService();
// The settings screens (the overlay's service, with the form's drives: TGX_SettingsOverlayShell.cpp).
std::unique_ptr<tSettingsScreensService> NewSettingsScreensService();
// What the settings overlay of Form asks of the form (TGX_SettingsOverlayShell.cpp).
class TForm1;
class tSettingsOverlayShell;
std::unique_ptr<tSettingsOverlayShell> NewSettingsOverlayShell(TForm1& Form);
