/*
 * Hands each desktop request to a helper or to Qt, and passes on the activations of the X11
 * source, which may be null: then no activation is signalled and no frontmost application is
 * reported.
 */
#include "host/DesktopWorkspace.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>

namespace host {

DesktopWorkspace::DesktopWorkspace(QObject* parent)
    : Workspace(parent),
      activeApplication(X11ActiveApplication::create()),
      m_reveal(new FileBrowserReveal(QDBusConnection::sessionBus(), this)) {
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
    m_reveal->reveal(url);
}

bool DesktopWorkspace::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

QIcon DesktopWorkspace::iconForFile(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    // A theme may lack any of these, so each step falls back to a less specific icon: the exact
    // type, its generic type, plain text, and last the picture in the program's own resources.
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    if (icon.isNull()) icon = QIcon(QStringLiteral(":/symbols/doc.svg"));
    return icon;
}

}  // namespace host
