#include "welcome/WelcomeWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "host/Preferences.h"
#include "style/PebbloraLabel.h"
#include "style/PebbloraPalette.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "welcome/WelcomeCards.h"

using widget_testing::sameColor;

namespace {

template <typename T>
T* child(const QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QString cardDetail(const WelcomeWindow& window, const char* card) {
    return child<PebbloraLabel>(child<QWidget>(&window, card), "detail")->text();
}

PebbloraLabel* checklistText(const WelcomeWindow& window, int row) {
    return child<ChecklistCard>(&window, "checklist")
        ->rows()
        .at(row)
        ->findChild<PebbloraLabel*>(QStringLiteral("text"));
}

WelcomeSnapshot snapshotOf(const QString& folder, bool thumbnailDisabled = true) {
    WelcomeSnapshot snapshot;
    snapshot.folder = QUrl::fromLocalFile(folder);
    snapshot.thumbnailDisabled = thumbnailDisabled;
    return snapshot;
}

}  // namespace

TEST(WelcomeWindow, TheWindowIsTitledFixedAndFloating) {
    WelcomeWindow window(snapshotOf(QStringLiteral("/home/u/Shots/")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pebblora"));
    EXPECT_EQ(window.size(), QSize(620, 886));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(sameColor(window.fillColor(), PebbloraPalette::window()));

    // Centred across, and never above the top of the screen, even one lower than the window.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window.geometry().center().x(), area.center().x());
    EXPECT_EQ(window.geometry().top(),
              std::max(area.top(), area.top() + (area.height() - window.height()) / 2));
}

TEST(WelcomeWindow, BothThumbnailStatesShowTheirTextsColoursAndButton) {
    const struct {
        bool disabled;
        const char* pill;
        QColor pillColor;
        const char* card;
        const char* firstRow;
        QColor rowColor;
        const char* button;
        bool buttonEnabled;
    } cases[] = {
        {true, "Instant mode on", PebbloraPalette::teal(), "Screenshot delay is off",
         "Instant screenshots are on", PebbloraPalette::secondaryText(), "Instant Mode On", false},
        {false, "Instant mode off", PebbloraPalette::amber(), "Turn off screenshot delay",
         "Turn on instant screenshots", PebbloraPalette::primaryText(), "Make Instant", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pill);
        WelcomeWindow window(snapshotOf(QStringLiteral("/home/u/Shots/"), c.disabled));
        const auto* pill = child<PebbloraLabel>(&window, "instantPill");
        EXPECT_EQ(pill->text(), QString::fromUtf8(c.pill));
        EXPECT_TRUE(sameColor(pill->textColor(), c.pillColor));
        EXPECT_EQ(child<PebbloraLabel>(&window, "readyPill")->text(),
                  QStringLiteral("Ready for screenshots"));
        EXPECT_EQ(cardDetail(window, "instantCard"), QString::fromUtf8(c.card));
        const QColor border = child<PaletteView>(&window, "instantCard")->borderColor();
        EXPECT_TRUE(sameColor(QColor(border.red(), border.green(), border.blue()), c.pillColor));
        EXPECT_EQ(checklistText(window, 0)->text(), QString::fromUtf8(c.firstRow));
        EXPECT_TRUE(sameColor(checklistText(window, 0)->textColor(), c.rowColor));
        const auto* button = child<QPushButton>(&window, "instantButton");
        EXPECT_EQ(button->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(button->isEnabled(), c.buttonEnabled);
    }
}

TEST(WelcomeWindow, TheFolderIsNamedOrShownByItsPath) {
    const struct {
        const char* folder;
        const char* card;
        const char* checklist;
        const char* label;
        const char* path;
    } cases[] = {
        {"/home/u/Pictures/Shots/", "Shots", "Screenshot folder selected - Shots", "Shots",
         "/home/u/Pictures/Shots"},
        {"/", "Selected", "Screenshot folder selected - /", "/", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        WelcomeWindow window(snapshotOf(QString::fromUtf8(c.folder)));
        EXPECT_EQ(cardDetail(window, "folderCard"), QString::fromUtf8(c.card));
        EXPECT_EQ(checklistText(window, 1)->text(), QString::fromUtf8(c.checklist));
        const auto* label = child<PebbloraLabel>(&window, "folderLabel");
        EXPECT_EQ(label->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(label->toolTip(), QString::fromUtf8(c.path));
        EXPECT_EQ(child<PebbloraLabel>(&window, "folderPath")->text(), QString::fromUtf8(c.path));
    }
}

TEST(WelcomeWindow, EachMenuListsItsTitlesAndPreselectsTheSnapshot) {
    WelcomeSnapshot snapshot = snapshotOf(QStringLiteral("/home/u/Shots/"));
    snapshot.copyBehavior = CopyBehavior::imageAndFile;
    snapshot.trayDuration = TrayDuration::untilDismissed;
    snapshot.trayPosition = TrayPosition::topLeft;
    WelcomeWindow window(snapshot);
    const struct {
        const char* menu;
        QStringList titles;
        int selected;
    } cases[] = {
        {"autoCopyMenu",
         {QStringLiteral("Do nothing"), QStringLiteral("Copy picture"), QStringLiteral("Copy file"),
          QStringLiteral("Copy picture + file")},
         3},
        {"trayDurationMenu",
         {QStringLiteral("15 seconds"), QStringLiteral("60 seconds"),
          QStringLiteral("Until dismissed")},
         2},
        {"trayPositionMenu",
         {QStringLiteral("Bottom-right"), QStringLiteral("Top-right"),
          QStringLiteral("Bottom-left"), QStringLiteral("Top-left")},
         3},
    };
    for (const auto& c : cases) {
        const auto* menu = child<QComboBox>(&window, c.menu);
        QStringList titles;
        for (int i = 0; i < menu->count(); ++i) titles << menu->itemText(i);
        EXPECT_EQ(titles, c.titles) << c.menu;
        EXPECT_EQ(menu->currentIndex(), c.selected) << c.menu;
    }
}

TEST(WelcomeWindow, TheSnapshotReadsTheStoredSettingsWithUnknownValuesAsTheFirstItem) {
    const host::Preferences store = host::Preferences::standard();
    const struct {
        const char* copy;
        const char* duration;
        const char* position;
        int copyIndex, durationIndex, positionIndex;
    } cases[] = {
        {"file", "fifteenSeconds", "topRight", 2, 0, 1},
        {"Image", "15", "TopLeft", 0, 1, 0},  // unknown: the defaults, which are Do nothing,
                                              // 60 seconds and Bottom-right
    };
    for (const auto& c : cases) {
        store.setString(QStringLiteral("copyBehavior"), QString::fromUtf8(c.copy));
        store.setString(QStringLiteral("trayDuration"), QString::fromUtf8(c.duration));
        store.setString(QStringLiteral("trayPosition"), QString::fromUtf8(c.position));
        WelcomeWindow window(WelcomeSnapshot::read(QUrl::fromLocalFile(QStringLiteral("/tmp/"))));
        EXPECT_EQ(child<QComboBox>(&window, "autoCopyMenu")->currentIndex(), c.copyIndex) << c.copy;
        EXPECT_EQ(child<QComboBox>(&window, "trayDurationMenu")->currentIndex(), c.durationIndex);
        EXPECT_EQ(child<QComboBox>(&window, "trayPositionMenu")->currentIndex(), c.positionIndex);
    }
}

TEST(WelcomeWindow, EveryPieceFitsTheWindowWholeAndInOrder) {
    // A long folder name and a snapshot with every text at its longest.
    WelcomeWindow window(snapshotOf(
        QStringLiteral("/home/u/a folder with a rather long name for screenshots taken at work/"),
        false));
    window.show();
    const QRect bounds = window.rect();
    QList<QWidget*> pieces = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_GE(pieces.size(), 28);
    for (const QWidget* piece : pieces) {
        EXPECT_TRUE(bounds.contains(piece->geometry()))
            << piece->objectName().toStdString() << " clipped by the window";
        if (const auto* label = qobject_cast<const QLabel*>(piece); label && label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << label->text().toStdString();
        }
        if (const auto* label = qobject_cast<const PebbloraLabel*>(piece);
            label && label->elideMode() == Qt::ElideNone && !label->wordWrap()) {
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << "cut: " << label->text().toStdString();
        }
    }
    // Pieces sharing a stretch of the window never overlap.
    for (const QWidget* a : pieces)
        for (const QWidget* b : pieces)
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " overlaps "
                    << b->objectName().toStdString();
            }
    // Top to bottom in the listed order.
    const char* order[] = {"instantPill", "instantCard",      "privacyNote",        "checklist",
                           "permissions", "startAtLogin",     "changeFolderButton", "autoCopyMenu",
                           "helpText",    "trayDurationMenu", "trayPositionMenu",   "folderPath",
                           "doneButton"};
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(child<QWidget>(&window, order[i - 1])->geometry().bottom(),
                  child<QWidget>(&window, order[i])->geometry().top())
            << order[i - 1] << " / " << order[i];
    EXPECT_EQ(child<QWidget>(&window, "doneButton")->geometry().bottom() + 1, 886 - 22);
    EXPECT_EQ(child<QWidget>(&window, "checklist")->size(), QSize(564, 156));
    EXPECT_EQ(child<QWidget>(&window, "permissions")->size(), QSize(564, 112));
    // The permissions body ends at least 14 above its card's bottom.
    const auto* body = child<PermissionsCard>(&window, "permissions")->body();
    EXPECT_LE(body->geometry().bottom() + 1, 112 - 14);
}

TEST(WelcomeWindow, ControlsReportByTheirSignalsAndReturnIsDone) {
    WelcomeWindow window(snapshotOf(QStringLiteral("/home/u/Shots/"), false));
    ASSERT_TRUE(widget_testing::showActive(&window));

    QSignalSpy instant(&window, &WelcomeWindow::makeInstantClicked);
    QSignalSpy login(&window, &WelcomeWindow::startAtLoginClicked);
    QSignalSpy recent(&window, &WelcomeWindow::recentScreenshotsClicked);
    QSignalSpy folder(&window, &WelcomeWindow::changeFolderClicked);
    QSignalSpy done(&window, &WelcomeWindow::doneClicked);
    QSignalSpy feedback(&window, &WelcomeWindow::feedbackClicked);
    QSignalSpy position(&window, &WelcomeWindow::trayPositionChosen);

    child<QPushButton>(&window, "instantButton")->click();
    child<QCheckBox>(&window, "startAtLogin")->click();
    child<QPushButton>(&window, "recentButton")->click();
    child<QPushButton>(&window, "changeFolderButton")->click();
    child<QPushButton>(&window, "feedbackButton")->click();
    EXPECT_EQ(instant.count(), 1);
    ASSERT_EQ(login.count(), 1);
    EXPECT_EQ(login.first().first().value<Qt::CheckState>(), Qt::Checked);
    EXPECT_EQ(recent.count(), 1);
    EXPECT_EQ(folder.count(), 1);
    EXPECT_EQ(feedback.count(), 1);

    auto* menu = child<QComboBox>(&window, "trayPositionMenu");
    menu->setFocus();
    QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(position.count(), 1) << "a choice made from the keyboard counts too";
    EXPECT_EQ(position.first().first().toInt(), 1);

    EXPECT_EQ(done.count(), 0);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(done.count(), 1) << "Return is Done wherever the focus is";
    QTest::keyClick(child<QCheckBox>(&window, "startAtLogin"), Qt::Key_Enter);
    EXPECT_EQ(done.count(), 2);
}
