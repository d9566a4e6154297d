#pragma once
// The main screen around the views: the modes, the icon and mode bars, the background, the
// on-screen remote, the exit panel, and the keys of the main screen's rows and overlays.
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
    // A key of a row of the main screen: Part is "MainScreen" (the bars, the grid, the music
    // menu) or "Panels" (the sort, media-type, genre, category, filter and search overlays), Key
    // "Back", "EnterOK", "Left", "Right", "Up" or "Down", RowName the focus row's member name.
    // The other rows' keys are taken by their screens before they get here.
    virtual void RowKey(const QString& Part, const QString& Key, const QString& RowName) = 0;
};

inline tMainScreenService& MainScreen() { return ServiceInForce<tMainScreenService>(); }
