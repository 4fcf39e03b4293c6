/*
 * Sends one asynchronous ShowItems call per reveal and decides in the reply handler whether the
 * fallback is needed. The watcher is a child of this object, so destroying the object first also
 * drops the pending fallback.
 */
#include "host/desktop/FileBrowserReveal.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace host {

FileBrowserReveal::FileBrowserReveal(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {}

void FileBrowserReveal::reveal(const QUrl& url) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{url.toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [url](QDBusPendingCallWatcher* w) {
        // Ahead of the early return, so that both outcomes free the watcher; deferred because its
        // own signal is still running.
        w->deleteLater();
        if (!w->isError() || w->error().type() == QDBusError::NoReply) return;
        const QString folder = QFileInfo(url.toLocalFile()).absolutePath();
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
}

}  // namespace host
