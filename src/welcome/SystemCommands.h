#pragma once

#include <optional>

#include <QString>
#include <QUrl>

class QWidget;

// The commands that change the system around the application: instant screenshots,
// start at login, the screenshot folder, and the feedback message.
namespace SystemCommands {

// Turns the screenshot tool's floating thumbnail off and nudges the system UI server.
void disableScreenshotThumbnail();

// Explains once, then turns start at login on or off.
void setStartAtLogin(bool on, QWidget* parent);

// Explains once, then asks for a folder starting in the current one; none when cancelled.
// Changes nothing by itself.
std::optional<QUrl> chooseScreenshotFolder(QWidget* parent);

// Shows an information alert once per preferences key.
void explainOnce(const QString& key, const QString& title, const QString& message, QWidget* parent);

// The text the feedback message starts with.
QString feedbackBody();
// mailto: with the configured address (none when the build set none), subject and body.
QUrl feedbackUrl(const QString& address);
// Opens the prepared message in the user's mail application.
void sendFeedback();

}  // namespace SystemCommands
