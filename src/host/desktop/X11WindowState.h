#pragma once

#include <optional>

#include <QStringList>

class QWindow;

namespace host {

// Keeps a floating window on every workspace, above ordinary windows and out of the task
// bar. Call after the native window exists and again whenever it is recreated; works on
// mapped and unmapped windows alike. Does nothing without X11.
void keepFloatingOnAllWorkspaces(QWindow* window);

// True on an X11 screen that no compositing manager draws: translucent window parts show
// black there, so rounded windows need a shape mask instead.
bool x11WithoutCompositing();

// What the X server holds for a window: its _NET_WM_STATE atom names and _NET_WM_DESKTOP.
struct X11WindowState {
    QStringList states;
    std::optional<quint32> desktop;
};

// None without X11 or without a native window.
std::optional<X11WindowState> readX11WindowState(QWindow* window);

}  // namespace host
