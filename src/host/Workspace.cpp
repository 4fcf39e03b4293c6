#include "host/Workspace.h"

#include "host/DesktopWorkspace.h"

namespace host {
namespace {

Workspace*& overrideWorkspace() {
    static Workspace* current = nullptr;
    return current;
}

}  // namespace

Workspace& workspace() {
    if (overrideWorkspace()) return *overrideWorkspace();
    static DesktopWorkspace* desktop = new DesktopWorkspace();  // lives until exit
    return *desktop;
}

ScopedWorkspace::ScopedWorkspace(Workspace* replacement) : previous(overrideWorkspace()) {
    overrideWorkspace() = replacement;
}

ScopedWorkspace::~ScopedWorkspace() { overrideWorkspace() = previous; }

}  // namespace host
