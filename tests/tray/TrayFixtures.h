/*
 * Gives the tray tests two starting points: a ScreenshotRowView whose callback collects its
 * actions in a vector, and a TrayController whose callbacks append one line of text per report.
 * Both prepare their state in SetUp, on pictures written to a temporary folder, with a
 * ScopedFakeWorkspace alive for as long as the fixture. A test drives the row or the tray and then
 * reads the collected list, so the order of the reports can be checked as well as their number.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include "core/FileUrl.h"
#include "core/PebbloraSettings.h"
#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "tray/FilenameTextField.h"
#include "tray/ScreenshotRowView.h"
#include "tray/TrayController.h"

// The tray suites' fixtures: one row on a real picture, and a whole tray.

// A row for "chrome-screen-20240315-142530.png" in a fresh folder, with the actions it sent.
struct RowFixture : ::testing::Test {
    void SetUp() override {
        folder = testing_support::makeTempDir(QStringLiteral("shots"));
        url = widget_testing::writePicture(folder,
                                           QStringLiteral("chrome-screen-20240315-142530.png"));
        // An empty URL leaves no picture to build a row on, so the setup stops before makeRow.
        ASSERT_FALSE(url.isEmpty());
        makeRow(url, QStringLiteral("chrome-screen-20240315-142530.png"));
    }

    // Can be called again to replace the row; actions sent by the earlier one stay in the list.
    // The callback captures the fixture, so the row must not outlive it.
    void makeRow(const QUrl& fileURL, const QString& suggested) {
        row = std::make_unique<ScreenshotRowView>(
            QUuid::createUuid(), fileURL, suggested,
            [this](const ScreenshotRowAction& action) { actions.push_back(action); });
        row->resize(604, 72);
    }

    // Puts the row in an active window with its name field focused.
    void startEditing() {
        // Keyboard focus needs an active window, hence the order. A failed ASSERT leaves this
        // helper only, not the calling test.
        ASSERT_TRUE(widget_testing::showActive(row.get()));
        row->filenameField()->setFocus();
        ASSERT_TRUE(row->filenameField()->hasFocus());
    }

    // Selecting everything first makes the first key replace the old text. An empty string sends
    // no keys, so the old text stays.
    void type(const QString& text) {
        row->filenameField()->selectAll();
        QTest::keyClicks(row->filenameField(), text);
    }

    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }

    int count(ScreenshotRowAction::Kind kind) const {
        return static_cast<int>(
            std::count_if(actions.begin(), actions.end(),
                          [kind](const ScreenshotRowAction& a) { return a.kind == kind; }));
    }

    // Declared before the row, so it is constructed first and destroyed only after the row is
    // gone.
    testing_support::ScopedFakeWorkspace workspace;
    QString folder;
    QUrl url;
    std::unique_ptr<ScreenshotRowView> row;
    std::vector<ScreenshotRowAction> actions;
};

// A tray in the bottom right corner whose rows stay until dismissed, with its reports as text.
struct Tray : ::testing::Test {
    // The tray member already exists here; the settings are stored before a test adds its first
    // screenshot.
    void SetUp() override {
        PebbloraSettings::setTrayPosition(TrayPosition::bottomRight);
        PebbloraSettings::setTrayDuration(TrayDuration::untilDismissed);
        folder = testing_support::makeTempDir(QStringLiteral("shots"));
        tray.onRenamed = [this](const QUrl& u) { events << QStringLiteral("renamed ") + name(u); };
        tray.onRenameUndoable = [this](const QUrl& a, const QUrl& b) {
            events << QStringLiteral("rename undoable ") + name(a) + QStringLiteral(" ") + name(b);
        };
        // The second URL is left out of the text, so an expected line needs the first file's name
        // alone.
        tray.onTrashUndoable = [this](const QUrl& a, const QUrl&) {
            events << QStringLiteral("trash undoable ") + name(a);
        };
        tray.onUndoPerformed = [this](const UndoableAction&, const QUrl& u) {
            events << QStringLiteral("undo performed ") + name(u);
        };
    }

    static QString name(const QUrl& u) { return FileUrl::lastPathComponent(u); }

    // Uses one name both for the file on disk and as the suggestion, and returns the id by which
    // the tray knows the row.
    QUuid add(const QString& fileName) {
        const QUrl u = widget_testing::writePicture(folder, fileName);
        return tray.addScreenshot(u, fileName);
    }

    QRect visible() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    testing_support::ScopedFakeWorkspace workspace;
    QString folder;
    TrayController tray;
    QStringList events;
};
