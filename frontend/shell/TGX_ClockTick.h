#pragma once
// When the main form's clock timer ticks next. The clock shows hours and minutes, so ticking
// just after each whole second keeps it on time (a changed system clock shows within a
// second) at a tenth of the wake-ups of a 100 ms tick; while the search text is shown the
// timer ticks every 100 ms, so the text fades out on time.
#include <QtGlobal>

class TForm1;

inline constexpr int kClockSearchTickMs = 100;

// The interval after a tick at NowMs (milliseconds since the epoch): 100 ms while the search
// text is shown, else until 60 ms after the next whole second (beyond the timer's slack).
int NextClockTickMs(bool SearchTextShown, qint64 NowMs);

// Sets the form's TimerClock to the interval its state asks for: after each tick, and when
// the search text has been shown (a timer already at the search pace keeps its phase).
void ScheduleClockTick(TForm1& Form);
