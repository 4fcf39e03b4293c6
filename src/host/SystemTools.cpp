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

ScopedSystemTools::ScopedSystemTools(SystemTools tools)
    : m_hadPrevious(overrideTools().has_value()),
      m_previous(overrideTools().value_or(SystemTools{})) {
    overrideTools() = std::move(tools);
}

ScopedSystemTools::~ScopedSystemTools() {
    if (m_hadPrevious)
        overrideTools() = m_previous;
    else
        overrideTools().reset();
}

}  // namespace host
