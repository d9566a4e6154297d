/*
 * Stamps messages with the program's clock and passes them to the installed sink, or to standard
 * output when there is none. One mutex covers both replacing the sink and calling it, so lines do
 * not interleave.
 */
#include "controller/core/QHB_Console.h"
#include "platform/Clock.h"
#include "platform/DelphiDateTime.h"

#include <QMutex>
#include <cmath>
#include <cstdio>

namespace {

QMutex& sinkLock()
{
    static QMutex lock;
    return lock;
}

tConsoleSink& sink()
{
    static tConsoleSink s;
    return s;
}

void emitLine(const QString& line)
{
    QMutexLocker l(&sinkLock());
    if (sink()) {
        // Called with sinkLock held: a sink that wrote a console line itself would deadlock.
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

void SetConsoleSink(tConsoleSink s)
{
    QMutexLocker l(&sinkLock());
    sink() = std::move(s);
}

QString DateTimeText(TDateTime Value)
{
    // 45000.0 gives the date alone, 45000.5 the date and 12:00:00.
    if (std::fmod(Value, 1.0) == 0) return FixedDateText(Value);
    return FixedDateText(Value) + QLatin1Char(' ') + FixedTimeText(Value);
}

QString ConsoleText(const QString& message)
{
    // The program's clock (TGX_CLOCK_FILE in tests), as its schedules and run logs read it.
    return QLatin1Char('[') + DateTimeText(QDateTimeToDelphi(Clock().Now())) + QStringLiteral("]  ") + message;
}

void ConsoleLine(const QString& message) { emitLine(ConsoleText(message)); }

void ConsoleEmptyLine() { emitLine(QString()); }
