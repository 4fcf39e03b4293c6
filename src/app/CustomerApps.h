#pragma once

#include <optional>

#include <QString>

namespace CustomerApps {

// Lower-cased, case- and diacritic-folded, without blanks and hyphens.
QString normalizedName(const QString& name);

// False for the application itself and for system parts that show during a screenshot.
bool isCustomerApp(const QString& name, const std::optional<QString>& bundleIdentifier,
                   const QString& ownBundleIdentifier);

}  // namespace CustomerApps
