/*
 * Gives every file the same icon and plays out application switches for tests.
 */
#include "support/FakeWorkspace.h"

#include "host/desktop/SymbolImages.h"

namespace testing_support {

QIcon FakeWorkspace::iconForFile(const QString&) {
    return host::symbolImage(QStringLiteral("doc"));
}

void FakeWorkspace::activate(const host::RunningApplication& application) {
    // Set before the signal, so slots asking for the frontmost application get the new one.
    frontmost = application;
    Q_EMIT applicationActivated(application);
}

}  // namespace testing_support
