// Typing in a row's name field on the panel, and where the keyboard focus goes.
#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include "tray/FloatingTrayPanel.h"
#include "tray/TrayFixtures.h"

using namespace std::chrono_literals;
using testing_support::waitUntil;
using widget_testing::writePicture;

TEST_F(Tray, ReturnInARowsFieldReportsOneRename) {
    const QUuid id = add(QStringLiteral("a.png"));
    ScreenshotRowView* row = tray.row(id);
    tray.panel()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tray.panel()));
    row->filenameField()->setFocus();
    row->filenameField()->selectAll();
    QTest::keyClicks(row->filenameField(), QStringLiteral("Weekly Notes"));
    QTest::keyClick(row->filenameField(), Qt::Key_Return);
    tray.removeRow(id);  // the field loses focus on the way out
    QCoreApplication::processEvents();
    EXPECT_EQ(events, (QStringList{QStringLiteral("renamed weekly-notes.png"),
                                   QStringLiteral("rename undoable a.png weekly-notes.png")}));
}

TEST_F(Tray, ARowLeavingWithAFocusedFieldHandsTheFocusToNoOtherField) {
    const struct {
        const char* route;
        std::function<void(TrayController&, const QUuid&)> remove;
    } routes[] = {
        {"close button",
         [](TrayController& t, const QUuid& id) { t.row(id)->dismissButton()->click(); }},
        {"escape",
         [](TrayController& t, const QUuid& id) {
             QTest::keyClick(t.row(id)->filenameField(), Qt::Key_Escape);
         }},
        {"timer",
         [](TrayController& t, const QUuid& id) {
             ASSERT_TRUE(waitUntil([&] { return t.row(id) == nullptr; }, 3s));
         }},
        {"trash", [](TrayController& t, const QUuid& id) { t.row(id)->trashButton()->click(); }},
        {"fourth screenshot", {}},
    };
    int round = 0;
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        // A tray of its own per route: a hidden and shown again panel need not be active.
        TrayController t;
        const QString prefix = QStringLiteral("r%1-").arg(++round);
        const auto addTo = [&](const QString& name) {
            return t.addScreenshot(writePicture(folder, prefix + name), prefix + name);
        };
        const bool timed = QLatin1String(r.route) == QLatin1String("timer");
        PebbloraSettings::setTrayDuration(TrayDuration::fifteenSeconds);
        t.dismissalDelayFor = [](TrayDuration) -> std::optional<std::chrono::milliseconds> {
            return std::nullopt;
        };
        const QUuid a = addTo(QStringLiteral("a.png"));
        if (timed)
            t.dismissalDelayFor = [](TrayDuration) -> std::optional<std::chrono::milliseconds> {
                return 300ms;
            };
        const QUuid b = addTo(QStringLiteral("b.png"));
        t.dismissalDelayFor = [](TrayDuration) -> std::optional<std::chrono::milliseconds> {
            return std::nullopt;
        };
        addTo(QStringLiteral("c.png"));

        // A fourth screenshot pushes out the oldest row; the other routes take the middle one.
        const bool trimmed = !r.remove;
        const QUuid leaving = trimmed ? a : b;
        ASSERT_TRUE(widget_testing::showActive(t.panel()));
        FilenameTextField* field = t.row(leaving)->filenameField();
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("half"));

        if (trimmed)
            addTo(QStringLiteral("d.png"));
        else
            r.remove(t, leaving);
        ASSERT_EQ(t.row(leaving), nullptr);
        QCoreApplication::processEvents();

        const QStringList before = QDir(folder).entryList(QDir::Files, QDir::Name);
        for (const QUuid& id : t.rowOrder()) {
            EXPECT_FALSE(t.row(id)->filenameField()->hasFocus());
            EXPECT_FALSE(t.row(id)->filenameField()->hasSelectedText());
        }
        // What the user types next renames nothing.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : t.panel();
        QTest::keyClicks(target, QStringLiteral("stray"));
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), before);
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/stray.png")));

        // A suggestion for the newest row still reaches its field.
        const QUuid newest = t.rowOrder().first();
        t.updateSuggestion(newest, prefix + QStringLiteral("named.png"), true);
        EXPECT_EQ(t.row(newest)->filenameField()->text(), prefix + QStringLiteral("named.png"));
    }
}

TEST_F(Tray, ATrashedRowsHalfTypedNameDoesNotRenameItInTheTrash) {
    const QUuid id = add(QStringLiteral("a.png"));
    ASSERT_TRUE(widget_testing::showActive(tray.panel()));
    FilenameTextField* field = tray.row(id)->filenameField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("half"));
    tray.row(id)->trashButton()->click();
    QCoreApplication::processEvents();
    const QString trashed =
        testing_support::homeDir() + QStringLiteral("/.local/share/Trash/files");
    EXPECT_TRUE(QFile::exists(trashed + QStringLiteral("/a.png")));
    EXPECT_FALSE(QFile::exists(trashed + QStringLiteral("/half.png")));
}

TEST_F(Tray, ButtonTooltipsShowOnTheInactivePanel) {
    QWidget other;
    other.resize(200, 100);
    ASSERT_TRUE(widget_testing::showActive(&other));
    const QUuid id = add(QStringLiteral("a.png"));
    // The offscreen platform activates what it shows; give the activation back.
    ASSERT_TRUE(widget_testing::showActive(&other));
    ASSERT_FALSE(tray.panel()->isActiveWindow());
    QPushButton* copy = tray.row(id)->copyButton();
    // From another point first: a move to where the pointer already is makes no event, as
    // when a test before this one left it there.
    QTest::mouseMove(copy, QPoint(1, 1));
    QTest::mouseMove(copy, copy->rect().center());
    EXPECT_TRUE(waitUntil(
        [&] { return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Copy"); }, 3s));
    QToolTip::hideText();
}
