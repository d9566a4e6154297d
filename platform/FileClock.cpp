/*
 * Reads the time from a file at each call and keeps the last valid date in now_ as the fallback.
 */
#include "platform/FileClock.h"

#include <QFile>

QDateTime TFileClock::Now()
{
    // Held for the whole call, because now_ is both assigned and copied out here.
    const QMutexLocker lock(&lock_);
    QFile f(file_);
    if (f.open(QIODevice::ReadOnly)) {
        const QDateTime read = QDateTime::fromString(QString::fromUtf8(f.readAll()).trimmed(), Qt::ISODateWithMs);
        if (read.isValid()) now_ = read;
    }
    return now_.isValid() ? now_ : QDateTime::currentDateTime();
}

std::unique_ptr<TFileClock> InstallFileClockFromEnvironment()
{
    if (qEnvironmentVariableIsEmpty("TGX_CLOCK_FILE")) return nullptr;
    auto clock = std::make_unique<TFileClock>(qEnvironmentVariable("TGX_CLOCK_FILE"));
    SetClock(clock.get());
    return clock;
}
