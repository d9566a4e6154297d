#pragma once
// Browsing the wall or a long title list decodes and scales pictures by the hundred. What that
// leaves behind - the decoded cover pictures of covers that scrolled away, scaled copies kept
// for controls that are hidden now, and the freed memory the allocator keeps for later - is
// let go once the keys have stopped for a while, so that the program at rest holds what its
// screen shows.

// How long after the last key, click or wheel turn the program counts as at rest.
constexpr int kBrowseRestMs = 1500;
// Decoded cover pictures kept at rest beyond those of the covers on screen (a wall column).
constexpr int kRestCoverMargin = 11;

// Watches the application's input and runs ReleaseBrowseMemory when it has been still for
// kBrowseRestMs (later while a key is still being handled). Main thread; once.
void WatchForBrowseRest();
// The covers in sight whose pictures may be composed again: those of the open title list not
// stacked above its focus, else the wall's cells.
int CoverControlCount();
// Keeps the decoded cover pictures of the covers on screen (plus the margin) and the title list's
// covers composed for the rows next to the screen, lets go of the scaled copies of hidden
// controls, and gives freed memory back to the system. Main thread.
void ReleaseBrowseMemory();
