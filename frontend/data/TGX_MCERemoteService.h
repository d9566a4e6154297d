#pragma once
// The MCE remote's receiver mapping as the front end reaches it: the check that page 8 runs at
// every repaint and the start-up runs once, the update of page 8 (and of an elevated start),
// and the restore of the stock mapping. The state of the last check or update is MCERegInfo.
// The mapping itself (records, backups, shortcuts, keymap) is shared/TGX_MCERemote.h.
#include "frontend/data/TGX_ServiceSlot.h"
#include "shared/TGX_MCERemote.h"

#include <memory>

class tMCERemoteService
{
public:
    static constexpr const char* ServiceName = "MCERemote";
    virtual ~tMCERemoteService() = default;

    // Checks the chosen buttons (the settings ButtonLaunch, ButtonMovie, ButtonMusic,
    // ButtonClose) against the mapping and fills MCERegInfo; with Update, and administrator
    // rights, also backs the mapping up, rewrites it, writes the Linux keymap and the three
    // launcher shortcuts, and shows the results. With the setting Debug the run writes its
    // log to Logs/ of the program folder.
    virtual void ConfigureMCERemote(bool Update) = 0;
    // Writes the stock mapping through the privileged command program (elevated) and waits for
    // it with the UI kept alive; MCERegInfo is refreshed by the next check.
    virtual void RestoreMCEDefaults() = 0;
    // What keeps the shortcut buttons (start, movie, music) from working here, for page 8: no X
    // session for the tray service to grab their hot keys in, no infrared receiver to load the
    // keymap into; empty when nothing does.
    virtual QString ShortcutButtonsLimit() { return {}; }
};

inline tMCERemoteService& MCERemote() { return ServiceInForce<tMCERemoteService>(); }

// The state of the last check or update. Reset by ResetMCERemoteGlobals.
inline tMCERegRecord MCERegInfo;

#include "platform/GlobalsReset.h"
inline void ResetMCERemoteGlobals()
{
    MCERegInfo = tMCERegRecord{};
}
inline const tGlobalsResetRegistrar MCERemoteGlobalsRegistrar{ResetMCERemoteGlobals};

// This system's implementation over the settings, the translation and the program folder.
std::unique_ptr<tMCERemoteService> NewMCERemoteService();
