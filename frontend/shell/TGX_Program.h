#pragma once
// The front end's program block: the version text, the one-instance-per-version rule,
// the splash, the main form and the message loop.
#include "shared/TGX_ProgramWindows.h"

#include <QString>

// Reset by ResetProgramGlobals.
namespace TGX_Program {
inline quintptr PrevInst = 0; // window of an already running instance (0: none)
inline QString WindowName;    // "TGX v" + TGXVersion
} // namespace TGX_Program

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetProgramGlobals()
{
    TGX_Program::PrevInst = 0;
    TGX_Program::WindowName = QString();
}
inline const tGlobalsResetRegistrar ProgramGlobalsRegistrar{ResetProgramGlobals};

// TGXVersion := major.minor.release.build of the running program, the build as its
// last four digits ("4.0.2026.0001"). A fault shows "[AppVersion] Class: message" and
// leaves TGXVersion as it was.
void AppVersion();
// "TGX v" + TGXVersion.
QString MakeWindowName();

// Window class under which the main form is found by a second start.
inline const QString kMainWindowClass = kTGXWindowClass;

// Runs the program block with the process's arguments (QApplication must not exist yet);
// returns the process exit code.
int RunTGXProgram(int argc, char** argv);
