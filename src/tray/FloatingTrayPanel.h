#pragma once

#include <QWidget>

// The tray's window: frameless, above ordinary windows, on every workspace, shown without
// taking focus, yet able to take keyboard focus when the user clicks into a name field.
class FloatingTrayPanel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FloatingTrayPanel)
public:
    explicit FloatingTrayPanel(const QRect& contentRect = QRect(0, 0, 620, 88));

    // The window flags the panel is created with.
    static Qt::WindowFlags panelFlags();

    // Puts `view` in as the panel's only content, filling it.
    void setContentView(QWidget* view);
    QWidget* contentView() const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWindowState();
    void updateShape();

    QWidget* m_contentView = nullptr;
    QRect m_frame;  // where the tray wants the panel
};
