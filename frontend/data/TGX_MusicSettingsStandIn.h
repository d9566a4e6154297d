#pragma once
// Private stand-in for the two settings values the music database reads, until the
// settings header can be included next to the library globals.
#include <QtGlobal>

namespace TGX_MusicSettingsStandIn
{
struct tMusicSettings
{
    bool AutoScan = false;
};
inline tMusicSettings Settings;
inline qint32 RowCount = 0;
}
