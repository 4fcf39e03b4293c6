#pragma once

#include <functional>

#include <QDateTime>

namespace host {

// The current moment; the log and the naming read it, tests can fix it.
QDateTime now();

// Replaces the clock for the lifetime of the object (tests only).
class ScopedClock final {
public:
    explicit ScopedClock(std::function<QDateTime()> clock);
    explicit ScopedClock(const QDateTime& fixed);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::function<QDateTime()> m_previous;
};

}  // namespace host
