#pragma once
// What the sound output module (TGX_AudioOutput.so, built from platform/audio/output/)
// offers the program: the Linux output and devices on Qt Multimedia. Qt Multimedia and the
// sound server's libraries are linked by the module only, so they are mapped once music is
// first played (or the output device is asked about). Change kAudioOutputModuleVersion with
// any change of this interface or of AudioOutput.h: a module of another version is refused.
#include "platform/audio/AudioOutput.h"

struct tAudioOutputModule
{
    IAudioOutput* (*CreateOutput)();
    IAudioDevices* (*CreateDevices)();
};

inline constexpr int kAudioOutputModuleVersion = 2;
inline constexpr char kAudioOutputModuleFile[] = "TGX_AudioOutput.so";
inline constexpr char kAudioOutputModuleEntry[] = "TGX_AudioOutputModule";
// The entry: the module's factories, or nullptr when Version is not the module's.
using tAudioOutputModuleEntry = const tAudioOutputModule* (*)(int Version);
