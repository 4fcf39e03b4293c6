#pragma once

#include <QList>

#include "style/PaletteView.h"
#include "welcome/WelcomeSnapshot.h"

class ChecklistCard;
class PebbloraLabel;
class PermissionsCard;
class PopUpMenu;
class QCheckBox;
class QLabel;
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
    static constexpr int contentWidth = 620;
    static constexpr int contentHeight = 886;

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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void layoutContent();
    // Places every piece with the vertical distances scaled by `scale`; returns the height
    // the content needs at that scale.
    int layoutWithGapScale(qreal scale);
    QPushButton* symbolButton(const QString& title, const QString& symbol,
                              const QString& description);
    template <typename Option>
    PopUpMenu* optionMenu(Option current, const QString& name);

    WelcomeSnapshot m_snapshot;
    bool m_placed = false;

    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_content = nullptr;

    QLabel* m_logo = nullptr;
    PebbloraLabel* m_title = nullptr;
    PebbloraLabel* m_subtitle = nullptr;
    PebbloraLabel* m_instantPill = nullptr;
    PebbloraLabel* m_readyPill = nullptr;
    QPushButton* m_instantButton = nullptr;
    QList<PaletteView*> m_readinessCards;
    PebbloraLabel* m_privacyNote = nullptr;
    ChecklistCard* m_checklist = nullptr;
    PermissionsCard* m_permissions = nullptr;
    PebbloraLabel* m_general = nullptr;
    QCheckBox* m_startAtLogin = nullptr;
    QPushButton* m_recentButton = nullptr;
    QPushButton* m_changeFolderButton = nullptr;
    PebbloraLabel* m_folderLabel = nullptr;
    PebbloraLabel* m_behavior = nullptr;
    PebbloraLabel* m_autoCopyLabel = nullptr;
    PopUpMenu* m_autoCopyMenu = nullptr;
    PebbloraLabel* m_helpText = nullptr;
    PebbloraLabel* m_trayDurationLabel = nullptr;
    PopUpMenu* m_trayDurationMenu = nullptr;
    PebbloraLabel* m_trayPositionLabel = nullptr;
    PopUpMenu* m_trayPositionMenu = nullptr;
    PebbloraLabel* m_folderPath = nullptr;
    QPushButton* m_doneButton = nullptr;
    QPushButton* m_feedbackButton = nullptr;
};
