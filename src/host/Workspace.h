#pragma once

#include <memory>
#include <optional>

#include <QIcon>
#include <QObject>
#include <QString>
#include <QUrl>

namespace host {

// An application as the desktop shell knows it; either field may be absent.
struct RunningApplication {
    std::optional<QString> localizedName;
    std::optional<QString> bundleIdentifier;
};

// The desktop shell: the frontmost application, revealing files, opening URLs, file icons.
class Workspace : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Workspace() override = default;

    // None when no application is in front or there is no window system to ask.
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // Shows the file browser with the item selected in its folder.
    virtual void revealInFileBrowser(const QUrl& url) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
    // Never a null icon.
    virtual QIcon iconForFile(const QString& path) = 0;

Q_SIGNALS:
    // Another application became active; delivered on the GUI thread.
    void applicationActivated(const host::RunningApplication& application);
};

// The workspace in use: the desktop's own unless a test installed another.
Workspace& workspace();

// Installs a workspace for the lifetime of the object (tests only).
class ScopedWorkspace final {
public:
    explicit ScopedWorkspace(Workspace* replacement);
    ~ScopedWorkspace();
    ScopedWorkspace(const ScopedWorkspace&) = delete;
    ScopedWorkspace& operator=(const ScopedWorkspace&) = delete;

private:
    Workspace* previous;
};

}  // namespace host

Q_DECLARE_METATYPE(host::RunningApplication)
