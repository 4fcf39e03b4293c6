#pragma once

#include <functional>

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

// Thumbnails of the recent window's files, decoded off the GUI thread at a bounded size and
// kept while the file stays unchanged, so that the window's many rebuilds decode nothing
// twice. Lives on the GUI thread.
class RecentThumbnails final : public QObject {
    Q_OBJECT
public:
    // A null image when the file is not a readable picture.
    using Delivery = std::function<void(const QImage&)>;

    static constexpr int cacheCap = 32;

    explicit RecentThumbnails(QSize maxSize, QObject* parent = nullptr);
    ~RecentThumbnails() override;
    Q_DISABLE_COPY_MOVE(RecentThumbnails)

    // Delivers the thumbnail on the GUI thread while `receiver` lives: at once when an
    // unchanged file was read before, else once a worker has read it.
    void request(const QString& path, QObject* receiver, Delivery deliver);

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
