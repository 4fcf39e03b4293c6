/*
 * Drives a pointer over a Wayland connection of its own, through the wlr virtual pointer protocol.
 * The constructor connects, picks the manager out of the registry and creates the pointer from it;
 * if connecting or finding the manager fails, m_pointer stays null and click() returns false.
 * Requests are only queued on the client side, so each stage ends in a roundtrip, which sends them
 * and waits until the compositor has handled them.
 */
#include "VirtualPointer.h"

#include <wayland-client.h>

#include <cstring>

#include <QFile>

#include "support/TestSupport.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace e2e {
namespace {

constexpr uint32_t kLeftButton = 0x110;  // BTN_LEFT
constexpr uint32_t kWidth = 1920, kHeight = 1080;

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        *static_cast<zwlr_virtual_pointer_manager_v1**>(data) =
            static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void globalRemoved(void*, wl_registry*, uint32_t) {}

}  // namespace

VirtualPointer::VirtualPointer(const QString& waylandDisplay) {
    m_display = wl_display_connect(QFile::encodeName(waylandDisplay).constData());
    if (!m_display) return;
    static const wl_registry_listener listener{&global, &globalRemoved};
    wl_registry* registry = wl_display_get_registry(m_display);
    // global() receives &m_manager as its data and writes the member through it. It runs during
    // the roundtrip below, so m_manager is still null before that.
    wl_registry_add_listener(registry, &listener, &m_manager);
    wl_display_roundtrip(m_display);
    wl_registry_destroy(registry);
    if (!m_manager) return;
    m_pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(m_manager, nullptr);
    wl_display_roundtrip(m_display);
}

VirtualPointer::~VirtualPointer() {
    // The proxies live on the connection, so they are destroyed before it is closed.
    if (m_pointer) zwlr_virtual_pointer_v1_destroy(m_pointer);
    if (m_manager) zwlr_virtual_pointer_manager_v1_destroy(m_manager);
    if (m_display) wl_display_disconnect(m_display);
}

bool VirtualPointer::click(QPoint at) {
    if (!m_pointer) return false;
    // The position is sent as a fraction of the extents: (960, 540) of 1920x1080 is the middle.
    // Coordinates must not be negative, as the casts would wrap them.
    zwlr_virtual_pointer_v1_motion_absolute(m_pointer, 0, static_cast<uint32_t>(at.x()),
                                            static_cast<uint32_t>(at.y()), kWidth, kHeight);
    zwlr_virtual_pointer_v1_frame(m_pointer);
    wl_display_roundtrip(m_display);
    // Let the window under it see the pointer come in before the button, as with a hand.
    testing_support::processEventsFor(std::chrono::milliseconds(150));
    // Each state gets a frame of its own, so that press and release arrive as two separate events.
    for (uint32_t state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
        zwlr_virtual_pointer_v1_button(m_pointer, 0, kLeftButton, state);
        zwlr_virtual_pointer_v1_frame(m_pointer);
    }
    return wl_display_roundtrip(m_display) >= 0;
}

}  // namespace e2e
