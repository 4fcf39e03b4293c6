#pragma once

#include <QPoint>
#include <QString>

struct wl_display;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace e2e {

// A pointer of our own on a wlroots compositor that has no input devices: moves to a point of
// the 1920x1080 output and clicks there with the left button.
class VirtualPointer final {
public:
    explicit VirtualPointer(const QString& waylandDisplay);
    ~VirtualPointer();
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    bool isValid() const { return m_pointer != nullptr; }
    bool click(QPoint at);

private:
    wl_display* m_display = nullptr;
    zwlr_virtual_pointer_manager_v1* m_manager = nullptr;
    zwlr_virtual_pointer_v1* m_pointer = nullptr;
};

}  // namespace e2e
