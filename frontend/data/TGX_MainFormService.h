#pragma once
// What the settings, configuration and option-menu code, the music engine and the screens
// ask of the main form.
#include "frontend/data/TGX_ServiceSlot.h"

#include <QtGlobal>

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
    // A key-down of a virtual-key code posted to the form: it reaches the key handler at the
    // next pump, as a key the user pressed.
    virtual void PostKey(quint16 Key) = 0;
    // The music screensaver's backdrop (mode 2) fades out over 15 steps and hides.
    virtual void FadeOutMusicBackdrop() = 0;
    // The music screensaver's update timer starts over with IntervalMs.
    virtual void RestartMusicScreenSaverTimer(int IntervalMs) = 0;
    // A click on a screen's back button (Image_SeriesBackButtonClick) and on the now-playing
    // cover or the music screensaver (ImageScreenSaver1Click).
    virtual void BackButtonClick() = 0;
    virtual void ScreenSaverClick() = 0;
};

inline tMainFormService& MainForm() { return ServiceInForce<tMainFormService>(); }
