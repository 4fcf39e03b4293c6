#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QUrl>

namespace host {

// Shows an item selected in the desktop's file browser through FileManager1 without waiting
// for the browser: the call returns at once, and only an error reply (no such service, a
// refusal) opens the folder that holds the item instead. No reply in time is no error: a
// browser that starts slowly still shows the item, and a second window would be one too many.
class FileBrowserReveal final : public QObject {
    Q_OBJECT
public:
    explicit FileBrowserReveal(QDBusConnection bus, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(FileBrowserReveal)

    void reveal(const QUrl& url);

private:
    QDBusConnection m_bus;
};

}  // namespace host
