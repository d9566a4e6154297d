/*
 * Converts between Qt dates and a double that counts days from 1899-12-30, with the time of day as
 * the fraction. Formatting goes through DelphiToQDateTime and then walks the pattern; parsing
 * builds the double directly. The current time has a shorter route while a ScopedLocalNowCache
 * lives on the thread: the UTC offset is kept for the running second and the value is computed
 * from milliseconds alone.
 */
#include "platform/DelphiDateTime.h"
#include <QRegularExpression>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

TDateTime QDateTimeToDelphi(const QDateTime& dtIn)
{
    const QDateTime dt = dtIn.toLocalTime();
    const double days = kEpoch.daysTo(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / kMsPerDay;
    // The fraction is the time of day by size, not a signed distance: 1899-12-29 06:00 is day -1
    // and 0.25, stored as -1.25.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime DelphiToQDateTime(TDateTime value)
{
    double days = std::trunc(value);
    double frac = std::fabs(value - days);
    qint64 ms = static_cast<qint64>(std::nearbyint(frac * kMsPerDay));
    // Rounding to milliseconds can reach a full day, which QTime cannot hold: 1.999999999999
    // rounds to 86400000 ms and becomes day 2 at 00:00.
    if (ms >= 86400000) {
        ms -= 86400000;
        days += (value >= 0 ? 1 : -1);
    }
    const QDate date = kEpoch.addDays(static_cast<qint64>(days));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

namespace {
thread_local ScopedLocalNowCache* NowCache = nullptr;
constexpr qint64 kUnixEpochDays = 25569; // 1899-12-30 to 1970-01-01
} // namespace

ScopedLocalNowCache::ScopedLocalNowCache() : outer_(NowCache)
{
    // Nested caches restore the outer one when they end, so they must end in reverse order on
    // their own thread.
    NowCache = this;
}

ScopedLocalNowCache::~ScopedLocalNowCache()
{
    NowCache = outer_;
}

TDateTime DelphiNow()
{
    if (!NowCache) return QDateTimeToDelphi(QDateTime::currentDateTime());
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // Within the same second the stored offset still serves. Times before 1970 take the full
    // route, as the division rounds toward zero and would put both sides of the epoch in second 0.
    if (ms < 0 || ms / 1000 != NowCache->second) {
        const QDateTime now = QDateTime::currentDateTime();
        // Taken from now rather than ms, because the clock may have passed into another second
        // between the two readings; the second and offset must belong together.
        NowCache->second = now.toMSecsSinceEpoch() / 1000;
        NowCache->offsetMs = qint64(now.offsetFromUtc()) * 1000;
        return QDateTimeToDelphi(now);
    }
    return UtcMsToDelphi(ms, NowCache->offsetMs);
}

TDateTime UtcMsToDelphi(qint64 Ms, qint64 OffsetMs)
{
    // The local date and time of day, as QDateTimeToDelphi takes them from a local QDateTime.
    const qint64 local = Ms + OffsetMs;
    const qint64 dayMs = 86400000;
    // Rounds down, also below zero: local -1 gives day -1 with 86399999 ms left, where plain
    // division would give day 0 and a negative time.
    const qint64 day = local >= 0 ? local / dayMs : -((-local + dayMs - 1) / dayMs);
    const double days = double(day + kUnixEpochDays);
    const double frac = double(local - day * dayMs) / kMsPerDay;
    return days >= 0 ? days + frac : days - frac;
}
TDateTime DelphiDate() { return std::trunc(DelphiNow()); }

TDateTime EncodeDelphiDate(int year, int month, int day)
{
    // An impossible date gives 0, the same value as 1899-12-30, so callers must check the parts
    // first if that matters.
    return kEpoch.daysTo(QDate(year, month, day));
}

TDateTime EncodeDelphiTime(int hour, int minute, int second, int msec)
{
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
}

const TGXFormatSettings& FixedFormatSettings()
{
    static const TGXFormatSettings s;
    return s;
}

QString FormatDelphiDateTime(const QString& pattern, TDateTime value)
{
    const QDateTime dt = DelphiToQDateTime(value);
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    bool lastWasHour = false;
    int i = 0;
    // Length of the run of c at i, ignoring case; c must be lower case.
    auto count = [&](QChar c) {
        int n = 0;
        while (i + n < pattern.size() && pattern.at(i + n).toLower() == c) ++n;
        return n;
    };
    while (i < pattern.size()) {
        const QChar c = pattern.at(i).toLower();
        if (pattern.at(i) == '"' || pattern.at(i) == '\'') {
            const QChar q = pattern.at(i);
            int j = pattern.indexOf(q, i + 1);
            // An unclosed quote takes the rest of the pattern as literal text.
            if (j < 0) j = pattern.size();
            out += pattern.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        int n = count(c);
        if (c == 'y') {
            // The whole run of letters is one year: 2005 gives "05" for "yy" and "2005" for three
            // letters or more.
            out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, '0') : QString::number(d.year()).rightJustified(4, '0');
            i += n;
            lastWasHour = false;
        } else if (c == 'm') {
            // An "m" means minutes when the last field was an hour, otherwise the month. In
            // "hh:mm" at 14:05 it gives "05"; in "yyyy-mm-dd" it gives the month.
            const int v = lastWasHour ? t.minute() : d.month();
            out += n >= 2 ? QString::number(v).rightJustified(2, '0') : QString::number(v);
            i += std::min(n, 2);
            lastWasHour = false;
        } else if (c == 'd') {
            out += n >= 2 ? QString::number(d.day()).rightJustified(2, '0') : QString::number(d.day());
            i += std::min(n, 2);
            lastWasHour = false;
        } else if (c == 'h') {
            out += n >= 2 ? QString::number(t.hour()).rightJustified(2, '0') : QString::number(t.hour());
            i += std::min(n, 2);
            lastWasHour = true;
        } else if (c == 'n') {
            out += n >= 2 ? QString::number(t.minute()).rightJustified(2, '0') : QString::number(t.minute());
            i += std::min(n, 2);
            lastWasHour = false;
        } else if (c == 's') {
            out += n >= 2 ? QString::number(t.second()).rightJustified(2, '0') : QString::number(t.second());
            i += std::min(n, 2);
            lastWasHour = false;
        } else if (c == 'z') {
            out += n >= 3 ? QString::number(t.msec()).rightJustified(3, '0') : QString::number(t.msec());
            i += std::min(n, 3);
            lastWasHour = false;
        } else {
            // Literals leave lastWasHour alone, which is what lets the colon stand between "hh"
            // and "mm".
            out += pattern.at(i);
            ++i;
        }
    }
    return out;
}

QString FixedDateText(TDateTime value) { return FormatDelphiDateTime(QStringLiteral("yyyy-mm-dd"), value); }
QString FixedTimeText(TDateTime value) { return FormatDelphiDateTime(QStringLiteral("hh:nn:ss"), value); }

bool TryParseFixedDateTime(const QString& text, TDateTime& out)
{
    // The time is optional, and so are its seconds; single digits and outer blanks are accepted,
    // so "2024-3-5 7:05" matches.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,4})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return false;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks only digits; the calendar check here refuses 2023-02-29.
    if (!date.isValid()) return false;
    double v = kEpoch.daysTo(date);
    if (m.lastCapturedIndex() >= 5 && !m.captured(4).isEmpty()) {
        const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
        if (h > 23 || mi > 59 || s > 59) return false;
        const double frac = EncodeDelphiTime(h, mi, s);
        // Same sign rule as QDateTimeToDelphi, so a parsed text and a converted date agree before
        // 1899-12-30 too.
        v = v >= 0 ? v + frac : v - frac;
    }
    // Written only on success; a refused text leaves the caller's value as it was.
    out = v;
    return true;
}
