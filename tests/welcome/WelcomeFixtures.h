/*
 * Helps the welcome tests find widgets by object name and build the snapshot a window starts from.
 */
#pragma once

#include <gtest/gtest.h>

#include <QUrl>
#include <QWidget>

#include "welcome/WelcomeSnapshot.h"

namespace welcome_testing {

// The named child; a failure when there is none.
template <typename T>
T* child(const QWidget* parent, const char* name) {
    // Searches all levels below the parent. A miss is recorded, but the test goes on with a null
    // pointer.
    T* found = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline WelcomeSnapshot snapshotOf(const QString& folder, bool thumbnailDisabled = true) {
    WelcomeSnapshot snapshot;
    snapshot.folder = QUrl::fromLocalFile(folder);
    snapshot.thumbnailDisabled = thumbnailDisabled;
    return snapshot;
}

}  // namespace welcome_testing
