#pragma once
// The watched-state push into My Movies: after a front end disconnects, the latest watched or
// not-watched state of every title and episode that users who update My Movies marked is
// pushed, for the states that differ from the library's. Runs on the main thread between
// export runs; its lines go to the watched-folder logs (SyncLogging). A mark My Movies refused
// is asked again once its wait is over (controller/core/QHB_PushRetries.h), not at every
// disconnect.
class TLogWindow;

// The whole push. A failure (an exception) shows "[UpdaterWatchedFlags: Step <step>] ..."
// through the prompt service and ends the push; states already pushed stay pushed.
void PushWatchedStates(TLogWindow& Memo);
