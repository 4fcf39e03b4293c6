/*
 * Shows one tray item as a row with a thumbnail, an editable name, a badge, a status line and
 * buttons. The TrayItem holds the name, file, status and pending undo; its signals update the
 * widgets, and edits in the name field are written back to it. Button clicks and Escape change
 * nothing here but leave through send() as actions that carry the item's id. The thumbnail starts
 * as the file's icon and is replaced by what the loader delivers. Newness and arrival progress are
 * combined into one opacity and a sideways offset, which a graphics effect draws.
 */
#include "tray/ScreenshotRowView.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "host/desktop/SymbolImages.h"
#include "host/desktop/Workspace.h"
#include "picture/ThumbnailLoader.h"
#include "style/PaletteView.h"
#include "style/PebbloraLabel.h"
#include "style/PebbloraPalette.h"
#include "style/PebbloraStyle.h"
#include "tray/ArrivalEffect.h"
#include "tray/DraggableImageView.h"
#include "tray/FilenameTextField.h"

namespace {

constexpr int kArrivalDistance = 18;
const QSize kThumbnailSize(64, 50);

// How long a thumbnail waits for a file that is still being written, as recognition does.
constexpr std::chrono::milliseconds kCompletionWait(2000);

}  // namespace

// Makes an item without a parent; the constructor it delegates to adopts it.
ScreenshotRowView::ScreenshotRowView(const QUuid& id, const QUrl& url,
                                     const QString& suggestedFilename, ActionHandler onAction,
                                     QWidget* parent)
    : ScreenshotRowView(new TrayItem(id, url, suggestedFilename), std::move(onAction), parent) {}

