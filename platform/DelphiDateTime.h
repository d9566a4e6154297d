#pragma once
// Stored date-times are TDateTime doubles: days since 1899-12-30 00:00 local time, the
// fraction being the time of day. Dates before 1899-12-30 keep the time fraction positive
// in magnitude (-1.25 is 1899-12-29 06:00), as the original run-time library does.
#include <QDateTime>
#include <QString>
#include <cmath>

using TDateTime = double;

TDateTime QDateTimeToDelphi(const QDateTime& dt);
QDateTime DelphiToQDateTime(TDateTime value); // local time
TDateTime DelphiNow();
// The local time of UTC milliseconds Ms in a zone OffsetMs ahead of UTC, the same value as
// QDateTimeToDelphi gives for it (without asking the zone's rules).
TDateTime UtcMsToDelphi(qint64 Ms, qint64 OffsetMs);
// While one is alive on a thread, DelphiNow() on that thread reads the zone's offset from UTC
// once per second of the clock and adds it to the clock itself (reading the zone's rules costs
// a file check each time; offsets change only on whole seconds, so the values are the same).
class ScopedLocalNowCache
{
public:
    ScopedLocalNowCache();
    ~ScopedLocalNowCache();
    ScopedLocalNowCache(const ScopedLocalNowCache&) = delete;
    ScopedLocalNowCache& operator=(const ScopedLocalNowCache&) = delete;

    qint64 second = -1;  // the UTC second the offset was read in
    qint64 offsetMs = 0; // local time minus UTC

private:
    ScopedLocalNowCache* outer_;
};
TDateTime DelphiDate(); // today, 00:00
TDateTime EncodeDelphiDate(int year, int month, int day);
TDateTime EncodeDelphiTime(int hour, int minute, int second, int msec = 0);

// Rounds half-way values to the even neighbour (banker's rounding), as stored values need.
inline double RoundHalfEven(double v) { return std::nearbyint(v); }
inline qint64 RoundHalfEvenInt(double v) { return static_cast<qint64>(std::nearbyint(v)); }

// The shared fixed format settings for dates and times that are stored or exchanged.
struct TGXFormatSettings
{
    QString ShortDateFormat = QStringLiteral("yyyy-mm-dd"); // Delphi pattern
    QString LongTimeFormat = QStringLiteral("HH:mm:ss");
    QChar DateSeparator = '-';
    QChar TimeSeparator = ':';
    QChar DecimalSeparator = '.';
};
const TGXFormatSettings& FixedFormatSettings();

// Formats with Delphi-style patterns: yyyy, yy, mm (month, or minutes right after
// hh/h), m, dd, d, hh, h, nn, n, ss, s, zzz, and literal text in quotes.
QString FormatDelphiDateTime(const QString& pattern, TDateTime value);
// "yyyy-mm-dd" date and "HH:mm:ss" time of the fixed settings.
QString FixedDateText(TDateTime value);
QString FixedTimeText(TDateTime value);
// Reads "yyyy-mm-dd" with an optional " HH:mm:ss"; false when the text is no such value.
bool TryParseFixedDateTime(const QString& text, TDateTime& out);
