#pragma once

#include <QList>
#include <QVBoxLayout>

class ChecklistCard;
class PaletteView;
class PebbloraLabel;
class PermissionsCard;
class PopUpMenu;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpacerItem;

// The pieces of the welcome window, top to bottom.
struct WelcomePieces {
    QLabel* logo = nullptr;
    PebbloraLabel* title = nullptr;
    PebbloraLabel* subtitle = nullptr;
    PebbloraLabel* instantPill = nullptr;
    PebbloraLabel* readyPill = nullptr;
    QPushButton* instantButton = nullptr;
    QList<PaletteView*> readinessCards;
    PebbloraLabel* privacyNote = nullptr;
    ChecklistCard* checklist = nullptr;
    PermissionsCard* permissions = nullptr;
    PebbloraLabel* general = nullptr;
    QCheckBox* startAtLogin = nullptr;
    QPushButton* recentButton = nullptr;
    QPushButton* changeFolderButton = nullptr;
    PebbloraLabel* folderLabel = nullptr;
    PebbloraLabel* behavior = nullptr;
    PebbloraLabel* autoCopyLabel = nullptr;
    PopUpMenu* autoCopyMenu = nullptr;
    PebbloraLabel* helpText = nullptr;
    PebbloraLabel* trayDurationLabel = nullptr;
    PopUpMenu* trayDurationMenu = nullptr;
    PebbloraLabel* trayPositionLabel = nullptr;
    PopUpMenu* trayPositionMenu = nullptr;
    PebbloraLabel* folderPath = nullptr;
    QPushButton* doneButton = nullptr;
    QPushButton* feedbackButton = nullptr;
};

// The welcome window's column of rows, at the design's distances. The design measures a
// distance from a piece, not from its row (from the "Start at login" box, not from the
// taller button centred beside it), so each gap is that distance less what the rows reach
// beyond those pieces. With a font that needs more height than the window has, the
// distances shrink evenly, down to 30%, so that everything still fits. The column asks
// for no height of its own: the window fixes it, and the Tab order is the order of the rows.
class WelcomeLayout final : public QVBoxLayout {
    Q_DISABLE_COPY_MOVE(WelcomeLayout)
public:
    static constexpr int kLogoSize = 54;

    explicit WelcomeLayout(const WelcomePieces& pieces);

    void setGeometry(const QRect& rect) override;
    bool hasHeightForWidth() const override { return false; }
    QSize minimumSize() const override { return {0, 0}; }

private:
    // A row of the column; the distances above and below it are measured from `top` and
    // `bottom`, pieces centred in it (from the row itself where none).
    struct Row {
        QLayoutItem* item;
        const QWidget* top;
        const QWidget* bottom;
    };
    struct Gap {
        QSpacerItem* spacer;
        int distance;
        bool shrinks;
        int rowAbove;  // indices into m_rows; -1 for none
        int rowBelow;
    };

    void addRow(QLayoutItem* row, const QWidget* top = nullptr, const QWidget* bottom = nullptr);
    void addRow(QWidget* piece);
    void addGap(int distance, bool shrinks = true);
    // A gap that also takes the height the rows leave.
    void addFlexibleGap(int distance);
    // A distance inside a row, shrinking with the others; the row takes the spacer.
    QSpacerItem* innerGap(int distance);

    // The gap's height at `scale`; below zero where the rows would overlap.
    int gapHeight(const Gap& gap, qreal scale) const;
    // How far the row reaches above its top piece and below its bottom piece.
    int reachAbove(int row) const;
    int reachBelow(int row) const;
    int measuredHeight(int width) const;
    // Widens the Instant and Private cards for a detail that would not fit, so long as the
    // Folder card keeps room for a name; true when they changed.
    bool fitCards(int width);

    WelcomePieces m_pieces;
    QHBoxLayout* m_cardsRow = nullptr;
    QList<Row> m_rows;
    QList<Gap> m_gaps;
    int m_shrinkingTotal = 0;
};
