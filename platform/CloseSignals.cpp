/*
 * Carries signals from handler context into the Qt event loop through a process-wide pipe. The
 * handler writes the signal number as one byte, the socket notifier wakes the loop, and readPipe
 * passes each byte to the callback, where ordinary code may run.
 */
#include "platform/CloseSignals.h"

#include <QSocketNotifier>
#include <QString>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
struct sigaction g_oldTerm
{
};
struct sigaction g_oldInt
{
};

// Async-signal-safe: one byte per signal into the pipe.
void OnCloseSignal(int sig)
{
    // write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    if (g_pipe[1] >= 0)
        [[maybe_unused]]
        const ssize_t n = ::write(g_pipe[1], &b, 1);
    errno = saved;
}

} // namespace

TCloseSignals::TCloseSignals(std::function<void(int)> OnSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(OnSignal))
{
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readPipe(); });
    struct sigaction sa
    {
    };
    sa.sa_handler = OnCloseSignal;
    sigemptyset(&sa.sa_mask);
    // System calls that can be restarted resume after the handler instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, &g_oldTerm);
    ::sigaction(SIGINT, &sa, &g_oldInt);
}

TCloseSignals::~TCloseSignals()
{
    if (!notifier_)
        return;
    ::sigaction(SIGTERM, &g_oldTerm, nullptr);
    ::sigaction(SIGINT, &g_oldInt, nullptr);
    // The old handlers are back before the pipe closes, and the notifier goes before the
    // descriptor it watches.
    delete notifier_;
    notifier_ = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TCloseSignals::readPipe()
{
    unsigned char b = 0;
    // The read end does not block, so the loop drains all waiting signals and stops when the pipe
    // is empty.
    while (::read(g_pipe[0], &b, 1) == 1)
        if (onSignal_)
            onSignal_(b);
}

QString SignalName(int Signal)
{
    switch (Signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    default: return QString::number(Signal);
    }
}
