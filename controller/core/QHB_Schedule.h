#pragma once
// The full-refresh schedule and the texts the main window shows about the export cycle:
// pure functions of the settings and the time, so the refresh tick and the tests share them.
#include "platform/DelphiDateTime.h"

#include <QDateTime>
#include <QString>

// The minute the schedule matches at Now, or an invalid date-time when it matches none:
//   "Daily":   the time one minute from Now, "hh:mm" (24-hour clock), equals Time;
//   "Weekly":  today's short day name in the C locale ("Sun" to "Sat") equals Day and Now's
//              "hh:mm" equals Time;
//   "Monthly": today's day of the month without a leading zero equals Day and Now's "hh:mm"
//              equals Time.
// Any other frequency never matches. The result is Now with its seconds cut off (the minute
// the request belongs to).
QDateTime ScheduledFullExportMinute(const QDateTime& Now, const QString& Freq, const QString& Day, const QString& Time);

// The export button's countdown while the cycle is armed: "Stop (mm:ss )".
QString CountdownCaption(const QDateTime& Now, const QDateTime& NextRunTime);

// The configuration summary: the changes window (ChangesSince, with LastRun for "Last Run"),
// the interval and the full-refresh schedule, three lines joined by CR LF.
QString ConfigurationSummary(const QString& ChangesSince, TDateTime LastRun, qint32 ExportInterval, const QString& Freq,
    const QString& Day, const QString& Time);
