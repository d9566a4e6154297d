#pragma once
// The export engine's date services: the format of the dates the My Movies API sends, a reader
// for them, My Movies server time to the PC's local time, the changes window of a
// changes-only run, and the date-time text of the logs.
#include "controller/engine/TGXME_DateFormat.h"
#include "platform/DelphiDateTime.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

// The API's own format: "M/d/yyyy" dates, "h:mm:ss" times with "AM"/"PM", "/" and ":".
tAPIDateFormat APIDateFormat();
// The series list's format: "yyyy-mm-dd" dates, "THH:mm:ss" times, "-" and ":".
tAPIDateFormat SeriesListDateFormat();
// Fills TGXME.GlobalDateTimeFormat with APIDateFormat().
void SetAPIDateFormat();

// Reads a date, a date and a time (after a blank or a "T"), by the format's order and
// separators, in the C locale whatever the PC's locale: "3/14/2026 8:15:00 PM",
// "2019-05-31T21:04:10". Hours run 0 to 23, or 1 to 12 with an AM/PM marker; years 1 to 9999.
// False when the text is no such value.
bool TryParseAPIDateTime(const QString& Text, const tAPIDateFormat& Format, TDateTime& Value);
// The same; a text that is no value raises EConvertError "'<text>' is not a valid date and time".
TDateTime ParseAPIDateTime(const QString& Text, const tAPIDateFormat& Format);
// 1 January 1900, 00:00: what a missing change date counts as.
TDateTime MissingAPIDate();

// My Movies server time (UTC+1, and UTC+2 from the last Sunday of March 02:00 to the last
// Sunday of October 02:00) to the PC's local time.
TDateTime MMTimeToLocalTime(TDateTime ServerTime);
// The PC's time zone: the system's, unless a test put another in force (nullopt restores it).
QTimeZone PCTimeZone();
void SetPCTimeZone(std::optional<QTimeZone> Zone);

// Now, from the program's clock (platform/Clock.h), as a stored date-time.
TDateTime EngineNow();
// Calendar arithmetic on the local date and time a value stands for.
TDateTime IncMinutes(TDateTime Value, qint64 Minutes);
TDateTime IncMonths(TDateTime Value, int Months); // the day is clamped to the month's length

// Sets TGXME.LastRun from the setting ChangesSince (after SetAPIDateFormat): "Last Run" reads
// the registry value, "1 Hour" to "1 Week" go back from now, "1 Month" one calendar month;
// any other text leaves it unchanged.
void ChangesSinceDate();

// A date-time in the user's regional short date and long time format (the log dates).
QString UserDateTimeText(TDateTime Value);
// The same texts for many values: the locale and its formats are read once, when the
// formatter is made, and the text of each day and of each second of the day is made once.
class TUserDateTimeFormat
{
public:
    TUserDateTimeFormat();
    QString operator()(TDateTime Value) const;

private:
    QLocale locale_;
    QString dateFormat_;
    QString timeFormat_;
    mutable QHash<qint64, QString> days_;
    mutable QHash<qint64, QString> times_;
};
