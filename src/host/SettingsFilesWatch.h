#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QSocketNotifier;
class QTimer;

namespace host {

// Tells, shortly after, that one of a few files may have changed: written in place, replaced
// (as editors and atomic writers do), made or removed. Watches the folders that hold them
// with inotify, a folder not made yet through the nearest folder above it; no polling. Lives
// on the thread that made it.
class SettingsFilesWatch final : public QObject {
    Q_OBJECT
public:
    explicit SettingsFilesWatch(QStringList files, QObject* parent = nullptr);
    ~SettingsFilesWatch() override;
    Q_DISABLE_COPY_MOVE(SettingsFilesWatch)

Q_SIGNALS:
    // Once per burst of changes, 100 ms after its first.
    void changed();

private:
    // The folders to watch now, each with the names in it that lead to one of the files.
    void rewatch();
    void readEvents();

    struct Watched {
        QString folder;
        QSet<QByteArray> names;
    };

    const QStringList m_files;
    int m_descriptor = -1;
    QHash<int, Watched> m_watches;  // by watch descriptor
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_settle = nullptr;
};

}  // namespace host
