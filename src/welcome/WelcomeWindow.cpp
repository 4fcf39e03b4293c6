#include "welcome/WelcomeWindow.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QWindow>

#include "host/desktop/SymbolImages.h"
#include "host/desktop/WindowFrame.h"
#include "style/PebbloraAssets.h"
#include "style/PebbloraLabel.h"
#include "style/PebbloraPalette.h"
#include "style/PebbloraStyle.h"
#include "style/PopUpMenu.h"
#include "style/WindowPlacement.h"
#include "welcome/WelcomeCards.h"

namespace {

constexpr int kMargin = 28;       // the window's own edges
constexpr int kInnerMargin = 34;  // text and controls set in a little further
constexpr int kPillHeight = 24;
// The sum of the vertical distances between the window's pieces, which give when the
// content is taller than the window.
constexpr int kScaledGaps =
    8 + 18 + 22 + 16 + 16 + 14 + 24 + 12 + 10 + 26 + 14 + 6 + 14 + 12 + 26 + 16;

int bottomOf(const QWidget* widget) {
    return widget->geometry().y() + widget->height();
}
int rightOf(const QWidget* widget) {
    return widget->geometry().x() + widget->width();
}

int hintHeight(const QWidget* widget) {
    return widget->sizeHint().height();
}

// A pill as wide as the table says, or wider where the font needs it.
int fittingWidth(const QLabel* pill, int width) {
    return std::max(width, pill->fontMetrics().horizontalAdvance(pill->text()) + 16);
}

// The width a readiness card needs to show its title and detail whole.
int cardFittingWidth(const QWidget* card) {
    int text = 0;
    for (const char* name : {"title", "detail"})
        if (const auto* label = card->findChild<QLabel*>(QLatin1String(name)))
            text = std::max(text, label->fontMetrics().horizontalAdvance(label->text()));
    return 12 + 22 + 10 + text + 10 + 2;
}

// The largest size up to `pixelSize` at which `text` fits on one line of `width`.
QFont fittingFont(const QString& text, int pixelSize, QFont::Weight weight, int width) {
    QFont font = PebbloraStyle::systemFont(pixelSize, weight);
    while (pixelSize > 18 && QFontMetrics(font).horizontalAdvance(text) > width)
        font = PebbloraStyle::systemFont(--pixelSize, weight);
    return font;
}

// Puts `widget` at `x` with `width`, vertically centred on `anchor`.
void centreBeside(QWidget* widget, const QWidget* anchor, int x, int width, int height) {
    const int y = anchor->geometry().y() + (anchor->height() - height) / 2;
    widget->setGeometry(x, y, width, height);
}

void placeWrapping(QWidget* label, int x, int y, int width) {
    label->setGeometry(x, y, width, label->heightForWidth(width));
}

PebbloraLabel* textLabel(const QString& text, const QFont& font, const QColor& color,
                         bool wrapping) {
    auto* label = new PebbloraLabel(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(wrapping);
    return label;
}

QFont monospacedFont(QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    font.setWeight(weight);
    return font;
}

}  // namespace

WelcomeWindow::WelcomeWindow(const WelcomeSnapshot& snapshot, QWidget* parent)
    : PaletteView(parent), m_snapshot(snapshot) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Pebblora"));
    setFixedSize(contentWidth, contentHeight);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("welcomeScroll"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    // The window's own fill shows through.
    m_scrollArea->setAutoFillBackground(false);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("welcomeContent"));
    m_content->setMinimumHeight(contentHeight);
    m_content->installEventFilter(this);
    build();
    m_scrollArea->setWidget(m_content);
    m_scrollArea->setGeometry(rect());
}

void WelcomeWindow::present() {
    if (!m_placed) {
        winId();
        centreOn(WindowPlacement::mainArea(), host::frameMargins(windowHandle()));
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void WelcomeWindow::centreOn(const QRect& area, const QMargins& frame) {
    m_placed = true;
    const QRect placed = WindowPlacement::centred(QSize(contentWidth, contentHeight), frame, area);
    setFixedSize(placed.size());
    setGeometry(placed);
}

QWidget* WelcomeWindow::contentView() const {
    return m_content;
}

bool WelcomeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::Resize) layoutContent();
    return PaletteView::eventFilter(watched, event);
}

