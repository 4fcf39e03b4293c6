#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

// Thumbnails decoded off the GUI thread at no more than a bounded size, so that a
// full-screen capture does not stay in memory at full size, and delivered on the GUI
// thread while their receiver lives. Lives on the GUI thread.
class ThumbnailLoader final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThumbnailLoader)
public:
    // A null image when the file is not a readable picture.
    using Delivery = std::function<void(const QImage&)>;

    static constexpr int kCacheCap = 32;

    // Where a file is now: the GUI thread renames it while a worker waits for it.
    class Location final {
    public:
        explicit Location(QString path) : m_path(std::move(path)) {}
        QString path() const {
            const std::lock_guard lock(m_mutex);
            return m_path;
        }
        void setPath(const QString& path) {
            const std::lock_guard lock(m_mutex);
            m_path = path;
        }

    private:
        mutable std::mutex m_mutex;
        QString m_path;
    };

    explicit ThumbnailLoader(QSize maxSize, QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    // A file as it is: delivered at once when an unchanged file was read before, else once
    // a worker has read it.
    void request(const QString& path, QObject* receiver, Delivery deliver);
    // A file that may still be being written and renamed meanwhile: read once it is a
    // whole picture, within `wait`, from wherever `location` says it is by then. Not kept.
    void requestWhenComplete(std::shared_ptr<const Location> location,
                             std::chrono::milliseconds wait, QObject* receiver, Delivery deliver);

    // Reads started since construction (tests and benchmarks).
    int readsStarted() const { return m_readsStarted; }

private:
    struct Waiter {
        QPointer<QObject> receiver;
        Delivery deliver;
    };
    void finished(const QString& key, const QImage& image);
    void remember(const QString& key, const QImage& image);

    const QSize m_maxSize;
    QHash<QString, QImage> m_cache;
    QStringList m_cacheOrder;  // least recently used first
    QHash<QString, QList<Waiter>> m_pending;
    int m_readsStarted = 0;
};
