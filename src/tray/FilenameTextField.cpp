/*
 * Edits a file name in two modes decided by keyboard focus. With focus, the four editing shortcuts
 * are first claimed from application shortcuts in event(), then arrive as an ordinary key press
 * and are carried out from keyPressEvent(). Without focus, a name too wide for the field is
 * painted here with its middle elided; the stored text stays complete.
 */
#include "tray/FilenameTextField.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

FilenameTextField::FilenameTextField(QWidget* parent) : QLineEdit(parent) {}

bool FilenameTextField::isEditing() const {
    return hasFocus();
}

bool FilenameTextField::isEditingShortcut(const QKeyEvent* event) const {
    // Exactly Ctrl: Shift, Alt, Meta or a keypad key with it is some other shortcut.
    if (event->modifiers() != Qt::ControlModifier) return false;
    if (!isEditing()) return false;
    // This list and the switch in performKeyEquivalent must name the same keys: one added here
    // alone would be claimed but not carried out there.
    switch (event->key()) {
        case Qt::Key_A:
        case Qt::Key_C:
        case Qt::Key_V:
        case Qt::Key_X:
            return true;
        default:
            return false;
    }
}

bool FilenameTextField::performKeyEquivalent(QKeyEvent* event) {
    if (!isEditingShortcut(event)) return false;
    switch (event->key()) {
        case Qt::Key_A:
            selectAll();
            break;
        case Qt::Key_C:
            copy();
            break;
        case Qt::Key_V:
            paste();
            break;
        case Qt::Key_X:
            cut();
            break;
        default:
            return false;
    }
    // True even if the action changed nothing, such as a paste from an empty clipboard, so the key
    // goes no further.
    return true;
}

bool FilenameTextField::event(QEvent* event) {
    // Keep application shortcuts from taking the four editing keys away from the field.
    if (event->type() == QEvent::ShortcutOverride &&
        isEditingShortcut(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as a normal KeyPress instead of
        // triggering a shortcut.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void FilenameTextField::keyPressEvent(QKeyEvent* event) {
    if (performKeyEquivalent(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FilenameTextField::mousePressEvent(QMouseEvent* event) {
    // The tray is shown without activation; a click into the name is the moment it takes
    // keyboard focus.
    if (QWidget* top = window(); top && !top->isActiveWindow()) top->activateWindow();
    QLineEdit::mousePressEvent(event);
}

QRect FilenameTextField::textArea() const {
    // Painting and eliding share this rectangle, so the measured width matches the drawn one: 200
    // pixels of contents without text margins leave 196.
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    area = area.marginsRemoved(margins);
    // QLineEdit's own horizontal text margin.
    return area.adjusted(2, 0, -2, 0);
}

QString FilenameTextField::displayedText() const {
    if (isEditing()) return text();
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, textArea().width());
}

void FilenameTextField::paintEvent(QPaintEvent* event) {
    // QLineEdit would cut a long name off at the edge, so it paints only while editing or when the
    // name fits.
    if (isEditing() || fontMetrics().horizontalAdvance(text()) <= textArea().width()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The base class is not called on this path, so the panel has to be drawn before the text.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(textArea(), Qt::AlignVCenter | Qt::AlignLeft, displayedText());
}