void WelcomeWindow::keyPressEvent(QKeyEvent* event) {
    // Only keys no control took arrive here: Return that picks a menu item stays there.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            if (plain) {
                m_doneButton->click();
                return;
            }
            break;
        default:
            break;
    }
    PaletteView::keyPressEvent(event);
}

void WelcomeWindow::showStartAtLogin(bool enabled) {
    m_startAtLogin->setChecked(enabled);
}

void WelcomeWindow::build() {
    const bool instant = m_snapshot.thumbnailDisabled;

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setPixmap(PebbloraAssets::logoImage().pixmap(QSize(54, 54), qApp->devicePixelRatio()));

    // One line: a wider desktop font takes a slightly smaller size rather than wrap.
    const QString title = QStringLiteral("Your screenshots, already handled.");
    m_title = textLabel(title, fittingFont(title, 25, QFont::Bold, contentWidth - 2 * kMargin - 68),
                        PebbloraPalette::primaryText(), false);
    m_subtitle = textLabel(
        QStringLiteral("Pebblora catches each new screenshot, gives it a useful name, and keeps "
                       "copy, drag, reveal, and delete one click away."),
        PebbloraStyle::systemFont(14, QFont::Medium), PebbloraPalette::secondaryText(), true);

    m_instantPill = PebbloraStyle::pill(
        instant ? QStringLiteral("Instant mode on") : QStringLiteral("Instant mode off"),
        instant ? PebbloraPalette::teal() : PebbloraPalette::amber());
    m_instantPill->setObjectName(QStringLiteral("instantPill"));
    m_readyPill =
        PebbloraStyle::pill(QStringLiteral("Ready for screenshots"), PebbloraPalette::blue());
    m_readyPill->setObjectName(QStringLiteral("readyPill"));
    m_instantButton = new QPushButton(instant ? QStringLiteral("Instant Mode On")
                                              : QStringLiteral("Make Instant"));
    m_instantButton->setObjectName(QStringLiteral("instantButton"));
    m_instantButton->setEnabled(!instant);
    connect(m_instantButton, &QPushButton::clicked, this, &WelcomeWindow::makeInstantClicked);

    const QColor instantColor = instant ? PebbloraPalette::teal() : PebbloraPalette::amber();
    m_readinessCards = {
        PebbloraStyle::readinessCard(QStringLiteral("Instant"),
                                     instant ? QStringLiteral("Screenshot delay is off")
                                             : QStringLiteral("Turn off screenshot delay"),
                                     QStringLiteral("bolt.fill"), instantColor),
        PebbloraStyle::readinessCard(QStringLiteral("Private"), QStringLiteral("Local naming only"),
                                     QStringLiteral("lock.fill"), PebbloraPalette::teal()),
        PebbloraStyle::readinessCard(QStringLiteral("Folder"),
                                     m_snapshot.folderName().isEmpty() ? QStringLiteral("Selected")
                                                                       : m_snapshot.folderName(),
                                     QStringLiteral("folder.fill"), PebbloraPalette::blue()),
    };
    m_readinessCards[0]->setObjectName(QStringLiteral("instantCard"));
    m_readinessCards[1]->setObjectName(QStringLiteral("privateCard"));
    m_readinessCards[2]->setObjectName(QStringLiteral("folderCard"));

    m_privacyNote = textLabel(
        QStringLiteral("Privacy: screenshots stay on this computer. Pebblora uses local OCR for "
                       "naming and does not upload your images."),
        PebbloraStyle::systemFont(13, QFont::Medium), PebbloraPalette::secondaryText(), true);
    m_privacyNote->setObjectName(QStringLiteral("privacyNote"));

    m_checklist = new ChecklistCard(m_snapshot);
    m_checklist->setObjectName(QStringLiteral("checklist"));
    m_permissions = new PermissionsCard;
    m_permissions->setObjectName(QStringLiteral("permissions"));
    if (m_snapshot.shellExtensionNeeded) m_permissions->addShellExtensionStep();

    m_general = PebbloraStyle::sectionLabel(QStringLiteral("General"));
    m_startAtLogin = new QCheckBox(QStringLiteral("Start at login"));
    m_startAtLogin->setObjectName(QStringLiteral("startAtLogin"));
    m_startAtLogin->setChecked(m_snapshot.loginItemEnabled);
    connect(m_startAtLogin, &QCheckBox::clicked, this,
            [this] { Q_EMIT startAtLoginClicked(m_startAtLogin->checkState()); });
    m_recentButton =
        symbolButton(QStringLiteral("Recent Screenshots"), QStringLiteral("clock.arrow.circlepath"),
                     QStringLiteral("Recent Screenshots"));
    m_recentButton->setObjectName(QStringLiteral("recentButton"));
    connect(m_recentButton, &QPushButton::clicked, this, &WelcomeWindow::recentScreenshotsClicked);
    m_changeFolderButton = symbolButton(QStringLiteral("Change Folder"), QStringLiteral("folder"),
                                        QStringLiteral("Change Screenshot Folder"));
    m_changeFolderButton->setObjectName(QStringLiteral("changeFolderButton"));
    connect(m_changeFolderButton, &QPushButton::clicked, this, &WelcomeWindow::changeFolderClicked);
    m_folderLabel = textLabel(m_snapshot.folderNameOrPath(), monospacedFont(QFont::Medium),
                              PebbloraPalette::secondaryText(), false);
    m_folderLabel->setObjectName(QStringLiteral("folderLabel"));
    m_folderLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_folderLabel->setElideMode(Qt::ElideMiddle);
    m_folderLabel->setToolTip(m_snapshot.folderPath());

    m_behavior = PebbloraStyle::sectionLabel(QStringLiteral("Behavior"));
    m_autoCopyLabel = PebbloraStyle::label(QStringLiteral("Auto-copy"));
    m_autoCopyMenu = optionMenu(m_snapshot.copyBehavior, QStringLiteral("autoCopyMenu"));
    connect(m_autoCopyMenu, &QComboBox::activated, this, &WelcomeWindow::copyBehaviorChosen);
    m_helpText = textLabel(
        QStringLiteral("Picture is best for chats. File is best for uploads and attachments."),
        PebbloraStyle::systemFont(11, QFont::Normal), PebbloraPalette::tertiaryText(), true);
    m_helpText->setObjectName(QStringLiteral("helpText"));
    m_trayDurationLabel = PebbloraStyle::label(QStringLiteral("Tray duration"));
    m_trayDurationMenu = optionMenu(m_snapshot.trayDuration, QStringLiteral("trayDurationMenu"));
    connect(m_trayDurationMenu, &QComboBox::activated, this, &WelcomeWindow::trayDurationChosen);
    m_trayPositionLabel = PebbloraStyle::label(QStringLiteral("Tray position"));
    m_trayPositionMenu = optionMenu(m_snapshot.trayPosition, QStringLiteral("trayPositionMenu"));
    connect(m_trayPositionMenu, &QComboBox::activated, this, &WelcomeWindow::trayPositionChosen);

    m_folderPath = textLabel(m_snapshot.folderPath(), monospacedFont(QFont::Normal),
                             PebbloraPalette::tertiaryText(), false);
    m_folderPath->setObjectName(QStringLiteral("folderPath"));
    m_folderPath->setAlignment(Qt::AlignCenter);
    m_folderPath->setElideMode(Qt::ElideMiddle);

    m_doneButton = new QPushButton(QStringLiteral("Done"));
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    PebbloraStyle::markDefaultButton(m_doneButton);
    connect(m_doneButton, &QPushButton::clicked, this, &WelcomeWindow::doneClicked);
    m_feedbackButton =
        symbolButton(QStringLiteral("Feedback"), QStringLiteral("bubble.left.and.bubble.right"),
                     QStringLiteral("Send Feedback"));
    m_feedbackButton->setObjectName(QStringLiteral("feedbackButton"));
    connect(m_feedbackButton, &QPushButton::clicked, this, &WelcomeWindow::feedbackClicked);

    for (QWidget* child : std::initializer_list<QWidget*>{m_logo,
                                                          m_title,
                                                          m_subtitle,
                                                          m_instantPill,
                                                          m_readyPill,
                                                          m_instantButton,
                                                          m_readinessCards[0],
                                                          m_readinessCards[1],
                                                          m_readinessCards[2],
                                                          m_privacyNote,
                                                          m_checklist,
                                                          m_permissions,
                                                          m_general,
                                                          m_startAtLogin,
                                                          m_recentButton,
                                                          m_changeFolderButton,
                                                          m_folderLabel,
                                                          m_behavior,
                                                          m_autoCopyLabel,
                                                          m_autoCopyMenu,
                                                          m_helpText,
                                                          m_trayDurationLabel,
                                                          m_trayDurationMenu,
                                                          m_trayPositionLabel,
                                                          m_trayPositionMenu,
                                                          m_folderPath,
                                                          m_doneButton,
                                                          m_feedbackButton})
        child->setParent(m_content);
}

