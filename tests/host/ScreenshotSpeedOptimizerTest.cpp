#include <gtest/gtest.h>

#include <QDir>
#include <QJsonValue>

#include "host/Preferences.h"
#include "host/ScreenshotSpeedOptimizer.h"
#include "support/TestSupport.h"

TEST(ScreenshotSpeedOptimizer, OnlyAnExplicitTrueKeepsTheThumbnailOn) {
    const host::Preferences domain = testing_support::screenshotPreferences();
    const QString key = QStringLiteral("show-thumbnail");
    const struct {
        std::optional<QJsonValue> stored;
        bool disabled;
    } cases[] = {
        {std::nullopt, true},
        {QJsonValue(true), false},
        {QJsonValue(false), true},
        {QJsonValue(1), false},
        {QJsonValue(0), true},
        {QJsonValue(QStringLiteral("true")), true},
        {QJsonValue(QStringLiteral("")), true},
    };
    for (const auto& c : cases) {
        if (c.stored)
            ASSERT_TRUE(domain.setObject(key, *c.stored));
        else
            ASSERT_TRUE(domain.remove(key));
        EXPECT_EQ(host::ScreenshotSpeedOptimizer::isAppleThumbnailDisabled(), c.disabled)
            << (c.stored ? c.stored->toVariant().toString().toStdString() : "absent");
    }
    QDir().mkpath(host::preferencesDirectory());
    ASSERT_TRUE(testing_support::writeFile(domain.filePath(), "{ \"show-thumbnail\": tr"));
    EXPECT_TRUE(host::ScreenshotSpeedOptimizer::isAppleThumbnailDisabled())
        << "a damaged file reads as empty";
}
