#pragma once
// The program block's version text: AppVersion formats the running program's version
// into TGXVersion; WindowName is the title by which a second start finds the first.
#include <QString>

namespace TGX_Program {
inline quintptr PrevInst = 0; // window of an already running instance (0: none)
inline QString WindowName;    // "TGX v" + TGXVersion
} // namespace TGX_Program

// TGXVersion := major.minor.release.build of the running program, the build as its
// last four digits ("4.0.2026.0001"). A fault shows "[AppVersion] Class: message" and
// leaves TGXVersion as it was.
void AppVersion();
// "TGX v" + TGXVersion.
QString MakeWindowName();
