#pragma once
// Playback of titles and discs in the external players, with what goes around it: the
// virtual drives, the display refresh rate, Wake-on-LAN and the home controller's scenes.
#include "frontend/data/TGX_ServiceSlot.h"

#include <QString>

class tPlaybackService
{
public:
    static constexpr const char* ServiceName = "Playback";
    virtual ~tPlaybackService() = default;

    virtual void PlayClick(const QString& LogFile, int TitleIndex, int Season, int Episode, bool Resume) = 0;
    virtual void PlayInsertedDisc(const QString& Drive) = 0;
    // A trailer file or web address, full screen in the external player.
    virtual bool PlayMovieTrailer(const QString& URL) = 0;
    // The disc chooser of a multi-disc title with entry DiscIndex highlighted.
    virtual void ShowSelectDisc(int TitleIndex, int Season, bool Episode) = 0;
    // Mounts a disc image on the virtual drive; true when it is reachable there.
    virtual bool MountDisc(const QString& Location, const QString& LogFile) = 0;
    virtual void GetVCDDrives() = 0;
    virtual quint32 GetRefreshRate() = 0;
    virtual bool SetRefreshRate(quint32 RR) = 0;
    virtual bool EventHandler_SendMagicPacket(const QString& MAC, const QString& LogFile) = 0;
    virtual bool EventHandler_MiCasaVerde(const QString& SceneNum) = 0;
    // At the program's end and before a power action: a failure is logged, never shown.
    virtual bool EventHandler_MiCasaVerdeAtExit(const QString& SceneNum) = 0;
};

inline tPlaybackService& Playback() { return ServiceInForce<tPlaybackService>(); }