// `item` must not be null, since the initialisers already read its file URL.
ScreenshotRowView::ScreenshotRowView(TrayItem* item, ActionHandler onAction, QWidget* parent)
    : QWidget(parent),
      m_item(item),
      // Read at no more than twice the thumbnail's size.
      m_thumbnails(new ThumbnailLoader(kThumbnailSize * 2, this)),
      m_location(std::make_shared<ThumbnailLoader::Location>(item->fileURL().toLocalFile())),
      m_onAction(std::move(onAction)),
      m_surface(new PaletteView(this)),
      m_filenameField(new FilenameTextField),
      m_freshnessLabel(new PebbloraLabel(QStringLiteral("NEW"))),
      m_statusLabel(new PebbloraLabel),
      m_thumbnailView(new DraggableImageView(item->fileURL())),
      m_accentView(new PaletteView),
      m_arrivalEffect(new ArrivalEffect(this)) {
    // The row takes the item over, even from an earlier parent, and the item is destroyed with it.
    m_item->setParent(this);
    const QUrl url = m_item->fileURL();
    setFixedHeight(kHeight);
    // A click on the row gives it the focus, which lets Escape reach keyPressEvent().
    setFocusPolicy(Qt::ClickFocus);
    // Off until applyOpacity() finds the row faded or shifted.
    m_arrivalEffect->setEnabled(false);
    setGraphicsEffect(m_arrivalEffect);

    m_surface->setCornerRadius(10);
    m_surface->setFillColor(PebbloraPalette::card());

    configureThumbnail(url);

    m_filenameField->setObjectName(QStringLiteral("filenameField"));
    // Set before the signals are connected, so the item does not get its own name written back.
    m_filenameField->setText(m_item->filename());
    // setText() leaves the cursor at the end, which would scroll a long name away from its start.
    m_filenameField->setCursorPosition(0);
    m_filenameField->setFont(PebbloraStyle::systemFont(14, QFont::DemiBold));
    m_filenameField->setFrame(false);
    {
        QPalette p = m_filenameField->palette();
        // All three groups get the same colours, so the field does not change its look when the
        // window is inactive.
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(group, QPalette::Text, PebbloraPalette::primaryText());
            p.setColor(group, QPalette::Base,
                       PebbloraStyle::withAlpha(PebbloraPalette::amber(), 0.1));
        }
        m_filenameField->setPalette(p);
    }
    m_filenameField->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_filenameField->setToolTip(QStringLiteral("Edit filename and press Return"));
    // The item holds the name as it stands in the field; typing switches its suggestions off.
    connect(m_filenameField, &QLineEdit::textChanged, m_item,
            [this](const QString& text) { m_item->setFilename(text, false); });
    // textChanged also fires when code calls setText(), textEdited only when the user edits; the
    // flag passed to the item tells the two apart.
    connect(m_filenameField, &QLineEdit::textEdited, m_item,
            [this](const QString& text) { m_item->setFilename(text, true); });
    connect(m_filenameField, &QLineEdit::returnPressed, this, &ScreenshotRowView::renameFromField);
    // On Return this signal follows returnPressed, so the rename is started before endEditing()
    // runs. It also comes when the focus leaves the field, and then without a rename from here.
    connect(m_filenameField, &QLineEdit::editingFinished, m_item, &TrayItem::endEditing);

    m_freshnessLabel->setObjectName(QStringLiteral("freshnessLabel"));
    m_freshnessLabel->setFont(PebbloraStyle::systemFont(10, QFont::Bold));
    m_freshnessLabel->setAlignment(Qt::AlignCenter);
    m_freshnessLabel->setCornerRadius(7);
    m_freshnessLabel->setFixedSize(48, 18);

    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setFont(PebbloraStyle::systemFont(11));
    m_statusLabel->setTextColor(PebbloraPalette::secondaryText());
    // A long "Saved as ..." must not push the buttons out of the row.
    m_statusLabel->setElideMode(Qt::ElideRight);
    // With the Ignored policy the text's length does not count in the layout; the label gets
    // whatever the badge leaves over.
    m_statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_accentView->setObjectName(QStringLiteral("accentView"));
    m_accentView->setCornerRadius(2);
    m_accentView->setFixedSize(4, 48);

    m_buttonStack = new QWidget;
    m_buttonStack->setObjectName(QStringLiteral("buttonStack"));
    m_buttonLayout = new QHBoxLayout(m_buttonStack);
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout->setSpacing(5);
    // Buttons sit at the trailing edge; the stack is 208 wide and grows by the 10 pixels the
    // undo button needs beyond that, taken from the text column.
    m_buttonLayout->addStretch(1);
    // The undo button holds its place before the others but takes no room while hidden.
    m_buttonLayout->addWidget(undoButton());
    m_copyButton = iconButton(QStringLiteral("doc.on.doc"), &ScreenshotRowView::copyTapped,
                              QStringLiteral("Copy"));
    m_revealButton = iconButton(QStringLiteral("folder"), &ScreenshotRowView::finderTapped,
                                QStringLiteral("Show in Folder"));
    m_trashButton = iconButton(QStringLiteral("trash"), &ScreenshotRowView::trashTapped,
                               QStringLiteral("Move to Trash"));
    m_dismissButton = iconButton(QStringLiteral("xmark"), &ScreenshotRowView::closeTapped,
                                 QStringLiteral("Dismiss"));
    for (QPushButton* button : {m_copyButton, m_revealButton, m_trashButton, m_dismissButton})
        m_buttonLayout->addWidget(button);
    // Four buttons of 32 and three gaps of 5 make 143; the undo button's 70 and one more gap bring
    // that to 218.
    m_buttonStack->setMinimumWidth(208);
    m_buttonStack->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);

    auto* topLine = new QHBoxLayout;
    topLine->setSpacing(8);
    topLine->setContentsMargins(0, 0, 0, 0);
    topLine->addWidget(m_freshnessLabel, 0, Qt::AlignVCenter);
    topLine->addWidget(m_statusLabel, 1, Qt::AlignVCenter);

    auto* textColumn = new QWidget;
    textColumn->setObjectName(QStringLiteral("textColumn"));
    textColumn->setMinimumWidth(250);
    textColumn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* textLayout = new QVBoxLayout(textColumn);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(5);
    textLayout->addLayout(topLine);
    textLayout->addWidget(m_filenameField);

    m_thumbnailView->setFixedSize(kThumbnailSize);

    auto* content = new QHBoxLayout(m_surface);
    content->setContentsMargins(8, 7, 8, 7);
    content->setSpacing(10);
    content->addWidget(m_accentView, 0, Qt::AlignVCenter);
    content->addWidget(m_thumbnailView, 0, Qt::AlignVCenter);
    // The only stretching part of the row: extra width goes to the text, and the parts around it
    // keep theirs.
    content->addWidget(textColumn, 1, Qt::AlignVCenter);
    content->addWidget(m_buttonStack, 0, Qt::AlignVCenter);

    // What the item went through before its row existed.
    m_statusLabel->setText(m_item->status());
    // The button has a parent by now; made visible without one, it would open as a window of its
    // own.
    undoButton()->setVisible(m_item->pendingUndo().has_value());
    // The name can run in a circle, from item to field and back through textChanged. It comes to
    // rest because QLineEdit emits nothing when setText() brings the text it already holds.
    connect(m_item, &TrayItem::filenameChanged, m_filenameField, &QLineEdit::setText);
    connect(m_item, &TrayItem::fileURLChanged, this, &ScreenshotRowView::followFile);
    connect(m_item, &TrayItem::statusChanged, m_statusLabel, &PebbloraLabel::setText);
    connect(m_item, &TrayItem::pendingUndoChanged, this,
            [this] { undoButton()->setVisible(m_item->pendingUndo().has_value()); });
    // A finished rename is passed on to the row's owner, together with its result.
    connect(m_item, &TrayItem::renamed, this, [this](const RenameResult& result) {
        send(ScreenshotRowAction::renamed(m_item->id(), result));
    });

    // Comes last because it writes to the badge, accent, surface and effect set up above.
    setNewest(true);
}

