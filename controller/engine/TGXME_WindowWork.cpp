/*
 * Runs Work in place or on a worker thread while the main thread pumps events, returning only once
 * Work has ended.
 */
#include "controller/engine/TGXME_WindowWork.h"

#include "platform/Pump.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

void RunBesideWindow(qint64 Size, const std::function<void()>& Work)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (Size < kWindowWorkSize || !app || QThread::currentThread() != app->thread()) {
        Work();
        return;
    }
    std::mutex m;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr fault;
    std::thread worker([&] {
        try {
            Work();
        } catch (...) {
            // An exception escaping a thread function would terminate the program, so it is kept
            // until after the join.
            fault = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(m);
        done = true;
        ended.notify_one();
    });
    for (;;) {
        Pump();
        std::unique_lock<std::mutex> lock(m);
        // Wakes at the notify or after 10 ms to pump again; the predicate catches a notify sent
        // before the wait.
        if (ended.wait_for(lock, std::chrono::milliseconds(10), [&] { return done; })) break;
    }
    worker.join();
    if (fault) std::rethrow_exception(fault);
}
