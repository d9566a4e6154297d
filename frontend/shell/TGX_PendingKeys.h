#pragma once
// The key presses that wait while an earlier key is handled (its drawing lets keys through).
#include <QtGlobal>

// Takes the presses of Key (no shift, no character) at the head of the waiting keys and
// returns how many it took.
int TakeQueuedKeys(quint16 Key);
// How many key presses wait behind the key being handled.
int QueuedKeyCount();
