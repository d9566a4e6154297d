#pragma once
// What the settings, configuration and option-menu code asks of the main form.
#include "frontend/data/TGX_ServiceSlot.h"

// The front end's content mode as far as the save path needs it.
enum class tServiceMode {
    Other,
    Movie,
    Music
};

class tMainFormService
{
public:
    static constexpr const char* ServiceName = "MainForm";
    virtual ~tMainFormService() = default;

    virtual void EnableSlideShowTimer(int intervalMs) = 0;    // TimerSlideShow: interval, enabled
    virtual void SetDetailsTimerInterval(int intervalMs) = 0; // TimerShowDetails: interval
    virtual tServiceMode CurrentMode() = 0;                   // TGXMode
    virtual void SetItemIndex(int index) = 0;                 // ItemIndex
    virtual double StartupElapsedSeconds() = 0;               // StartupTimer, in seconds
};

inline tMainFormService& MainForm() { return ServiceInForce<tMainFormService>(); }
