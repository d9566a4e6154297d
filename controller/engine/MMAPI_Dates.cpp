/*
 * Converts between the date texts of the My Movies API, stored TDateTime numbers and the texts
 * shown to the user. Arithmetic goes through one pair of helpers: Decode splits a value into a
 * calendar date and whole milliseconds of the day, and EncodeDateTime puts them together again, so
 * adding minutes or months works on integers and not on fractions of a day. The parser builds its
 * values with the same encoder. The one piece of state kept here is the time zone override behind
 * ZoneLock; ChangesSinceDate writes its results to TGXME.
 */
#include "controller/engine/MMAPI_Dates.h"

#include "controller/engine/MMAPI_Registry.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/GlobalsReset.h"

#include <QLocale>
#include <QMutex>

#include <cmath>

namespace {

// Day 0 of a TDateTime; 1 January 1900 is therefore day 2.
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

// The local date and time of day a stored value stands for, without asking any zone.
void Decode(TDateTime value, QDate& date, qint64& ms)
{
    // The fraction of a negative value still counts forward from midnight: -1.25 is day -1, 29
    // December 1899, at 06:00. Hence trunc for the day and the absolute value for the time.
    double days = std::trunc(value);
    ms = qint64(std::nearbyint(std::fabs(value - days) * double(kMsPerDay)));
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += value >= 0 ? 1 : -1;
    }
    date = kEpoch.addDays(qint64(days));
}

TDateTime EncodeDateTime(const QDate& date, qint64 ms)
{
    // Mirrors Decode: before day 0 the time is subtracted, so 29 December 1899 06:00 becomes -1 -
    // 0.25 = -1.25.
    const double days = double(kEpoch.daysTo(date));
    const double frac = double(ms) / double(kMsPerDay);
    return days >= 0 ? days + frac : days - frac;
}

// The last Sunday of a month.
QDate LastSunday(int year, int month)
{
    QDate d(year, month, QDate(year, month, 1).daysInMonth());
    // Qt numbers Monday 1 to Sunday 7, so the remainder is the number of days since the last
    // Sunday, and 0 on a Sunday. March 2026 ends on a Tuesday: 31 - 2 gives the 29th.
    return d.addDays(-(d.dayOfWeek() % 7));
}

bool AllDigits(const QString& s, int maxLen)
{
    // Guards the toInt calls of the parser, which would also take a sign or surrounding blanks;
    // the length limit rules out overflow.
    if (s.isEmpty() || s.size() > maxLen) return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QMutex ZoneLock;
std::optional<QTimeZone> ZoneOverride;

void ResetZone()
{
    QMutexLocker l(&ZoneLock);
    ZoneOverride.reset();
}
// Placed after the lock and the override, so both exist before ResetZone is handed over.
const tGlobalsResetRegistrar ZoneRegistrar{ResetZone};

} // namespace

namespace {

tAPIDateFormat Format(QChar dateSeparator, const QString& shortDate, const QString& longTime)
{
    tAPIDateFormat f;
    f.DateSeparator = dateSeparator;
    f.TimeSeparator = QLatin1Char(':');
    f.TimeAMString = QStringLiteral("AM");
    f.TimePMString = QStringLiteral("PM");
    f.ShortDateFormat = shortDate;
    f.LongTimeFormat = longTime;
    return f;
}

} // namespace

tAPIDateFormat APIDateFormat() { return Format(QLatin1Char('/'), QStringLiteral("M/d/yyyy"), QStringLiteral("h:mm:ss AMPM")); }

tAPIDateFormat SeriesListDateFormat()
{
    return Format(QLatin1Char('-'), QStringLiteral("yyyy-mm-dd"), QStringLiteral("THH:mm:ss"));
}

void SetAPIDateFormat() { TGXME.GlobalDateTimeFormat = APIDateFormat(); }

