#include "host/desktop/FloatingWindowPlacement.h"

#include <QHash>
#include <QWindow>

#include "host/desktop/SwayIpc.h"
#include "host/desktop/X11Support.h"

namespace host {
namespace {

struct Kept {
    QRect frame;
    bool ruled = false;
};

// By X11 window id: one entry for each native window the panel ever had.
QHash<quint32, Kept>& keptWindows() {
    static QHash<quint32, Kept> kept;
    return kept;
}

QString moveTo(const QRect& frame) {
    return QStringLiteral("move absolute position %1 %2").arg(frame.x()).arg(frame.y());
}

// Waits until the X server has passed our queued requests on to the window manager.
void syncWithX() {
    if (xcb_connection_t* c = x11Connection())
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace

void keepFloatingAt(QWindow* window, const QRect& frame, FrameChange change) {
    SwayIpc* sway = SwayIpc::session();
    if (!sway || !window || !window->handle()) return;
    const auto xid = static_cast<quint32>(window->winId());
    Kept& kept = keptWindows()[xid];
    kept.frame = frame;
    if (!kept.ruled) {
        // Before it first maps: sway would give it the keyboard (it ignores the X11 wish).
        kept.ruled = sway->run(QStringLiteral("no_focus [id=%1]").arg(xid));
        // Each map makes a new container, centred and on one workspace only.
        sway->followWindow(xid, [sway, xid](qint64 container) {
            sway->run(QStringLiteral("[con_id=%1] sticky enable, border none, %2")
                          .arg(container)
                          .arg(moveTo(keptWindows().value(xid).frame)));
        });
    }
    if (!window->isVisible()) return;
    if (change == FrameChange::asked) {
        // sway centres a floating window on any request of its own client, even one for the
        // place it is in: the move must come after Qt's request, still queued, has reached sway.
        syncWithX();
    } else if (window->position() == frame.topLeft()) {
        return;
    }
    sway->run(QStringLiteral("[id=%1] %2").arg(xid).arg(moveTo(frame)));
}

}  // namespace host
