#pragma once
// SIGTERM and SIGINT as close requests: the signal handler only writes the signal number
// into a pipe; the main thread's event loop reads it and runs the handler, so the program
// closes the way a window close does (reports written, saves finished).
#include <QObject>
#include <functional>

class QSocketNotifier;

class TCloseSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers (one instance at a time); OnSignal runs on the thread that
    // created the object, once per signal received.
    explicit TCloseSignals(std::function<void(int Signal)> OnSignal, QObject* parent = nullptr);
    // Restores the handlers that were in force before.
    ~TCloseSignals() override;

    bool Installed() const { return notifier_ != nullptr; }

private:
    void readPipe();

    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

// "SIGTERM", "SIGINT" or the number.
QString SignalName(int Signal);