bool TryParseAPIDateTime(const QString& Text, const tAPIDateFormat& Format, TDateTime& Value)
{
    const QString s = Text.trimmed();
    if (s.isEmpty() || Format.ShortDateFormat.isEmpty()) return false;

    // The order of day, month and year in the short date format.
    QString order;
    // Repeated letters count once, so "M/d/yyyy" gives "mdy" and "yyyy-mm-dd" gives "ymd". A
    // format lacking one of the three is refused below.
    for (const QChar c : Format.ShortDateFormat) {
        const QChar l = c.toLower();
        if ((l == 'd' || l == 'm' || l == 'y') && !order.contains(l)) order += l;
    }
    if (order.size() != 3) return false;

    int split = s.size();
    for (int i = 0; i < s.size(); ++i) {
        // A "T" separates date and time when a digit follows it. If no separator is found, split
        // stays at the end and the time is midnight.
        if (s.at(i) == ' ' || (s.at(i) == 'T' && i + 1 < s.size() && s.at(i + 1).isDigit())) {
            split = i;
            break;
        }
    }
    const QStringList parts = s.left(split).split(Format.DateSeparator);
    if (parts.size() != 3) return false;
    int y = 0, m = 0, d = 0;
    for (int i = 0; i < 3; ++i) {
        const QChar which = order.at(i);
        const QString& p = parts.at(i);
        if (!AllDigits(p, which == 'y' ? 4 : 2)) return false;
        const int n = p.toInt();
        if (which == 'y') {
            y = n;
            if (p.size() <= 2) {
                // Two-digit years fall within 50 years of today, as the run-time library reads them.
                const int now = QDate::currentDate().year();
                // The result lies between 49 years back and 50 years ahead. With 2026 as the
                // current year, 76 stays 2076, while 80 first gives 2080, which is beyond 2076,
                // and becomes 1980.
                y = (now / 100) * 100 + n;
                if (y > now + 50) y -= 100;
                if (y <= now - 50) y += 100;
            }
        } else if (which == 'm') {
            m = n;
        } else {
            d = n;
        }
    }
    // Also refuses days the month does not have, such as 29 February outside a leap year.
    if (y < 1 || y > 9999 || !QDate::isValid(y, m, d)) return false;

    qint64 ms = 0;
    QString rest = s.mid(split);
    if (rest.startsWith(QLatin1Char('T'))) rest.remove(0, 1);
    rest = rest.trimmed();
    if (!rest.isEmpty()) {
        int marker = 0; // 0 none, 1 AM, 2 PM
        for (int k = 1; k <= 2; ++k) {
            const QString& text = k == 1 ? Format.TimeAMString : Format.TimePMString;
            if (!text.isEmpty() && rest.endsWith(text, Qt::CaseInsensitive)) {
                marker = k;
                // The marker has to go before the fraction and the fields are read, since those
                // accept digits alone.
                rest = rest.left(rest.size() - text.size()).trimmed();
                break;
            }
        }
        QString frac;
        const int dot = rest.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            frac = rest.mid(dot + 1);
            rest = rest.left(dot);
            if (!AllDigits(frac, 3)) return false;
        }
        const QStringList t = rest.split(Format.TimeSeparator);
        if (t.size() < 2 || t.size() > 3) return false;
        for (const QString& p : t)
            if (!AllDigits(p, 2)) return false;
        int h = t.at(0).toInt();
        const int mi = t.at(1).toInt();
        const int se = t.size() > 2 ? t.at(2).toInt() : 0;
        if (marker != 0) {
            if (h < 1 || h > 12) return false;
            // 12 is the first hour of its half day: 12:05 AM becomes 0:05 and 12:05 PM becomes
            // 12:05.
            if (h == 12) h = 0;
            if (marker == 2) h += 12;
        }
        if (h > 23 || mi > 59 || se > 59) return false;
        // Padded on the right, because the digits are a decimal fraction: ".5" means 500 ms, not
        // 5.
        const int z = frac.isEmpty() ? 0 : frac.leftJustified(3, QLatin1Char('0')).toInt();
        ms = ((qint64(h) * 60 + mi) * 60 + se) * 1000 + z;
    }
    // The single place where Value is written; after a false result the caller's value is
    // unchanged.
    Value = EncodeDateTime(QDate(y, m, d), ms);
    return true;
}

TDateTime ParseAPIDateTime(const QString& Text, const tAPIDateFormat& Format)
{
    TDateTime v = 0;
    if (!TryParseAPIDateTime(Text, Format, v))
        throw EConvertError(QLatin1Char('\'') + Text + QStringLiteral("' is not a valid date and time"));
    return v;
}

TDateTime MissingAPIDate() { return EncodeDelphiDate(1900, 1, 1); }

QTimeZone PCTimeZone()
{
    QMutexLocker l(&ZoneLock);
    return ZoneOverride ? *ZoneOverride : QTimeZone::systemTimeZone();
}