QPushButton* WelcomeWindow::symbolButton(const QString& title, const QString& symbol,
                                         const QString& description) {
    // An unknown symbol leaves the button with its title alone.
    auto* button = new QPushButton(host::symbolImage(symbol), title);
    button->setAccessibleDescription(description);
    return button;
}

template <typename Option>
PopUpMenu* WelcomeWindow::optionMenu(Option current, const QString& name) {
    auto* menu = new PopUpMenu;
    menu->setObjectName(name);
    int selected = 0;
    const auto& cases = PebbloraSettingOption<Option>::allCases;
    for (size_t i = 0; i < cases.size(); ++i) {
        menu->addItem(title(cases[i]));
        if (cases[i] == current) selected = static_cast<int>(i);
    }
    menu->setCurrentIndex(selected);
    return menu;
}

void WelcomeWindow::resizeEvent(QResizeEvent* event) {
    PaletteView::resizeEvent(event);
    m_scrollArea->setGeometry(rect());
}

void WelcomeWindow::layoutContent() {
    // The distances below are those of a font as compact as the one the window was drawn
    // for; with a wider or taller font the gaps between the pieces shrink evenly so that
    // everything still fits the fixed window.
    const int needed = layoutWithGapScale(1.0);
    if (needed > m_content->height()) {
        const qreal scale = std::max(0.3, 1.0 - qreal(needed - m_content->height()) / kScaledGaps);
        layoutWithGapScale(scale);
    }
}

