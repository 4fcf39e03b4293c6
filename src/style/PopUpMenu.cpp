#include "style/PopUpMenu.h"

#include <QWheelEvent>

PopUpMenu::PopUpMenu(QWidget* parent) : QComboBox(parent) {
    // Wheel focus would hand it the focus, and with it the choice, on the first notch.
    setFocusPolicy(Qt::StrongFocus);
}

void PopUpMenu::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();  // on to the parent, which may scroll
        return;
    }
    QComboBox::wheelEvent(event);
}
