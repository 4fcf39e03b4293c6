#pragma once

#include <optional>

#include <QString>
#include <QUrl>

class QWidget;

namespace host {

// The modal dialogs the commands ask through: a folder chooser and an information alert.
class SystemDialogs {
public:
    virtual ~SystemDialogs() = default;

    // A folder the user confirmed, as a directory URL; none when cancelled.
    virtual std::optional<QUrl> chooseDirectory(QWidget* parent, const QString& title,
                                                const QString& acceptLabel,
                                                const QUrl& startIn) = 0;
    // An information alert with one "OK" button; returns once it is dismissed.
    virtual void showInformation(QWidget* parent, const QString& title, const QString& message) = 0;
};

// The dialogs in use: Qt's own unless a test installed others.
SystemDialogs& systemDialogs();

// Installs dialogs for the lifetime of the object (tests only).
class ScopedSystemDialogs final {
public:
    explicit ScopedSystemDialogs(SystemDialogs* replacement);
    ~ScopedSystemDialogs();
    ScopedSystemDialogs(const ScopedSystemDialogs&) = delete;
    ScopedSystemDialogs& operator=(const ScopedSystemDialogs&) = delete;

private:
    SystemDialogs* m_previous;
};

}  // namespace host
