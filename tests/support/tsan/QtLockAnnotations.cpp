// Linked only into ThreadSanitizer builds of the test programs (scripts/tsan.sh). Qt is not
// built with ThreadSanitizer: QMutex tells it about its locking from Qt's inline code, but the
// recursive mutex (all in the Qt library) and the unlock and relock inside
// QWaitCondition::wait are invisible to it, so every access our code guards with them looks
// like a race, and a wait looks like a mutex held while another thread takes it. These
// definitions take the place of Qt's for calls from our code, tell ThreadSanitizer that the
// lock was taken or given up, and hand the call to Qt's own function.
#include <QMutex>
#include <QRecursiveMutex>
#include <QWaitCondition>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

namespace {
// The mutex given up for the wait and taken again after it.
struct WaitUnlocked
{
    explicit WaitUnlocked(QMutex* m) : mutex(m)
    {
        __tsan_mutex_pre_unlock(mutex, 0);
        __tsan_mutex_post_unlock(mutex, 0);
    }
    ~WaitUnlocked()
    {
        __tsan_mutex_pre_lock(mutex, 0);
        __tsan_mutex_post_lock(mutex, 0, 0);
    }
    QMutex* mutex;
};

template <typename Fn>
Fn QtFunction(const char* mangled)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, mangled));
}
} // namespace

bool QRecursiveMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto qt = QtFunction<bool (*)(QRecursiveMutex*, int)>("_ZN15QRecursiveMutex7tryLockEi");
    const bool locked = qt(this, timeout);
    if (locked) __tsan_acquire(this);
    return locked;
}

void QRecursiveMutex::unlock() noexcept
{
    static const auto qt = QtFunction<void (*)(QRecursiveMutex*)>("_ZN15QRecursiveMutex6unlockEv");
    __tsan_release(this);
    qt(this);
}

bool QWaitCondition::wait(QMutex* lockedMutex, QDeadlineTimer deadline)
{
    static const auto qt = QtFunction<bool (*)(QWaitCondition*, QMutex*, QDeadlineTimer)>("_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    WaitUnlocked unlocked(lockedMutex);
    return qt(this, lockedMutex, deadline);
}

bool QWaitCondition::wait(QMutex* lockedMutex, unsigned long time)
{
    static const auto qt = QtFunction<bool (*)(QWaitCondition*, QMutex*, unsigned long)>("_ZN14QWaitCondition4waitEP6QMutexm");
    WaitUnlocked unlocked(lockedMutex);
    return qt(this, lockedMutex, time);
}
