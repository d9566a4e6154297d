#pragma once
// The disc-path validation the user asks for in the settings dialog: every folder and file
// location of the controller's library is checked (through the path map) and the bad ones are
// listed in the main window's log, with a summary at the end.
class TLogWindow;
class TProgressModel;

void ValidateDiscPaths(TLogWindow& Memo, TProgressModel& Progress);
