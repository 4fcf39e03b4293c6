/*
 * Builds the welcome window's widgets from a snapshot, places the window on the screen and turns
 * clicks and menu choices into signals. The constructor has build() fill m_pieces, gives them to
 * the layout of m_content, and puts that content into the scroll area. Nothing here writes a
 * setting: whoever receives the signals does the work, and showStartAtLogin() brings the result
 * for the login box back. present() centres the window if centreOn() has not run yet; m_placed
 * remembers that, so a window the user moved stays where it was.
 */
#include "welcome/WelcomeWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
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

// Starts each text at its top left; folderLabel and folderPath set another alignment and eliding
// afterwards. The label has no parent yet.
PebbloraLabel* textLabel(const QString& text, const QFont& font, const QColor& color,
                         bool wrapping) {
    auto* label = new PebbloraLabel(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(wrapping);
    return label;
}

// The size is in pixels, not points, so the text's height does not follow the screen's font
// resolution and stays in step with the fixed window.
QFont monospacedFont(QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    font.setWeight(weight);
    return font;
}

}  // namespace

WelcomeWindow::WelcomeWindow(const WelcomeSnapshot& snapshot, QWidget* parent)
    : PaletteView(parent), m_snapshot(snapshot) {
    // CustomizeWindowHint drops the default title bar, so just the parts listed here are asked
    // for. There is no maximise button, as the size is fixed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Pebblora"));
    // The full size to begin with; centreOn() lowers it where the screen is too low.
    setFixedSize(kContentWidth, kContentHeight);

    m_scrollArea = new QScrollArea;
    m_scrollArea->setObjectName(QStringLiteral("welcomeScroll"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the viewport's size but not below its own minimum height: in a window
    // 700 high it stays 886 high, and the other 186 are reached by scrolling. The horizontal bar
    // is off because a vertical bar may take some of the width.
    m_scrollArea->setWidgetResizable(true);
    // The window's own fill shows through.
    m_scrollArea->setAutoFillBackground(false);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("welcomeContent"));
    m_content->setMinimumHeight(kContentHeight);
    // The order counts: the layout takes the pieces, which are null until build() has run, and
    // QScrollArea needs the content to have its layout before setWidget(), or the content stays
    // invisible.
    build();
    m_content->setLayout(new WelcomeLayout(m_pieces));
    m_scrollArea->setWidget(m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
}

void WelcomeWindow::present() {
    if (!m_placed) {
        // Asking for the id creates the native window, so that windowHandle() is not null and the
        // frame can be measured before the first show().
        winId();
        centreOn(WindowPlacement::mainArea(), host::frameMargins(windowHandle()));
    }
    // Clears just the minimised bit and keeps the other states. show() alone does not restore a
    // minimised window.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// Sets m_placed itself, so after a direct call present() leaves the window where this put it.
void WelcomeWindow::centreOn(const QRect& area, const QMargins& frame) {
    m_placed = true;
    const QRect placed =
        WindowPlacement::centred(QSize(kContentWidth, kContentHeight), frame, area);
    // A fixed size sets both minimum and maximum, so it has to change first: with 886 still in
    // force, setGeometry() could not make the window lower.
    setFixedSize(placed.size());
    setGeometry(placed);
}

QWidget* WelcomeWindow::contentView() const {
    return m_content;
}

// Return, Enter and Escape all act as the Done button. They go through click(), so doneClicked is
// sent just as for the mouse. Any other key goes on to the base class.
void WelcomeWindow::keyPressEvent(QKeyEvent* event) {
    // Only keys no control took arrive here: Return that picks a menu item stays there.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // Enter on the number pad carries KeypadModifier, which the mask above removes, so it
            // counts as plain. Ctrl+Return does not, and falls through to the base class.
            if (plain) {
                m_pieces.doneButton->click();
                return;
            }
            break;
        default:
            break;
    }
    PaletteView::keyPressEvent(event);
}

// setChecked() does not emit clicked, the signal build() listens to, so showing the system's state
// does not send startAtLoginClicked again.
void WelcomeWindow::showStartAtLogin(bool enabled) {
    m_pieces.startAtLogin->setChecked(enabled);
}

// Makes the pieces and wires their signals. It runs once, from the constructor; a second run would
// put new widgets into m_pieces while the layout still held the old ones.
void WelcomeWindow::build() {
    WelcomePieces& p = m_pieces;
    // One flag sets the pill, the button and the Instant card, so that they agree: with the
    // thumbnail disabled the pill reads "Instant mode on" and it and the card are teal, otherwise
    // both are amber.
    const bool instant = m_snapshot.thumbnailDisabled;

    p.logo = new QLabel;
    p.logo->setObjectName(QStringLiteral("logo"));
    p.logo->setAlignment(Qt::AlignCenter);
    // The size is in logical pixels: at a device pixel ratio of 2 the 54 by 54 logo asks for 108
    // by 108 real ones and stays sharp.
    p.logo->setPixmap(PebbloraAssets::logoImage().pixmap(
        QSize(WelcomeLayout::kLogoSize, WelcomeLayout::kLogoSize), qApp->devicePixelRatio()));

    p.title = textLabel(QStringLiteral("Your screenshots, already handled."),
                        PebbloraStyle::systemFont(25, QFont::Bold), PebbloraPalette::primaryText(),
                        false);
    p.subtitle = textLabel(
        QStringLiteral("Pebblora catches each new screenshot, gives it a useful name, and keeps "
                       "copy, drag, reveal, and delete one click away."),
        PebbloraStyle::systemFont(14, QFont::Medium), PebbloraPalette::secondaryText(), true);

    p.instantPill = PebbloraStyle::pill(
        instant ? QStringLiteral("Instant mode on") : QStringLiteral("Instant mode off"),
        instant ? PebbloraPalette::teal() : PebbloraPalette::amber());
    p.instantPill->setObjectName(QStringLiteral("instantPill"));
    p.readyPill =
        PebbloraStyle::pill(QStringLiteral("Ready for screenshots"), PebbloraPalette::blue());
    p.readyPill->setObjectName(QStringLiteral("readyPill"));
    p.instantButton = new QPushButton(instant ? QStringLiteral("Instant Mode On")
                                              : QStringLiteral("Make Instant"));
    p.instantButton->setObjectName(QStringLiteral("instantButton"));
    // With the thumbnail already off there is nothing left to turn on, so the button just names
    // the state; a disabled button sends no click.
    p.instantButton->setEnabled(!instant);
    connect(p.instantButton, &QPushButton::clicked, this, &WelcomeWindow::makeInstantClicked);

    const QColor instantColor = instant ? PebbloraPalette::teal() : PebbloraPalette::amber();
    // For the root folder, which has no name, the Folder card reads "Selected", while folderLabel
    // further down shows "/".
    p.readinessCards = {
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
    // The indices follow the list above: 0 is Instant, 1 Private, 2 Folder. Moving a card there
    // means moving its name here.
    p.readinessCards[0]->setObjectName(QStringLiteral("instantCard"));
    p.readinessCards[1]->setObjectName(QStringLiteral("privateCard"));
    p.readinessCards[2]->setObjectName(QStringLiteral("folderCard"));

    p.privacyNote = textLabel(
        QStringLiteral("Privacy: screenshots stay on this computer. Pebblora uses local OCR for "
                       "naming and does not upload your images."),
        PebbloraStyle::systemFont(13, QFont::Medium), PebbloraPalette::secondaryText(), true);
    p.privacyNote->setObjectName(QStringLiteral("privacyNote"));

    p.checklist = new ChecklistCard(m_snapshot);
    p.checklist->setObjectName(QStringLiteral("checklist"));
    p.permissions = new PermissionsCard;
    p.permissions->setObjectName(QStringLiteral("permissions"));
    // Decided once, from the snapshot: the step does not come or go while the window exists.
    if (m_snapshot.shellExtensionNeeded) p.permissions->addShellExtensionStep();

    p.general = PebbloraStyle::sectionLabel(QStringLiteral("General"));
    p.startAtLogin = new QCheckBox(QStringLiteral("Start at login"));
    p.startAtLogin->setObjectName(QStringLiteral("startAtLogin"));
    p.startAtLogin->setChecked(m_snapshot.loginItemEnabled);
    // By the time clicked arrives the box has already switched, so the signal carries the state
    // the user asks for, not the one before.
    connect(p.startAtLogin, &QCheckBox::clicked, this,
            [this] { Q_EMIT startAtLoginClicked(m_pieces.startAtLogin->checkState()); });
    p.recentButton =
        symbolButton(QStringLiteral("Recent Screenshots"), QStringLiteral("clock.arrow.circlepath"),
                     QStringLiteral("Recent Screenshots"));
    p.recentButton->setObjectName(QStringLiteral("recentButton"));
    connect(p.recentButton, &QPushButton::clicked, this, &WelcomeWindow::recentScreenshotsClicked);
    p.changeFolderButton = symbolButton(QStringLiteral("Change Folder"), QStringLiteral("folder"),
                                        QStringLiteral("Change Screenshot Folder"));
    p.changeFolderButton->setObjectName(QStringLiteral("changeFolderButton"));
    connect(p.changeFolderButton, &QPushButton::clicked, this, &WelcomeWindow::changeFolderClicked);
    p.folderLabel = textLabel(m_snapshot.folderNameOrPath(), monospacedFont(QFont::Medium),
                              PebbloraPalette::secondaryText(), false);
    p.folderLabel->setObjectName(QStringLiteral("folderLabel"));
    p.folderLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Eliding in the middle keeps both the beginning and the end of a long name readable; the tool
    // tip has the whole path.
    p.folderLabel->setElideMode(Qt::ElideMiddle);
    p.folderLabel->setToolTip(m_snapshot.folderPath());

    p.behavior = PebbloraStyle::sectionLabel(QStringLiteral("Behavior"));
    p.autoCopyLabel = PebbloraStyle::label(QStringLiteral("Auto-copy"));
    p.autoCopyMenu = optionMenu(m_snapshot.copyBehavior, QStringLiteral("autoCopyMenu"));
    // activated comes from the user's choice alone, not from setCurrentIndex(), so filling a menu
    // reports nothing. It also comes when the user picks the item already shown, so a receiver may
    // get the value it has.
    connect(p.autoCopyMenu, &QComboBox::activated, this, &WelcomeWindow::copyBehaviorChosen);
    p.helpText = textLabel(
        QStringLiteral("Picture is best for chats. File is best for uploads and attachments."),
        PebbloraStyle::systemFont(11, QFont::Normal), PebbloraPalette::tertiaryText(), true);
    p.helpText->setObjectName(QStringLiteral("helpText"));
    p.trayDurationLabel = PebbloraStyle::label(QStringLiteral("Tray duration"));
    p.trayDurationMenu = optionMenu(m_snapshot.trayDuration, QStringLiteral("trayDurationMenu"));
    connect(p.trayDurationMenu, &QComboBox::activated, this, &WelcomeWindow::trayDurationChosen);
    p.trayPositionLabel = PebbloraStyle::label(QStringLiteral("Tray position"));
    p.trayPositionMenu = optionMenu(m_snapshot.trayPosition, QStringLiteral("trayPositionMenu"));
    connect(p.trayPositionMenu, &QComboBox::activated, this, &WelcomeWindow::trayPositionChosen);

    p.folderPath = textLabel(m_snapshot.folderPath(), monospacedFont(QFont::Normal),
                             PebbloraPalette::tertiaryText(), false);
    p.folderPath->setObjectName(QStringLiteral("folderPath"));
    p.folderPath->setAlignment(Qt::AlignCenter);
    p.folderPath->setElideMode(Qt::ElideMiddle);

    p.doneButton = new QPushButton(QStringLiteral("Done"));
    p.doneButton->setObjectName(QStringLiteral("doneButton"));
    PebbloraStyle::markDefaultButton(p.doneButton);
    connect(p.doneButton, &QPushButton::clicked, this, &WelcomeWindow::doneClicked);
    p.feedbackButton =
        symbolButton(QStringLiteral("Feedback"), QStringLiteral("bubble.left.and.bubble.right"),
                     QStringLiteral("Send Feedback"));
    p.feedbackButton->setObjectName(QStringLiteral("feedbackButton"));
    connect(p.feedbackButton, &QPushButton::clicked, this, &WelcomeWindow::feedbackClicked);
}

// The description is for screen readers and may say more than the title: "Change Folder" is
// described as "Change Screenshot Folder".
QPushButton* WelcomeWindow::symbolButton(const QString& title, const QString& symbol,
                                         const QString& description) {
    // An unknown symbol leaves the button with its title alone.
    auto* button = new QPushButton(host::symbolImage(symbol), title);
    button->setAccessibleDescription(description);
    return button;
}

// Lists an option type's cases in the order of kAllCases, so an item's index is also the index of
// its case; the chosen signals pass that index on, and their receiver has to look it up in the
// same array.
template <typename Option>
PopUpMenu* WelcomeWindow::optionMenu(Option current, const QString& name) {
    auto* menu = new PopUpMenu;
    menu->setObjectName(name);
    // Stays 0, the first case, should `current` match none of them.
    int selected = 0;
    const auto& cases = PebbloraSettingOption<Option>::kAllCases;
    for (size_t i = 0; i < cases.size(); ++i) {
        menu->addItem(title(cases[i]));
        if (cases[i] == current) selected = static_cast<int>(i);
    }
    menu->setCurrentIndex(selected);
    return menu;
}
