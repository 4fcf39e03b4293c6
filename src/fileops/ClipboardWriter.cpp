#include "fileops/ClipboardWriter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QThreadPool>

#include "core/FileUrl.h"
#include "host/FileSystem.h"
#include "host/PebbloraLog.h"
#include "picture/PictureExtensions.h"
#include "picture/PictureLoader.h"

namespace ClipboardWriter {
namespace {

const QString kPngType = QStringLiteral("image/png");

// Larger files are not read into memory; the picture is then offered decoded and scaled.
constexpr qint64 kMaxRawBytes = 256LL * 1024 * 1024;
// The decoded picture is halved until it has at most this many pixels: 128 MB as RGBA,
// Qt's allocation limit. Halving lets the JPEG decoder scale while it decodes.
constexpr qint64 kMaxDecodedPixels = 32'000'000;
// How long a reader of the clipboard waits for the decoded PNG; a screenshot takes a
// fraction of it.
constexpr std::chrono::milliseconds kDecodeWait(3000);

// Anything else, no extension included, is offered as PNG.
QString rawBytesType(const QUrl& url) {
    const QString type = PictureExtensions::mimeType(FileUrl::pathExtension(url));
    return type.isEmpty() ? kPngType : type;
}

std::optional<QByteArray> readBytes(const QString& path) {
    // Only regular files: reading a FIFO or a device would block the GUI thread.
    QFile file;
    if (!host::openRegularFile(file, path) || file.size() > kMaxRawBytes) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// Whether the picture can be decoded, from its header only (Qt reads no HEIC).
bool canDecode(const QString& path, const QString& type) {
    QFile file;
    if (!host::openRegularFile(file, path)) return false;
    if (type == QLatin1String("image/heic")) return true;
    QImageReader reader(&file);
    return reader.canRead() && reader.size().isValid();
}

QSize headerSize(const QString& path) {
    QFile file;
    if (!host::openRegularFile(file, path)) return {};
    return QImageReader(&file).size();
}

QSize halvedBelowPixelCap(QSize size) {
    while (static_cast<qint64>(size.width()) * size.height() > kMaxDecodedPixels)
        size = QSize(std::max(1, size.width() / 2), std::max(1, size.height() / 2));
    return size;
}

// Decodes the file, scaled below the pixel cap, and encodes it as PNG; empty when the
// picture is not whole or cannot be decoded. Runs on the decode thread.
QByteArray encodeAsPng(const QString& path) {
    // Where the header tells the size, the JPEG decoder can scale while it decodes.
    const QSize fullSize = headerSize(path);
    QSize maxSize;
    if (fullSize.isValid() && halvedBelowPixelCap(fullSize) != fullSize)
        maxSize = halvedBelowPixelCap(fullSize);
    const PictureLoader::Picture picture =
        PictureLoader::load(path, {.colour = true, .maxSize = maxSize});
    if (picture.status != PictureLoader::Status::complete) return {};
    QImage image = picture.image;
    if (const QSize capped = halvedBelowPixelCap(image.size()); capped != image.size())
        image = image.scaled(capped, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (image.isNull()) return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Stored without zlib: JPEG noise hardly compresses, and level 1 takes twice as long.
    writer.setQuality(90);
    if (!writer.write(image)) return {};
    return png;
}

// One thread of its own for the decodes: a paste must not wait behind the thumbnails on
// the global pool. Owned by the application, which waits for it at exit.
QThreadPool& decodeThread() {
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool(QCoreApplication::instance());
        created->setMaxThreadCount(1);
        return created;
    }();
    return *pool;
}

// Clipboard contents whose PNG is decoded at once on the decode thread. The PNG is listed
// only once it is known to be good: a reader that asks before then waits for it, a bounded
// time, and never gets an empty picture.
class ScreenshotMimeData final : public QMimeData {
public:
    ~ScreenshotMimeData() override {
        // Replaced before its decode ran: nobody will ask for it.
        if (m_abandoned) *m_abandoned = true;
    }

    void offerDecodedPng(const QString& path) {
        auto promise = std::make_shared<std::promise<QByteArray>>();
        m_decodedPng = promise->get_future().share();
        m_abandoned = std::make_shared<std::atomic_bool>(false);
        decodeThread().start([promise, path, abandoned = m_abandoned] {
            promise->set_value(*abandoned ? QByteArray() : encodeAsPng(path));
        });
    }

    bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

    QStringList formats() const override {
        QStringList list = QMimeData::formats();
        if (!list.contains(kPngType) && !decodedPng().isEmpty()) list.append(kPngType);
        return list;
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (mimeType == kPngType && !QMimeData::formats().contains(kPngType)) {
            const QByteArray png = decodedPng();
            return png.isEmpty() ? QVariant() : QVariant(png);
        }
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    // The decoded PNG, once ready; empty while still decoding after the wait, or when the
    // decode failed.
    QByteArray decodedPng() const {
        if (!m_decodedPng.valid()) return {};
        if (m_decodedPng.wait_for(kDecodeWait) != std::future_status::ready) return {};
        return m_decodedPng.get();
    }

    std::shared_future<QByteArray> m_decodedPng;
    std::shared_ptr<std::atomic_bool> m_abandoned;
};

}  // namespace

bool copy(const QUrl& url, CopyBehavior behavior) {
    const QString path = url.toLocalFile();
    if (!host::exists(path)) {
        host::PebbloraLog::write(QStringLiteral("copy failed missing file ") +
                                 host::PebbloraLog::printablePath(path));
        return false;
    }

    // Built in full first: the user's clipboard is replaced only by a copy that worked.
    auto mime = std::make_unique<ScreenshotMimeData>();
    const bool wantsPicture =
        behavior == CopyBehavior::image || behavior == CopyBehavior::imageAndFile;
    const bool wantsFile = behavior == CopyBehavior::file || behavior == CopyBehavior::imageAndFile;

    bool pictureCopied = false;
    bool offerPng = false;
    if (wantsPicture) {
        const QString type = rawBytesType(url);
        const std::optional<QByteArray> bytes = readBytes(path);
        if (bytes) {
            mime->setData(type, *bytes);
            pictureCopied = true;
        }
        // The decoded picture is offered as PNG for readers that take nothing else.
        if ((type != kPngType || !bytes) && canDecode(path, type)) {
            offerPng = true;
            pictureCopied = true;
        }
    }

    if (wantsFile) {
        const QUrl fileUrl = QUrl::fromLocalFile(path);
        mime->setUrls({fileUrl});
        mime->setData(QStringLiteral("x-special/gnome-copied-files"),
                      QByteArrayLiteral("copy\n") + fileUrl.toEncoded());
        mime->setText(path);
    }

    if (!wantsFile && !pictureCopied) {
        host::PebbloraLog::write(QStringLiteral("copy failed ") +
                                 host::PebbloraLog::printablePath(path));
        return false;
    }

    if (offerPng) mime->offerDecodedPng(path);
    QGuiApplication::clipboard()->setMimeData(mime.release());
    host::PebbloraLog::write(QStringLiteral("copied ") + host::PebbloraLog::printablePath(path));
    return true;
}

}  // namespace ClipboardWriter
