#include "host/Workspace.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

#include "host/DesktopWorkspace.h"

namespace host {
namespace {

Workspace*& overrideWorkspace() {
    static Workspace* current = nullptr;
    return current;
}

// Qt scales a screen's size but keeps its origin in device pixels, and scales the
// available area about that origin.
QRect devicePixels(const QRect& logical, QPoint origin, qreal ratio) {
    const auto scaled = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
    const QPoint offset = logical.topLeft() - origin;
    return QRect(origin + QPoint(scaled(offset.x()), scaled(offset.y())),
                 QSize(scaled(logical.width()), scaled(logical.height())));
}

}  // namespace

QList<ScreenArea> Workspace::screenAreas() {
    QList<ScreenArea> areas;
    if (!qGuiApp) return areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QPoint origin = screen->geometry().topLeft();
        const qreal ratio = screen->devicePixelRatio();
        areas.append({devicePixels(screen->geometry(), origin, ratio),
                      devicePixels(screen->availableGeometry(), origin, ratio)});
    }
    return areas;
}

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
