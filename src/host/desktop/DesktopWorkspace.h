#pragma once

#include <memory>

#include "host/desktop/ActiveApplicationSource.h"
#include "host/desktop/FileBrowserReveal.h"
#include "host/desktop/Workspace.h"

namespace host {

// The Linux desktop: FileManager1 over D-Bus for revealing, QDesktopServices for URLs,
// the MIME type's theme icon for files, and the frontmost application from the source the
// session offers (none without one).
class DesktopWorkspace final : public Workspace {
    Q_OBJECT
public:
    explicit DesktopWorkspace(QObject* parent = nullptr);
    ~DesktopWorkspace() override;

    std::optional<RunningApplication> frontmostApplication() override;
    void revealInFileBrowser(const QUrl& url) override;
    bool openUrl(const QUrl& url) override;
    QIcon iconForFile(const QString& path) override;
    QString frontApplicationSource() const override;
    bool frontApplicationNeedsShellExtension() const override;

private:
    std::unique_ptr<ActiveApplicationSource> m_activeApplication;
    FileBrowserReveal* m_reveal;  // child
};

}  // namespace host
