#pragma once

#include <QList>
#include <QUrl>

#include "host/desktop/Workspace.h"

namespace testing_support {

// A workspace whose frontmost application the test sets, and that records what it was asked.
class FakeWorkspace final : public host::Workspace {
    Q_OBJECT
public:
    using host::Workspace::Workspace;

    std::optional<host::RunningApplication> frontmostApplication() override { return frontmost; }
    void revealInFileBrowser(const QUrl& url) override { revealed.append(url); }
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return true;
    }
    QIcon iconForFile(const QString& path) override;

    // Makes `application` frontmost and sends the activation notification.
    void activate(const host::RunningApplication& application);

    std::optional<host::RunningApplication> frontmost;
    QList<QUrl> revealed;
    QList<QUrl> opened;
};

// Installs a FakeWorkspace for the lifetime of the object.
class ScopedFakeWorkspace final {
public:
    ScopedFakeWorkspace() : m_scope(&m_fake) {}
    FakeWorkspace& operator*() { return m_fake; }
    FakeWorkspace* operator->() { return &m_fake; }

private:
    FakeWorkspace m_fake;
    host::ScopedWorkspace m_scope;
};

}  // namespace testing_support
