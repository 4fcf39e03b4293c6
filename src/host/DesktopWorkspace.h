#pragma once

#include "host/Workspace.h"

namespace host {

// The Linux desktop: FileManager1 over D-Bus for revealing, QDesktopServices for URLs,
// the MIME type's theme icon for files. The frontmost application comes from X11 once
// the window tracker is in place; until then there is none.
class DesktopWorkspace final : public Workspace {
    Q_OBJECT
public:
    using Workspace::Workspace;

    std::optional<RunningApplication> frontmostApplication() override;
    void revealInFileBrowser(const QUrl& url) override;
    bool openUrl(const QUrl& url) override;
    QIcon iconForFile(const QString& path) override;
};

}  // namespace host
