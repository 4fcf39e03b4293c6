#pragma once

#include <QComboBox>

// A pop-up menu of fixed choices. The mouse wheel passing over it scrolls what lies
// beneath, as in a settings page; it changes the choice only once the user has opened the
// menu or given it the focus.
class PopUpMenu final : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PopUpMenu)
public:
    explicit PopUpMenu(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
