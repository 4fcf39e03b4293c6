#include "tray/FloatingTrayPanel.h"

#include <QEvent>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWindow>

#include "host/desktop/FloatingWindowPlacement.h"
#include "host/desktop/X11WindowState.h"
#include "style/PaletteView.h"

FloatingTrayPanel::FloatingTrayPanel(const QRect& contentRect) : QWidget(nullptr, panelFlags()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Shown without activation, the panel is rarely the active window; its buttons name
    // themselves all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // The rounded content view draws the only visible surface.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(contentRect);
    m_frame = contentRect;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The X window exists from here on; its workspace state must be in place before it maps.
    winId();
    applyWindowState();
}

Qt::WindowFlags FloatingTrayPanel::panelFlags() {
    // No Qt::WindowDoesNotAcceptFocus: the name fields must be able to take keystrokes.
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

void FloatingTrayPanel::setContentView(QWidget* view) {
    if (m_contentView) {
        layout()->removeWidget(m_contentView);
        m_contentView->deleteLater();
    }
    m_contentView = view;
    if (view) layout()->addWidget(view);
    updateShape();
}

void FloatingTrayPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateShape();
}

void FloatingTrayPanel::updateShape() {
    // Without a compositor the translucent corners would show black: cut them out instead.
    auto* surface = qobject_cast<PaletteView*>(m_contentView);
    if (!surface || surface->cornerRadius() <= 0 || !host::x11WithoutCompositing()) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), surface->cornerRadius(), surface->cornerRadius());
    const QRegion shape(path.toFillPolygon().toPolygon());
    // Qt hands a mask to the window system in device pixels, and only when it changes: on
    // a screen of another scale the same mask must go again, or it cuts the panel short.
    if (mask() == shape) clearMask();
    setMask(shape);
}

QWidget* FloatingTrayPanel::contentView() const {
    return m_contentView;
}

bool FloatingTrayPanel::event(QEvent* event) {
    // A flag change may recreate the native window, which then lacks the sticky and above
    // states; Show arrives before every mapping, WinIdChange after every recreation.
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) applyWindowState();
    // The frame the tray asks for arrives as our own move or resize; one from the window
    // system is where the compositor put the panel, which may not be there.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        if (!event->spontaneous()) m_frame = geometry();
        if (testAttribute(Qt::WA_WState_Created))
            host::keepFloatingAt(
                windowHandle(), m_frame,
                event->spontaneous() ? host::FrameChange::made : host::FrameChange::asked);
    }
    const bool handled = QWidget::event(event);
    // Moved to another screen, the panel may have another scale: its shape follows.
    if (event->type() == QEvent::ScreenChangeInternal) updateShape();
    return handled;
}

void FloatingTrayPanel::applyWindowState() {
    if (!testAttribute(Qt::WA_WState_Created)) return;
    host::keepFloatingOnAllWorkspaces(windowHandle());
    host::keepFloatingAt(windowHandle(), m_frame, host::FrameChange::made);
}
