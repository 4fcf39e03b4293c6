#include "host/DesktopWorkspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>

namespace host {

DesktopWorkspace::DesktopWorkspace(QObject* parent)
    : Workspace(parent), activeApplication(X11ActiveApplication::create()) {
    if (activeApplication)
        connect(activeApplication.get(), &X11ActiveApplication::activated, this,
                &Workspace::applicationActivated);
}

DesktopWorkspace::~DesktopWorkspace() = default;

std::optional<RunningApplication> DesktopWorkspace::frontmostApplication() {
    if (!activeApplication) return std::nullopt;
    return activeApplication->frontmostApplication();
}

void DesktopWorkspace::revealInFileBrowser(const QUrl& url) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{url.toString(QUrl::FullyEncoded)} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage) return;

    // No file manager service: open the folder that holds the item.
    const QString parent = QFileInfo(url.toLocalFile()).absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(parent));
}

bool DesktopWorkspace::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

QIcon DesktopWorkspace::iconForFile(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    if (icon.isNull()) icon = QIcon(QStringLiteral(":/symbols/doc.svg"));
    return icon;
}

}  // namespace host
