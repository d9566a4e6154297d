#pragma once
// A clock that a test moves through a file: the file holds an ISO date-time (local time) and
// is read at every call; with no readable date in it the last one read (or the system time)
// stands. The programs install it when TGX_CLOCK_FILE names such a file. Any thread may read it
// (the controller's network threads stamp their console lines with it).
#include "platform/Clock.h"

#include <QMutex>
#include <QString>
#include <memory>

class TFileClock : public IClock
{
public:
    explicit TFileClock(QString file) : file_(std::move(file)) {}
    QDateTime Now() override;

private:
    QString file_;
    QMutex lock_;
    QDateTime now_;
};

// Installs a TFileClock on the file TGX_CLOCK_FILE names (none when the variable is empty);
// the caller keeps the result alive while it is installed.
std::unique_ptr<TFileClock> InstallFileClockFromEnvironment();
