#include "fileops/ClipboardWriter.h"

#include <algorithm>
#include <future>
#include <memory>

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QThreadPool>

#include "core/FileUrl.h"
#include "host/FileSystem.h"
#include "host/PebbloraLog.h"

namespace ClipboardWriter {
namespace {

const QString kPngType = QStringLiteral("image/png");

// Larger files are not read into memory; the picture is then offered decoded and scaled.
constexpr qint64 kMaxRawBytes = 256LL * 1024 * 1024;
// The decoded picture is halved until it has at most this many pixels: 128 MB as RGBA,
// Qt's allocation limit. Halving lets the JPEG decoder scale while it decodes.
constexpr qint64 kMaxDecodedPixels = 32'000'000;

QString rawBytesType(const QUrl& url) {
    const QString extension = FileUrl::pathExtension(url).toLower();
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (extension == QLatin1String("heic")) return QStringLiteral("image/heic");
    if (extension == QLatin1String("tiff") || extension == QLatin1String("tif"))
        return QStringLiteral("image/tiff");
    return kPngType;
}

std::optional<QByteArray> readBytes(const QString& path) {
    // Only regular files: reading a FIFO or a device would block the GUI thread.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxRawBytes) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// Whether the picture can be decoded, from its header only.
bool canDecode(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    QImageReader reader(path);
    return reader.canRead() && reader.size().isValid();
}

// Decodes the file, scaled below the pixel cap, and encodes it as PNG. Runs on a pool thread.
QByteArray encodeAsPng(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) {
        QSize scaled = size;
        while (static_cast<qint64>(scaled.width()) * scaled.height() > kMaxDecodedPixels)
            scaled = QSize(std::max(1, scaled.width() / 2), std::max(1, scaled.height() / 2));
        if (scaled != size) reader.setScaledSize(scaled);
    }
    const QImage image = reader.read();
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

// Clipboard contents whose decoded PNG is made off the GUI thread, started at once, and
// handed over when someone asks for it (clipboard managers often ask straight away).
class ScreenshotMimeData final : public QMimeData {
public:
    void offerDecodedPng(const QString& path) {
        auto promise = std::make_shared<std::promise<QByteArray>>();
        decodedPng = promise->get_future().share();
        QThreadPool::globalInstance()->start(
            [promise, path] { promise->set_value(encodeAsPng(path)); });
    }

    bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

    QStringList formats() const override {
        QStringList list = QMimeData::formats();
        if (decodedPng.valid() && !list.contains(kPngType)) list.append(kPngType);
        return list;
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (mimeType == kPngType && decodedPng.valid() && !QMimeData::formats().contains(kPngType))
            return decodedPng.get();
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    std::shared_future<QByteArray> decodedPng;
};

}  // namespace

bool copy(const QUrl& url, CopyBehavior behavior) {
    const QString path = url.toLocalFile();
    if (!host::exists(path)) {
        PebbloraLog::write(QStringLiteral("copy failed missing file ") + path);
        return false;
    }

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto mime = std::make_unique<ScreenshotMimeData>();

    const bool wantsPicture =
        behavior == CopyBehavior::image || behavior == CopyBehavior::imageAndFile;
    const bool wantsFile = behavior == CopyBehavior::file || behavior == CopyBehavior::imageAndFile;

    bool pictureCopied = false;
    if (wantsPicture) {
        const QString type = rawBytesType(url);
        const std::optional<QByteArray> bytes = readBytes(path);
        if (bytes) {
            mime->setData(type, *bytes);
            pictureCopied = true;
        }
        // The decoded picture is offered as PNG for readers that take nothing else.
        if ((type != kPngType || !bytes) && canDecode(path)) {
            mime->offerDecodedPng(path);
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
        PebbloraLog::write(QStringLiteral("copy failed ") + path);
        return false;
    }

    clipboard->setMimeData(mime.release());
    PebbloraLog::write(QStringLiteral("copied ") + path);
    return true;
}

}  // namespace ClipboardWriter
