/*
 * Checks which key presses a file name field handles itself, which it leaves to the line edit
 * beneath, and how it shows a long name. Each test starts with the field focused in an active
 * window, next to a second line edit that exists to take the focus away. Some tests call
 * performKeyEquivalent directly for its verdict, others send key clicks and look at the text,
 * selection and clipboard that result.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include "support/WidgetTestSupport.h"
#include "tray/FilenameTextField.h"

namespace {

struct EditingField : ::testing::Test {
    void SetUp() override {
        // The layout hands both line edits to the window, which deletes them; the raw pointers
        // below own nothing.
        auto* layout = new QVBoxLayout(&window);
        field = new FilenameTextField;
        other = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(other);
        field->setText(QStringLiteral("chrome-report.png"));
        // Keyboard focus needs an active window. A failed assertion here keeps the test body from
        // running, so no test goes on with an unfocused field.
        ASSERT_TRUE(widget_testing::showActive(&window));
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
    }

    QWidget window;
    FilenameTextField* field = nullptr;
    QLineEdit* other = nullptr;
};

}  // namespace

TEST_F(EditingField, ExactlyCtrlWithTheFourEditingKeysIsHandled) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool handled;
    };
    // The rejected rows add a modifier, swap it or drop it, so the modifiers must equal Ctrl
    // exactly; merely containing Ctrl is not enough.
    const Case cases[] = {
        {Qt::Key_A, Qt::ControlModifier, true},
        {Qt::Key_C, Qt::ControlModifier, true},
        {Qt::Key_V, Qt::ControlModifier, true},
        {Qt::Key_X, Qt::ControlModifier, true},
        {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, false},
        {Qt::Key_V, Qt::ControlModifier | Qt::KeypadModifier, false},
        {Qt::Key_X, Qt::MetaModifier, false},
        {Qt::Key_A, Qt::NoModifier, false},
        {Qt::Key_Z, Qt::ControlModifier, false},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        // Clears what an earlier Ctrl+A selected. It also means that copy and cut count as handled
        // with nothing selected.
        field->deselect();
        EXPECT_EQ(field->performKeyEquivalent(&event), c.handled)
            << c.key << " " << c.modifiers.toInt();
    }
}

TEST_F(EditingField, SelectAllCutAndPasteReachTheField) {
    field->deselect();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("chrome-report.png"));

    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("chrome-report.png"));

    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    // The second paste goes in at the cursor behind the first, so the 17 characters become 34.
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("chrome-report.pngchrome-report.png"));

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Emptied first, so the text found afterwards can only come from the copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("chrome-report.pngchrome-report.png"));
}

TEST_F(EditingField, UndoIsLeftToTheLineEdit) {
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("notes"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // QLineEdit's own undo ran: the typing is taken back.
    EXPECT_NE(field->text(), QStringLiteral("notes"));
}

TEST_F(EditingField, NotBeingEditedLeavesTheKeysToTheBase) {
    other->setFocus();
    ASSERT_FALSE(field->hasFocus());
    // The same key is handled while the field has focus, so focus alone decides the answer here.
    QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(field->performKeyEquivalent(&event));
}

TEST_F(EditingField, LongNameIsShortenedInTheMiddleOnlyWhenNotEditing) {
    // Far too narrow for the 54 characters of the name below, so an unshortened text shows that
    // editing suspends the shortening.
    field->resize(120, field->height());
    const QString name = QStringLiteral("chrome-quarterly-revenue-report-for-the-board-2024.png");
    field->setText(name);
    EXPECT_EQ(field->displayedText(), name);
    other->setFocus();
    const QString shown = field->displayedText();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("chr")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("png")));
    // Only the display is shortened; the stored name must stay whole, as it is what a rename would
    // use.
    EXPECT_EQ(field->text(), name);
}