int WelcomeWindow::layoutWithGapScale(qreal scale) {
    const auto gap = [scale](int distance) { return int(distance * scale); };
    const int width = m_content->width();
    const int height = m_content->height();

    m_logo->setGeometry(kMargin, kMargin, 54, 54);
    const int titleLeft = rightOf(m_logo) + 14;
    const int titleWidth = width - kMargin - titleLeft;
    m_title->setGeometry(titleLeft, m_logo->y() + 3, titleWidth, hintHeight(m_title));
    placeWrapping(m_subtitle, titleLeft, bottomOf(m_title) + gap(8), titleWidth);

    m_instantPill->setGeometry(kMargin, bottomOf(m_subtitle) + gap(18),
                               fittingWidth(m_instantPill, 132), kPillHeight);
    centreBeside(m_readyPill, m_instantPill, rightOf(m_instantPill) + 8,
                 fittingWidth(m_readyPill, 140), kPillHeight);
    centreBeside(m_instantButton, m_instantPill, width - kMargin - 132, 132,
                 hintHeight(m_instantButton));

    // The Instant and Private cards widen for a detail that would not fit, so long as the
    // Folder card keeps room for a name.
    const int cardsTop = bottomOf(m_instantPill) + gap(22);
    const int cardsWidth = width - 2 * kMargin - 2 * 12;
    const int cardWidth = std::clamp(
        std::max(cardFittingWidth(m_readinessCards[0]), cardFittingWidth(m_readinessCards[1])), 158,
        std::max(158, (cardsWidth - 132) / 2));
    m_readinessCards[0]->setGeometry(kMargin, cardsTop, cardWidth, 72);
    m_readinessCards[1]->setGeometry(rightOf(m_readinessCards[0]) + 12, cardsTop, cardWidth, 72);
    const int folderLeft = rightOf(m_readinessCards[1]) + 12;
    m_readinessCards[2]->setGeometry(folderLeft, cardsTop, width - kMargin - folderLeft, 72);

    placeWrapping(m_privacyNote, kInnerMargin, bottomOf(m_readinessCards[0]) + gap(16),
                  width - 2 * kInnerMargin);
    m_checklist->setGeometry(kMargin, bottomOf(m_privacyNote) + gap(16), width - 2 * kMargin, 156);
    m_permissions->setGeometry(kMargin, bottomOf(m_checklist) + gap(14), width - 2 * kMargin,
                               m_permissions->heightForWidth(width - 2 * kMargin));

    m_general->setGeometry(kMargin, bottomOf(m_permissions) + gap(24), width - 2 * kMargin,
                           hintHeight(m_general));
    m_startAtLogin->setGeometry(kInnerMargin, bottomOf(m_general) + gap(12),
                                m_startAtLogin->sizeHint().width(), hintHeight(m_startAtLogin));
    centreBeside(m_recentButton, m_startAtLogin, width - kMargin - 180, 180,
                 hintHeight(m_recentButton));
    m_changeFolderButton->setGeometry(m_startAtLogin->x(), bottomOf(m_startAtLogin) + gap(10), 150,
                                      hintHeight(m_changeFolderButton));
    const int folderLabelLeft = rightOf(m_changeFolderButton) + 12;
    centreBeside(m_folderLabel, m_changeFolderButton, folderLabelLeft,
                 width - kInnerMargin - folderLabelLeft, hintHeight(m_folderLabel));

    m_behavior->setGeometry(m_general->x(), bottomOf(m_changeFolderButton) + gap(26),
                            m_general->width(), hintHeight(m_behavior));
    m_autoCopyLabel->setGeometry(kInnerMargin, bottomOf(m_behavior) + gap(14), 118,
                                 hintHeight(m_autoCopyLabel));
    const int menuLeft = rightOf(m_autoCopyLabel) + 16;
    const int menuWidth = width - kInnerMargin - menuLeft;
    centreBeside(m_autoCopyMenu, m_autoCopyLabel, menuLeft, menuWidth, hintHeight(m_autoCopyMenu));
    placeWrapping(m_helpText, menuLeft, bottomOf(m_autoCopyMenu) + gap(6), menuWidth);
    m_trayDurationLabel->setGeometry(m_autoCopyLabel->x(), bottomOf(m_helpText) + gap(14), 118,
                                     hintHeight(m_trayDurationLabel));
    centreBeside(m_trayDurationMenu, m_trayDurationLabel, menuLeft, menuWidth,
                 hintHeight(m_trayDurationMenu));
    m_trayPositionLabel->setGeometry(m_autoCopyLabel->x(), bottomOf(m_trayDurationLabel) + gap(12),
                                     118, hintHeight(m_trayPositionLabel));
    centreBeside(m_trayPositionMenu, m_trayPositionLabel, menuLeft, menuWidth,
                 hintHeight(m_trayPositionMenu));

    // The bottom line sits on the window's bottom edge; any room to spare goes above the
    // folder path.
    const int doneHeight = hintHeight(m_doneButton);
    m_doneButton->setGeometry((width - 96) / 2, height - 22 - doneHeight, 96, doneHeight);
    centreBeside(m_feedbackButton, m_doneButton, width - kMargin - 118, 118,
                 hintHeight(m_feedbackButton));
    const int pathHeight = hintHeight(m_folderPath);
    m_folderPath->setGeometry(kInnerMargin, m_doneButton->y() - gap(16) - pathHeight,
                              width - 2 * kInnerMargin, pathHeight);

    const int menusBottom = std::max(bottomOf(m_trayPositionLabel), bottomOf(m_trayPositionMenu));
    return menusBottom + gap(26) + pathHeight + gap(16) + doneHeight + 22;
}