void SetPCTimeZone(std::optional<QTimeZone> Zone)
{
    QMutexLocker l(&ZoneLock);
    ZoneOverride = std::move(Zone);
}

TDateTime MMTimeToLocalTime(TDateTime ServerTime)
{
    QDate date;
    qint64 ms = 0;
    Decode(ServerTime, date, ms);
    if (!date.isValid()) return ServerTime;
    const int year = date.year();
    // The server's wall-clock time is labelled UTC just to calculate with it, so no daylight
    // saving rule of the PC can shift it before the server's own offset is taken off. 15 July
    // 14:00 is summer time, so 12:00 UTC, which a PC in New York shows as 08:00.
    const QDateTime naive(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
    const QDateTime summerStart(LastSunday(year, 3), QTime(2, 0), Qt::UTC);
    const QDateTime summerEnd(LastSunday(year, 10), QTime(2, 0), Qt::UTC);
    // The start is included and the end is not: 02:00 on the last Sunday of October already counts
    // as UTC+1.
    const bool summer = naive >= summerStart && naive < summerEnd;
    const QDateTime utc = naive.addSecs(summer ? -7200 : -3600);
    const QDateTime local = utc.toTimeZone(PCTimeZone());
    return EncodeDateTime(local.date(), local.time().msecsSinceStartOfDay());
}

TDateTime EngineNow() { return QDateTimeToDelphi(Clock().Now()); }

TDateTime IncMinutes(TDateTime Value, qint64 Minutes)
{
    QDate date;
    qint64 ms = 0;
    Decode(Value, date, ms);
    qint64 total = ms + Minutes * 60000;
    // Rounds down for negative totals too, so the time left over is within the day. 00:30 minus 60
    // minutes is -1800000 ms, which gives a shift of -1 and leaves 84600000 ms, 23:30 of the day
    // before.
    qint64 dayShift = total >= 0 ? total / kMsPerDay : -((-total + kMsPerDay - 1) / kMsPerDay);
    total -= dayShift * kMsPerDay;
    return EncodeDateTime(date.addDays(dayShift), total);
}

TDateTime IncMonths(TDateTime Value, int Months)
{
    QDate date;
    qint64 ms = 0;
    Decode(Value, date, ms);
    return EncodeDateTime(date.addMonths(Months), ms);
}

void ChangesSinceDate()
{
    SetAPIDateFormat();
    const QString& since = TGXME.ChangesSince;
    if (since == QLatin1String("Last Run")) {
        TGXME.LastRun = ReadLastRun();
        return;
    }
    static const struct
    {
        const char* text;
        qint64 minutes;
    } back[] = {{"1 Hour", 60}, {"12 Hours", 720}, {"1 Day", 24 * 60}, {"2 Days", 48 * 60}, {"3 Days", 72 * 60},
        {"1 Week", 168 * 60}};
    for (const auto& b : back) {
        if (since == QLatin1String(b.text)) {
            TGXME.LastRun = IncMinutes(EngineNow(), -b.minutes);
            return;
        }
    }
    if (since == QLatin1String("1 Month")) TGXME.LastRun = IncMonths(EngineNow(), -1);
}

TUserDateTimeFormat::TUserDateTimeFormat() : locale_(QLocale::system())
{
    dateFormat_ = locale_.dateFormat(QLocale::ShortFormat);
    timeFormat_ = locale_.timeFormat(QLocale::LongFormat);
    // In a Qt time format "t" stands for the time zone, which a plain QTime does not have;
    // trimming removes the blank it leaves.
    timeFormat_.remove(QLatin1Char('t'));
    timeFormat_ = timeFormat_.trimmed();
}

QString TUserDateTimeFormat::operator()(TDateTime Value) const
{
    QDate date;
    qint64 ms = 0;
    Decode(Value, date, ms);
    // Fills the caches although the operator is const, and takes no lock, so threads must not
    // share one formatter.
    auto day = days_.find(date.toJulianDay());
    if (day == days_.end()) day = days_.insert(date.toJulianDay(), locale_.toString(date, dateFormat_));
    // The long time format may show milliseconds ("zzz"): the key is the whole time then.
    auto time = times_.find(ms);
    if (time == times_.end()) time = times_.insert(ms, locale_.toString(QTime::fromMSecsSinceStartOfDay(int(ms)), timeFormat_));
    return *day + QLatin1Char(' ') + *time;
}

QString UserDateTimeText(TDateTime Value)
{
    return TUserDateTimeFormat()(Value);
}
