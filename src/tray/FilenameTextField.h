#pragma once

#include <QLineEdit>

class QKeyEvent;

// A row's editable file name. While it is being edited, exactly Ctrl+A, C, V and X are
// handled here (select all, copy, paste, cut); everything else goes to QLineEdit. When it
// is not being edited a long name is shown shortened in the middle.
class FilenameTextField final : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilenameTextField)
public:
    explicit FilenameTextField(QWidget* parent = nullptr);

    // True when the key was one of the four editing shortcuts and was carried out.
    bool performKeyEquivalent(QKeyEvent* event);

    // The text as shown when the field is not being edited.
    QString displayedText() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isEditing() const;
    bool isEditingShortcut(const QKeyEvent* event) const;
    QRect textArea() const;
};
