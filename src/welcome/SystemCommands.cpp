#include "welcome/SystemCommands.h"

#include <QUrlQuery>

#include "folder/ScreenshotFolderResolver.h"
#include "host/LoginItemController.h"
#include "host/PebbloraLog.h"
#include "host/Preferences.h"
#include "host/ScreenshotSpeedOptimizer.h"
#include "host/SystemTools.h"
#include "host/desktop/SystemDialogs.h"
#include "host/desktop/Workspace.h"

#ifndef PEBBLORA_FEEDBACK_ADDRESS
// The value is pasted into QStringLiteral in sendFeedback, so a build that defines it must supply
// a quoted string literal.
#define PEBBLORA_FEEDBACK_ADDRESS ""
#endif

namespace SystemCommands {

void disableScreenshotThumbnail() {
    host::PebbloraLog::write(QStringLiteral("disable Apple screenshot thumbnail"));
    const host::SystemTools tools = host::systemTools();
    host::ScreenshotSpeedOptimizer::run(
        tools.defaults,
        {QStringLiteral("write"), QStringLiteral("com.apple.screencapture"),
         QStringLiteral("show-thumbnail"), QStringLiteral("-bool"), QStringLiteral("false")});
    host::ScreenshotSpeedOptimizer::run(tools.killall, {QStringLiteral("SystemUIServer")});
}

void setStartAtLogin(bool on, QWidget* parent) {
    if (on)
        explainOnce(QStringLiteral("didExplainStartAtLogin"), QStringLiteral("Start at login"),
                    QStringLiteral("Pebblora will ask your desktop to open it when you sign in. "
                                   "You can turn this off here anytime."),
                    parent);
    // Nothing is shown to the user; the log keeps the reason.
    const host::Status changed = host::LoginItemController::setEnabled(on);
    if (!changed) host::PebbloraLog::write(QStringLiteral("login item failed ") + changed.message);
}

std::optional<QUrl> chooseScreenshotFolder(QWidget* parent) {
    explainOnce(QStringLiteral("didExplainFolderAccess"),
                QStringLiteral("Screenshot folder access"),
                QStringLiteral("Choose the folder where your screenshot tool saves screenshots. "
                               "Pebblora watches only that folder so it can rename new "
                               "screenshots."),
                parent);
    return host::systemDialogs().chooseDirectory(
        parent, QStringLiteral("Choose Screenshot Folder"), QStringLiteral("Use Folder"),
        ScreenshotFolderResolver::currentScreenshotFolder());
}

void explainOnce(const QString& key, const QString& title, const QString& message,
                 QWidget* parent) {
    const host::Preferences store = host::Preferences::standard();
    if (store.boolean(key)) return;
    host::systemDialogs().showInformation(parent, title, message);
    // Not stored, the explanation comes again next time; told once, here.
    if (!store.setBoolean(key, true))
        host::PebbloraLog::write(QStringLiteral("settings write failed ") + key + QLatin1Char(' ') +
                                 host::PebbloraLog::printablePath(store.filePath()));
}

QString feedbackBody() {
    return QStringLiteral(
        "Hi Pebblora team,\n\nWhat I tried:\n\nWhat felt confusing:\n\nWhat I expected:\n\n"
        "My system version:\n");
}

QUrl feedbackUrl(const QString& address) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Pebblora feedback"));
    query.addQueryItem(QStringLiteral("body"), feedbackBody());
    url.setQuery(query);
    return url;
}

void sendFeedback() {
    const QUrl url = feedbackUrl(QStringLiteral(PEBBLORA_FEEDBACK_ADDRESS));
    if (!url.isValid()) return;
    host::workspace().openUrl(url);
}

}  // namespace SystemCommands
