#pragma once
// What the shell (program start, main form creation, first show, close) calls in the
// subsystems that are built elsewhere: cover views, playback and music, settings screens,
// start-up notices, the user picker, the library sync, the modes, the window control and the
// system services. Each hook's default only records its name (with arguments after ":") in
// Services().Calls, so the start-up order can be checked before those subsystems exist; the
// program block installs the system implementations (InstallSystemShellServices) and each
// subsystem installs its own function when it lands.
#include "frontend/data/TGX_Services.h"

#include <QString>
#include <functional>

struct tShellServices
{
    // Movie library views
    std::function<void(bool Reload)> PreLoadCoverArt;
    std::function<void(bool Recreate)> CreateCDCovers;
    std::function<void()> CreateMSSCovers;
    std::function<void()> GetCoverProfiles;
    // Playback, music and photos
    std::function<void()> GetVCDDrives;
    std::function<quint32()> GetRefreshRate;
    std::function<bool(quint32 RR)> SetRefreshRate;
    std::function<bool(const QString& MAC, const QString& LogFile)> EventHandler_SendMagicPacket;
    std::function<bool(const QString& SceneNum)> EventHandler_MiCasaVerde;
    std::function<void()> LoadSlideshowDB;
    std::function<void()> ReleaseAudioLibrary;        // BASS_Free when initialized, mixer unloaded
    // Settings and remote configuration
    std::function<void()> BGLoadRemoteConfig;
    std::function<void(bool Update)> ConfigureMCERemote;
    std::function<bool()> MCEIsAdmin;                  // MCERegInfo.IsAdmin after ConfigureMCERemote
    // Modes
    std::function<void()> UpdateMode;
    // Start-up notices and the user picker
    std::function<void()> ShowPrivacyPolicy;
    std::function<void()> ShowQHBIntro;
    std::function<void(bool ForcePrompt)> GetUser;
    std::function<bool()> LanguageChooserVisible;
    std::function<void()> FocusLanguageList;
    // Library sync
    std::function<void()> SyncMovies;
    std::function<void()> WriteOutOfSyncReport;
    // Database loaders (threads that start themselves)
    std::function<void()> StartMovieDBLoader;
    std::function<void()> StartMusicDBLoader;
    std::function<void()> StartTranslationLoader;
    // Control of other programs and the system
    std::function<void(const QString& Name)> CloseProgName;
    std::function<quint32(const QString& Program, const QString& Command)> ExecNewProcess;
    std::function<bool(bool KeepAwake)> KeepPCAwake;
    std::function<int(const QString& RemotePath)> NetShareDisconnect;
    std::function<void()> TerminateApplication;

    tShellServices();   // every hook set to its recording default
    void Reset();       // back to the recording defaults
};

tShellServices& ShellServices();

// Text by which a player's window title is recognised ("PowerDVD", "VLC", ...).
QString GetPlayerName(int Player);

// Closes the registered windows of this system's programs whose title contains Name and
// the processes named exactly Name; nothing for an empty name.
void CloseProgNameSafe(const QString& Name);

// Waits, at most TimeoutMs in all, for the database load and save threads that the hooks
// of this system started; false, with a line in the error log, when one was still running.
bool WaitForDatabaseThreads(int TimeoutMs);

// Installs the implementations of this system: window control, processes, keep-awake,
// share disconnect, database and translation loaders, application exit.
void InstallSystemShellServices();
