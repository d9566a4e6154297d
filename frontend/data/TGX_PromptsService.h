#pragma once
// The prompts of the shell that the main screen opens: the exit and power panel.
#include "frontend/data/TGX_ServiceSlot.h"

class tShellPromptsService
{
public:
    static constexpr const char* ServiceName = "ShellPrompts";
    virtual ~tShellPromptsService() = default;

    virtual void ShowExit() = 0; // the exit panel for ExitIndex
    // The installation of a front-end update (Upgrade: install it) and of an AnyDVD update.
    virtual void UpgradeTGX(bool Upgrade) = 0;
    virtual void UpgradeAnyDVD() = 0;
};

inline tShellPromptsService& ShellPrompts() { return ServiceInForce<tShellPromptsService>(); }
