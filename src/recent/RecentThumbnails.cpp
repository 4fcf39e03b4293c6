/*
 * Reads bounded-size pictures on the global thread pool and hands them out on the GUI thread. A
 * request is answered from the cache, joins a read under way for the same key, or starts one;
 * finished() then caches the result and serves the waiters. The maps have no lock, so only the GUI
 * thread may touch them.
 */
#include "recent/RecentThumbnails.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QThreadPool>

#include "picture/PictureLoader.h"

namespace {

// A file counts as unchanged while its path, modification time and size stay the same.
QString identityOf(const QString& path) {
    const QFileInfo info(path);
    return path + QLatin1Char('\n') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
           QLatin1Char('\n') + QString::number(info.size());
}

}  // namespace

RecentThumbnails::RecentThumbnails(QSize maxSize, QObject* parent)
    : QObject(parent), m_maxSize(maxSize) {}

RecentThumbnails::~RecentThumbnails() = default;

void RecentThumbnails::request(const QString& path, QObject* receiver, Delivery deliver) {
    const QString key = identityOf(path);
    if (const auto cached = m_cache.constFind(key); cached != m_cache.constEnd()) {
        m_cacheOrder.removeOne(key);
        m_cacheOrder.append(key);
        deliver(*cached);
        return;
    }
    auto pending = m_pending.find(key);
    if (pending != m_pending.end()) {
        pending->append({receiver, std::move(deliver)});
        return;
    }
    m_pending.insert(key, {{receiver, std::move(deliver)}});
    ++m_readsStarted;

    // The loader may be destroyed during the read, so the worker carries copies and posts to qApp;
    // self is tested only back on the GUI thread.
    QPointer<RecentThumbnails> self(this);
    const QSize maxSize = m_maxSize;
    QThreadPool::globalInstance()->start([self, key, path, maxSize] {
        QImage image = PictureLoader::load(path, {.colour = true, .maxSize = maxSize}).image;
        QMetaObject::invokeMethod(
            qApp,
            [self, key, image = std::move(image)] {
                if (self) self->finished(key, image);
            },
            Qt::QueuedConnection);
    });
}

void RecentThumbnails::finished(const QString& key, const QImage& image) {
    remember(key, image);
    // Taken out before delivering, so a callback may call request() again. A null image is cached
    // too, so an unreadable file is not retried until its key changes.
    const QList<Waiter> waiters = m_pending.take(key);
    for (const Waiter& waiter : waiters)
        if (waiter.receiver) waiter.deliver(image);
}

void RecentThumbnails::remember(const QString& key, const QImage& image) {
    m_cache.insert(key, image);
    // Keeps each key in the order list once; a duplicate could evict a recently used picture.
    m_cacheOrder.removeOne(key);
    m_cacheOrder.append(key);
    while (m_cacheOrder.size() > cacheCap) m_cache.remove(m_cacheOrder.takeFirst());
}
