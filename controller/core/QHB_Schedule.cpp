/*
 * Decides whether the full export is due in the present minute and words the export cycle for the
 * main window. The matching compares "HH:mm" texts, so it works to the minute and has to be asked
 * at least once in each minute to miss none. The functions keep no state: asked twice within a
 * matching minute, ScheduledFullExportMinute gives the same answer twice, and telling a repeated
 * request apart is left to the caller.
 */
#include "controller/core/QHB_Schedule.h"
#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/MMAPI_Registry.h"

#include <QLocale>

namespace {

QString hhmm(const QDateTime& t) { return t.time().toString(QStringLiteral("HH:mm")); }

QDateTime minuteOf(const QDateTime& t)
{
    QDateTime m = t;
    // The two-argument QTime sets seconds and milliseconds to zero, so calls within one minute
    // give equal values.
    m.setTime(QTime(t.time().hour(), t.time().minute()));
    return m;
}

QString changesWindowText(const QString& since, TDateTime lastRun)
{
    if (since == QLatin1String("Last Run"))
        return IsNoLastRun(lastRun) ? QStringLiteral("Export all changes since the Last Run") + NoLastRunText()
                                    : QStringLiteral("Export all changes since the Last Run @ ") + UserDateTimeText(lastRun);
    static const struct
    {
        const char* setting;
        const char* text;
    } texts[] = {
        {"1 Hour", "Export all changes in the last Hour"},
        {"12 Hours", "Export all changes from the last 12 Hours"},
        {"1 Day", "Export all changes from the last 24 Hours"},
        {"2 Days", "Export all changes from the last 2 Days"},
        {"3 Days", "Export all changes from the last 3 Days"},
        {"1 Week", "Export all changes from the past Week"},
        {"1 Month", "Export all changes from the past Month"},
    };
    // An unknown setting falls through to an empty text, which leaves a bare bullet in the
    // summary.
    for (const auto& t : texts)
        if (since == QLatin1String(t.setting)) return QString::fromLatin1(t.text);
    return QString();
}

QString scheduleText(const QString& freq, const QString& day, const QString& time)
{
    if (freq == QLatin1String("Daily")) return QStringLiteral(" at ") + time;
    if (freq == QLatin1String("Weekly")) return QStringLiteral(" on ") + day + QStringLiteral(" at ") + time;
    if (freq == QLatin1String("Monthly")) return QStringLiteral(" on Day # ") + day + QStringLiteral(" at ") + time;
    return QString();
}

} // namespace

QDateTime ScheduledFullExportMinute(const QDateTime& Now, const QString& Freq, const QString& Day, const QString& Time)
{
    if (!Now.isValid()) return QDateTime();
    if (Freq == QLatin1String("Daily")) {
        // A Time of "02:00" matches from 01:59:00 to 01:59:59, and the minute returned is 01:59.
        // "00:00" matches at 23:59 of the day before.
        const QDateTime next = Now.addSecs(60);
        return hhmm(next) == Time ? minuteOf(Now) : QDateTime();
    }
    if (hhmm(Now) != Time) return QDateTime();
    if (Freq == QLatin1String("Weekly")) {
        // The C locale keeps the names English, so a stored "Thu" matches whatever language the
        // user has set.
        const QString today = QLocale::c().dayName(Now.date().dayOfWeek(), QLocale::ShortFormat);
        return today == Day ? minuteOf(Now) : QDateTime();
    }
    // Day "5" matches the fifth and "05" never does; "31" matches only in months that have that
    // day.
    if (Freq == QLatin1String("Monthly")) return QString::number(Now.date().day()) == Day ? minuteOf(Now) : QDateTime();
    return QDateTime();
}

QString CountdownCaption(const QDateTime& Now, const QDateTime& NextRunTime)
{
    // A run time already past shows 00:00 and not a negative time.
    const qint64 seconds = qMax<qint64>(0, Now.secsTo(NextRunTime));
    // Minutes are not split into hours: 125 seconds give "02:05" and 3600 give "60:00".
    return QStringLiteral("Stop (") + QString::asprintf("%.2lld:%.2lld", seconds / 60, seconds % 60) + QStringLiteral(" )");
}

QString ConfigurationSummary(const QString& ChangesSince, TDateTime LastRun, qint32 ExportInterval, const QString& Freq,
    const QString& Day, const QString& Time)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral(" \u2022 ") + changesWindowText(ChangesSince, LastRun) + crlf + QStringLiteral(" \u2022 Scan for Changes every ") +
        QString::number(ExportInterval) + QStringLiteral(" Minutes") + crlf + QStringLiteral(" \u2022 Perform a Full Export ") + Freq +
        scheduleText(Freq, Day, Time);
}
