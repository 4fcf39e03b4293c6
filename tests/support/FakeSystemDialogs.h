#pragma once

#include <optional>

#include <QStringList>
#include <QUrl>

#include "host/desktop/SystemDialogs.h"

namespace testing_support {

// Dialogs that answer at once: the folder chooser returns `chosenFolder` (none = cancel).
// Every dialog shown is recorded in `shown`, as "alert: title | message" or
// "chooser: title | accept label | starting folder".
class FakeSystemDialogs final : public host::SystemDialogs {
public:
    std::optional<QUrl> chooseDirectory(QWidget* parent, const QString& title,
                                        const QString& acceptLabel, const QUrl& startIn) override;
    void showInformation(QWidget* parent, const QString& title, const QString& message) override;

    std::optional<QUrl> chosenFolder;
    QStringList shown;
};

// Installs FakeSystemDialogs for the lifetime of the object.
class ScopedFakeSystemDialogs final {
public:
    ScopedFakeSystemDialogs() : m_scope(&m_fake) {}
    FakeSystemDialogs& operator*() { return m_fake; }
    FakeSystemDialogs* operator->() { return &m_fake; }

private:
    FakeSystemDialogs m_fake;
    host::ScopedSystemDialogs m_scope;
};

}  // namespace testing_support
