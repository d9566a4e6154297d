#pragma once
// The main screen around the views: the modes, the icon and mode bars, the background, the
// on-screen remote, the exit panel, and the per-row key and timer handlers of the screens.
#include "frontend/data/TGX_ServiceSlot.h"

#include <QString>

class tMainScreenService
{
public:
    static constexpr const char* ServiceName = "MainScreen";
    virtual ~tMainScreenService() = default;

    virtual void UpdateMode() = 0;
    virtual void UpdateIcons() = 0;
    virtual void UpdateModeBar() = 0;
    virtual void UpdateBackground() = 0;
    virtual void UpdateRemote(bool ForceWhite, bool UpdateColor) = 0;
    virtual void Exit_Image_1_SleepClick() = 0;
    // Per-row key handlers of the screens: Part is the screen group ("MainScreen", "Panels",
    // "Details", "MusicPhoto", "Settings", "Prompts"), Key "Back", "EnterOK", "Left", "Right",
    // "Up" or "Down", RowName the focus row's member name.
    virtual void RowKey(const QString& Part, const QString& Key, const QString& RowName) = 0;
    // Timer events of the main form whose handlers belong to other subsystems (by timer name).
    virtual void TimerEvent(const QString& TimerName) = 0;
};

inline tMainScreenService& MainScreen() { return ServiceInForce<tMainScreenService>(); }
