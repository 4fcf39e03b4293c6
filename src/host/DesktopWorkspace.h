#pragma once

#include <memory>

#include "host/FileBrowserReveal.h"
#include "host/Workspace.h"
#include "host/X11ActiveApplication.h"

namespace host {

// The Linux desktop: FileManager1 over D-Bus for revealing, QDesktopServices for URLs,
// the MIME type's theme icon for files, and the frontmost application from X11 (none
// without X11).
class DesktopWorkspace final : public Workspace {
    Q_OBJECT
public:
    explicit DesktopWorkspace(QObject* parent = nullptr);
    ~DesktopWorkspace() override;

    std::optional<RunningApplication> frontmostApplication() override;
    void revealInFileBrowser(const QUrl& url) override;
    bool openUrl(const QUrl& url) override;
    QIcon iconForFile(const QString& path) override;

private:
    std::unique_ptr<X11ActiveApplication> activeApplication;
    FileBrowserReveal* m_reveal;  // child
};

}  // namespace host
