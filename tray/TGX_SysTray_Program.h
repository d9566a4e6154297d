#pragma once
// The tray service's program block: one instance per user (a second start restores the
// first one's window and ends), the window, and the message loop.

// Runs the program with the process's arguments (QApplication must not exist yet); returns
// the process exit code.
int RunSysTrayProgram(int argc, char** argv);
