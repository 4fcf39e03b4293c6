// Quitting while a screenshot is being read: the real application with the real engine.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>

#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include "RunningApp.h"
#include "Screenshots.h"
#include "support/TestSupport.h"

namespace {

// A dense HiDPI page whose words never make a name, so that it is read to its last line.
QImage pageWithoutNameWords() {
    QImage image(2880, 1800, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    for (int i = 0; i < 40; ++i)
        painter.drawText(120, 80 + i * 42,
                         QStringLiteral("The and for with you are not but can all %1 to of in "
                                        "on at by it is as an or if so no we")
                             .arg(i + 10));
    painter.end();
    return image;
}

// The pictures of the folder that have the dated name a file has before its text names it.
QStringList datedFiles(const QString& folder) {
    return e2e::pictures(folder).filter(
        QRegularExpression(QStringLiteral("^screenshot-screen-\\d{8}-\\d{6}\\.png$")));
}

using Quit = e2e::RunningAppTest;

}  // namespace

TEST_F(Quit, EndsAtOnceWhileADenseScreenIsRead) {
    ASSERT_TRUE(launch());

    ASSERT_TRUE(
        e2e::dropScreenshot(folder, QStringLiteral("Screenshot.png"), pageWithoutNameWords()));
    ASSERT_TRUE(app->waitForLog(QStringLiteral("detected ")));
    // The dated name comes as the reading starts.
    ASSERT_TRUE(testing_support::waitUntil([&] { return datedFiles(folder).size() == 1; }));
    // The reading shows nothing more until its name; a moment lets it get well under way, as
    // the quit is to come in the middle of it.
    testing_support::processEventsFor(std::chrono::milliseconds(300));
    ASSERT_TRUE(app->isRunning());

    QElapsedTimer quitting;
    quitting.start();
    ASSERT_EQ(::kill(static_cast<pid_t>(app->process().processId()), SIGTERM), 0);
    // That it ends at all, with a normal exit; how fast is bench/quit_latency.sh's figure.
    ASSERT_TRUE(app->process().waitForFinished(15000))
        << "still running " << quitting.elapsed() << " ms after the quit";
    EXPECT_EQ(app->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app->process().exitCode(), 0);

    // The reading that was cut short named nothing: the file keeps its dated name.
    const QStringList files = e2e::pictures(folder);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(datedFiles(folder), files) << files.first().toStdString();
}
