/*
 * Both helpers turn failure into a null or none value, so callers test the result and handle no
 * xcb error themselves.
 */
#include "host/desktop/X11Support.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

namespace host {

// The qGuiApp test keeps this callable before the application object exists.
xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Passing 0 creates a name the server lacks, so none means a failed request, not an unknown name.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                            &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace host
