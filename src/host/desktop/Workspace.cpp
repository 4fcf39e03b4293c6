/*
 * Gives access to the workspace in use and lists the screens in device pixels. A static pointer
 * holds a temporary replacement; while it is null, the desktop's own workspace is created on first
 * use.
 */
#include "host/desktop/Workspace.h"

#include <QGuiApplication>
#include <QScreen>

#include "host/desktop/DesktopWorkspace.h"
#include "host/desktop/MainScreen.h"

namespace host {
namespace {

Workspace*& overrideWorkspace() {
    static Workspace* current = nullptr;
    return current;
}

}  // namespace

QList<ScreenArea> Workspace::screenAreas() {
    QList<ScreenArea> areas;
    // The screens belong to the GUI application, so without one the list is empty.
    if (!qGuiApp) return areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas.append(
            {devicePixels(screen->geometry(), screen), devicePixels(visibleFrame(screen), screen)});
    }
    return areas;
}

Workspace& workspace() {
    if (overrideWorkspace()) return *overrideWorkspace();
    static DesktopWorkspace* desktop = new DesktopWorkspace();  // lives until exit
    return *desktop;
}

ScopedWorkspace::ScopedWorkspace(Workspace* replacement) : m_previous(overrideWorkspace()) {
    overrideWorkspace() = replacement;
}

ScopedWorkspace::~ScopedWorkspace() {
    // Restoring the saved pointer lets guards nest, provided they end in reverse order.
    overrideWorkspace() = m_previous;
}

}  // namespace host
