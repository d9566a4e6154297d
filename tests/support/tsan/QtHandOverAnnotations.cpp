// Linked only into ThreadSanitizer builds of the test programs (scripts/tsan.sh), beside
// QtLockAnnotations.cpp. Qt hands work from one thread to another inside its own
// (uninstrumented) code: a queued or blocking-queued call, a posted event, a thread-pool job
// (QtConcurrent's too), a thread's end. ThreadSanitizer sees what each thread does but not the
// hand-over between them, so data made by one thread and used by the other afterwards looks
// like a race. These definitions take the place of Qt's for calls from our code (and from the
// other Qt libraries): they tell the sanitizer "released" where a thread hands something
// over and "acquired" where the other thread takes it up, and hand the call to Qt's own
// function. Nothing here hides an access: two threads that touch the same data without one
// of these hand-overs, or without a lock, are still reported.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFutureInterfaceBase>
#include <QMetaObject>
#include <QObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <dlfcn.h>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <sanitizer/tsan_interface.h>

namespace {

template <typename Fn>
Fn QtFunction(const char* mangled)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, mangled));
}

// Released by every thread-pool job when it ends, acquired by every wait for pool work:
// what a job did before it ended is seen by whoever waited for it.
char g_poolJobsEnded;

// A queued call: released by the thread that asks for it, acquired where it runs; its end
// is released there and acquired by a blocking caller when the call returns to it.
class HandOverSlot : public QtPrivate::QSlotObjectBase
{
public:
    explicit HandOverSlot(QtPrivate::QSlotObjectBase* inner) : QSlotObjectBase(&Impl), inner_(inner) {}

private:
    static void Impl(int which, QSlotObjectBase* self, QObject* receiver, void** args, bool* ret)
    {
        auto* slot = static_cast<HandOverSlot*>(self);
        switch (which) {
        case Destroy:
            slot->inner_->destroyIfLastRef();
            delete slot;
            break;
        case Call:
            __tsan_acquire(slot);
            slot->inner_->call(receiver, args);
            __tsan_release(slot);
            break;
        case Compare:
            *ret = slot->inner_->compare(args);
            break;
        }
    }
    QtPrivate::QSlotObjectBase* inner_;
};

// A pool job: released by the thread that starts it, acquired where it runs.
class HandOverRunnable final : public QRunnable
{
public:
    explicit HandOverRunnable(QRunnable* inner) : inner_(inner) { setAutoDelete(true); }
    void run() override
    {
        __tsan_acquire(this);
        const bool deleteInner = inner_->autoDelete(); // read before the run, as the pool does
        inner_->run();
        __tsan_release(&g_poolJobsEnded);
        if (deleteInner)
            delete inner_;
    }

private:
    QRunnable* inner_;
};

// The shared state of a future: every QFutureInterfaceBase copy of one future points at it.
// Its pointer is private; an explicit instantiation may name it.
using FutureStatePointer = QFutureInterfaceBasePrivate* QFutureInterfaceBase::*;
FutureStatePointer FutureStateMember();
template <FutureStatePointer Member>
struct FutureStateAccess
{
    friend FutureStatePointer FutureStateMember() { return Member; }
};
template struct FutureStateAccess<&QFutureInterfaceBase::d>;

void* FutureState(const QFutureInterfaceBase* future)
{
    return future->*FutureStateMember();
}

// Posted events and queued signals end in an event delivered to their receiver on its
// thread: what was released for that receiver is acquired there.
bool EventDelivered(void** data)
{
    __tsan_acquire(data[0]);
    return false;
}
const bool g_deliveryHooked = QInternal::registerCallback(QInternal::EventNotifyCallback, EventDelivered);

} // namespace

bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type, void* ret)
{
    static const auto qt = QtFunction<bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*)>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    auto* handOver = new HandOverSlot(slot);
    handOver->ref(); // kept until the caller has taken up the end of a blocking call
    __tsan_release(handOver);
    const bool invoked = qt(object, handOver, type, ret);
    __tsan_acquire(handOver);
    handOver->destroyIfLastRef();
    return invoked;
}

