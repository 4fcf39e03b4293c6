#pragma once

#include <QList>

#include "style/PaletteView.h"

class PebbloraLabel;
class QLabel;
struct WelcomeSnapshot;

// The welcome window's setup checklist: a heading over four equally tall rows.
class ChecklistCard final : public PaletteView {
    Q_OBJECT
public:
    explicit ChecklistCard(const WelcomeSnapshot& snapshot, QWidget* parent = nullptr);

    const QList<QWidget*>& rows() const { return m_rows; }

private:
    PebbloraLabel* m_heading = nullptr;
    QList<QWidget*> m_rows;
};

// The plain-words note on the permissions the application needs: 112 high, or as tall as a
// longer body needs.
class PermissionsCard final : public PaletteView {
    Q_OBJECT
public:
    explicit PermissionsCard(QWidget* parent = nullptr);

    PebbloraLabel* body() const { return m_body; }
    // Adds the step that lets GNOME Shell tell us the application in front.
    void addShellExtensionStep();

private:
    QLabel* m_icon = nullptr;
    PebbloraLabel* m_title = nullptr;
    PebbloraLabel* m_body = nullptr;
};
