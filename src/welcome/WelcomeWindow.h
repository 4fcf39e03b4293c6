#pragma once

#include "style/PaletteView.h"
#include "welcome/WelcomeLayout.h"
#include "welcome/WelcomeSnapshot.h"

class PopUpMenu;
class QPushButton;
class QScrollArea;

// The welcome and settings window: readiness at a glance, a setup checklist and every
// setting. Built once from a snapshot and kept; it reports what the user does by signal.
// Its content is 620 by 886; on a screen lower than that the window is lower and the
// content scrolls inside it.
class WelcomeWindow final : public PaletteView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WelcomeWindow)
public:
    static constexpr int kContentWidth = 620;
    static constexpr int kContentHeight = 886;

    explicit WelcomeWindow(const WelcomeSnapshot& snapshot, QWidget* parent = nullptr);

    // Shows the window in front, restored if minimised, and gives it the focus; the first
    // time centred on the screen the user works on.
    void present();
    // Centres the window's frame, which adds `frame` to it, on `area`, lower than its
    // content where the area is lower.
    void centreOn(const QRect& area, const QMargins& frame);

    // The widget all the pieces sit on, inside the scrolling area.
    QWidget* contentView() const;

    const WelcomeSnapshot& snapshot() const { return m_snapshot; }

    // Puts the "Start at login" box in the state the system reports after a change.
    void showStartAtLogin(bool enabled);

Q_SIGNALS:
    void makeInstantClicked();
    void startAtLoginClicked(Qt::CheckState state);
    void recentScreenshotsClicked();
    void changeFolderClicked();
    void copyBehaviorChosen(int index);
    void trayDurationChosen(int index);
    void trayPositionChosen(int index);
    void doneClicked();
    void feedbackClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    QPushButton* symbolButton(const QString& title, const QString& symbol,
                              const QString& description);
    template <typename Option>
    PopUpMenu* optionMenu(Option current, const QString& name);

    WelcomeSnapshot m_snapshot;
    bool m_placed = false;

    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_content = nullptr;
    WelcomePieces m_pieces;
};
