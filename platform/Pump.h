#pragma once
// Blocking waits that keep the UI alive: "N steps, process messages, sleep".
#include <functional>

// Processes pending events of the calling thread's event loop (UI thread: the UI).
void Pump();
// How many Pump() calls of the calling thread are under way: above 0 inside a blocking wait
// (an event handled there runs nested in someone else's wait).
int PumpDepth();
// Sleeps ms milliseconds (zero while sleeps are disabled for tests).
void SleepMs(int ms);
// Pumps and sleeps sleepMs between checks until pred() holds or timeoutMs passed
// (timeoutMs < 0: no bound; avoid). Returns whether pred() held.
bool WaitUntil(const std::function<bool()>& pred, int sleepMs, int timeoutMs);
// Tests switch sleeps off; WaitUntil still pumps and still honours its time-out.
void SetSleepsDisabled(bool disabled);
bool SleepsDisabled();
