/*
 * Joins the desktop's separate services into one workspace: an application source picked once at
 * construction, a D-Bus helper for revealing files, and Qt's own URL and icon lookups. The source
 * may be null for the object's whole life, so the methods that query it check for that first and
 * answer with nothing, false or an empty string.
 */
#include "host/desktop/DesktopWorkspace.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>

namespace host {

DesktopWorkspace::DesktopWorkspace(QObject* parent)
    : Workspace(parent),
      m_activeApplication(createActiveApplicationSource()),
      m_reveal(new FileBrowserReveal(QDBusConnection::sessionBus(), this)) {
    // Activations are passed straight on, so listeners deal with the workspace alone and need not
    // know which source is behind it.
    if (m_activeApplication)
        connect(m_activeApplication.get(), &ActiveApplicationSource::activated, this,
                &Workspace::applicationActivated);
}

DesktopWorkspace::~DesktopWorkspace() = default;

std::optional<RunningApplication> DesktopWorkspace::frontmostApplication() {
    if (!m_activeApplication) return std::nullopt;
    return m_activeApplication->frontmostApplication();
}

bool DesktopWorkspace::frontApplicationNeedsShellExtension() const {
    return m_activeApplication && m_activeApplication->needsShellExtension();
}

QString DesktopWorkspace::frontApplicationSource() const {
    return m_activeApplication ? m_activeApplication->sourceName() : QString();
}

void DesktopWorkspace::revealInFileBrowser(const QUrl& url) {
    m_reveal->reveal(url);
}

bool DesktopWorkspace::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

QIcon DesktopWorkspace::iconForFile(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    // From the most specific icon to the least: for a PNG, image-png, then image-x-generic, then
    // the plain text icon. The last one comes from the application's resources, for themes that
    // lack all three.
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    if (icon.isNull()) icon = QIcon(QStringLiteral(":/symbols/doc.svg"));
    return icon;
}

}  // namespace host