ScreenshotRowView::~ScreenshotRowView() {
    // Focus leaving a dying field must not start a rename.
    disconnect(m_filenameField, nullptr, this, nullptr);
    // The editing connections have the item as their receiver, so the call before this one does
    // not cover them.
    disconnect(m_filenameField, nullptr, m_item, nullptr);
}

TrayItem& ScreenshotRowView::item() const {
    return *m_item;
}
bool ScreenshotRowView::isNewest() const {
    return m_isNewest;
}
qreal ScreenshotRowView::opacity() const {
    return m_opacity;
}
qreal ScreenshotRowView::arrivalProgress() const {
    return m_arrivalProgress;
}
int ScreenshotRowView::arrivalOffset() const {
    // 18 pixels at progress 0, 9 at 0.5 and 0 at 1. Rounding brings it to 0 a little before the
    // end: at 0.98 the distance is 0.36.
    return qRound(kArrivalDistance * (1.0 - m_arrivalProgress));
}
FilenameTextField* ScreenshotRowView::filenameField() const {
    return m_filenameField;
}
PebbloraLabel* ScreenshotRowView::freshnessLabel() const {
    return m_freshnessLabel;
}
PebbloraLabel* ScreenshotRowView::statusLabel() const {
    return m_statusLabel;
}
DraggableImageView* ScreenshotRowView::thumbnailView() const {
    return m_thumbnailView;
}
PaletteView* ScreenshotRowView::accentView() const {
    return m_accentView;
}
PaletteView* ScreenshotRowView::surface() const {
    return m_surface;
}
QWidget* ScreenshotRowView::buttonStack() const {
    return m_buttonStack;
}
QPushButton* ScreenshotRowView::copyButton() const {
    return m_copyButton;
}
QPushButton* ScreenshotRowView::revealButton() const {
    return m_revealButton;
}
QPushButton* ScreenshotRowView::trashButton() const {
    return m_trashButton;
}
QPushButton* ScreenshotRowView::dismissButton() const {
    return m_dismissButton;
}

// Made on the first call, which comes from the constructor while it fills the button layout; later
// calls return the same button.
QPushButton* ScreenshotRowView::undoButton() {
    if (m_undoButton) return m_undoButton;
    m_undoButton = new QPushButton(QStringLiteral("Undo"));
    m_undoButton->setObjectName(QStringLiteral("undoButton"));
    m_undoButton->setIcon(host::symbolImage(QStringLiteral("arrow.uturn.backward")));
    m_undoButton->setAccessibleDescription(QStringLiteral("Undo"));
    m_undoButton->setToolTip(QStringLiteral("Undo last change"));
    m_undoButton->setFixedSize(70, 28);
    m_undoButton->setFocusPolicy(Qt::TabFocus);
    connect(m_undoButton, &QPushButton::clicked, this, &ScreenshotRowView::undoTapped);
    m_undoButton->hide();
    return m_undoButton;
}

QPushButton* ScreenshotRowView::iconButton(const QString& symbol,
                                           void (ScreenshotRowView::*action)(),
                                           const QString& tooltip) {
    QPushButton* button = PebbloraStyle::iconButton(symbol, tooltip);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

// Sets each property that depends on newness in both directions, so a row can be switched back and
// forth and keeps nothing of its former look.
void ScreenshotRowView::setNewest(bool newest) {
    using namespace PebbloraPalette;
    using PebbloraStyle::withAlpha;
    m_isNewest = newest;
    m_freshnessLabel->setText(newest ? QStringLiteral("NEW") : QStringLiteral("EARLIER"));
    m_freshnessLabel->setTextColor(newest ? coral() : PebbloraStyle::tertiaryLabelColor());
    m_freshnessLabel->setBackgroundColor(newest ? withAlpha(coral(), 0.16)
                                                : withAlpha(blue(), 0.08));
    m_accentView->setFillColor(newest ? withAlpha(coral(), 0.95) : withAlpha(blue(), 0.28));
    m_surface->setBorderWidth(newest ? 1 : 0);
    // Set for an earlier row too, where it does not show: PaletteView paints no border at width 0.
    m_surface->setBorderColor(withAlpha(coral(), 0.34));
    m_surface->setFillColor(newest ? card() : cardMuted());
    m_opacity = newest ? 1.0 : 0.72;
    applyOpacity();
}

void ScreenshotRowView::setArrivalProgress(qreal progress) {
    // Values outside the range, as from an overshooting animation curve, would otherwise give a
    // negative offset or an opacity above 1.
    m_arrivalProgress = std::clamp(progress, 0.0, 1.0);
    applyOpacity();
}

void ScreenshotRowView::applyOpacity() {
    // An earlier row that is halfway in is drawn at 0.72 * 0.5 = 0.36.
    const qreal effective = m_opacity * m_arrivalProgress;
    // The whole row slides, border and buttons too, not its surface inside its own
    // rectangle, which would cut off its right end. Drawing through the effect costs a
    // pixmap per frame; skip it when the row is in place and opaque.
    m_arrivalEffect->setOpacity(effective);
    m_arrivalEffect->setOffset(arrivalOffset());
    // A newest row at rest is drawn directly; an earlier one stays at 0.72 and so keeps the effect
    // on even after it has arrived.
    m_arrivalEffect->setEnabled(effective < 1.0 || arrivalOffset() != 0);
}

// The surface is in no layout of the row, so it has to be fitted by hand after each resize.
void ScreenshotRowView::placeSurface() {
    m_surface->setGeometry(rect());
}

void ScreenshotRowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeSurface();
}

