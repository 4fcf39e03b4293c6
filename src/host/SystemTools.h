#pragma once

#include <QString>

namespace host {

// The command-line tools the application runs to change system settings.
struct SystemTools {
    QString defaults;  // reads and writes preferences domains
    QString killall;
};

// The bundled pebblora-defaults beside the running executable, and /usr/bin/killall.
SystemTools systemTools();

// Replaces the table for the lifetime of the object (tests only).
class ScopedSystemTools final {
public:
    explicit ScopedSystemTools(SystemTools tools);
    ~ScopedSystemTools();
    ScopedSystemTools(const ScopedSystemTools&) = delete;
    ScopedSystemTools& operator=(const ScopedSystemTools&) = delete;

private:
    bool m_hadPrevious;
    SystemTools m_previous;
};

}  // namespace host
