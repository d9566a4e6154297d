#pragma once
// The implementations that WireServices puts in force (used by the wiring only).
#include "frontend/media/TGX_AudioServices.h"
#include "frontend/shell/TGX_ShellServices.h"

#include <QMutex>
#include <QSet>
#include <QString>
#include <memory>

// Writes "<routine> is not available yet" to the debug log the first time a routine without
// an implementation is called while debug logging is on; later calls write nothing.
class tNotYetLog
{
public:
    void Note(const QString& Routine);

private:
    QMutex lock_;
    QSet<QString> logged_;
};

// This system's implementations.
std::unique_ptr<tMainFormService> NewMainFormService();
std::unique_ptr<tLibrarySyncService> NewLibrarySyncService();
std::unique_ptr<tDatabaseService> NewDatabaseService();
std::unique_ptr<tSystemService> NewSystemService();
// The main screen of Form1; the per-row keys and timers of screens still to come go to Log.
std::unique_ptr<tMainScreenService> NewMainScreenService(tNotYetLog& Log);
// Slides, the slideshow list and the photo-service account.
std::unique_ptr<tSlideShowService> NewSlideShowService();
// The screens of Form1 (TGX_ShellServices_Screens.cpp).
std::unique_ptr<tMusicScreensService> NewMusicScreensService();
std::unique_ptr<tShellPromptsService> NewShellPromptsService();
std::unique_ptr<tStartupNoticesService> NewStartupNoticesService();
std::unique_ptr<tPlaybackService> NewPlaybackService();

// The controller sync client (frontend/sync).
std::unique_ptr<tControllerSyncService> NewControllerSyncService();
// Stand-in of the subsystem a later issue builds: the controller share with the artwork cache.
std::unique_ptr<tMovieArtService> NewStandInMovieArt(tNotYetLog& Log);
// The settings screens (TGX_SettingsScreens.cpp).
std::unique_ptr<tSettingsScreensService> NewSettingsScreensService();