// Shows the file's icon at once, so the row is not blank while the picture is being read, and then
// asks for the picture.
void ScreenshotRowView::configureThumbnail(const QUrl& url) {
    const QString path = url.toLocalFile();
    const QIcon icon = host::workspace().iconForFile(path);
    // Uses the constant and not the view's own size, which the constructor fixes only later.
    m_thumbnailView->setImage(icon.pixmap(kThumbnailSize, devicePixelRatioF()).toImage());
    m_thumbnailView->setCornerRadius(8);
    m_thumbnailView->setToolTip(QStringLiteral("Drag screenshot"));

    // An unreadable file leaves no image at all.
    loadThumbnail(/*keepOnFailure=*/false);
}

// The request gets the shared location and not a plain path, so followFile() can change the path
// while the request is under way. The thumbnail view is passed as the receiver.
void ScreenshotRowView::loadThumbnail(bool keepOnFailure) {
    // Decoding a full-screen picture takes too long for the GUI thread.
    m_thumbnails->requestWhenComplete(m_location, kCompletionWait, m_thumbnailView,
                                      [this, keepOnFailure](const QImage& picture) {
                                          // A null picture either leaves the present image or
                                          // clears it, as keepOnFailure says. A cleared view also
                                          // starts no drag, because prepareDrag() returns nothing
                                          // without an image.
                                          if (!(keepOnFailure && picture.isNull()))
                                              m_thumbnailView->setImage(picture);
                                      });
}

// Keeps the row on its file after a rename, a move to the trash or a restore. The drag URL and the
// location come first, since loadThumbnail() reads through the location.
void ScreenshotRowView::followFile(const QUrl& url, TrayItem::FileChange change) {
    m_thumbnailView->setFileURL(url);
    m_location->setPath(url.toLocalFile());
    // A new name shows from its start; a restored file may have changed while it was away.
    if (change != TrayItem::FileChange::trashed) m_filenameField->setCursorPosition(0);
    // If the restored file cannot be read, the thumbnail from before stays.
    if (change == TrayItem::FileChange::restored) loadThumbnail(/*keepOnFailure=*/true);
}

void ScreenshotRowView::send(const ScreenshotRowAction& action) {
    // The handler may be empty; the action is then dropped.
    if (m_onAction) m_onAction(action);
}

void ScreenshotRowView::copyTapped() {
    send(ScreenshotRowAction::copy(m_item->id()));
}
void ScreenshotRowView::finderTapped() {
    send(ScreenshotRowAction::reveal(m_item->id()));
}
void ScreenshotRowView::trashTapped() {
    send(ScreenshotRowAction::trash(m_item->id()));
}
void ScreenshotRowView::closeTapped() {
    send(ScreenshotRowAction::close(m_item->id()));
}

void ScreenshotRowView::undoTapped() {
    // Without a pending undo nothing is sent. Otherwise the action carries the change as it stood
    // at the click, so the owner need not ask the item for it.
    if (const std::optional<UndoableAction> change = m_item->pendingUndo())
        send(ScreenshotRowAction::undo(m_item->id(), *change));
}

// Also receives keys that a focused child has ignored. Escape is accepted here so that it does not
// travel on to the parent, and it does the same as the dismiss button.
void ScreenshotRowView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        closeTapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Only starts the rename; what comes of it returns through the item's signals connected in the
// constructor.
void ScreenshotRowView::renameFromField() {
    m_item->renameFromField();
}
