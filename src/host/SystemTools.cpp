/*
 * Hands out the tool paths by value: the defaults, unless a ScopedSystemTools has put its own
 * table in place.
 */
#include "host/SystemTools.h"

#include <optional>

#include <QCoreApplication>

namespace host {
namespace {

std::optional<SystemTools>& overrideTools() {
    static std::optional<SystemTools> tools;
    return tools;
}

QString bundledDefaultsTool() {
    // Installed next to pebblora; in the build tree both land in bin/.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/pebblora-defaults");
}

}  // namespace

SystemTools systemTools() {
    if (overrideTools()) return *overrideTools();
    return SystemTools{bundledDefaultsTool(), QStringLiteral("/usr/bin/killall")};
}

// The flag is needed because an empty table and no table at all look the same in `previous`; the
// destructor must restore the right one.
ScopedSystemTools::ScopedSystemTools(SystemTools tools)
    : hadPrevious(overrideTools().has_value()), previous(overrideTools().value_or(SystemTools{})) {
    overrideTools() = std::move(tools);
}

ScopedSystemTools::~ScopedSystemTools() {
    if (hadPrevious)
        overrideTools() = previous;
    else
        overrideTools().reset();
}

}  // namespace host
