#pragma once
// A value that one thread writes and others read without a lock (run flags, counters read
// by network threads), kept in the resettable state structs of the programs: unlike
// std::atomic it copies and assigns, so a whole struct can be put back to its first values.
#include <atomic>

template <class T>
class TAtomicValue
{
public:
    TAtomicValue(T value = T{}) : value_(value) {}
    TAtomicValue(const TAtomicValue& other) : value_(other.load()) {}
    TAtomicValue& operator=(const TAtomicValue& other)
    {
        store(other.load());
        return *this;
    }
    TAtomicValue& operator=(T value)
    {
        store(value);
        return *this;
    }
    operator T() const { return load(); }
    T load() const { return value_.load(std::memory_order_acquire); }
    void store(T value) { value_.store(value, std::memory_order_release); }

private:
    std::atomic<T> value_;
};
