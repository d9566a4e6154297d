#pragma once
// The window messages the main form's hook handles, as the desktop's events are turned into
// them (frontend/shell/TGX_Main_WndProc.cpp).
#include <QtGlobal>

// The volume notification record of a device-change message.
struct TDevBroadcastVolume
{
    quint32 Size = 18;
    quint32 DeviceType = 2; // DBT_DEVTYP_VOLUME
    quint32 Reserved = 0;
    quint32 UnitMask = 0; // bit n: drive "A" + n
    quint16 Flags = 0;    // bit 0: DBTF_MEDIA
};
inline constexpr quint32 DBT_DEVTYP_VOLUME = 2;
inline constexpr quint16 DBTF_MEDIA = 1;
inline constexpr quintptr DBT_DEVICEARRIVAL = 0x8000, DBT_DEVICEREMOVECOMPLETE = 0x8004;
inline constexpr quint32 WM_SETFOCUS_ = 0x0007, WM_SYSCHAR_ = 0x0106, WM_DEVICECHANGE_ = 0x0219,
                         WM_POWERBROADCAST_ = 0x0218, WM_APPCOMMAND_ = 0x0319, WM_DPICHANGED_ = 0x02E0;
inline constexpr quintptr PBT_APMSUSPEND = 4, PBT_APMRESUMESUSPEND = 7;
