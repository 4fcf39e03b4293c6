/*
 * Reads the time from one replaceable function behind a mutex, or from the system clock when none
 * is set; replacements nest, each putting back what it found, so they must end in reverse order.
 */
#include "host/Clock.h"

#include <mutex>

namespace host {
namespace {

std::mutex& clockMutex() {
    static std::mutex m;
    return m;
}

std::function<QDateTime()>& clockFunction() {
    static std::function<QDateTime()> fn;
    return fn;
}

}  // namespace

QDateTime now() {
    std::function<QDateTime()> fn;
    {
        std::lock_guard lock(clockMutex());
        fn = clockFunction();
    }
    // Called on the copy with the lock released, so a slow clock holds up no other thread.
    return fn ? fn() : QDateTime::currentDateTime();
}

ScopedClock::ScopedClock(std::function<QDateTime()> clock) {
    std::lock_guard lock(clockMutex());
    m_previous = std::exchange(clockFunction(), std::move(clock));
}

ScopedClock::ScopedClock(const QDateTime& fixed) : ScopedClock([fixed] { return fixed; }) {}

ScopedClock::~ScopedClock() {
    std::lock_guard lock(clockMutex());
    clockFunction() = std::move(m_previous);
}

}  // namespace host