void QCoreApplication::postEvent(QObject* receiver, QEvent* event, int priority)
{
    static const auto qt = QtFunction<void (*)(QObject*, QEvent*, int)>("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    __tsan_release(receiver);
    qt(receiver, event, priority);
}

void QThreadPool::start(QRunnable* runnable, int priority)
{
    static const auto qt = QtFunction<void (*)(QThreadPool*, QRunnable*, int)>("_ZN11QThreadPool5startEP9QRunnablei");
    if (!runnable)
        return qt(this, runnable, priority);
    auto* handOver = new HandOverRunnable(runnable);
    __tsan_release(handOver);
    qt(this, handOver, priority);
}

bool QThreadPool::tryStart(QRunnable* runnable)
{
    static const auto qt = QtFunction<bool (*)(QThreadPool*, QRunnable*)>("_ZN11QThreadPool8tryStartEP9QRunnable");
    if (!runnable)
        return qt(this, runnable);
    auto* handOver = new HandOverRunnable(runnable);
    __tsan_release(handOver);
    if (qt(this, handOver))
        return true;
    // Not started: the pool did not take it, and the caller still owns its runnable.
    delete handOver;
    return false;
}

bool QThreadPool::waitForDone(int msecs)
{
    static const auto qt = QtFunction<bool (*)(QThreadPool*, int)>("_ZN11QThreadPool11waitForDoneEi");
    const bool done = qt(this, msecs);
    __tsan_acquire(&g_poolJobsEnded);
    return done;
}

void QFutureInterfaceBase::reportFinished()
{
    static const auto qt = QtFunction<void (*)(QFutureInterfaceBase*)>("_ZN20QFutureInterfaceBase14reportFinishedEv");
    __tsan_release(FutureState(this));
    qt(this);
}

void QFutureInterfaceBase::waitForFinished()
{
    static const auto qt = QtFunction<void (*)(QFutureInterfaceBase*)>("_ZN20QFutureInterfaceBase15waitForFinishedEv");
    qt(this);
    __tsan_acquire(FutureState(this));
    __tsan_acquire(&g_poolJobsEnded);
}

void QFutureInterfaceBase::waitForResult(int resultIndex)
{
    static const auto qt = QtFunction<void (*)(QFutureInterfaceBase*, int)>("_ZN20QFutureInterfaceBase13waitForResultEi");
    qt(this, resultIndex);
    __tsan_acquire(FutureState(this));
}

bool QFutureInterfaceBase::isFinished() const
{
    static const auto qt = QtFunction<bool (*)(const QFutureInterfaceBase*)>("_ZNK20QFutureInterfaceBase10isFinishedEv");
    const bool finished = qt(this);
    if (finished)
        __tsan_acquire(FutureState(this));
    return finished;
}

// A thread's end. Released on the thread as it emits finished() (a direct connection runs
// there), acquired by whoever saw it end (wait, isFinished, isRunning) and by the deferred
// deletion that finished() asks for (an event delivered to the thread object). Qt's own last
// steps on the thread come after finished(): it wakes the thread object's wait condition,
// which the destructor of the object (on another thread) then destroys. So the thread also
// releases once more as it exits (a thread_local destructor, after all of Qt's steps), and
// the destructor of a thread object our code started waits for that exit and acquires it.
namespace {
// Never destroyed: threads that nobody waited for may still exit while the program ends.
std::mutex& g_threadsLock = *new std::mutex;
std::unordered_set<const QThread*>& g_startedThreads = *new std::unordered_set<const QThread*>;
std::unordered_set<const QThread*>& g_exitedThreads = *new std::unordered_set<const QThread*>;

struct ThreadExit
{
    const QThread* thread = nullptr;
    ~ThreadExit()
    {
        if (!thread)
            return;
        __tsan_release(const_cast<QThread*>(thread));
        std::lock_guard<std::mutex> l(g_threadsLock);
        g_exitedThreads.insert(thread);
    }
};

void WaitForThreadExit(QThread* thread)
{
    {
        std::lock_guard<std::mutex> l(g_threadsLock);
        if (!g_startedThreads.erase(thread))
            return;
    }
    // Bounded: a thread object destroyed while its thread still runs is a fault Qt reports.
    for (int i = 0; i < 20000; ++i) {
        {
            std::lock_guard<std::mutex> l(g_threadsLock);
            if (g_exitedThreads.erase(thread)) {
                __tsan_acquire(thread);
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
} // namespace

// QThread's destructors (base and complete object), under their own symbol names.
void ThreadDestroyed(QThread* thread) __asm__("_ZN7QThreadD2Ev");
void ThreadDestroyedComplete(QThread* thread) __asm__("_ZN7QThreadD1Ev");

void ThreadDestroyed(QThread* thread)
{
    static const auto qt = QtFunction<void (*)(QThread*)>("_ZN7QThreadD2Ev");
    WaitForThreadExit(thread);
    qt(thread);
}

void ThreadDestroyedComplete(QThread* thread)
{
    static const auto qt = QtFunction<void (*)(QThread*)>("_ZN7QThreadD1Ev");
    WaitForThreadExit(thread);
    qt(thread);
}

void QThread::start(Priority priority)
{
    static const auto qt = QtFunction<void (*)(QThread*, Priority)>("_ZN7QThread5startENS_8PriorityE");
    bool first = false;
    {
        std::lock_guard<std::mutex> l(g_threadsLock);
        first = g_startedThreads.insert(this).second;
        g_exitedThreads.erase(this);
    }
    if (first) {
        connect(
            this, &QThread::finished, this, [this] { __tsan_release(this); }, Qt::DirectConnection);
        connect(
            this, &QThread::started, this,
            [this] {
                static thread_local ThreadExit exit;
                exit.thread = this;
            },
            Qt::DirectConnection);
    }
    qt(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    static const auto qt = QtFunction<bool (*)(QThread*, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = qt(this, deadline);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

bool QThread::isFinished() const
{
    static const auto qt = QtFunction<bool (*)(const QThread*)>("_ZNK7QThread10isFinishedEv");
    const bool finished = qt(this);
    if (finished)
        __tsan_acquire(const_cast<QThread*>(this));
    return finished;
}

bool QThread::isRunning() const
{
    static const auto qt = QtFunction<bool (*)(const QThread*)>("_ZNK7QThread9isRunningEv");
    const bool running = qt(this);
    if (!running)
        __tsan_acquire(const_cast<QThread*>(this));
    return running;
}
