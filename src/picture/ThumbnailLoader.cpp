#include "picture/ThumbnailLoader.h"

#include <algorithm>
#include <thread>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QThreadPool>

#include "picture/PictureLoader.h"

namespace {

// How long a reader waits for the new name of a file gone under its old one.
constexpr std::chrono::milliseconds kRenameGrace(20);

// A file counts as unchanged while its path, modification time and size stay the same.
QString identityOf(const QString& path) {
    const QFileInfo info(path);
    return path + QLatin1Char('\n') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
           QLatin1Char('\n') + QString::number(info.size());
}

// The picture once the file is whole, from wherever it is by then; null when unreadable.
QImage readWhenComplete(const ThumbnailLoader::Location& location, std::chrono::milliseconds wait,
                        QSize maxSize) {
    using std::chrono::steady_clock;
    const auto deadline = steady_clock::now() + wait;
    for (;;) {
        const QString path = location.path();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(deadline - steady_clock::now(), steady_clock::duration::zero()));
        QImage picture =
            PictureLoader::loadWhenComplete(path, left, {.colour = true, .maxSize = maxSize});
        if (!picture.isNull() || steady_clock::now() >= deadline) return picture;
        if (location.path() != path) continue;  // renamed meanwhile: read the new name
        // The file is gone under this name: a rename may be halfway, its new name not yet
        // told; anything else will not become a picture.
        if (QFileInfo::exists(path)) return picture;
        std::this_thread::sleep_for(kRenameGrace);
    }
}

// Runs `deliver` with the image on the GUI thread, if `receiver` still lives by then.
void deliverLater(QPointer<QObject> receiver, ThumbnailLoader::Delivery deliver, QImage image) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [receiver = std::move(receiver), deliver = std::move(deliver), image = std::move(image)] {
            if (receiver) deliver(image);
        },
        Qt::QueuedConnection);
}

}  // namespace

ThumbnailLoader::ThumbnailLoader(QSize maxSize, QObject* parent)
    : QObject(parent), m_maxSize(maxSize) {}

ThumbnailLoader::~ThumbnailLoader() = default;

void ThumbnailLoader::request(const QString& path, QObject* receiver, Delivery deliver) {
    const QString key = identityOf(path);
    if (const auto cached = m_cache.constFind(key); cached != m_cache.constEnd()) {
        const QImage image = *cached;
        remember(key, image);  // the most recently used now
        deliver(image);
        return;
    }
    auto pending = m_pending.find(key);
    if (pending != m_pending.end()) {
        pending->append({receiver, std::move(deliver)});
        return;
    }
    m_pending.insert(key, {{receiver, std::move(deliver)}});
    ++m_readsStarted;

    QPointer<QObject> guard(this);
    const QSize maxSize = m_maxSize;
    QThreadPool::globalInstance()->start([this, guard = std::move(guard), key, path, maxSize] {
        deliverLater(
            guard, [this, key](const QImage& image) { finished(key, image); },
            PictureLoader::load(path, {.colour = true, .maxSize = maxSize}).image);
    });
}

void ThumbnailLoader::requestWhenComplete(std::shared_ptr<const Location> location,
                                          std::chrono::milliseconds wait, QObject* receiver,
                                          Delivery deliver) {
    ++m_readsStarted;
    QPointer<QObject> guard(receiver);
    const QSize maxSize = m_maxSize;
    QThreadPool::globalInstance()->start([location = std::move(location), wait, maxSize,
                                          guard = std::move(guard),
                                          deliver = std::move(deliver)]() mutable {
        deliverLater(std::move(guard), std::move(deliver),
                     readWhenComplete(*location, wait, maxSize));
    });
}

void ThumbnailLoader::finished(const QString& key, const QImage& image) {
    remember(key, image);
    const QList<Waiter> waiters = m_pending.take(key);
    for (const Waiter& waiter : waiters)
        if (waiter.receiver) waiter.deliver(image);
}

void ThumbnailLoader::remember(const QString& key, const QImage& image) {
    m_cache.insert(key, image);
    m_cacheOrder.removeOne(key);
    m_cacheOrder.append(key);
    while (m_cacheOrder.size() > kCacheCap) m_cache.remove(m_cacheOrder.takeFirst());
}
