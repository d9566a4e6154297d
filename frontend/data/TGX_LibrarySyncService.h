#pragma once
// The library sync as the keys, the timers and the first show start it, and its error
// prompt and viewer.
#include "frontend/data/TGX_ServiceSlot.h"

#include <QString>

class tLibrarySyncService
{
public:
    static constexpr const char* ServiceName = "LibrarySync";
    virtual ~tLibrarySyncService() = default;

    virtual void SyncMovies() = 0;
    virtual void WriteOutOfSyncReport() = 0;
    virtual void ShowSyncErrorPrompt(const QString& Kind) = 0;
    virtual void ShowSyncErrors() = 0;
};

inline tLibrarySyncService& LibrarySync() { return ServiceInForce<tLibrarySyncService>(); }
